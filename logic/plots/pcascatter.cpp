/*
 * Turns two component vectors and a panel size into pixel positions, label texts and population
 * colours. The constructor works out the plot box, its centre and the scales once; the const
 * methods only combine these numbers and round them through toPixels. Heights such as y0 are
 * measured from the bottom, and ya, yt and yb are the same levels already flipped to screen rows.
 */
#include "logic/plots/pcascatter.h"

#include <algorithm>
#include <cmath>

#include "dataset/inputdata_format.h"

namespace kiv {

namespace {

unsigned char channel(double v) {
    // The fraction is cut off, not rounded: 127.5 becomes 127.
    return static_cast<unsigned char>(static_cast<int>(v));
}

double largestMagnitude(const std::vector<double>& values) {
    double m = 0;
    // A NaN never replaces m, because std::max keeps its first argument when the comparison fails.
    // An empty vector gives 0.
    for (double v : values) m = std::max(m, std::fabs(v));
    return m;
}

}  // namespace

Rgb getColNorm(double v) {
    // Tiny negative values, such as -0.0000005 from rounding, still count as 0 and fall to the
    // yellow case below.
    if (v <= -0.000001) return {255, 255, 255};
    if (v <= 0) return {255, 255, 0};
    // Each band is 0.2 wide; t is reduced by repeated subtraction, so band edges fall where
    // double arithmetic puts them.
    double t = v;
    // 1275 is 255 / 0.2, so a channel runs its full range within one band. For v = 0.5, two
    // subtractions leave t near 0.1 in the third band, which gives {127, 0, 255}.
    if (t <= 0.2) return {255, channel(255 - 1275 * t), 0};
    t -= 0.2;
    if (t <= 0.2) return {255, 0, channel(1275 * t)};
    t -= 0.2;
    if (t <= 0.2) return {channel(255 - 1275 * t), 0, 255};
    t -= 0.2;
    if (t <= 0.2) return {0, channel(1275 * t), 255};
    t -= 0.2;
    if (t <= 0.2) return {0, 255, channel(255 - 1275 * t)};
    // A NaN fails the comparisons above and arrives here, where only the explicit test catches it.
    if (t > 0.200001 || std::isnan(v)) return {0, 0, 0};
    return {0, 0, 255};
}

Rgb getCol(int i, int numpops) {
    if (numpops == 1) return {0, 255, 0};
    if (numpops <= 0) return {0, 0, 0};
    // The cast avoids integer division, which would give 0 for each i below numpops. With 2
    // populations the values are 0 and 0.5: yellow and violet.
    return getColNorm(static_cast<double>(i) / numpops);
}

PcaScatterGeometry::PcaScatterGeometry(int width, int height, const std::vector<double>& dataX,
                                       const std::vector<double>& dataY, double borderx,
                                       double bordery)
    : W(width), H(height), xs(dataX), ys(dataY) {
    // A 500 x 400 panel with margins 0.1 gives rx = 400, ry = 320, a centre at (250, 200), xL =
    // 50, xR = 450, yt = 40 and yb = 360.
    rx = W - 2 * borderx * W;
    ry = H - 2 * bordery * H;
    x0 = borderx * W + rx / 2;
    y0 = bordery * H + ry / 2;
    ya = H - y0;
    yt = H - (y0 + ry / 2);
    yb = H - (y0 - ry / 2);
    xL = x0 - rx / 2;
    xR = x0 + rx / 2;
    points = !xs.empty() && xs.size() == ys.size();
    // Scaling by the largest magnitude keeps zero at the centre and puts the farthest value on the
    // box edge: with rx = 400 and mX = 4, sX is 50 pixels per unit.
    mX = largestMagnitude(xs);
    mY = largestMagnitude(ys);
    // A component that is 0 for everyone has no scale to divide by.
    sX = mX > 0 ? (rx / 2) / mX : 0;
    sY = mY > 0 ? (ry / 2) / mY : 0;
}

PlotPoint PcaScatterGeometry::pointOf(std::size_t i) const {
    // An index past the end of a vector counts as 0 and lands on the centre line.
    const double x = i < xs.size() ? xs[i] : 0;
    const double y = i < ys.size() ? ys[i] : 0;
    return toPixels(x0 + x * sX, H - (y0 + y * sY));
}

PlotPoint PcaScatterGeometry::centre() const {
    return toPixels(x0, ya);
}
PlotPoint PcaScatterGeometry::rightEnd() const {
    return toPixels(xR, ya);
}
PlotPoint PcaScatterGeometry::leftEnd() const {
    return toPixels(xL, ya);
}
PlotPoint PcaScatterGeometry::topEnd() const {
    return toPixels(x0, yt);
}
PlotPoint PcaScatterGeometry::bottomEnd() const {
    return toPixels(x0, yb);
}

std::string PcaScatterGeometry::labelText(PcaLabel label, const std::string& nameX,
                                          const std::string& nameY, double evalX,
                                          double evalY) const {
    switch (label) {
        case PcaLabel::Zero:
            return formatC("%i", 0);
        case PcaLabel::XMax:
            return formatC("%0.2f", mX);
        case PcaLabel::XMin:
            // The axis is symmetric, so this is the negated largest magnitude, not the smallest
            // value: data from -1 to 3 is labelled "3.00" and "-3.00".
            return formatC("-%0.2f", mX);
        case PcaLabel::YMax:
            return formatC("%0.2f", mY);
        case PcaLabel::YMin:
            return formatC("-%0.2f", mY);
        case PcaLabel::XName:
            return nameX;
        case PcaLabel::XEigenvalue:
            return formatC("(%0.2e)", evalX);
        case PcaLabel::YName:
            return nameY + formatC(" (%0.2e)", evalY);
    }
    return std::string();
}

PlotPoint PcaScatterGeometry::labelAt(PcaLabel label, double w, double h) const {
    switch (label) {
        case PcaLabel::Zero:
            // The 10 pixels are the gap between the text's right edge and the vertical axis.
            return toPixels(x0 - w - 10, ya + h / 2);
        case PcaLabel::XMax:
            return toPixels(xR - w / 2, ya + h / 2);
        case PcaLabel::XMin:
            return toPixels(xL - w / 2, ya + h / 2);
        case PcaLabel::YMax:
            return toPixels(x0 - w - 10, yt - h / 2);
        case PcaLabel::YMin:
            return toPixels(x0 - w - 10, yb - h / 2);
        case PcaLabel::XName:
            // The axis name spans 2.5 to 1.5 text heights above the axis and the eigenvalue 1.5 to
            // 0.5, so the two lines stack without overlapping.
            return toPixels(W - 10 - w, ya - 2.5 * h);
        case PcaLabel::XEigenvalue:
            return toPixels(W - 10 - w, ya - 1.5 * h);
        case PcaLabel::YName:
            return toPixels(x0 - w / 2, yt - 10 - h);
    }
    return PlotPoint();
}

PcaScatterGeometry::LegendRow PcaScatterGeometry::legendRow(int location, double lw, double lh,
                                                            int k, double rowHeight,
                                                            int ptsize) const {
    // The box's top and bottom rows, y0 - ry/2 and y0 + ry/2, are taken as screen rows.
    double lx, ly;
    // y0 works out as H / 2 whatever the margin, so y0 - ry / 2 equals yt and y0 + ry / 2 equals
    // yb.
    switch (location) {
        case kBottomRight:
            lx = xR - lw, ly = y0 + ry / 2 - lh;
            break;
        case kBottomLeft:
            lx = xL, ly = y0 + ry / 2 - lh;
            break;
        case kTopRight:
            lx = xR - lw, ly = y0 - ry / 2;
            break;
        default:
            lx = xL, ly = y0 - ry / 2;
            break;
    }
    const double rowY = ly + k * rowHeight;
    LegendRow row;
    row.name = toPixels(lx + 20, rowY - rowHeight / 2);
    // The disc's centre is 10 pixels right of lx and level with rowY: for lx = 350 and ptsize 4 it
    // spans 356 to 364, and the name starts at 370.
    row.discTopLeft = toPixels(lx + 10 - ptsize, rowY - ptsize);
    return row;
}

void PcaScatterGeometry::centreMark(PlotPoint p, int ptsize, PlotPoint* from, PlotPoint* to) {
    // Dividing by 2.0 keeps the half pixel of odd sizes. The ends lie about 0.71 ptsize from p,
    // within the disc.
    const double half = ptsize / 2.0;
    *from = toPixels(p.x - half, p.y - half);
    *to = toPixels(p.x + half, p.y + half);
}

}  // namespace kiv
