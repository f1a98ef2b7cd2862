#ifndef KIV_GUI_INPUTDATA_FORMAT_H
#define KIV_GUI_INPUTDATA_FORMAT_H

#include <wx/string.h>

#include <string>

namespace kiv {

// The format of the colour bar's value labels and of the continent range texts when none
// has been chosen.
extern const char* const kDefaultScaleFormat;

// A scale format is handed to printf with one double, so only a safe form is accepted:
// literal text with exactly one conversion %[flags][width][.precision] ending in f, e, g, E
// or G (flags from "-+ #0", width and precision of at most three digits), and "%%" for a
// percent sign anywhere. Everything else (no conversion, two conversions, "*", length
// modifiers, %s, %n, ...) is refused; callers keep the format in force instead.
bool isValidScaleFormat(const std::string& format);
bool isValidScaleFormat(const wxString& format);

// value written with format in the C locale; a refused format gives the default one.
wxString formatScaleValue(const wxString& format, double value);

// printf-style writing in the C locale, whatever locale the toolkit has set.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The leading decimal integer and the leading decimal real of text, as atol and atof read
// them (blanks and a sign first; 0 when no number comes) but always in the C locale: both
// go through the readers' checked converter (kiv/textparse.h).
long leadingLong(const wxString& text);
double leadingDouble(const wxString& text);

}  // namespace kiv

#endif
