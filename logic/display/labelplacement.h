#ifndef KIV_GUI_LABELPLACEMENT_H
#define KIV_GUI_LABELPLACEMENT_H

#include <cstddef>
#include <vector>

#include "logic/display/picturekey.h"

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

// A size that follows the space per label shrinks to fitted where the labels would not fit
// the strip, but not below readable (the smallest size that can still be read), unless the
// space per label gives less than that already; a label too long at that size is cut at
// the strip's outer edge.
int shrunkFontSize(int size, int fitted, int readable);

// The middle pixel of each of the first n cells of grid (the cell from a to b covers the
// pixels a to b - 1); empty when the grid does not hold n + 1 boundaries.
std::vector<int> labelPositions(const std::vector<int>& grid, long n);

// Where the texts of one label go so that the label's middle lies on its row or column's
// centre p along the strip's axis. Across the strip the texts end at edge (the width of the
// left strip, or the height of the top strip, less the classification band): names read
// across the strip (the left strip's horizontal text, the top strip's text turned to read
// downward), or along the axis (perpendicular population labels: turned to read upward on
// the left, horizontal on top). A continent's colour range text, in a smaller font, sits
// beside its name, overlapping it by 0.3 of its own height; it is shown only across.
// Anchors are the text's top-left corner before it is turned, as the toolkit takes it.
struct TextExtent {
    int w = 0, h = 0;
};
struct LabelTexts {
    bool isylab = false;  // the top strip
    bool along = false;   // the name reads along the axis
    int p = 0;            // the centre along the axis
    int edge = 0;
    TextExtent name;
    bool withRange = false;
    TextExtent range;
};
struct LabelAnchors {
    int angle = 0;  // of both texts: 0, 90 or 270 degrees
    int nameX = 0, nameY = 0;
    int rangeX = 0, rangeY = 0;
};
LabelAnchors placeLabel(const LabelTexts& t);
// The angle placeLabel turns a label's texts by.
int labelAngle(bool isylab, bool along);

// The texts' extents centre the label's box; where the ink of its letters is known (from
// lo to hi along the axis, both included) it is the ink that is centred: the shift along
// the axis that brings its middle onto p.
int inkShift(int p, int lo, int hi);
void shiftAlong(LabelAnchors* a, bool isylab, int shift);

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

// What the label strips draw depends on beside the tree: the names and label flags.
void addNames(Signature& sig, const InputData* dat);

#endif
