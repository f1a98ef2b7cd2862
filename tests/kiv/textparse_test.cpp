/*
 * Pins down how the number readers and quoteToken treat ordinary, partial, out-of-range and
 * unreadable text. The strict readers, parseDouble and parseLong, run over tables that pair each
 * text with the expected flags, stop position and value. The lenient parseLeading readers share
 * one table, so that the same text shows where the real and the integer reading part ways.
 */
#include "kiv/textparse.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

// stop counts the characters that belong to the number: "1.5e3" gives 5, while "1e" gives 1
// because an exponent without digits is not taken.
struct DoubleCase {
    std::string text;
    bool found;
    bool whole;
    bool inRange;
    std::size_t stop;
    double value;  // checked when found; NAN means "is NaN"
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DoubleCase; a failing case then prints its text.
void PrintTo(const DoubleCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParsesDouble : public testing::TestWithParam<DoubleCase> {};

TEST_P(ParsesDouble, ReportsStopWholeAndRange) {
    const DoubleCase& c = GetParam();
    // No row of the table expects -7, so finding it afterwards proves that the reader left the
    // output alone.
    double v = -7;
    const kiv::NumberRead r = kiv::parseDouble(c.text, v);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.whole, c.whole);
    EXPECT_EQ(r.inRange, c.inRange);
    EXPECT_EQ(r.stop, c.stop);
    EXPECT_EQ(r.ok(), c.found && c.whole && c.inRange);
    if (!c.found) {
        EXPECT_EQ(v, -7) << "value changed although no number was read";
    } else if (std::isnan(c.value)) {
        // NaN compares unequal to itself, so EXPECT_EQ could not pass here.
        EXPECT_TRUE(std::isnan(v));
    } else {
        EXPECT_EQ(v, c.value);
        // -0.0 equals 0.0, so only the sign bit tells whether "-0" and "-0.0001e-400" kept their
        // minus.
        EXPECT_EQ(std::signbit(v), std::signbit(c.value));
    }
}

// Out-of-range texts still count as found and whole and still store a value: "1e400" gives
// HUGE_VAL and "1e-400" gives 0. "0x10" stops after its first 0, as hexadecimal is not read.
INSTANTIATE_TEST_SUITE_P(
    Table, ParsesDouble,
    testing::Values(
        DoubleCase{"12", true, true, true, 2, 12}, DoubleCase{"0.25", true, true, true, 4, 0.25},
        DoubleCase{"1.5e3", true, true, true, 5, 1500},
        DoubleCase{"1E-2", true, true, true, 4, 0.01}, DoubleCase{".5", true, true, true, 2, 0.5},
        DoubleCase{"5.", true, true, true, 2, 5}, DoubleCase{"+2", true, true, true, 2, 2},
        DoubleCase{"-3.5", true, true, true, 4, -3.5}, DoubleCase{"-0", true, true, true, 2, -0.0},
        DoubleCase{"3000000000", true, true, true, 10, 3e9},
        DoubleCase{"5abc", true, false, true, 1, 5}, DoubleCase{"1e", true, false, true, 1, 1},
        DoubleCase{"1,5", true, false, true, 1, 1}, DoubleCase{"0x10", true, false, true, 1, 0},
        DoubleCase{"inf", true, true, true, 3, HUGE_VAL},
        DoubleCase{"-Infinity", true, true, true, 9, -HUGE_VAL},
        DoubleCase{"nan", true, true, true, 3, NAN},
        DoubleCase{"1e400", true, true, false, 5, HUGE_VAL},
        DoubleCase{"-12.5e999", true, true, false, 9, -HUGE_VAL},
        DoubleCase{"1e-400", true, true, false, 6, 0.0},
        DoubleCase{"-0.0001e-400", true, true, false, 12, -0.0},
        DoubleCase{"", false, false, false, 0, 0}, DoubleCase{" 5", false, false, false, 0, 0},
        DoubleCase{"+", false, false, false, 0, 0}, DoubleCase{"+-1", false, false, false, 0, 0},
        DoubleCase{"++1", false, false, false, 0, 0}, DoubleCase{"abc", false, false, false, 0, 0},
        DoubleCase{".", false, false, false, 0, 0}));

TEST(ParseDouble, ReadsOnlyTheGivenPieceOfALongerText) {
    const std::string line = "12,34";
    double v = 0;
    // The view ends after "1" but the memory behind it goes on with "2", so a reader that looked
    // for a terminator would return 12.
    const kiv::NumberRead r = kiv::parseDouble(std::string_view(line).substr(0, 1), v);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(v, 1);
}

struct LongCase {
    std::string text;
    bool found;
    bool whole;
    bool inRange;
    std::size_t stop;
    long value;
};

void PrintTo(const LongCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParsesLong : public testing::TestWithParam<LongCase> {};

TEST_P(ParsesLong, ReportsStopWholeAndRange) {
    const LongCase& c = GetParam();
    long v = -7;
    const kiv::NumberRead r = kiv::parseLong(c.text, v);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.whole, c.whole);
    EXPECT_EQ(r.inRange, c.inRange);
    EXPECT_EQ(r.stop, c.stop);
    EXPECT_EQ(v, c.found ? c.value : -7);
}

// Twenty nines do not fit a long, so the value is clamped to LONG_MAX or LONG_MIN, with whole
// still true and inRange false. Leading zeros do not mean octal: "007" is 7.
INSTANTIATE_TEST_SUITE_P(
    Table, ParsesLong,
    testing::Values(
        LongCase{"42", true, true, true, 2, 42}, LongCase{"+42", true, true, true, 3, 42},
        LongCase{"-42", true, true, true, 3, -42}, LongCase{"007", true, true, true, 3, 7},
        LongCase{"12.5", true, false, true, 2, 12}, LongCase{"3x", true, false, true, 1, 3},
        LongCase{"99999999999999999999", true, true, false, 20, LONG_MAX},
        LongCase{"-99999999999999999999", true, true, false, 21, LONG_MIN},
        LongCase{"", false, false, false, 0, 0}, LongCase{"-", false, false, false, 0, 0},
        LongCase{"+-3", false, false, false, 0, 0}, LongCase{" 3", false, false, false, 0, 0},
        LongCase{"x3", false, false, false, 0, 0}));

// The atof / atol reading of the settings and the result-file value lists: blanks first,
// the leading number, the rest ignored, 0 when nothing numeric begins the text.
TEST(ParseLeading, ReadsTheNumberAfterBlanksAndIgnoresTheRest) {
    // The integer reading stops at a point or an exponent, so "2.5e-3xyz" is 0.0025 as a real but
    // 2 as an integer, and "1e400" is infinite as a real but 1 as an integer.
    const struct {
        const char* text;
        double real;
        long integer;
    } cases[] = {
        {"0.5", 0.5, 0},
        {" \t\r\n2.5e-3xyz", 0.0025, 2},
        {"-7", -7, -7},
        {"+12abc", 12, 12},
        {"", 0, 0},
        {"none", 0, 0},
        {"0,5", 0, 0},
        {".25", 0.25, 0},
        {"1e400", HUGE_VAL, 1},
        {"-1e400", -HUGE_VAL, -1},
        {"99999999999999999999", 1e20, LONG_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kiv::parseLeadingDouble(c.text), c.real) << c.text;
        EXPECT_EQ(kiv::parseLeadingLong(c.text), c.integer) << c.text;
    }
    // Kept out of the table because its EXPECT_EQ can never match a NaN.
    EXPECT_TRUE(std::isnan(kiv::parseLeadingDouble(" nan")));
    EXPECT_EQ(kiv::parseLeadingDouble("inf"), HUGE_VAL);
}

TEST(QuoteToken, EscapesAndCutsShort) {
    EXPECT_EQ(kiv::quoteToken("abc"), "\"abc\"");
    EXPECT_EQ(kiv::quoteToken(""), "\"\"");
    EXPECT_EQ(kiv::quoteToken("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(kiv::quoteToken("a\rb\tc\n\x01"), "\"a\\rb\\tc\\n\\x01\"");
    // The limit counts neither the quotes nor the dots, and a text of exactly that length, as in
    // the next line, is not cut.
    EXPECT_EQ(kiv::quoteToken("abcdef", 3), "\"abc...\"");
    EXPECT_EQ(kiv::quoteToken("abc", 3), "\"abc\"");
}

}  // namespace
