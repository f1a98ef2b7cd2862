#ifndef KIV_TEXTPARSE_H
#define KIV_TEXTPARSE_H

// Checked conversion of numbers in text files. Every reader goes through these so that a
// number is read the same way everywhere: in the C locale whatever the process locale,
// without skipping white space, and with the caller told where reading stopped, whether
// the whole token was used and whether the value fitted its type.

#include <cstddef>
#include <string>
#include <string_view>

namespace kiv {

// What reading a number from the start of a text found.
struct NumberRead {
    std::size_t stop = 0;  // index of the first character not used; 0 when no number begins
    bool found = false;    // the text begins with a number
    bool whole = false;    // the number is the whole text
    bool inRange = false;  // the number fits the type (no overflow; for double no underflow)
    bool ok() const { return found && whole && inRange; }
};

// Reads a decimal floating-point number at the start of `text`: an optional "+" or "-",
// digits with an optional point and fraction (".5" and "5." are numbers) and an optional
// exponent; also "inf", "infinity" and "nan" in any case, which the caller may refuse.
// Hexadecimal is not read ("0x10" stops after the "0"). When the value overflows, `value`
// is set to plus or minus HUGE_VAL; when it underflows, to a zero of its sign; inRange is
// false in both cases. When no number begins the text, `value` is left alone.
NumberRead parseDouble(std::string_view text, double& value);

// Reads a decimal integer at the start of `text`: an optional "+" or "-" and digits. On
// overflow `value` is set to LONG_MAX or LONG_MIN and inRange is false.
NumberRead parseLong(std::string_view text, long& value);

// The number at the start of `text` after any blanks (space, tab, line ends, vertical tab,
// form feed), as atof and atol read it but always in the C locale: whatever follows the
// number is ignored, and a text that does not begin with one gives 0. Out-of-range values
// are clamped as parseDouble and parseLong clamp them.
double parseLeadingDouble(std::string_view text);
long parseLeadingLong(std::string_view text);

// v for a message: six significant digits in the C locale, as a stream writes it ("0.5",
// "1e+300", "inf"), whatever the process locale.
std::string formatNumber(double v);

// The message for a name holding a carriage return, which the line reader of the result
// and tree files takes for a line end, so that the name could not be read back from them.
std::string carriageReturnIn(std::string_view name);

// The token for an error message: in double quotes, control characters and quotes
// escaped, cut to about `maxlen` characters with "..." when longer.
std::string quoteToken(std::string_view token, std::size_t maxlen = 40);

}  // namespace kiv

#endif
