/*
 * Turns text into numbers and values into message text without depending on the process locale.
 * parseDouble and parseLong do the strict reading through from_chars and report the outcome in a
 * NumberRead; the parseLeading pair skips blanks first and reduces that outcome to a plain value,
 * with 0 for no number. The message helpers go the other way, and quoteToken makes control
 * characters visible.
 */
#include "kiv/textparse.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace kiv {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// from_chars reports overflow and underflow alike and leaves the value alone; the decimal
// exponent of the leading digit tells the two apart.
double outOfRangeValue(const char* p, const char* end) {
    bool negative = false;
    if (p != end && *p == '-') {
        negative = true;
        ++p;
    }
    // Leading zeros don't count: "00123" gives 2 and "0.005" gives -3, the power of ten of the
    // first non-zero digit.
    long leading = 0;  // decimal exponent of the first non-zero digit, before the exponent part
    bool seenNonZero = false;
    long intDigits = 0;
    for (; p != end && isDigit(*p); ++p) {
        if (seenNonZero || *p != '0') {
            seenNonZero = true;
            ++intDigits;
        }
    }
    if (seenNonZero) leading = intDigits - 1;
    if (p != end && *p == '.') {
        ++p;
        long zeros = 0;
        for (; p != end && isDigit(*p); ++p) {
            if (!seenNonZero) {
                if (*p == '0') {
                    ++zeros;
                } else {
                    seenNonZero = true;
                    leading = -(zeros + 1);
                }
            }
        }
    }
    long exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negExp = false;
        if (p != end && (*p == '+' || *p == '-')) negExp = *p++ == '-';
        for (; p != end && isDigit(*p); ++p) {
            // Stops growing once it reaches nine digits, so even an endless exponent stays at or
            // below 999999999 and fits a 32-bit long.
            if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
        }
        if (negExp) exponent = -exponent;
    }
    // The sign of the sum is enough because the value is already known not to fit. "0.001e400"
    // gives -3 + 400 = 397, an overflow; "123e-400" gives 2 - 400 = -398, an underflow to zero.
    const bool overflow = leading + exponent > 0;
    const double magnitude = overflow ? HUGE_VAL : 0.0;
    return negative ? -magnitude : magnitude;
}

// Skips a leading "+", which from_chars does not take; false when the sign is doubled.
bool skipPlus(const char*& p, const char* end) {
    // Without the doubled-sign test "+-5" would be read as -5, since from_chars accepts a minus
    // once the plus is gone.
    if (p == end || *p != '+') return true;
    ++p;
    return !(p != end && (*p == '+' || *p == '-'));
}

std::string_view afterBlanks(std::string_view text) {
    std::size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || (text[k] >= '\t' && text[k] <= '\r'))) ++k;
    return text.substr(k);
}

}  // namespace

NumberRead parseDouble(std::string_view text, double& value) {
    NumberRead r;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* p = begin;
    if (!skipPlus(p, end)) return r;
    double v = 0;
    const auto res = std::from_chars(p, end, v, std::chars_format::general);
    if (res.ec == std::errc::invalid_argument) return r;
    r.found = true;
    // Counted from begin, not p, so a skipped plus is included: "+12x" gives stop 3.
    r.stop = static_cast<std::size_t>(res.ptr - begin);
    r.whole = res.ptr == end;
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars left v at 0 here, so the clamped value is worked out from the characters it
        // matched.
        value = outOfRangeValue(p, res.ptr);
    } else {
        value = v;
        r.inRange = true;
    }
    return r;
}

NumberRead parseLong(std::string_view text, long& value) {
    NumberRead r;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* p = begin;
    if (!skipPlus(p, end)) return r;
    long v = 0;
    const auto res = std::from_chars(p, end, v, 10);
    if (res.ec == std::errc::invalid_argument) return r;
    r.found = true;
    r.stop = static_cast<std::size_t>(res.ptr - begin);
    r.whole = res.ptr == end;
    if (res.ec == std::errc::result_out_of_range) {
        // p is already past any plus, so a minus here is the number's own sign and picks the
        // limit.
        value = (p != end && *p == '-') ? LONG_MIN : LONG_MAX;
    } else {
        value = v;
        r.inRange = true;
    }
    return r;
}

double parseLeadingDouble(std::string_view text) {
    double value = 0;
    // Only found is tested, so trailing text is accepted and an out-of-range number returns its
    // clamped value.
    if (!parseDouble(afterBlanks(text), value).found) return 0;
    return value;
}

long parseLeadingLong(std::string_view text) {
    long value = 0;
    if (!parseLong(afterBlanks(text), value).found) return 0;
    return value;
}

std::string formatNumber(double v) {
    std::ostringstream out;
    // A new stream starts with the global locale, which could bring another decimal point or digit
    // grouping.
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

// Only builds the text and doesn't test the name; quoteToken shows the carriage return as \r,
// keeping the message on one line.
std::string carriageReturnIn(std::string_view name) {
    return "name " + quoteToken(name) +
           " holds a carriage return, which would end its line in the result and tree files";
}

std::string quoteToken(std::string_view token, std::size_t maxlen) {
    std::string out = "\"";
    std::size_t shown = 0;
    for (char c : token) {
        // Tested before a further character is added, so a token of exactly maxlen characters gets
        // no dots. shown counts characters of the token, not of the output, where an escape such
        // as \x01 takes four.
        if (shown >= maxlen) {
            out += "...";
            break;
        }
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
        ++shown;
    }
    out += '"';
    return out;
}

}  // namespace kiv
