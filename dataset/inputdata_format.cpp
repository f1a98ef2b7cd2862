/*
 * Checks scale formats that come from outside and writes and reads numbers with a point as decimal
 * mark, whatever locale is set. A format is scanned once from left to right, and formatScaleValue
 * falls back to the default when the scan refuses it, so printf gets a format that matches its one
 * double. Both writers hold a CLocaleScope while they print, try a 64-byte buffer first and print
 * again into an exact one when the text is longer. The two readers leave the parsing to
 * kiv/textparse.h.
 */
#include "dataset/inputdata_format.h"

#include <locale.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kiv/textparse.h"

namespace kiv {

// Used without passing the check, so it must itself hold exactly one conversion for a double.
const char* const kDefaultScaleFormat = "%0.1f";

namespace {

// The C locale, made once, for the duration of a call that reads or writes numbers.
class CLocaleScope {
  public:
    CLocaleScope() {
        static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        // uselocale switches the calling thread only and returns the locale to put back. If
        // newlocale failed, previous is null and both ends leave the locale alone.
        previous = c ? uselocale(c) : static_cast<locale_t>(0);
    }
    ~CLocaleScope() {
        if (previous) uselocale(previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    locale_t previous;
};

// Reads up to three digits at s[*k]; false when there are more.
bool shortNumber(const std::string& s, std::size_t* k) {
    std::size_t digits = 0;
    while (*k < s.size() && std::isdigit(static_cast<unsigned char>(s[*k]))) {
        ++*k;
        ++digits;
    }
    // No digits also pass, which makes width and precision optional: "%f" and "%.f" are accepted,
    // "%1234f" is not.
    return digits <= 3;
}

// The conversion that starts with the "%" at s[*k]; on success *k is just after it.
bool oneConversion(const std::string& s, std::size_t* k) {
    ++*k;
    while (*k < s.size() && std::strchr("-+ #0", s[*k]) != nullptr) ++*k;
    if (!shortNumber(s, k)) return false;
    if (*k < s.size() && s[*k] == '.') {
        ++*k;
        if (!shortNumber(s, k)) return false;
    }
    if (*k >= s.size() || std::strchr("feEgG", s[*k]) == nullptr) return false;
    ++*k;
    return true;
}

}  // namespace

bool isValidScaleFormat(const std::string& format) {
    int conversions = 0;
    std::size_t k = 0;
    while (k < format.size()) {
        if (format[k] == '\0') return false;
        if (format[k] != '%') {
            ++k;
            continue;
        }
        // Must come before oneConversion, which would refuse the second "%". In "%.1f%%" the
        // conversion counts once and the pair adds nothing.
        if (k + 1 < format.size() && format[k + 1] == '%') {
            k += 2;
            continue;
        }
        if (!oneConversion(format, &k)) return false;
        ++conversions;
    }
    return conversions == 1;
}

bool isValidScaleFormat(const wxString& format) {
    const wxScopedCharBuffer bytes = format.mb_str();
    if (bytes.length() != std::strlen(bytes.data())) return false;  // holds a NUL
    return isValidScaleFormat(std::string(bytes.data(), bytes.length()));
}

wxString formatScaleValue(const wxString& format, double value) {
    const std::string checked =
        isValidScaleFormat(format) ? std::string(format.mb_str()) : kDefaultScaleFormat;
    CLocaleScope c;
    char small[64];
    int n = std::snprintf(small, sizeof small, checked.c_str(), value);
    if (n < 0) return wxString();
    // snprintf returns the full length without the NUL, so 63 characters still fit and 64 need the
    // larger buffer.
    if (static_cast<std::size_t>(n) < sizeof small) return wxString(small);
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), checked.c_str(), value);
    return wxString(big.data());
}

std::string formatC(const char* format, ...) {
    CLocaleScope c;
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy, taken beforehand.
    va_copy(again, args);
    char small[64];
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        out.assign(big.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    return out;
}

long leadingLong(const wxString& text) {
    return parseLeadingLong(std::string(text.mb_str()));
}

double leadingDouble(const wxString& text) {
    return parseLeadingDouble(std::string(text.mb_str()));
}

}  // namespace kiv
