/*
 * Turns what is typed in the side panel's boxes into checked numbers, and words the refusal when a
 * number does not fit. A text first goes through readInteger or readReal, which ignore whatever
 * follows the number; the accept functions then hold the result against a range. For sizes that
 * range is ownRange, narrowed by allowedRange from the other sizes passed in. The refusal
 * functions go through the same reading and the same ranges, so a change to a bound reaches both.
 * No state is kept between calls.
 */
#include "logic/app/panelvalues.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <system_error>

#include "dataset/inputdata_format.h"

namespace kiv {

namespace {

// The six blanks of the C locale, compared directly: std::isspace would follow the current locale
// and must not be given a negative char.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text as UTF-8 with a cursor on its first character that is not blank. at and end point into
// bytes, so a copied Text would still point into the buffer of the one it came from: pass it by
// reference and keep it alive while such pointers are in use.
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
    // Points into the Text that was read, so it is valid only as long as that Text.
    const char* stop = nullptr;
};

RealPrefix readRealPrefix(const Text& s) {
    RealPrefix r;
    const char* start = s.at;
    // The plus is skipped only before something other than a second sign. Otherwise "+-5" would
    // read as -5; as it is, from_chars meets the "+" and reports no number.
    if (start < s.end && *start == '+' && start + 1 < s.end && start[1] != '-' && start[1] != '+')
        ++start;
    const auto [stop, ec] = std::from_chars(start, s.end, r.value, std::chars_format::general);
    if (ec == std::errc::invalid_argument) return r;
    r.found = true;
    // from_chars leaves r.value untouched here, so it is still 0 and means nothing without this
    // flag.
    r.outOfRange = ec == std::errc::result_out_of_range;
    r.stop = stop;
    return r;
}

// Both ends are accepted. A range whose hi lies below its lo accepts no value, which is how
// allowedRange says that no size fits.
std::optional<long> within(long value, Range r) {
    if (value < r.lo || value > r.hi) return std::nullopt;
    return value;
}

}  // namespace

long readInteger(const wxString& text) {
    const Text s(text);
    const char* start = s.at;
    bool negative = false;
    if (start < s.end && (*start == '+' || *start == '-')) {
        negative = *start == '-';
        ++start;
    }
    // The digits are read without their sign, so a second sign, as in "--5", counts as no digit
    // and gives 0.
    unsigned long magnitude = 0;
    const auto [stop, ec] = std::from_chars(start, s.end, magnitude, 10);
    if (ec == std::errc::invalid_argument) return 0;
    // Checked before the cast and the negation below, so neither can overflow. A magnitude of
    // LONG_MAX + 1 after a minus sign also ends here and gives LONG_MIN.
    if (ec == std::errc::result_out_of_range || magnitude > static_cast<unsigned long>(LONG_MAX))
        return negative ? LONG_MIN : LONG_MAX;
    return negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
}

std::optional<double> readReal(const wxString& text) {
    // The temporary Text is gone after this statement, so r.stop must not be used below.
    const RealPrefix r = readRealPrefix(Text(text));
    if (!r.found) return 0.0;
    if (r.outOfRange || !std::isfinite(r.value)) return std::nullopt;
    return r.value;
}

std::optional<double> readLimit(const wxString& text) {
    // Named, unlike in readReal, because r.stop is compared with its end. For "12 " the number
    // stops before the trailing blank, so the result is -1 and not 12.
    const Text s(text);
    const RealPrefix r = readRealPrefix(s);
    if (!r.found || r.stop != s.end || r.outOfRange) return -1.0;
    if (!std::isfinite(r.value)) return std::nullopt;
    return r.value;
}

// The label box is the one size that may be 0; the others start at 1.
Range ownRange(SizeBox box) {
    switch (box) {
        case SizeBox::ClassificationSize:
            return {0, kMaxPixels};
        case SizeBox::TreeWidth:
        case SizeBox::ScaleTextSize:
            return {1, kMaxPenOrFont};
        case SizeBox::ContinentSize:
            return {1, kMaxContinentSize};
        default:
            return {1, kMaxPixels};
    }
}

// Keeps the heatmap at least one pixel each way, hence the 1 in each sum. With the default sizes,
// Width must be at least 50 + 50 + 100 + 1 = 201, and TreeX at most 1000 - 50 - 100 - 1 = 849. The
// upper bound can fall below own.lo, even below 0, when the neighbours already fill the display.
Range allowedRange(SizeBox box, const PanelSizes& now) {
    const Range own = ownRange(box);
    switch (box) {
        case SizeBox::Width:
            return {std::max(own.lo, now.treeX + now.labelX + now.scaleWidth + 1), own.hi};
        case SizeBox::Height:
            return {std::max(own.lo, now.treeY + now.labelY + 1), own.hi};
        case SizeBox::TreeX:
            return {own.lo, std::min(own.hi, now.width - now.labelX - now.scaleWidth - 1)};
        case SizeBox::LabelX:
            return {own.lo, std::min(own.hi, now.width - now.treeX - now.scaleWidth - 1)};
        case SizeBox::ScaleWidth:
            return {own.lo, std::min(own.hi, now.width - now.treeX - now.labelX - 1)};
        case SizeBox::TreeY:
            return {own.lo, std::min(own.hi, now.height - now.labelY - 1)};
        case SizeBox::LabelY:
            return {own.lo, std::min(own.hi, now.height - now.treeY - 1)};
        default:
            return own;
    }
}

std::optional<long> acceptSize(SizeBox box, const wxString& text, const PanelSizes& now) {
    return within(readInteger(text), allowedRange(box, now));
}

namespace {

const char* boxName(SizeBox box) {
    switch (box) {
        case SizeBox::Width:
            return "Display width";
        case SizeBox::Height:
            return "Display height";
        case SizeBox::TreeX:
            return "Left tree size";
        case SizeBox::TreeY:
            return "Top tree size";
        case SizeBox::LabelX:
            return "Left label size";
        case SizeBox::LabelY:
            return "Top label size";
        case SizeBox::TreeWidth:
            return "Tree width";
        case SizeBox::ClassificationSize:
            return "Label box size";
        case SizeBox::ScaleWidth:
            return "Scale size";
        case SizeBox::ScaleBarSize:
            return "Scale bar size";
        case SizeBox::ScaleTextSize:
            return "Scale text size";
        case SizeBox::ContinentSize:
            return "Continent size";
    }
    return "Size";
}

// Steps over the same blanks and sign as readInteger, so that it tells a typed 0 from the 0
// readInteger returns for text without digits. The two must keep to the same syntax.
bool startsWithNumber(const wxString& text) {
    const Text s(text);
    const char* at = s.at;
    if (at < s.end && (*at == '+' || *at == '-')) ++at;
    return at < s.end && *at >= '0' && *at <= '9';
}

std::string part(const char* name, long size) {
    return std::string(name) + " (" + std::to_string(size) + ")";
}

// What the other sizes take of the display's width or height when they bound box.
std::string sharedWith(SizeBox box, const PanelSizes& now) {
    switch (box) {
        case SizeBox::Width:
            return part("the left tree", now.treeX) + ", " + part("left labels", now.labelX) +
                   " and " + part("scale", now.scaleWidth);
        case SizeBox::Height:
            return part("the top tree", now.treeY) + " and " + part("top labels", now.labelY);
        case SizeBox::TreeX:
            return part("the left labels", now.labelX) + " and " + part("scale", now.scaleWidth);
        case SizeBox::LabelX:
            return part("the left tree", now.treeX) + " and " + part("scale", now.scaleWidth);
        case SizeBox::ScaleWidth:
            return part("the left tree", now.treeX) + " and " + part("left labels", now.labelX);
        case SizeBox::TreeY:
            return part("the top labels", now.labelY);
        case SizeBox::LabelY:
            return part("the top tree", now.treeY);
        default:
            return std::string();
    }
}

// The boxes that allowedRange limits through the display's width. sizeRefusal asks only once a box
// has exceeded a bound set by its neighbours, so false there means TreeY or LabelY.
bool boundsTheWidth(SizeBox box) {
    return box == SizeBox::TreeX || box == SizeBox::LabelX || box == SizeBox::ScaleWidth;
}

std::string quoted(const wxString& text) {
    return "\"" + text.utf8_string() + "\"";
}

}  // namespace

// The checks run from the box's own bounds to those set by its neighbours, so a message blames
// other sizes only when the value would be fine without them. The number quoted is the one read:
// "12abc" is reported as 12.
std::string sizeRefusal(SizeBox box, const wxString& text, const PanelSizes& now) {
    const long v = readInteger(text);
    const Range own = ownRange(box);
    const Range r = allowedRange(box, now);
    if (v >= r.lo && v <= r.hi) return std::string();
    const std::string head = std::string(boxName(box)) + ": ";
    // Text without digits reads as 0, which is below a range starting at 1; it is caught here
    // before it could be called too small.
    if (!startsWithNumber(text)) return head + quoted(text) + " is not a whole number.";
    const std::string value = std::to_string(v);
    if (v < own.lo)
        return head + value + " is too small; the least is " + std::to_string(own.lo) + ".";
    if (v > own.hi)
        return head + value + " is too large; the most is " + std::to_string(own.hi) + ".";
    // Only Width and Height get here, the two whose lower bound allowedRange raises.
    if (v < r.lo)
        return head + value + " is too small: " + sharedWith(box, now) + " need " +
               std::to_string(r.lo) + ".";
    // With a display 1000 wide, labels of 900 and a scale of 100, the tree's upper bound is 1000 -
    // 900 - 100 - 1 = -1: every size is refused, so naming a largest one would mislead.
    if (r.hi < own.lo)
        return head + "no size fits: " + sharedWith(box, now) + " take the whole display.";
    const std::string across = boundsTheWidth(box)
                                   ? " wide display (" + std::to_string(now.width) + ")"
                                   : " high display (" + std::to_string(now.height) + ")";
    return head + value + " is too large: beside " + sharedWith(box, now) + ", at most " +
           std::to_string(r.hi) + " leaves the heatmap a pixel of the" + across + ".";
}

std::string sizesMisfit(const PanelSizes& s) {
    const std::pair<SizeBox, long> each[] = {
        {SizeBox::Width, s.width},           {SizeBox::Height, s.height},
        {SizeBox::TreeX, s.treeX},           {SizeBox::TreeY, s.treeY},
        {SizeBox::LabelX, s.labelX},         {SizeBox::LabelY, s.labelY},
        {SizeBox::ScaleWidth, s.scaleWidth},
    };
    // Each size is checked alone before the sums below, which therefore add at most three values
    // of up to 32000 and cannot overflow.
    for (const auto& [box, value] : each) {
        const Range own = ownRange(box);
        if (value < own.lo || value > own.hi)
            return std::string(boxName(box)) + " " + std::to_string(value) + " is not from " +
                   std::to_string(own.lo) + " to " + std::to_string(own.hi) + ".";
    }
    // Equality is refused too, since it leaves no pixel: 50 + 50 + 100 does not fit in 200 but
    // does in 201, the same limit as in allowedRange.
    if (s.treeX + s.labelX + s.scaleWidth >= s.width)
        return "The left tree (" + std::to_string(s.treeX) + "), left labels (" +
               std::to_string(s.labelX) + ") and scale (" + std::to_string(s.scaleWidth) +
               ") leave no heatmap in a display " + std::to_string(s.width) + " wide.";
    if (s.treeY + s.labelY >= s.height)
        return "The top tree (" + std::to_string(s.treeY) + ") and top labels (" +
               std::to_string(s.labelY) + ") leave no heatmap in a display " +
               std::to_string(s.height) + " high.";
    return std::string();
}

// The sign is free and only the size is limited, so -1000 and 1000 both pass. Text with no number
// reads as 0 and passes as well.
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

std::string fontSizeRefusal(const wxString& text) {
    if (acceptFontSize(text)) return std::string();
    return "Label size: " + quoted(text) + " is not a number from " +
           realText(-kMaxFontSize).utf8_string() + " to " + realText(kMaxFontSize).utf8_string() +
           ".";
}

std::string populationScaleRefusal(const wxString& text) {
    if (acceptPopulationScale(text)) return std::string();
    return "Population Scale: " + quoted(text) + " is not a number from 0 to " +
           realText(kMaxPopulationScale).utf8_string() + ".";
}

// No range starts below 0, so the upper bound has the most characters: 32000 has five.
wxString widestText(SizeBox box) {
    return sizeText(ownRange(box).hi);
}

// "%g" shows six digits, a sign, a point and an exponent at most.
wxString widestFontSizeText() {
    return "-8.88888e-308";
}

// Needs no minus sign, as negative scales are refused, and no large positive exponent, as the
// scale ends at 50.
wxString widestPopulationScaleText() {
    return "8.88888e-308";
}

// Limits may be any finite number, so both a sign and a three-digit exponent can occur. This text
// lies beyond the largest double; only its width counts.
wxString widestLimitText() {
    return "-8.88888e+308";
}

// With units of 20 pixels, 900 pixels give 919 / 20 = 45 units and 901 give 920 / 20 = 46. The
// test comes first to keep a zero unit out of the division.
int scrollUnits(long pixels, int unit) {
    if (pixels <= 0 || unit <= 0) return 0;
    return static_cast<int>((pixels + unit - 1) / unit);
}

wxString sizeText(long value) {
    return wxString(formatC("%ld", value));
}

// Keeps six significant digits, so 1234567 shows as 1.23457e+06 and reading the text back need not
// give the same value.
wxString realText(double value) {
    return wxString(formatC("%g", value));
}

}  // namespace kiv
