#ifndef KIV_GUI_SETTINGS_IO_FORMAT_H
#define KIV_GUI_SETTINGS_IO_FORMAT_H

// The value level of the settings file: how one value is written between its tags and
// read back. Every element stands on a line of its own ("<tag>value</tag>"), so a value
// must never hold a line break or the start of a tag, and a list entry never the list
// separator ";". Those few characters are written as codes; everything else, the
// backslash and a lone "%" (as in "%0.1f") included, is written unchanged, so a file whose
// values hold none of them is exactly the plain format.
//
//   "<" -> "%3C"   ";" -> "%3B" (list entries only)   LF -> "%0A"   CR -> "%0D"
//   "%" -> "%25"   only where it would otherwise begin one of these five codes
//
// Numbers are written and read in the C locale.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settingsfile {

std::string escapeText(std::string_view text);
std::string escapeListEntry(std::string_view entry);
std::string unescape(std::string_view written);

// "<tag>value</tag>" with its line feed; value is written as given (already escaped).
std::string valueLine(std::string_view tag, std::string_view value);

// Entries escaped and joined by ";". The separator rules below make an empty last entry
// vanish on reading, so a list ending in an empty entry gets one more ";".
std::string joinList(const std::vector<std::string>& entries);
// Split at each ";" from the left: an empty entry in front of a separator counts, the empty
// text after the last separator does not, and an empty value is an empty list. Entries
// come back unescaped.
std::vector<std::string> splitList(std::string_view value);

// printf "%ld" and "%g" in the C locale.
std::string formatWhole(long value);
std::string formatReal(double value);

// A whole number or a finite real, the entire text (blanks around it allowed), within
// [min, max]; nothing otherwise. why (when given) says what was wrong.
std::optional<long> parseWhole(std::string_view text, long min, long max, std::string* why);
std::optional<double> parseReal(std::string_view text, double min, double max, std::string* why);

using Rgb = std::array<double, 3>;  // red, green, blue in 0..1

// A colour point "r,g,b": exactly three reals in [0, 1].
std::string formatPoint(const Rgb& point);
std::optional<Rgb> parsePoint(std::string_view text, std::string* why);

// A label colour as the toolkit writes one: "rgb(r, g, b)" with components 0..255, "#"
// and six hexadecimal digits, or a colour name (letters and blanks). Whether a name is
// known is for the toolkit to say.
bool looksLikeColour(std::string_view text);

}  // namespace settingsfile

#endif
