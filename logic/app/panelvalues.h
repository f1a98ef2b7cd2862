#ifndef KIV_GUI_PANELVALUES_H
#define KIV_GUI_PANELVALUES_H

#include <wx/string.h>

#include <optional>
#include <string>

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
// The bounds of a box on its own, whatever the other sizes are (what a settings file may
// hold for it).
Range ownRange(SizeBox box);
// The bounds of a box with the other sizes as they are now.
Range allowedRange(SizeBox box, const PanelSizes& now);

// The value typed in box when it is accepted; nothing when it is refused (the box is then
// refilled with the value in force).
std::optional<long> acceptSize(SizeBox box, const wxString& text, const PanelSizes& now);
// Why acceptSize refuses text, for the user: what the box needs and, where the other sizes
// set the bound, which ones. Empty when the text is accepted.
std::string sizeRefusal(SizeBox box, const wxString& text, const PanelSizes& now);

// Whether a whole set of sizes fits together (each within its own bounds, and the heatmap
// left at least a pixel each way): empty when it does, otherwise why not. Sizes that only
// fit together are applied as one set, so that no order of applying them refuses any.
std::string sizesMisfit(const PanelSizes& sizes);

// "Label size:": any finite number of at most kMaxFontSize in size.
std::optional<double> acceptFontSize(const wxString& text);
// "Population Scale": from 0 to kMaxPopulationScale.
std::optional<double> acceptPopulationScale(const wxString& text);
// Why those two refuse text (empty when accepted).
std::string fontSizeRefusal(const wxString& text);
std::string populationScaleRefusal(const wxString& text);

// The widest text each kind of box shows for a value it accepts ("%ld" or "%g" of it), so
// that the box can be made wide enough to show every one whole.
wxString widestText(SizeBox box);
wxString widestFontSizeText();
wxString widestPopulationScaleText();
wxString widestLimitText();

// Scroll units of unit pixels that cover pixels (rounded up, so that the whole display can
// be scrolled into view).
int scrollUnits(long pixels, int unit);

// The texts the boxes show: "%d" for sizes, "%g" for reals.
wxString sizeText(long value);
wxString realText(double value);

}  // namespace kiv

#endif
