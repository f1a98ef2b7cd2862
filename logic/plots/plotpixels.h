#ifndef KIV_GUI_PLOTPIXELS_H
#define KIV_GUI_PLOTPIXELS_H

#include <cmath>

// Whole pixels of the two plot panels, whose positions are computed in double.

namespace kiv {

struct PlotPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PlotPoint& o) const { return x == o.x && y == o.y; }
};

// Far outside any panel, yet safe to add to and to hand to the toolkit.
constexpr double kFarestPixel = 1e7;

// A position truncated toward zero to a whole pixel. Positions beyond any screen are held
// at kFarestPixel, so that no conversion overflows; a position that is not a number is
// never drawn (callers test isDrawable first) and gives 0.
inline int toPixel(double v) {
    if (std::isnan(v)) return 0;
    if (v > kFarestPixel) return static_cast<int>(kFarestPixel);
    if (v < -kFarestPixel) return static_cast<int>(-kFarestPixel);
    return static_cast<int>(v);
}

inline bool isDrawable(double v) {
    return std::isfinite(v);
}

inline PlotPoint toPixels(double x, double y) {
    return PlotPoint{toPixel(x), toPixel(y)};
}

}  // namespace kiv

#endif
