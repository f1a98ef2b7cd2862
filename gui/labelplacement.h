#ifndef KIV_GUI_LABELPLACEMENT_H
#define KIV_GUI_LABELPLACEMENT_H

#include <cstddef>
#include <vector>

// The label strips' arithmetic: font sizes, label centres along the axis, which labels are
// drawn, the classification boxes, and the hit test of a click on a population label.

// The label font size for an axis of numlinespace pixels holding nlabels labels: fontsize
// at or above 0 is a size in points (at least 2), below 0 a share of the space per label
// (at least 1). Sizes that cannot be used (NaN, infinite, beyond kMaxLabelFont) clamp.
constexpr int kMaxLabelFont = 400;
int labelFontSize(double fontsize, int numlinespace, std::size_t nlabels);

// A font size of at most size at which a text that measures extent pixels at size fits
// into room pixels, taking the extent to grow in proportion to the size; at least 1.
int fittedFontSize(int size, int extent, int room);

// The centre of each of the first n cells of grid moved half a step of A / (neff + 0.5)
// further along the axis; empty when the grid does not hold n + 1 boundaries.
std::vector<int> labelPositions(const std::vector<int>& grid, long n, double A, int neff);

// Of a run of labels that fall on the same pixel only the first is drawn, except a run
// that begins with the first label, which gets none; a single label is drawn.
bool labelDrawn(const std::vector<int>& textpts, std::size_t k);

// The box of the classification strip for a cell from a to b on the axis, in a band of
// g - 4 pixels ending 2 pixels short of the heatmap: the left strip (W wide) or the top
// strip (H high).
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
Box classificationBox(bool isylab, int W, int H, int g, int a, int b);

// Integer part of a position computed in double precision; 0 for a NaN or a value far
// beyond any drawing.
int pixelOf(double v);

// The index of the first of positions (-1 entries are skipped) nearest to m along the
// axis, or -1; *distance is its squared distance. A hit needs a distance below 100.
long nearestOnAxis(const std::vector<long>& positions, long m, long long* distance);

#endif
