#ifndef KIV_GUI_COLOURBAR_H
#define KIV_GUI_COLOURBAR_H

#include <wx/string.h>

#include <vector>

#include "logic/display/heatmaprender.h"

// The geometry of the colour bar in a panel of W x H pixels: the bar's right edge sx, the
// height yr of its value axis, its width sbs and left edge x0, the height step of one of
// its steps (g rounded up) and the bottom edge ytop0, where the lower limit lies.
struct BarGeometry {
    int sx = 0, yr = 0, sbs = 0, x0 = 0, g = 0, ytop0 = 0;
    double step = 0;
    int steps = 1;        // scalecount, at least 1
    bool usable = false;  // false when the panel has no room for a bar
};
BarGeometry barGeometry(int W, int H, int scalesize, int scalecount);

// The top edge of step U (0 at the bottom, at the lower limit).
int barStepTop(const BarGeometry& g, int U);
// The value that step U shows.
double barStepValue(const ColourLimits& l, int steps, int U);

// floor(ymin + yrange x (val - smin) / (smax - smin)); ymin when that is not a number.
long convertValToY(double val, int ymin, int yrange, const ColourLimits& l);

struct BarLabel {
    wxString text;
    double value = 0;
};

// The value labels of the bar: every scaleskip-th step, the first and the last, those of a
// value 0 or above, written with format (a refused format writes as the default one); runs
// of equal texts keep their first, and each label sits at the value its number shows. No
// labels when the lower limit is not below the upper one.
std::vector<BarLabel> barLabels(const ColourLimits& l, int steps, int scaleskip,
                                const wxString& format);

// The number a label text shows: the first number in it, literal text before it skipped;
// 0 when it holds none.
double numberInLabel(const wxString& text);

#endif
