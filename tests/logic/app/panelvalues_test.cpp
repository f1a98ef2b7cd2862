#include "logic/app/panelvalues.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kiv {
namespace {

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
    const char* old = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale";
    EXPECT_EQ(readReal("2.5"), 2.5);
    EXPECT_EQ(readReal("2,5"), 2.0);
    EXPECT_EQ(readLimit("0.25"), 0.25);
    setlocale(LC_NUMERIC, saved.c_str());
}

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
    EXPECT_EQ(allowedRange(SizeBox::TreeX, now).hi, 1000 - 50 - 100 - 1);
    EXPECT_EQ(allowedRange(SizeBox::LabelX, now).hi, 1000 - 50 - 100 - 1);
    EXPECT_EQ(allowedRange(SizeBox::ScaleWidth, now).hi, 1000 - 50 - 50 - 1);
    EXPECT_EQ(allowedRange(SizeBox::TreeY, now).hi, 900 - 50 - 1);
    EXPECT_EQ(allowedRange(SizeBox::LabelY, now).hi, 900 - 50 - 1);
    EXPECT_EQ(allowedRange(SizeBox::Width, now).lo, 50 + 50 + 100 + 1);
    EXPECT_EQ(allowedRange(SizeBox::Height, now).lo, 50 + 50 + 1);

    EXPECT_EQ(acceptSize(SizeBox::TreeX, "849", now), 849);
    EXPECT_EQ(acceptSize(SizeBox::TreeX, "850", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::Width, "201", now), 201);
    EXPECT_EQ(acceptSize(SizeBox::Width, "200", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::Width, "32000", now), 32000);
    EXPECT_EQ(acceptSize(SizeBox::Width, "32001", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::Height, "99999999999999999999", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::ScaleBarSize, "40000", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::TreeWidth, "1001", now), std::nullopt);
    EXPECT_EQ(acceptSize(SizeBox::ContinentSize, "10001", now), std::nullopt);

    // Every accepted combination of sizes leaves the heatmap a pixel each way.
    for (long w : {202L, 500L, 1000L}) {
        now.width = w;
        for (SizeBox box : {SizeBox::TreeX, SizeBox::LabelX, SizeBox::ScaleWidth}) {
            const long hi = allowedRange(box, now).hi;
            PanelSizes after = now;
            (box == SizeBox::TreeX    ? after.treeX
             : box == SizeBox::LabelX ? after.labelX
                                      : after.scaleWidth) = hi;
            EXPECT_EQ(after.width - after.treeX - after.labelX - after.scaleWidth, 1);
        }
    }
}

// Sizes that only fit together: from the start values, one box after another in the order
// a settings file holds them refuses one of them, while the set as a whole fits. Sets that
// leave the heatmap nothing, or hold a size out of its own bounds, do not fit.
TEST(PanelValues, ASetOfSizesFitsOrSaysWhyNot) {
    struct Case {
        PanelSizes sizes;
        const char* misfit;  // "" when the set fits
    };
    const std::vector<Case> cases = {
        {{600, 900, 300, 50, 200, 50, 50}, ""},
        {{180, 100, 10, 10, 10, 10, 10}, ""},
        {{32000, 32000, 1, 1, 1, 1, 31997}, ""},
        {{4, 3, 1, 1, 1, 1, 1}, ""},
        {{600, 900, 300, 50, 200, 50, 100}, "leave no heatmap in a display 600 wide"},
        {{600, 100, 50, 50, 50, 50, 100}, "leave no heatmap in a display 100 high"},
        {{600, 900, 0, 50, 50, 50, 100}, "Left tree size 0 is not from 1 to 32000"},
        {{40000, 900, 50, 50, 50, 50, 100}, "Display width 40000 is not from 1 to 32000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.misfit);
        const std::string why = sizesMisfit(c.sizes);
        if (*c.misfit == '\0')
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.misfit), std::string::npos) << why;
    }

    // The set seen coming back wrong: left labels 200 do not fit beside a 300 tree and the
    // start's 100 colour bar, only beside the 50 that comes later in the file.
    PanelSizes now;
    now.width = 600;
    now.treeX = 300;
    EXPECT_EQ(acceptSize(SizeBox::LabelX, "200", now), std::nullopt);
    EXPECT_EQ(sizesMisfit({600, 900, 300, 50, 200, 50, 50}), "");
    // And a display 180 wide fits only once the panels are small.
    EXPECT_EQ(acceptSize(SizeBox::Width, "180", PanelSizes()), std::nullopt);
    EXPECT_EQ(sizesMisfit({180, 900, 10, 50, 10, 50, 10}), "");
}

// The set rule and the one-box rules agree: in a set that fits, each box accepts its own
// value with the others of the set in force (so Refresh, which enters every box again,
// keeps the set), and a set one pixel too full does not fit.
TEST(PanelValues, EveryBoxAcceptsItsValueInASetThatFits) {
    std::mt19937 random(19);
    std::uniform_int_distribution<long> panel(1, 600), display(1, 3000);
    int fitting = 0;
    for (int k = 0; k < 2000; ++k) {
        PanelSizes s;
        s.width = display(random);
        s.height = display(random);
        s.treeX = panel(random);
        s.treeY = panel(random);
        s.labelX = panel(random);
        s.labelY = panel(random);
        s.scaleWidth = panel(random);
        const bool fits = sizesMisfit(s).empty();
        EXPECT_EQ(fits,
                  s.treeX + s.labelX + s.scaleWidth < s.width && s.treeY + s.labelY < s.height);
        if (!fits) continue;
        ++fitting;
        const std::pair<SizeBox, long> each[] = {
            {SizeBox::Width, s.width},           {SizeBox::Height, s.height},
            {SizeBox::TreeX, s.treeX},           {SizeBox::TreeY, s.treeY},
            {SizeBox::LabelX, s.labelX},         {SizeBox::LabelY, s.labelY},
            {SizeBox::ScaleWidth, s.scaleWidth},
        };
        for (const auto& [box, value] : each)
            EXPECT_EQ(acceptSize(box, sizeText(value), s), value) << static_cast<int>(box);
        PanelSizes full = s;
        full.width = s.treeX + s.labelX + s.scaleWidth;
        EXPECT_NE(sizesMisfit(full), "");
    }
    EXPECT_GT(fitting, 200);
}

// A refused value says why, naming the sizes that set the bound.
TEST(PanelValues, ARefusedSizeSaysWhy) {
    PanelSizes wide;
    wide.width = 600;
    wide.treeX = 300;
    struct Case {
        SizeBox box;
        const char* text;
        const PanelSizes& now;
        const char* why;
    };
    const PanelSizes start;
    const std::vector<Case> cases = {
        {SizeBox::LabelX, "200", wide,
         "Left label size: 200 is too large: beside the left tree (300) and scale (100), at "
         "most 199 leaves the heatmap a pixel of the wide display (600)."},
        {SizeBox::Width, "180", start,
         "Display width: 180 is too small: the left tree (50), left labels (50) and scale (100) "
         "need 201."},
        {SizeBox::Height, "90", start,
         "Display height: 90 is too small: the top tree (50) and top labels (50) need 101."},
        {SizeBox::ScaleBarSize, "word", start, "Scale bar size: \"word\" is not a whole number."},
        {SizeBox::ScaleBarSize, "0", start, "Scale bar size: 0 is too small; the least is 1."},
        {SizeBox::TreeWidth, "1001", start, "Tree width: 1001 is too large; the most is 1000."},
        {SizeBox::ClassificationSize, "-1", start,
         "Label box size: -1 is too small; the least is 0."},
        {SizeBox::ScaleBarSize, "12abc", start, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sizeRefusal(c.box, c.text, c.now), c.why);
    }
    EXPECT_EQ(fontSizeRefusal("12"), "");
    EXPECT_EQ(fontSizeRefusal("inf"), "Label size: \"inf\" is not a number from -1000 to 1000.");
    EXPECT_EQ(populationScaleRefusal("-0.5"),
              "Population Scale: \"-0.5\" is not a number from 0 to 50.");
}

// The widest texts are at least as wide as every value the boxes accept shows.
TEST(PanelValues, TheWidestTextsAreAsLongAsTheLongestValueShown) {
    EXPECT_EQ(widestText(SizeBox::Width), "32000");
    EXPECT_EQ(widestText(SizeBox::TreeWidth), "1000");
    EXPECT_EQ(widestText(SizeBox::ContinentSize), "10000");
    const std::size_t font = widestFontSizeText().length();
    for (double v : {-1e-300, -123.456789, -0.000123456, -999.999, -1.5e-10})
        EXPECT_LE(realText(v).length(), font) << v;
    for (double v : {1e-300, 49.99999, 0.000123456})
        EXPECT_LE(realText(v).length(), widestPopulationScaleText().length()) << v;
    for (double v : {-1.7e308, -1e-300, 123456789.0})
        EXPECT_LE(realText(v).length(), widestLimitText().length()) << v;
}

TEST(PanelValues, FontSizeAcceptsAnyFiniteNumberButNanAndInf) {
    EXPECT_EQ(acceptFontSize("-0.9"), -0.9);
    EXPECT_EQ(acceptFontSize("12"), 12.0);
    EXPECT_EQ(acceptFontSize("word"), 0.0);
    EXPECT_EQ(acceptFontSize("nan"), std::nullopt);
    EXPECT_EQ(acceptFontSize("inf"), std::nullopt);
    EXPECT_EQ(acceptFontSize("1e9"), std::nullopt);
}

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

TEST(PanelValues, ScrollUnitsCoverTheWholeDisplay) {
    EXPECT_EQ(scrollUnits(1000, 50), 20);
    EXPECT_EQ(scrollUnits(1001, 50), 21);  // was 20, which left the last pixel out of reach
    EXPECT_EQ(scrollUnits(49, 50), 1);
    EXPECT_EQ(scrollUnits(0, 50), 0);
    EXPECT_EQ(scrollUnits(32000, 50), 640);
}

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
