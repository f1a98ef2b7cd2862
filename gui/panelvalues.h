#ifndef KIV_GUI_PANELVALUES_H
#define KIV_GUI_PANELVALUES_H

#include <wx/string.h>

#include <optional>

namespace kiv {

// The readings of the side panel's text boxes, in the C locale whatever locale the toolkit
// has set.

// A decimal integer as strtol reads it: blanks, an optional sign, the digits; what follows
// is ignored; 0 when no digit comes. Too many digits give the largest (or smallest) long.
long readInteger(const wxString& text);

// A decimal real as strtod reads it: blanks, then the longest prefix that forms a number;
// 0 when there is none. Nothing when that number is not finite ("nan", "inf", 1e999):
// such a value is refused.
std::optional<double> readReal(const wxString& text);

// A colour-scale limit: the whole text must be one number (blanks before it allowed); -1,
// the automatic limit, when the text is empty or not a number. Nothing (refused) when it
// reads as "nan" or "inf".
std::optional<double> readLimit(const wxString& text);

// The sizes now in force that bound one another: the heatmap gets what the display's width
// leaves after the left tree, the left labels and the colour bar, and what its height
// leaves after the top tree and the top labels. Every panel counts, shown or hidden, so
// that showing one later cannot take the heatmap's last pixel.
struct PanelSizes {
    long width = 1000, height = 900;
    long treeX = 50, treeY = 50, labelX = 50, labelY = 50;
    long scaleWidth = 100;
};

// The integer boxes of the side panel.
enum class SizeBox {
    Width,               // "Dimensions:"
    Height,              // "by"
    TreeX,               // "Tree Display Size:" X
    TreeY,               //   Y
    LabelX,              // "Label Display Size:" X
    LabelY,              //   Y
    TreeWidth,           // "Tree Width:"
    ClassificationSize,  // "Label Box Size"
    ScaleWidth,          // "Scale Size"
    ScaleBarSize,        // "Scale bar size"
    ScaleTextSize,       // "Scale text size"
    ContinentSize,       // "Continent Size"
};

// The largest size of a window on this toolkit's X11 screens is 32767 pixels.
constexpr long kMaxPixels = 32000;
constexpr long kMaxPenOrFont = 1000;
constexpr long kMaxContinentSize = 10000;
// Population sizes are raised to the population scale; below this power, sizes of up to a
// million individuals stay finite, summed over a million populations.
constexpr double kMaxPopulationScale = 50;
constexpr double kMaxFontSize = 1000;

struct Range {
    long lo, hi;
};
Range allowedRange(SizeBox box, const PanelSizes& now);

// The value typed in box when it is accepted; nothing when it is refused (the box is then
// refilled with the value in force).
std::optional<long> acceptSize(SizeBox box, const wxString& text, const PanelSizes& now);
// "Label size:": any finite number of at most kMaxFontSize in size.
std::optional<double> acceptFontSize(const wxString& text);
// "Population Scale": from 0 to kMaxPopulationScale.
std::optional<double> acceptPopulationScale(const wxString& text);

// Scroll units of unit pixels that cover pixels (rounded up, so that the whole display can
// be scrolled into view).
int scrollUnits(long pixels, int unit);

// The texts the boxes show: "%d" for sizes, "%g" for reals.
wxString sizeText(long value);
wxString realText(double value);

}  // namespace kiv

#endif
