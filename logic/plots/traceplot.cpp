/*
 * Works out where the trace panel's axes, labels and segments fall for a given panel size. The
 * constructor fixes the value range of both traces, the step width and the vertical scale; the
 * other methods only read these, so their positions agree with one another. Positions stay in
 * double until toPixels truncates them, and y grows downward, so larger values get a smaller y.
 */
#include "logic/plots/traceplot.h"

#include <cfloat>
#include <cmath>

#include "dataset/inputdata_format.h"

namespace kiv {

int getformatscale(double difference) {
    if (difference == 0) return 0;
    // The power of 0 is 0, so a finite difference passes over i = 0. For 0.5, i = 1 gives floor 0
    // and i = 2 gives floor(512), so 4 decimals; 0.0005 needs i = 3 (29.5) and gets 5.
    for (int i = 0; i < 8; ++i) {
        // i^10: the tenth power of i, as the label rule has always used it.
        const double power = std::pow(static_cast<double>(i), 10);
        if (std::floor(difference * power) != 0) return i + 2;
    }
    return 10;
}

TracePlotGeometry::TracePlotGeometry(int width, int height, const std::vector<double>& data,
                                     const std::vector<double>& data2, double borderx,
                                     double bordery)
    : W(width), H(height), n(static_cast<int>(data.size())) {
    xorigin = W * borderx;
    yorigin = H * bordery;
    yrange = H - 2 * bordery * H;
    // smax starts at the smallest positive double, not the most negative one: a trace below
    // zero everywhere keeps the top of its range just above 0.
    smax = DBL_MIN;
    smin = DBL_MAX;
    for (const std::vector<double>* trace : {&data, &data2})
        for (double v : *trace) {
            // The two tests are independent because one value can be both the largest and the
            // smallest so far; a NaN fails both and leaves the range alone.
            if (v > smax) smax = v;
            if (v < smin) smin = v;
        }
    if (smax / smin < 1.01) {
        smin *= 0.99;
        smax *= 1.01;
    }
    // Without data there is no step width: returning here avoids dividing by n = 0 and leaves xgap
    // and scale at 0.
    if (n == 0) return;
    xgap = (W - 2 * borderx * W) / n;
    // Negative whenever smin is below smax: with a height of 200 and borders of 0.1, yrange is
    // 160, and a range of 1 to 5 gives -40, which puts the value 5 at y = 180 - 160 = 20, the top
    // of the axis.
    scale = yrange * (1 / (smin - smax));
    // Every value 0 leaves a range of one smallest double, whose scale is infinite and
    // whose positions would not be numbers.
    if (!std::isfinite(scale)) {
        smax = smin + 1;
        scale = yrange * (1 / (smin - smax));
    }
}

PlotPoint TracePlotGeometry::origin() const {
    return toPixels(xorigin, H - yorigin);
}

PlotPoint TracePlotGeometry::horizontalEnd() const {
    return toPixels(xorigin + n * xgap, H - yorigin);
}

PlotPoint TracePlotGeometry::verticalEnd() const {
    return toPixels(xorigin, H - yorigin - yrange);
}

std::string TracePlotGeometry::valueFormat() const {
    return "%0." + std::to_string(getformatscale(smax - smin)) + "f";
}

std::string TracePlotGeometry::lowLabel() const {
    return formatC(valueFormat().c_str(), smin);
}

std::string TracePlotGeometry::highLabel() const {
    return formatC(valueFormat().c_str(), smax);
}

std::string TracePlotGeometry::firstStepLabel() const {
    return formatC("%i", 0);
}

std::string TracePlotGeometry::lastStepLabel() const {
    return formatC("%i", n);
}

PlotPoint TracePlotGeometry::firstStepLabelAt(double w, double h) const {
    return toPixels(xorigin - w / 2, h + H - yorigin);
}

PlotPoint TracePlotGeometry::lastStepLabelAt(double w, double h) const {
    return toPixels(xorigin - w / 2 + n * xgap, h + H - yorigin);
}

PlotPoint TracePlotGeometry::lowLabelAt(double w, double h) const {
    return toPixels(xorigin - w, H - h / 2 - yorigin);
}

PlotPoint TracePlotGeometry::highLabelAt(double w, double h) const {
    return toPixels(xorigin - w, H - h / 2 - yorigin - yrange);
}

std::vector<TracePlotGeometry::Segment> TracePlotGeometry::segments(
    const std::vector<double>& values) const {
    std::vector<Segment> lines;
    if (n == 0 || values.size() < 2) return lines;
    auto x = [&](std::size_t i) { return static_cast<double>(i) * xgap + xorigin; };
    auto y = [&](std::size_t i) { return (H - yorigin) + (values[i] - smin) * scale; };
    lines.reserve(values.size() - 1);
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const double x0 = x(i), y0 = y(i), x1 = x(i + 1), y1 = y(i + 1);
        if (!isDrawable(x0) || !isDrawable(y0) || !isDrawable(x1) || !isDrawable(y1)) continue;
        lines.push_back(Segment{toPixels(x0, y0), toPixels(x1, y1)});
    }
    return lines;
}

}  // namespace kiv
