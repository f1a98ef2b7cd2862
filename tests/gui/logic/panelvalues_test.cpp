/*
 * Pins down how text typed into the panel's boxes becomes a number or is refused, and how numbers
 * become text again. The plain readers look at the text alone and turn unreadable text into a
 * stand-by value, 0 or -1. The accepting functions then check a range, so the same unreadable text
 * is refused only where 0 is out of bounds. For sizes that range depends on the other sizes in a
 * PanelSizes, which is therefore passed along with each text. A refusal is an empty optional,
 * distinct from an accepted 0.
 */
#include "gui/panelvalues.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace kiv {
namespace {

// The longest leading integer counts and the rest of the text is dropped, so "1e3" gives 1 and
// "2.7" gives 2. Overflow saturates at LONG_MAX or LONG_MIN instead of wrapping, which lets a
// later range check still see an enormous value as too large.
TEST(PanelValues, IntegersAreReadLikeStrtol) {
    struct Case {
        const char* text;
        long value;
    };
    const std::vector<Case> cases = {
        {"12", 12},
        {"  12", 12},
        {"12abc", 12},
        {"+7", 7},
        {"-5", -5},
        {"0", 0},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-3", 0},
        {"2.7", 2},
        {"\t 9 x", 9},
        {"1e3", 1},
        {"0012", 12},
        {"99999999999999999999999", LONG_MAX},
        {"-99999999999999999999999", LONG_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(readInteger(c.text), c.value) << "'" << c.text << "'";
}

// Unreadable text is 0, but anything that comes out as NaN or infinite has no value at all.
// "1e999" belongs to the second group because it overflows a double, although it is spelt as an
// ordinary number.
TEST(PanelValues, RealsAreReadLikeStrtodAndNonFiniteOnesRefused) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const std::vector<Case> cases = {
        {"2.5", 2.5},
        {" -0.9", -0.9},
        {"2.50", 2.5},
        {"1e2", 100.0},
        {"3.5kg", 3.5},
        {"+4", 4.0},
        {".5", 0.5},
        {"abc", 0.0},
        {"", 0.0},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"Infinity", std::nullopt},
        {"NaN(1)", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(readReal(c.text), c.value) << "'" << c.text << "'";
}

// Here -1 stands for "automatic", and any text that is not a number to its very end falls back to
// it. Leading blanks are allowed but trailing ones are not: "  0.5" is 0.5 while "0.5 " is -1.
// Overflow also means automatic, whereas a spelt-out nan or inf is refused.
TEST(PanelValues, ALimitIsTheWholeTextOrAutomatic) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const std::vector<Case> cases = {
        {"0.5", 0.5},          {"  0.5", 0.5},        {"", -1.0},
        {"0.5a", -1.0},        {"0.5 ", -1.0},        {"abc", -1.0},
        {"-1", -1.0},          {"12", 12.0},          {"1e999", -1.0},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {" -inf", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(readLimit(c.text), c.value) << "'" << c.text << "'";
}

// Numbers are read the same whatever locale the toolkit set: a decimal comma does not
// become a decimal point.
TEST(PanelValues, ReadingIgnoresTheLocale) {
    // Passing a null locale only asks for the current setting and changes nothing.
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so the name is
    // copied before the locale changes.
    const std::string saved = old ? old : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale";
    EXPECT_EQ(readReal("2.5"), 2.5);
    // Under a decimal comma strtod would read 2.5 here; the expected 2.0 shows that the comma ends
    // the number.
    EXPECT_EQ(readReal("2,5"), 2.0);
    EXPECT_EQ(readLimit("0.25"), 0.25);
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above use EXPECT, which lets a failing one still reach this line.
    setlocale(LC_NUMERIC, saved.c_str());
}

// The classification size may be 0; the other boxes given "0" here refuse it. "word" is refused
// for the scale bar only because it reads as 0, and "12abc" passes because its leading 12 does.
TEST(PanelValues, EachSizeBoxHasItsLowerBound) {
    const PanelSizes now;
    struct Case {
        SizeBox box;
        const char* text;
        std::optional<long> accepted;
    };
    const std::vector<Case> cases = {
        {SizeBox::ScaleBarSize, "0", std::nullopt},
        {SizeBox::ScaleBarSize, "-5", std::nullopt},
        {SizeBox::ScaleBarSize, "word", std::nullopt},
        {SizeBox::ScaleBarSize, "12abc", 12},
        {SizeBox::ClassificationSize, "0", 0},
        {SizeBox::ClassificationSize, "-1", std::nullopt},
        {SizeBox::TreeWidth, "0", std::nullopt},
        {SizeBox::TreeWidth, "3", 3},
        {SizeBox::ContinentSize, "2.7", 2},
        {SizeBox::ContinentSize, "0", std::nullopt},
        {SizeBox::Width, "0", std::nullopt},
        {SizeBox::Height, "-3", std::nullopt},
        {SizeBox::TreeX, "1", 1},
        {SizeBox::LabelY, "0", std::nullopt},
        {SizeBox::ScaleTextSize, "14", 14},
        {SizeBox::ScaleWidth, "120", 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in box " + std::to_string(static_cast<int>(c.box)));
        EXPECT_EQ(acceptSize(c.box, c.text, now), c.accepted);
    }
}

// Mended: sizes are bounded above as well, so that the heatmap keeps at least one pixel
// whatever the panels around it are set to, and no size exceeds what a window can be.
TEST(PanelValues, SizesLeaveTheHeatmapAtLeastOnePixel) {
    PanelSizes now;  // 1000 x 900; trees and labels 50, colour bar 100
    // A panel may grow until one pixel is left beside the others: 1000 - 50 - 100 - 1 = 849. The
    // box's own present size plays no part in its limit.
    EXPECT_EQ(allowedRange(SizeBox::TreeX, now).hi, 1000 - 50 - 100 - 1);
    EXPECT_EQ(allowedRange(SizeBox::LabelX, now).hi, 1000 - 50 - 100 - 1);
    EXPECT_EQ(allowedRange(SizeBox::ScaleWidth, now).hi, 1000 - 50 - 50 - 1);
    EXPECT_EQ(allowedRange(SizeBox::TreeY, now).hi, 900 - 50 - 1);
    EXPECT_EQ(allowedRange(SizeBox::LabelY, now).hi, 900 - 50 - 1);
    // The window's lower bound is the same rule turned round: the three widths plus one pixel,
    // 201.
    EXPECT_EQ(allowedRange(SizeBox::Width, now).lo, 50 + 50 + 100 + 1);
    EXPECT_EQ(allowedRange(SizeBox::Height, now).lo, 50 + 50 + 1);

    // Both sides of each bound are tried, since an off-by-one would show only there: 849 fits and
    // 850 would leave the heatmap no width.
    EXPECT_EQ(acceptSize(SizeBox::TreeX, "849", now), 849);
    EXPECT_EQ(acceptSize(SizeBox::TreeX, "850", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::Width, "201", now), 201);
    EXPECT_EQ(acceptSize(SizeBox::Width, "200", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::Width, "32000", now), 32000);
    EXPECT_EQ(acceptSize(SizeBox::Width, "32001", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::Height, "99999999999999999999", now), std::nullopt);
    // These three values are well above any lower bound, so only an upper one can refuse them.
    EXPECT_EQ(acceptSize(SizeBox::ScaleBarSize, "40000", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::TreeWidth, "1001", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::ContinentSize, "10001", now), std::nullopt);

    // Every accepted combination of sizes leaves the heatmap a pixel each way.
    for (long w : {202L, 500L, 1000L}) {
        now.width = w;
        for (SizeBox box : {SizeBox::TreeX, SizeBox::LabelX, SizeBox::ScaleWidth}) {
            const long hi = allowedRange(box, now).hi;
            // Each box is raised to its own maximum alone, from a fresh copy; raising two together
            // would use the same spare pixels twice. At width 202, treeX may reach 202 - 50 - 100
            // - 1 = 51, which leaves 202 - 51 - 50 - 100 = 1.
            PanelSizes after = now;
            (box == SizeBox::TreeX    ? after.treeX
             : box == SizeBox::LabelX ? after.labelX
                                      : after.scaleWidth) = hi;
            EXPECT_EQ(after.width - after.treeX - after.labelX - after.scaleWidth, 1);
        }
    }
}

// Being finite is not enough: 1e9 is refused as well. Negative sizes pass, and so does "word", as
// 0.
TEST(PanelValues, FontSizeAcceptsAnyFiniteNumberButNanAndInf) {
    EXPECT_EQ(acceptFontSize("-0.9"), -0.9);
    EXPECT_EQ(acceptFontSize("12"), 12.0);
    EXPECT_EQ(acceptFontSize("word"), 0.0);
    EXPECT_EQ(acceptFontSize("nan"), std::nullopt);
    EXPECT_EQ(acceptFontSize("inf"), std::nullopt);
    EXPECT_EQ(acceptFontSize("1e9"), std::nullopt);
}

// Both ends belong to the range, 0 and 50.
TEST(PanelValues, PopulationScaleIsFromZeroToItsBound) {
    EXPECT_EQ(acceptPopulationScale("0"), 0.0);
    EXPECT_EQ(acceptPopulationScale("2.50"), 2.5);
    EXPECT_EQ(acceptPopulationScale("-0.5"), std::nullopt);
    EXPECT_EQ(acceptPopulationScale("50"), 50.0);
    EXPECT_EQ(acceptPopulationScale("50.5"), std::nullopt);
    EXPECT_EQ(acceptPopulationScale("nan"), std::nullopt);
    EXPECT_EQ(acceptPopulationScale("inf"), std::nullopt);
    EXPECT_EQ(realText(*acceptPopulationScale("2.50")), "2.5");
}

// The division rounds up, so a partly filled last unit still counts: 49 pixels need one unit of
// 50, and 0 pixels need none.
TEST(PanelValues, ScrollUnitsCoverTheWholeDisplay) {
    EXPECT_EQ(scrollUnits(1000, 50), 20);
    EXPECT_EQ(scrollUnits(1001, 50), 21);  // was 20, which left the last pixel out of reach
    EXPECT_EQ(scrollUnits(49, 50), 1);
    EXPECT_EQ(scrollUnits(0, 50), 0);
    EXPECT_EQ(scrollUnits(32000, 50), 640);
}

// Reals carry no trailing zeros or point, so 1.0 is shown as "1", and -0.9 shows no binary
// rounding digits.
TEST(PanelValues, BoxTextsAreDecimalAndShortestReal) {
    EXPECT_EQ(sizeText(1000), "1000");
    EXPECT_EQ(sizeText(-1), "-1");
    EXPECT_EQ(realText(1.0), "1");
    EXPECT_EQ(realText(-1.0), "-1");
    EXPECT_EQ(realText(-0.9), "-0.9");
    EXPECT_EQ(realText(0.25), "0.25");
}

}  // namespace
}  // namespace kiv
