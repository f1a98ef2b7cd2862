#ifndef KIV_GUI_TRACEPLOT_H
#define KIV_GUI_TRACEPLOT_H

#include <string>
#include <vector>

#include "logic/plots/plotpixels.h"

// What the MCMC trace panel draws, without a display: the value range of both traces, the
// axes, the labels with their number of decimals, and the line segments of each trace.

namespace kiv {

// The number of decimals of the vertical axis labels for a range of `difference`: 0 for
// exactly 0, else i + 2 for the smallest i in 0 .. 7 with floor(d * i^10) not 0 (the tenth
// power of i), 10 when there is none. A d that is not a finite number gives 2; a negative
// one, or one of at least 1, gives 3.
int getformatscale(double difference);

class TracePlotGeometry {
  public:
    // A panel of width x height pixels with data (data set 1's trace) and data2 (data set
    // 2's, possibly empty); the horizontal axis has one step per value of data.
    TracePlotGeometry(int width, int height, const std::vector<double>& data,
                      const std::vector<double>& data2, double borderx = 0.1, double bordery = 0.1);

    // False when data is empty: the panel stays white.
    bool hasPlot() const { return n > 0; }
    int samples() const { return n; }

    // The value range: the smallest and largest value of both traces, widened by 1% each
    // way when their ratio is below 1.01. A range too narrow to scale (every value 0) becomes
    // smin .. smin + 1, so that no position is left without a number.
    double low() const { return smin; }
    double high() const { return smax; }

    // Axes: from the origin right to the end of the last step, and up to the top.
    PlotPoint origin() const;
    PlotPoint horizontalEnd() const;
    PlotPoint verticalEnd() const;

    // "%0.Nf" with N = getformatscale(high - low), and the two value labels in it.
    std::string valueFormat() const;
    std::string lowLabel() const;
    std::string highLabel() const;
    // The step labels "0" and the count of values.
    std::string firstStepLabel() const;
    std::string lastStepLabel() const;

    // Top-left corners of the labels, whose texts measure w x h pixels.
    PlotPoint firstStepLabelAt(double w, double h) const;
    PlotPoint lastStepLabelAt(double w, double h) const;
    PlotPoint lowLabelAt(double w, double h) const;
    PlotPoint highLabelAt(double w, double h) const;

    // The line from value i to value i + 1 of a trace, for every i with both ends drawable
    // (a value that is not a number leaves a gap); a trace longer than data goes on to the
    // right with the same spacing.
    struct Segment {
        PlotPoint from, to;
    };
    std::vector<Segment> segments(const std::vector<double>& values) const;

  private:
    double W, H;
    double xorigin, yorigin, yrange;
    double smin, smax;
    int n;
    double xgap = 0, scale = 0;
};

}  // namespace kiv

#endif
