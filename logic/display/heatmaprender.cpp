/*
 * Turns the values of a data set into heatmap pixels. colourLimits settles the limits, scanning
 * the data only where a limit is automatic. HeatmapCells then decides which view and which data
 * set answer for a cell, and renderHeatmap maps pixels to cells through the grid boundaries and
 * cells to colours through the scale. The scans compute cell values themselves, so they have to
 * agree with InputData::getM, which the drawn cells come from.
 */
#include "logic/display/heatmaprender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dataset/inputdata.h"
#include "kiv/data.h"
#include "kiv/state.h"
#include "logic/display/visgrid.h"

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// For a double, min() is the smallest positive normal number and not the most negative one, so hi
// starts just above 0.
constexpr double kSmallestNormal = std::numeric_limits<double>::min();

// The starting values are the wrong way round on purpose of the later tests: without a positive
// value lo stays above hi, and ColourScale::colourOf then paints everything white.
struct Extremes {
    double lo = kLargest;
    double hi = kSmallestNormal;
    void see(double v) {
        // The two tests are independent, so a single positive value sets both ends. Zeros and NaN
        // change neither.
        if (v > 0 && v < lo) lo = v;
        if (v > hi) hi = v;
    }
};

template <class T>
bool inRange(long i, const std::vector<T>& v) {
    // The sign is tested before the cast, since a negative index would wrap to a huge unsigned
    // one.
    return i >= 0 && static_cast<std::size_t>(i) < v.size();
}

using Matrix = std::vector<std::vector<double>>;

// Row r of a matrix that may hold fewer rows than the data set; null past its end.
const std::vector<double>* rowOrNull(const Matrix& m, long r) {
    return inRange(r, m) ? &m[static_cast<std::size_t>(r)] : nullptr;
}

// Entry c of such a row; 0 where the matrix holds none.
double entryOr0(const std::vector<double>* row, long c) {
    return row != nullptr && inRange(c, *row) ? (*row)[static_cast<std::size_t>(c)] : 0;
}

// Every entry of the raw view of d, by data rows (order plays no part in the extremes).
void scanRaw(const InputData& dat, Extremes& e) {
    const kiv::Data& d = *dat.d;
    const int N = d.getDim();
    std::vector<double> n(static_cast<std::size_t>(N));
    for (int r = 0; r < N; ++r) n[static_cast<std::size_t>(r)] = d.nindiv(r);
    for (int jj = 0; jj < N; ++jj) {
        const std::vector<double>& row = d.row(jj);
        const std::vector<double>* mod = dat.usemod ? rowOrNull(dat.modifiedData, jj) : nullptr;
        const double nj = n[static_cast<std::size_t>(jj)];
        for (int ii = 0; ii < N; ++ii) {
            double v;
            if (ii == jj) {
                // A group of one has no pairs within itself, and (nj - 1) * nj below would divide
                // by 0.
                if (nj == 1) {
                    v = 0;
                } else if (dat.usemod && mod != nullptr && inRange(jj, *mod)) {
                    v = (*mod)[static_cast<std::size_t>(jj)];
                } else if (dat.usemod) {
                    // With usemod set but no stored entry, the diagonal is divided by nj * nj
                    // instead of (nj - 1) * nj: for nj = 4 and an entry of 24 that gives 1.5
                    // instead of 2.
                    v = row[static_cast<std::size_t>(jj)] / (nj * nj);
                } else {
                    v = row[static_cast<std::size_t>(jj)] / ((nj - 1) * nj);
                }
            } else if (mod != nullptr && inRange(ii, *mod)) {
                v = (*mod)[static_cast<std::size_t>(ii)];
            } else {
                // Off the diagonal the divisor is the product of both sizes: an entry of 40
                // between groups of 4 and 5 counts as 2.
                v = row[static_cast<std::size_t>(ii)] / (n[static_cast<std::size_t>(ii)] * nj);
            }
            e.see(v);
        }
    }
}

void scanCoincidence(const InputData& dat, Extremes& e) {
    const long N = dat.d->getDim();
    for (long ii = 0; ii < N; ++ii) {
        const std::vector<double>* row = rowOrNull(dat.pcmat, ii);
        for (long jj = 0; jj < N; ++jj) e.see(entryOr0(row, jj));
    }
}

void scanAggregated(const InputData& dat, Extremes& e) {
    const int N = dat.d->getDim();
    // Without a state there are no populations to look up; the 0 seen here leaves the extremes at
    // their starting values.
    if (dat.beststate == nullptr) {
        if (N > 0) e.see(0);
        return;
    }
    std::vector<int> pop(static_cast<std::size_t>(N));
    // The populations are fetched once per row, so the N x N loop below does not repeat the lookup
    // for every cell.
    for (int r = 0; r < N; ++r) pop[static_cast<std::size_t>(r)] = dat.beststate->getPop(r);
    for (int jj = 0; jj < N; ++jj) {
        const std::vector<double>* mod = dat.usemod ? rowOrNull(dat.modifiedData2, jj) : nullptr;
        // A cell shows the average between the populations of its two rows: with jj in population
        // 2 and ii in 5 it is popaverages[2][5]. A population outside the matrix reads as 0.
        const std::vector<double>* avg =
            rowOrNull(dat.popaverages, pop[static_cast<std::size_t>(jj)]);
        for (int ii = 0; ii < N; ++ii) {
            if (mod != nullptr && inRange(ii, *mod))
                e.see((*mod)[static_cast<std::size_t>(ii)]);
            else
                e.see(entryOr0(avg, pop[static_cast<std::size_t>(ii)]));
        }
    }
}

ColourLimits finish(Extremes e, double scalemin, double scalemax, bool autoMin, bool autoMax) {
    ColourLimits l{scalemin, scalemax};
    if (autoMin) l.smin = e.lo;
    if (autoMax) l.smax = e.hi;
    // Equal limits would leave no range and a white picture. When the only value is 4, smin
    // becomes 0.004 and the value 4 sits at the upper end of the scale. Fixed limits are widened
    // the same way; a pair of zeros stays equal.
    if (l.smin == l.smax) l.smin *= 0.001;
    return l;
}

}  // namespace

bool isAutomaticLimit(double limit) {
    // Zero is a fixed limit, not an automatic one.
    return !std::isfinite(limit) || limit < 0;
}

ColourLimits colourLimits(const InputData& dat, int datavis, double scalemin, double scalemax) {
    const bool autoMin = isAutomaticLimit(scalemin), autoMax = isAutomaticLimit(scalemax);
    // The -1 is only a placeholder that finish replaces; it reaches the caller when the view has
    // no cells.
    if (autoMin) scalemin = -1;
    if (autoMax) scalemax = -1;
    if (dat.getMsize(false, datavis) < 1) return ColourLimits{scalemin, scalemax};
    Extremes e;
    if (autoMin || autoMax) {
        switch (datavis) {
            case DATAVIS_DATA:
                scanRaw(dat, e);
                break;
            case DATAVIS_PC:
                scanCoincidence(dat, e);
                break;
            case DATAVIS_AGDATA:
                scanAggregated(dat, e);
                break;
            default: {  // one cell per population: few cells, asked one by one
                const long X = dat.getMsize(false, datavis), Y = dat.getMsize(true, datavis);
                const long size = static_cast<long>(dat.getordersize());
                for (long i = 0; i < X && i < size; ++i)
                    for (long j = 0; j < Y && j < size; ++j) e.see(dat.getM(i, j, datavis));
            }
        }
    }
    return finish(e, scalemin, scalemax, autoMin, autoMax);
}

ColourLimits colourLimitsCellByCell(InputData& dat, int datavis, double scalemin, double scalemax) {
    const bool autoMin = isAutomaticLimit(scalemin), autoMax = isAutomaticLimit(scalemax);
    if (autoMin) scalemin = -1;
    if (autoMax) scalemax = -1;
    const long X = dat.getMsize(false, datavis), Y = dat.getMsize(true, datavis);
    if (X < 1) return ColourLimits{scalemin, scalemax};
    Extremes e;
    for (long i = 0; i < X; ++i)
        for (long j = 0; j < Y; ++j) e.see(dat.getM(i, j, datavis, dat.getorder()));
    // The loop runs even when both limits are fixed; finish then ignores the extremes.
    return finish(e, scalemin, scalemax, autoMin, autoMax);
}

// The order is held by pointer and the cell counts are taken once, so dat has to outlive this
// object, and a change of its order calls for a new one.
HeatmapCells::HeatmapCells(InputData& dat, InputData* dat2, int datavis, int datavis2,
                           bool usedata2)
    : dat(dat), dat2(dat2), order(dat.getorder()), datavis(datavis) {
    // The lower triangle shows the main view when asked to, and whenever one of the two
    // views has a cell per population and the other a cell per individual.
    lower = datavis2;
    if (datavis2 == DATAVIS_SAME || datavis == DATAVIS_AGDATASIMPLE ||
        datavis2 == DATAVIS_AGDATASIMPLE)
        lower = datavis;
    // Data set 2 is read at the positions of data set 1's order, so both its view and its order
    // must match in size; otherwise the lower triangle falls back to data set 1.
    use2 = usedata2 && dat2 != nullptr && datavis2 != DATAVIS_SAME &&
           dat.getMsize(false, datavis) == dat2->getMsize(false, lower) &&
           dat.getMsize(true, datavis) == dat2->getMsize(true, lower) &&
           dat2->getordersize() == dat.getordersize();
    ncols = std::max(0L, dat.getMsize(false, datavis));
    nrows = std::max(0L, dat.getMsize(true, datavis));
    const long positions = static_cast<long>(order->size());
    // Individual cells are looked up through the order, so the counts may not exceed its length.
    // Population cells are not cut to it.
    if (datavis != DATAVIS_AGDATASIMPLE) {
        ncols = std::min(ncols, positions);
        nrows = std::min(nrows, positions);
    }
}

double HeatmapCells::value(long i, long j) const {
    // Cell (i, j) sits in column i and row j on screen, so the main view, which the menus
    // and the manual put in the upper triangle, takes the cells with j <= i.
    if (j <= i) {
        // Averaging a cell with its mirror makes the triangle independent of direction: 0.2 at (3,
        // 1) and 0.4 at (1, 3) show as 0.3. On the diagonal both terms are the same cell.
        if (use2) return 0.5 * (dat.getM(i, j, datavis, order) + dat.getM(j, i, datavis, order));
        return dat.getM(i, j, datavis, order);
    }
    if (use2) return 0.5 * (dat2->getM(i, j, lower, order) + dat2->getM(j, i, lower, order));
    return dat.getM(i, j, lower, order);
}

// Needs boundaries in ascending order, as the binary search and the walk both rely on it. With
// grid {0, 4, 4, 9}, first 3 and count 3 the result is {0, 2, 2}: cell 1 has no width and is
// stepped over.
std::vector<long> cellsOfPixels(const std::vector<int>& grid, long cells, int first, int count) {
    std::vector<long> out(static_cast<std::size_t>(std::max(0, count)), -1);
    // n cells need n + 1 boundaries; an empty grid gives -1 here and leaves every pixel without a
    // cell.
    cells = std::min<long>(cells, static_cast<long>(grid.size()) - 1);
    if (cells <= 0) return out;
    // The first cell that ends after the first pixel, then walk along.
    long i = std::upper_bound(grid.begin() + 1, grid.begin() + cells + 1, first) - grid.begin() - 1;
    for (int k = 0; k < count; ++k) {
        const int x = first + k;
        while (i < cells && grid[static_cast<std::size_t>(i) + 1] <= x) ++i;
        // Pixels before the first boundary or past the last cell keep their -1.
        if (i < cells && grid[static_cast<std::size_t>(i)] <= x)
            out[static_cast<std::size_t>(k)] = i;
    }
    return out;
}

void renderHeatmap(const HeatmapCells& cells, const VisGrid& grid, const ColourScale& scale,
                   ColourLimits limits, int x0, int y0, int w, int h, unsigned char* rgb) {
    if (w <= 0 || h <= 0) return;
    const std::size_t stride = static_cast<std::size_t>(w) * 3;
    const long nx = std::min(cells.cols(), grid.n), ny = std::min(cells.rows(), grid.n);
    const std::vector<long> colOf = cellsOfPixels(grid.gridx, nx, x0, w);
    const std::vector<long> rowOf = cellsOfPixels(grid.gridy, ny, y0, h);
    // -2 differs from every cell index and from the -1 for no cell, so the first line is always
    // rendered and the copy below has a line above it to read.
    long previousRow = -2;
    for (int y = 0; y < h; ++y) {
        unsigned char* line = rgb + stride * static_cast<std::size_t>(y);
        const long j = rowOf[static_cast<std::size_t>(y)];
        // Lines in the same cell row are identical, so they are copied without asking for values
        // again.
        if (j == previousRow) {
            std::memcpy(line, line - stride, stride);
            continue;
        }
        previousRow = j;
        long previousCol = -2;
        Rgb c = kRgbWhite;
        for (int x = 0; x < w; ++x) {
            const long i = colOf[static_cast<std::size_t>(x)];
            if (i != previousCol) {
                previousCol = i;
                c = (i < 0 || j < 0) ? kRgbWhite
                                     : scale.colourOf(cells.value(i, j), limits.smin, limits.smax);
            }
            line[3 * x] = c.r;
            line[3 * x + 1] = c.g;
            line[3 * x + 2] = c.b;
        }
    }
}
