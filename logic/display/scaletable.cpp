/*
 * Keeps the rows of a colour scale as two parallel lists, colours as whole channels and lengths as
 * doubles, and edits them from typed text. Colours come in as components of 0 to 1 or as whole
 * channels, and leave for the heatmap through unitColours and unitLengths. An operation that adds,
 * moves or drops a row must do so in both lists, since a row number is checked against only one of
 * them. The built-in schemes are produced in the form that the first constructor takes.
 */
#include "logic/display/scaletable.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "logic/display/colourscale.h"
#include "dataset/inputdata_format.h"

namespace {

// Rounds to the nearest channel, so that 128 / 255 comes back as 128 even if the product falls
// just short of it. The negated comparison also turns a NaN into 0.
int channelFromUnit(double v) {
    const double c = std::round(v * 255);
    if (!(c > 0)) return 0;
    return c >= 255 ? 255 : static_cast<int>(c);
}

int clampChannel(long v) {
    return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v));
}

// A text wholly made of one number (blanks around it allowed).
bool wholeNumber(const std::string& s) {
    const char* begin = s.c_str();
    char* end = nullptr;
    std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

const char* const kHighContrastColours =
    "1,1,1;1,0.921569,0.411765;0.823529,0.784314,0;1,0.521569,0;1,0,0;1,0,1;0.47451,0,1;0,0,1;"
    "0.00784314,0,0.556863;0.227451,0.227451,0.227451;0,0,0";
const char* const kHighContrastLengths = "0.1;0.1;0.1;0.1;0.1;1;1;1;1;1;0";

}  // namespace

ScaleTable::ScaleTable(const std::vector<std::vector<double>>& unitPoints,
                       const std::vector<double>& lengths)
    : times(lengths) {
    for (const std::vector<double>& p : unitPoints) {
        std::vector<int> c(3, 0);
        for (std::size_t k = 0; k < 3 && k < p.size(); ++k) c[k] = channelFromUnit(p[k]);
        points.push_back(c);
    }
    // Pads missing lengths with 0 and drops surplus ones, which keeps both lists the same size.
    times.resize(points.size(), 0);
}

ScaleTable ScaleTable::fromChannels(const std::vector<std::vector<int>>& channels,
                                    const std::vector<double>& lengths) {
    ScaleTable t;
    for (const std::vector<int>& p : channels) {
        std::vector<int> c(3, 0);
        for (std::size_t k = 0; k < 3 && k < p.size(); ++k) c[k] = clampChannel(p[k]);
        t.points.push_back(c);
    }
    t.times = lengths;
    t.times.resize(t.points.size(), 0);
    return t;
}

std::vector<std::vector<double>> ScaleTable::unitColours() const {
    std::vector<std::vector<double>> out;
    for (const std::vector<int>& p : points)
        out.push_back({p[0] / 255.0, p[1] / 255.0, p[2] / 255.0});
    return out;
}

std::vector<double> ScaleTable::unitLengths() const {
    std::vector<double> out = times;
    // Only the copy is changed; the table keeps its own last length, which setLength may have made
    // other than 0.
    if (!out.empty()) out.back() = 0;
    return out;
}

void ScaleTable::appendPoint() {
    if (!times.empty() && times.back() == 0) times.back() = 1;
    points.push_back({0, 0, 0});
    times.push_back(0);
}

void ScaleTable::setColour(std::size_t row, int r, int g, int b) {
    if (row >= points.size()) return;
    points[row] = {clampChannel(r), clampChannel(g), clampChannel(b)};
}

wxString ScaleTable::setLength(std::size_t row, const wxString& typed) {
    if (row >= times.size()) return typed;
    const std::string s(typed.mb_str());
    const double v = kiv::leadingDouble(typed);
    if (std::isfinite(v) && v >= 0) times[row] = v;
    // Text that is one plain number stays as typed, so "1.50" is not rewritten as "1.5". With
    // other text after the number, or with a refused value, the cell shows the stored length
    // instead.
    const bool unchanged = std::isfinite(v) && v >= 0 && wholeNumber(s);
    return unchanged ? typed : wxString(kiv::formatC("%g", times[row]));
}

wxString ScaleTable::setColourText(std::size_t row, const wxString& typed) {
    if (row >= points.size()) return typed;
    const std::vector<wxString> parts = splitScaleText(typed, ',');
    if (parts.size() >= 3) {
        points[row] = {clampChannel(kiv::leadingLong(parts[0])),
                       clampChannel(kiv::leadingLong(parts[1])),
                       clampChannel(kiv::leadingLong(parts[2]))};
    }
    // Formats what is stored, so "300, 5, 7" comes back as "255, 5, 7", and a text of too few
    // parts as the old colour.
    return colourText(points[row]);
}

// With points A, B, C, D, typing 9 for A clamps to 2 and gives B, C, A, D; typing 1 for D gives A,
// D, B, C, and C's length becomes 0.
void ScaleTable::moveTo(std::size_t row, const wxString& typed) {
    const std::size_t n = points.size();
    if (row >= n || n < 2) return;
    const bool last = row == n - 1;
    long v = kiv::leadingLong(typed);
    const long highest = static_cast<long>(last ? n - 1 : n - 2);
    v = std::max(0L, std::min(v, highest));
    const std::size_t to = static_cast<std::size_t>(v);
    if (to == row) return;
    // The last point needs a length once it moves up and opens a stretch. This waits until the row
    // is known to move, so that typing its present position leaves the length alone.
    if (last) times[row] = 1;
    const std::vector<int> point = points[row];
    const double length = times[row];
    // Erasing before inserting makes the target index the point's final position.
    points.erase(points.begin() + static_cast<long>(row));
    times.erase(times.begin() + static_cast<long>(row));
    points.insert(points.begin() + static_cast<long>(to), point);
    times.insert(times.begin() + static_cast<long>(to), length);
    if (last) times.back() = 0;
}

void ScaleTable::remove(std::size_t row) {
    if (row >= points.size()) return;
    points.erase(points.begin() + static_cast<long>(row));
    times.erase(times.begin() + static_cast<long>(row));
    if (!times.empty()) times.back() = 0;
}

wxString ScaleTable::colourText(const std::vector<int>& point) {
    wxString out;
    for (std::size_t k = 0; k < point.size(); ++k) {
        if (k > 0) out += ", ";
        out += kiv::formatC("%d", point[k]);
    }
    return out;
}

bool builtInScheme(const wxString& name, std::vector<std::vector<double>>* points,
                   std::vector<double>* lengths) {
    if (name == "Simple") {
        *points = ColourScale::defaultColours();
        *lengths = ColourScale::defaultLengths();
        return true;
    }
    if (name == "High Contrast 1") {
        *points = ColourScale::parseColours(kHighContrastColours);
        *lengths = ColourScale::parseLengths(kHighContrastLengths);
        return true;
    }
    return false;
}
