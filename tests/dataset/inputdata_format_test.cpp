/*
 * Checks the number formatting helpers: which printf formats a scale may use, how a refused format
 * falls back to the default, how leading numbers are read, and that the process locale changes
 * none of the results tested.
 */
#include "dataset/inputdata_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace kiv {
namespace {

TEST(ScaleFormat, AcceptsOneFloatingConversionInLiteralText) {
    // Width and precision may have up to three digits each: "%999.999f" passes here, while
    // "%1000f" and "%.1000f" are refused below.
    for (const char* f : {"%0.1f", "%g", "%e", "%E", "%G", "%.3f", "%8.2f", "%-+ #08.3e",
                          "x = %0.2f units", "%0.1f%%", "%%%g", "%999.999f"}) {
        EXPECT_TRUE(isValidScaleFormat(std::string(f))) << f;
    }
}

TEST(ScaleFormat, RefusesEverythingPrintfCouldMisuse) {
    for (const char* f : {"",       "plain text", "%",    "%d",  "%s",   "%n",          "%p",
                          "%x",     "%lf",        "%Lf",  "%*f", "%.*f", "%0.1f %0.1f", "%f%g",
                          "%1000f", "%.1000f",    "%0.1", "%%",  "100%", "%1$f",        "%a"}) {
        EXPECT_FALSE(isValidScaleFormat(std::string(f))) << f;
    }
    // The length 5 keeps the null byte and the "%s" after it in the string; a check that stopped
    // at the null would see only a valid "%f".
    EXPECT_FALSE(isValidScaleFormat(std::string("%f\0%s", 5)));
}

TEST(ScaleFormat, WritesTheValueOrFallsBackToTheDefault) {
    EXPECT_EQ(formatScaleValue("%0.1f", 0.25), "0.2");
    EXPECT_EQ(formatScaleValue("%0.2f%%", 12.5), "12.50%");
    EXPECT_EQ(formatScaleValue("%s", 1.5), "1.5");  // refused: the default %0.1f
    EXPECT_EQ(formatScaleValue("%d%d", 3.0), "3.0");
    EXPECT_EQ(formatScaleValue("%400.1f", 1.0).length(), 400u);
}

TEST(NumberText, ReadsTheLeadingNumberAsAtolAndAtofDo) {
    EXPECT_EQ(leadingLong("12abc"), 12);
    EXPECT_EQ(leadingLong("  -7"), -7);
    EXPECT_EQ(leadingLong("x"), 0);
    EXPECT_EQ(leadingLong(""), 0);
    EXPECT_DOUBLE_EQ(leadingDouble("0.5"), 0.5);
    EXPECT_DOUBLE_EQ(leadingDouble("2.5e-3xyz"), 0.0025);
    EXPECT_DOUBLE_EQ(leadingDouble("none"), 0.0);
}

// Numbers are written and read with a decimal point whatever locale the toolkit sets.
TEST(NumberText, IgnoresTheProcessLocale) {
    const char* set = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if ((set = std::setlocale(LC_NUMERIC, name)) != nullptr) break;
    if (set == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(formatC("%g", 0.5), "0.5");
    EXPECT_EQ(formatScaleValue("%0.1f", 1.25), "1.2");
    EXPECT_DOUBLE_EQ(leadingDouble("0.5"), 0.5);
    // The locale belongs to the whole process, so it is put back for later tests; the EXPECT
    // checks above do not return on failure, so this line is still reached.
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace kiv
