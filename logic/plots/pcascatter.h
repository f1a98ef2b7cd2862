#ifndef KIV_GUI_PCASCATTER_H
#define KIV_GUI_PCASCATTER_H

#include <string>
#include <vector>

#include "logic/plots/plotpixels.h"
#include "logic/display/rgb.h"

// What the PCA scatter panel draws, without a display: the colour of a population, the
// axes through the centre, where each individual's disc goes, where the value labels, axis
// names and legend go. Screen rows grow downward; plot heights are measured upward from
// the bottom of the panel.

namespace kiv {

// The colour scale over 0 .. 1 in five bands: yellow, red, magenta, blue, cyan, green;
// white below 0, yellow at 0, black above the last band or for a value that is not a
// number.
Rgb getColNorm(double v);
// The colour of population index i among numpops populations: green when there is one,
// getColNorm(i / numpops) otherwise (black when there are none).
Rgb getCol(int i, int numpops);

// Legend places, in the order of the legend location box.
enum PcaLegendLocation { kBottomRight = 0, kBottomLeft = 1, kTopRight = 2, kTopLeft = 3 };

// The texts around the axes.
enum class PcaLabel { Zero, XMax, XMin, YMax, YMin, XName, XEigenvalue, YName };

class PcaScatterGeometry {
  public:
    // A panel of width x height pixels showing dataX against dataY, with the given margins
    // as fractions of the panel's size.
    PcaScatterGeometry(int width, int height, const std::vector<double>& dataX,
                       const std::vector<double>& dataY, double borderx = 0.1,
                       double bordery = 0.1);

    // False when there is nothing to plot: no values, or not one vertical value for every
    // horizontal one. The panel is then white.
    bool hasPoints() const { return points; }

    // The screen centre of individual i's disc. A component that is 0 for everyone puts
    // every individual on the other axis.
    PlotPoint pointOf(std::size_t i) const;

    // Axis ends, from the centre: right, left, top, bottom; and the 5-pixel ticks there.
    PlotPoint centre() const;
    PlotPoint rightEnd() const;
    PlotPoint leftEnd() const;
    PlotPoint topEnd() const;
    PlotPoint bottomEnd() const;

    // The text of a label: the largest magnitudes of the two components with two decimals,
    // the axis names, and the eigenvalues in exponent form.
    std::string labelText(PcaLabel label, const std::string& nameX, const std::string& nameY,
                          double evalX, double evalY) const;
    // The top-left corner of a label whose text measures w x h pixels.
    PlotPoint labelAt(PcaLabel label, double w, double h) const;

    // Row k of a legend of lw x lh pixels at a location (anything but the first three
    // locations is the top left), its rows rowHeight apart, with discs of radius ptsize.
    struct LegendRow {
        PlotPoint name;         // top-left corner of the name
        PlotPoint discTopLeft;  // bounding box of the disc, 2 ptsize wide and high
    };
    LegendRow legendRow(int location, double lw, double lh, int k, double rowHeight,
                        int ptsize) const;

    // The diagonal centre mark inside the disc at p of radius ptsize.
    static void centreMark(PlotPoint p, int ptsize, PlotPoint* from, PlotPoint* to);

    double maxX() const { return mX; }
    double maxY() const { return mY; }

  private:
    double W, H;
    double rx, ry, x0, y0;
    double ya, yt, yb, xL, xR;
    double mX = 0, mY = 0, sX = 0, sY = 0;
    bool points = false;
    std::vector<double> xs, ys;
};

}  // namespace kiv

#endif
