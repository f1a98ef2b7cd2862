/*
 * Lays out the colour bar in its panel and picks the numbers beside it. barGeometry comes first,
 * since barStepTop reads the step height it sets. barLabels walks the same step indices through
 * barStepValue and pairs each text with the number read back out of it.
 */
#include "logic/display/colourbar.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "dataset/inputdata_format.h"

BarGeometry barGeometry(int W, int H, int scalesize, int scalecount) {
    BarGeometry g;
    g.steps = scalecount < 1 ? 1 : scalecount;
    g.sx = W - 10;
    g.yr = H - 120;
    g.sbs = scalesize;
    g.x0 = g.sx - g.sbs;
    g.usable = g.yr > 0;
    if (!g.usable) return g;
    // The axis holds steps + 1 bands, one for each U from 0 to steps. With H = 520 and scalecount
    // = 9, yr is 400 and step 40; band 0 spans 440 to 480 and band 9 starts at 80.
    g.step = static_cast<double>(g.yr) / (g.steps + 1);
    g.g = static_cast<int>(std::ceil(g.step));
    g.ytop0 = static_cast<int>(std::floor(g.yr + 40 + g.step));
    return g;
}

int barStepTop(const BarGeometry& g, int U) {
    return static_cast<int>(std::floor(g.yr + 40 - U * g.step));
}

double barStepValue(const ColourLimits& l, int steps, int U) {
    return l.smin + (1.0 / steps) * (l.smax - l.smin) * U;
}

long convertValToY(double val, int ymin, int yrange, const ColourLimits& l) {
    const double y = std::floor(ymin + yrange * (val - l.smin) / (l.smax - l.smin));
    if (!std::isfinite(y) || std::fabs(y) > 1e9) return ymin;
    return static_cast<long>(y);
}

double numberInLabel(const wxString& text) {
    const std::string s(text.mb_str());
    for (std::size_t k = 0; k < s.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        const unsigned char next = k + 1 < s.size() ? static_cast<unsigned char>(s[k + 1]) : 0;
        // A sign or point opens a number only when a digit follows, so "a-b 3" is read from the 3.
        const bool starts =
            std::isdigit(c) ||
            ((c == '-' || c == '+' || c == '.') &&
             (std::isdigit(next) || (next == '.' && k + 2 < s.size() &&
                                     std::isdigit(static_cast<unsigned char>(s[k + 2])))));
        if (starts) return kiv::leadingDouble(wxString(s.substr(k)));
    }
    return 0;
}

std::vector<BarLabel> barLabels(const ColourLimits& l, int steps, int scaleskip,
                                const wxString& format) {
    std::vector<BarLabel> labels;
    if (!(l.smin < l.smax) || !std::isfinite(l.smin) || !std::isfinite(l.smax)) return labels;
    if (steps < 1) steps = 1;
    int k = 0;
    for (int U = 0; U <= steps; ++U) {
        const double v = barStepValue(l, steps, U);
        // k restarts every scaleskip steps: 3 with 10 steps labels U = 0, 3, 6, 9 and 10. A
        // scaleskip of 0 or less leaves the first and last.
        if ((U == 0 || k == 0 || U == steps) && v >= 0) {
            const wxString text = kiv::formatScaleValue(format, v);
            if (labels.empty() || labels.back().text != text)
                labels.push_back(BarLabel{text, numberInLabel(text)});
        }
        if (++k == scaleskip) k = 0;
    }
    return labels;
}
