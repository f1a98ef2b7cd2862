#ifndef KIV_GUI_COLOURSCALE_H
#define KIV_GUI_COLOURSCALE_H

#include <wx/string.h>

#include <vector>

#include "logic/display/rgb.h"

// The heatmap's colour scale: colour points in order, each red, green and blue in 0..1,
// and one length per point; length k is the share of the scale over which the colour runs
// from point k to point k + 1. The last length opens no stretch but counts in the total.
class ColourScale {
  public:
    ColourScale();  // the default scale

    // Text forms: points joined by ";", a point's numbers by ","; lengths joined by ";".
    // Reading never fails: a piece without a number reads as 0.
    static std::vector<std::vector<double>> parseColours(const wxString& text);
    static std::vector<double> parseLengths(const wxString& text);
    static std::vector<std::vector<double>> defaultColours();
    static std::vector<double> defaultLengths();
    static wxString coloursText(const std::vector<std::vector<double>>& points);
    static wxString lengthsText(const std::vector<double>& lengths);

    // Installs a scale with as many lengths as points, each point of three numbers or more;
    // false and no change otherwise.
    bool setColours(const std::vector<std::vector<double>>& points,
                    const std::vector<double>& lengths);

    const std::vector<std::vector<double>>& points() const { return rgbpts; }
    const std::vector<double>& lengths() const { return rgbspeed; }
    double total() const { return totrgbspeed; }

    // The colour of value between the limits lo and hi: white when hi is not above lo or
    // below the range, black above it.
    Rgb colourOf(double value, double lo, double hi) const;
    // The colour of a position x on the scale, 0 at the lower and 1 at the upper limit.
    Rgb colourAt(double x) const;

  private:
    std::vector<std::vector<double>> rgbpts;
    std::vector<double> rgbspeed;
    double totrgbspeed = 0;
};

// Cuts text at sep into pieces from left to right; a piece between two neighbouring
// separators is empty and counts, a run of separators at the end gives no trailing piece, a
// text of separators only gives one empty piece and an empty text none.
std::vector<wxString> splitScaleText(const wxString& text, wxChar sep);

// A colour component in 0..1 as an 8-bit channel: truncated (a share of 255 just below a
// whole number through rounding error counts as that number), clamped to 0..255, NaN 0.
unsigned char channelOf(double component);

#endif
