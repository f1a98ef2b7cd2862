/*
 * Turns the text of the side panel's boxes into numbers and decides whether they are accepted. The
 * read functions parse with from_chars, which ignores the locale; the accept functions then hold
 * the result against fixed limits or, for sizes, against a range worked out from the other sizes
 * in force. An empty optional means refusal, whereas text without a number still yields a default
 * value.
 */
#include "gui/panelvalues.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <system_error>

#include "gui/inputdata_format.h"

namespace kiv {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The bytes of a text with a cursor past its leading blanks. at and end point into the object's
// own bytes, so a Text must not be copied or moved.
struct Text {
    std::string bytes;
    const char* at;
    const char* end;
    explicit Text(const wxString& text) : bytes(text.utf8_string()) {
        at = bytes.data();
        end = at + bytes.size();
        while (at < end && isBlank(*at)) ++at;
    }
};

// A number read at the start of s (after blanks): its value, where it ended, whether it was
// out of range. from_chars takes no "+", so a plus sign is stepped over here.
struct RealPrefix {
    bool found = false;
    bool outOfRange = false;
    double value = 0;
    const char* stop = nullptr;
};

RealPrefix readRealPrefix(const Text& s) {
    RealPrefix r;
    const char* start = s.at;
    // The plus stays when another sign follows: "+5" reads as 5, but "+-5" reaches from_chars
    // whole and counts as no number.
    if (start < s.end && *start == '+' && start + 1 < s.end && start[1] != '-' && start[1] != '+')
        ++start;
    const auto [stop, ec] = std::from_chars(start, s.end, r.value, std::chars_format::general);
    if (ec == std::errc::invalid_argument) return r;
    r.found = true;
    r.outOfRange = ec == std::errc::result_out_of_range;
    r.stop = stop;
    return r;
}

std::optional<long> within(long value, Range r) {
    if (value < r.lo || value > r.hi) return std::nullopt;
    return value;
}

}  // namespace

// Reads sign and digits apart, so " -12px" gives -12, while "+-5" gives 0 because the unsigned
// read takes no second sign.
long readInteger(const wxString& text) {
    const Text s(text);
    const char* start = s.at;
    bool negative = false;
    if (start < s.end && (*start == '+' || *start == '-')) {
        negative = *start == '-';
        ++start;
    }
    unsigned long magnitude = 0;
    const auto [stop, ec] = std::from_chars(start, s.end, magnitude, 10);
    if (ec == std::errc::invalid_argument) return 0;
    // What passes this test can be negated without overflow. The magnitude of LONG_MIN, one above
    // LONG_MAX, is caught here and still gives LONG_MIN.
    if (ec == std::errc::result_out_of_range || magnitude > static_cast<unsigned long>(LONG_MAX))
        return negative ? LONG_MIN : LONG_MAX;
    return negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
}

std::optional<double> readReal(const wxString& text) {
    // The temporary Text ends with this statement, so r.stop must not be used below.
    const RealPrefix r = readRealPrefix(Text(text));
    if (!r.found) return 0.0;
    if (r.outOfRange || !std::isfinite(r.value)) return std::nullopt;
    return r.value;
}

std::optional<double> readLimit(const wxString& text) {
    const Text s(text);
    const RealPrefix r = readRealPrefix(s);
    // Even a trailing blank leaves stop short of the end, so "5 " gives -1.
    if (!r.found || r.stop != s.end || r.outOfRange) return -1.0;
    if (!std::isfinite(r.value)) return std::nullopt;
    return r.value;
}

// Each bound leaves the heatmap at least one pixel. With the default sizes, TreeX may reach 1000 -
// 50 - 100 - 1 = 849, and Width may not fall below 50 + 50 + 100 + 1 = 201.
Range allowedRange(SizeBox box, const PanelSizes& now) {
    switch (box) {
        case SizeBox::Width:
            return {now.treeX + now.labelX + now.scaleWidth + 1, kMaxPixels};
        case SizeBox::Height:
            return {now.treeY + now.labelY + 1, kMaxPixels};
        case SizeBox::TreeX:
            return {1, now.width - now.labelX - now.scaleWidth - 1};
        case SizeBox::LabelX:
            return {1, now.width - now.treeX - now.scaleWidth - 1};
        case SizeBox::ScaleWidth:
            return {1, now.width - now.treeX - now.labelX - 1};
        case SizeBox::TreeY:
            return {1, now.height - now.labelY - 1};
        case SizeBox::LabelY:
            return {1, now.height - now.treeY - 1};
        case SizeBox::ClassificationSize:
            return {0, kMaxPixels};
        case SizeBox::ScaleBarSize:
            return {1, kMaxPixels};
        case SizeBox::TreeWidth:
        case SizeBox::ScaleTextSize:
            return {1, kMaxPenOrFont};
        case SizeBox::ContinentSize:
            return {1, kMaxContinentSize};
    }
    // An empty range, hi below lo, so that within refuses every value.
    return {1, 0};
}

std::optional<long> acceptSize(SizeBox box, const wxString& text, const PanelSizes& now) {
    return within(readInteger(text), allowedRange(box, now));
}

std::optional<double> acceptFontSize(const wxString& text) {
    const std::optional<double> v = readReal(text);
    if (!v || std::fabs(*v) > kMaxFontSize) return std::nullopt;
    return v;
}

std::optional<double> acceptPopulationScale(const wxString& text) {
    const std::optional<double> v = readReal(text);
    if (!v || *v < 0 || *v > kMaxPopulationScale) return std::nullopt;
    return v;
}

int scrollUnits(long pixels, int unit) {
    if (pixels <= 0 || unit <= 0) return 0;
    // 1001 pixels in units of 10 give 1010 / 10 = 101 units.
    return static_cast<int>((pixels + unit - 1) / unit);
}

wxString sizeText(long value) {
    return wxString(formatC("%ld", value));
}

wxString realText(double value) {
    return wxString(formatC("%g", value));
}

}  // namespace kiv
