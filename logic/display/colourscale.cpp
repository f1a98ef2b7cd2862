/*
 * Maps a value to a colour by running between colour points, and converts such a scale to and from
 * text. Parsed or default points and lengths take effect only through setColours, which also sums
 * the lengths. colourOf turns a value into a share of the range between the limits, and colourAt
 * finds the stretch holding that share and blends its two end points.
 */
#include "logic/display/colourscale.h"

#include <cmath>

#include "dataset/inputdata_format.h"

std::vector<wxString> splitScaleText(const wxString& text, wxChar sep) {
    std::vector<wxString> pieces;
    wxString rest = text;
    while (!rest.empty()) {
        const int at = rest.Find(sep);
        if (at == wxNOT_FOUND) {
            pieces.push_back(rest);
            break;
        }
        pieces.push_back(rest.Left(static_cast<size_t>(at)));
        rest = rest.Mid(static_cast<size_t>(at) + 1);
        // This also stops on an empty rest, so "1;;2;;" gives "1", "" and "2".
        if (rest.find_first_not_of(sep) == wxString::npos) break;  // separators only
    }
    return pieces;
}

namespace {

const char* const kDefaultColourText = "1,1,0;1,0,0;1,0,1;0,0,1";
const char* const kDefaultLengthText = "1;1;1;0";

}  // namespace

unsigned char channelOf(double component) {
    const double v = component * 255 + 1e-9;
    // Written negated so that NaN lands here too and is not cast.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<unsigned char>(v);
}

ColourScale::ColourScale() {
    setColours(defaultColours(), defaultLengths());
}

std::vector<std::vector<double>> ColourScale::parseColours(const wxString& text) {
    std::vector<std::vector<double>> points;
    for (const wxString& piece : splitScaleText(text, ';')) {
        std::vector<double> p(3, 0.0);
        const std::vector<wxString> parts = splitScaleText(piece, ',');
        // Components left out keep their 0 and those after the third are ignored: "1" becomes 1,
        // 0, 0.
        for (std::size_t c = 0; c < 3 && c < parts.size(); ++c) p[c] = kiv::leadingDouble(parts[c]);
        points.push_back(p);
    }
    return points;
}

std::vector<double> ColourScale::parseLengths(const wxString& text) {
    std::vector<double> lengths;
    for (const wxString& piece : splitScaleText(text, ';'))
        lengths.push_back(kiv::leadingDouble(piece));
    return lengths;
}

std::vector<std::vector<double>> ColourScale::defaultColours() {
    return parseColours(kDefaultColourText);
}

std::vector<double> ColourScale::defaultLengths() {
    return parseLengths(kDefaultLengthText);
}

wxString ColourScale::coloursText(const std::vector<std::vector<double>>& points) {
    wxString out;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (k > 0) out += ";";
        for (std::size_t c = 0; c < 3 && c < points[k].size(); ++c) {
            if (c > 0) out += ",";
            // %g keeps six significant digits, so 0.123456789 comes back from the text as
            // 0.123457.
            out += kiv::formatC("%g", points[k][c]);
        }
    }
    return out;
}

wxString ColourScale::lengthsText(const std::vector<double>& lengths) {
    wxString out;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        if (k > 0) out += ";";
        out += kiv::formatC("%g", lengths[k]);
    }
    return out;
}

bool ColourScale::setColours(const std::vector<std::vector<double>>& points,
                             const std::vector<double>& lengths) {
    // Everything is checked before the first member is assigned, so a refusal leaves the old scale
    // whole. Two empty lists pass, and colourAt then gives black within the range.
    if (points.size() != lengths.size()) return false;
    double total = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (points[k].size() < 3) return false;
        total += lengths[k];
    }
    rgbpts = points;
    rgbspeed = lengths;
    totrgbspeed = total;
    return true;
}

Rgb ColourScale::colourOf(double value, double lo, double hi) const {
    if (!(hi > lo)) return kRgbWhite;
    const double x = (value - lo) / (hi - lo);
    // A value a rounding error below lo still gets the first colour; channelOf absorbs the slight
    // overshoot of the blend.
    if (x < -1e-6) return kRgbWhite;
    if (x > 1) return kRgbBlack;
    if (std::isnan(x)) return kRgbWhite;
    return colourAt(x);
}

Rgb ColourScale::colourAt(double x) const {
    if (x <= -1e-6) return kRgbWhite;
    const std::size_t n = rgbpts.size();
    if (n < 2) return kRgbBlack;
    const double T = totrgbspeed;
    std::size_t k = 0;
    double before = 0;
    // The negated test sends NaN, including 0 / 0 from a total of 0, into the search, where no
    // comparison holds and the result is black.
    if (!(x <= rgbspeed[0] / T)) {
        double sum = rgbspeed[0];
        bool found = false;
        for (k = 1; k + 1 < n; ++k) {
            before = sum;
            sum += rgbspeed[k];
            if (x <= sum / T) {
                found = true;
                break;
            }
        }
        // Reached when x lies in the share of the last length: with lengths 1;1;1;1 all positions
        // above 0.75 are black.
        if (!found) return kRgbBlack;
    }
    const double L = rgbspeed[k];
    if (!(L != 0)) return kRgbBlack;  // only stretch 0 of length 0, at or below 0
    // t runs from 0 to 1 within stretch k. On the default scale x = 0.5 falls in stretch 1, with
    // before = 1 and T = 3, so t = (0.5 - 1/3) * 3 = 0.5, halfway from red to magenta: 255, 0,
    // 127.
    const double t = (x - before / T) * (T / L);
    const std::vector<double>& p = rgbpts[k];
    const std::vector<double>& q = rgbpts[k + 1];
    return Rgb{channelOf(p[0] + (q[0] - p[0]) * t), channelOf(p[1] + (q[1] - p[1]) * t),
               channelOf(p[2] + (q[2] - p[2]) * t)};
}
