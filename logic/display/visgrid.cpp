/*
 * Lays out the heatmap's cells as pixel boundaries along both axes and answers questions about
 * them. Both setGrid forms first size the lists through resize, then fill the boundaries for x and
 * y, and last store the continents' share of the tree layout, which convertLefting reads. Super
 * cells come first on each axis and get weight 0 where that axis hides them. The continent flags
 * are read only while the grid is laid out, so changing one moves no boundary until setGrid runs
 * again.
 */
#include "logic/display/visgrid.h"

#include <cmath>
#include <string>

#include "dataset/inputdata_format.h"

namespace {

// A pixel boundary from a position computed in double precision: truncated toward zero,
// and never from a NaN or a value beyond the axis.
int boundary(double v, long axis) {
    // Written as a negation so that a NaN fails it too and gives 0.
    if (!(v > 0)) return 0;
    if (v >= static_cast<double>(axis)) return static_cast<int>(axis);
    return static_cast<int>(v);
}

// Boundaries for cells of equal weight along one axis of length axis; a super cell weighs
// s ordinary cells (0 when its axis hides the continents).
void equalBoundaries(std::vector<int>& grid, long n, long axis, int nsuper, int s) {
    if (axis < 0) axis = 0;
    // Super cells count s each, other cells 1, plus the spare half cell. With n = 4, nsuper = 1, s
    // = 3 and an axis of 650, total is 6.5 and the boundaries are 300, 400, 500 and 600. Boundary
    // 0 is not written here; it keeps the 0 that resize gave it.
    const double total = static_cast<double>(s - 1) * nsuper + static_cast<double>(n) + 0.5;
    for (long i = 1; i <= n; ++i) {
        const double w = i <= nsuper ? static_cast<double>(i) * s
                                     : static_cast<double>(nsuper) * s + (i - nsuper);
        grid[static_cast<std::size_t>(i)] =
            total > 0 ? boundary(static_cast<double>(axis) * w / total, axis) : 0;
    }
}

void widthBoundaries(std::vector<int>& grid, const std::vector<double>& widths, double sum,
                     long axis, int nsuper, int s) {
    if (axis < 0) axis = 0;
    // The sum already holds the super cells' own widths, so only s - 1 is added for each. Widths
    // 1, 2, 1 with one super cell of s = 2 on 100 pixels give a scale of 20 and boundaries 40, 80,
    // 100.
    const double denominator = static_cast<double>(s - 1) * nsuper + sum;
    const double scale = static_cast<double>(axis) / denominator;
    // A zero sum gives an infinite or NaN scale, and a negative one a negative scale; both leave
    // every boundary at 0.
    const bool usable = std::isfinite(scale) && scale > 0;
    const long n = static_cast<long>(widths.size());
    for (long i = 1; i <= n; ++i) {
        int& b = grid[static_cast<std::size_t>(i)];
        if (!usable) {
            b = 0;
        } else if (i <= nsuper) {
            b = boundary(static_cast<double>(s) * i * scale, axis);
        } else {
            // Each cell starts from the truncated boundary before it, so lost fractions add up:
            // three widths of 1 on 100 pixels end at 33, 66 and 99.
            b = boundary(widths[static_cast<std::size_t>(i - 1)] * scale +
                             grid[static_cast<std::size_t>(i - 1)],
                         axis);
        }
    }
}

}  // namespace

VisGrid::VisGrid(long cells, long width, long height)
    : scaleformat(kiv::kDefaultScaleFormat),
      scalemin(-1.0),
      scalemax(-1.0),
      scalesize(10),
      scalecount(200),
      scaleskip(10),
      scaletextsize(10),
      scaleprecision(2),
      usedata2(false),
      fontsize(-0.9),
      treewidth(1),
      usePopLabels(false),
      perpPopLabels(false),
      useClassificationLabels(false),
      nsuper(0),
      supersize(1),
      labelgap(10),
      contsenabledx(true),
      contsenabledy(true),
      datavis(DATAVIS_DATA),
      datavis2(DATAVIS_SAME),
      laborder(nullptr),
      popscale(1.0) {
    setGrid(cells, width, height, 0, 1);
}

void VisGrid::resize(long cells, int newNsuper, int newSupersize) {
    if (cells < 0) cells = 0;
    // n starts at -1, so the first call allocates even for 0 cells. With an unchanged count the
    // old boundaries stay until the caller overwrites them.
    if (cells != n) {
        gridx.assign(static_cast<std::size_t>(cells) + 1, 0);
        gridy.assign(static_cast<std::size_t>(cells) + 1, 0);
    }
    if (newNsuper >= 0) nsuper = newNsuper;
    if (newSupersize >= 0) supersize = newSupersize;
    n = cells;
}

void VisGrid::setGrid(long cells, long width, long height, int newNsuper, int newSupersize) {
    resize(cells, newNsuper, newSupersize);
    // Limits the super cells to the cells there are, while nsuper keeps the requested number for a
    // later, larger grid.
    const int sup = nsuper < n ? nsuper : static_cast<int>(n);
    equalBoundaries(gridx, n, width, sup, contsenabledx ? supersize : 0);
    equalBoundaries(gridy, n, height, sup, contsenabledy ? supersize : 0);
    // The share uses supersize even where an axis hides the continents, since it describes the
    // tree's layout and not the pixels. Six cells with two super cells of size 3 give 6 / 10 =
    // 0.6.
    const double continents = static_cast<double>(sup) * supersize;
    const double total = continents + static_cast<double>(n - sup);
    contshare = total > 0 ? continents / total : 0;
}

void VisGrid::setGrid(long cells, const std::vector<double>& widths, long width, long height,
                      int newNsuper, int newSupersize) {
    // Checked before resize, so a refused call leaves the grid as it was. The exception is a
    // std::string, which a handler for std::exception does not catch.
    if (cells < 0 || widths.size() != static_cast<std::size_t>(cells))
        throw std::string("Invalid sizes passed to setGrid!");
    resize(cells, newNsuper, newSupersize);
    const int sup = nsuper < n ? nsuper : static_cast<int>(n);
    double sum = 0, rest = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        sum += widths[i];
        if (i >= static_cast<std::size_t>(sup)) rest += widths[i];
    }
    widthBoundaries(gridx, widths, sum, width, sup, contsenabledx ? supersize : 0);
    widthBoundaries(gridy, widths, sum, height, sup, contsenabledy ? supersize : 0);
    const double continents = static_cast<double>(sup) * supersize;
    const double share = continents / (continents + rest);
    contshare = std::isfinite(share) && share >= 0 && share <= 1 ? share : 0;
}

double VisGrid::convertLefting(double lefting, bool isylab) const {
    if (isylab ? contsenabledx : contsenabledy) return lefting;
    if (!(contshare < 1)) return -1;  // only continents, all hidden: no place on the axis
    // With a share of 0.6, a position of 0.8 becomes 0.5; a position inside the hidden share comes
    // out negative.
    return (lefting - contshare) / (1 - contshare);
}

std::vector<int> VisGrid::getRect(unsigned i, unsigned j) const {
    if (static_cast<std::size_t>(i) + 1 >= gridx.size() ||
        static_cast<std::size_t>(j) + 1 >= gridy.size())
        return {0, 0, 0, 0};
    return {gridx[i], gridy[j], gridx[i + 1] - gridx[i], gridy[j + 1] - gridy[j]};
}

int VisGrid::getNeff() const {
    // gridy holds one boundary more than there are cells, so six cells with two super cells of
    // size 3 give 6 - 2 + 7 = 11.
    return nsuper * supersize - nsuper + static_cast<int>(gridy.size());
}

bool VisGrid::holdsCells(long cells) const {
    if (cells < 0) return false;
    const std::size_t want = static_cast<std::size_t>(cells) + 1;
    return gridx.size() == want && gridy.size() == want;
}

Rgb VisGrid::getLabelCol(int i) const {
    if (i < 0 || laborder == nullptr || static_cast<std::size_t>(i) >= labelCol.size())
        return kRgbBlack;
    long row = i;
    // A display position beyond the end of the order is used as the row itself. The row taken from
    // the order is checked again below, as it may be negative or too large.
    if (static_cast<std::size_t>(i) < laborder->size())
        row = (*laborder)[static_cast<std::size_t>(i)];
    if (row < 0 || static_cast<std::size_t>(row) >= labelCol.size()) return kRgbBlack;
    return labelCol[static_cast<std::size_t>(row)];
}

void VisGrid::setLabelCol(std::vector<int>* order, std::vector<Rgb> colours) {
    labelCol = std::move(colours);
    // Only the pointer is kept: the order must outlive its use here, and later changes to it show
    // in getLabelCol without another call.
    laborder = order;
}
