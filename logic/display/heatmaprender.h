#ifndef KIV_GUI_HEATMAPRENDER_H
#define KIV_GUI_HEATMAPRENDER_H

#include <cstdint>
#include <vector>

#include "logic/display/colourscale.h"

class InputData;
class VisGrid;

// The colour limits in force: the values drawn with the first colour point and beyond
// which values are black.
struct ColourLimits {
    double smin = 0;
    double smax = 0;
    bool operator==(const ColourLimits& o) const { return smin == o.smin && smax == o.smax; }
};

// A limit typed or stored as a negative, infinite or NaN number is taken from the data.
bool isAutomaticLimit(double limit);

// The limits of the main view datavis of dat: fixed limits as given, an automatic lower
// limit the smallest value above 0, an automatic upper limit the largest value (above the
// smallest positive normal double), both over the whole square; equal limits give
// smin := smin x 0.001. Without rows the given limits stand.
ColourLimits colourLimits(const InputData& dat, int datavis, double scalemin, double scalemax);

// The same by asking every cell through InputData::getM, for checking the fast scan.
ColourLimits colourLimitsCellByCell(InputData& dat, int datavis, double scalemin, double scalemax);

// The value the heatmap shows in cell (i, j), column i and row j on screen: the main view of
// data set 1 on and above the diagonal (j <= i), the lower triangle's view below it
// (j > i), and in the two-data-set mode both
// triangles symmetrised, the lower one from data set 2 read through data set 1's order.
class HeatmapCells {
  public:
    HeatmapCells(InputData& dat, InputData* dat2, int datavis, int datavis2, bool usedata2);
    long cols() const { return ncols; }  // cells along x (first index)
    long rows() const { return nrows; }  // cells along y (second index)
    double value(long i, long j) const;
    bool usesSecondDataSet() const { return use2; }
    int lowerView() const { return lower; }

  private:
    InputData& dat;
    InputData* dat2;
    const std::vector<int>* order;
    int datavis;
    int lower;
    bool use2;
    long ncols = 0;
    long nrows = 0;
};

// Cell index of every pixel along one axis from first to first + count - 1: the cell i with
// grid[i] <= x < grid[i+1] among the first cells ones, -1 where no cell lies.
std::vector<long> cellsOfPixels(const std::vector<int>& grid, long cells, int first, int count);

// Renders the pixels [x0, x0 + w) x [y0, y0 + h) of the heatmap into rgb (w x h x 3 bytes,
// row by row): each pixel shows the colour of the cell whose boundaries hold it, white where
// no cell lies. One value is asked per distinct (cell column, cell row) pair in the region.
void renderHeatmap(const HeatmapCells& cells, const VisGrid& grid, const ColourScale& scale,
                   ColourLimits limits, int x0, int y0, int w, int h, unsigned char* rgb);

// The largest heatmap, in pixels, that is rendered and kept whole; a larger one is rendered
// only where it is painted, and an export that large is refused.
constexpr long long kMaxHeatmapPixels = 100LL * 1000 * 1000;

#endif
