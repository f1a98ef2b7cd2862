/*
 * Checks the colour bar's layout and its labels with worked numbers. Geometry comes first: panel
 * size and step count give the bar's place, and each step's top follows from that. Labels are then
 * built from a pair of limits, a step count, a skip and a printf-style format, and values are
 * mapped to pixel rows. Rows count downward, so higher values have smaller y.
 */
#include "logic/display/colourbar.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(ColourBarGeometry, PanelOf100By900) {
    // The height loses 120 px of margin: 900 - 120 = 780. Steps 0 to 200 make 201 strips of about
    // 3.88 px, and the top one ends at 823 - 780 = 43.
    const BarGeometry g = barGeometry(100, 900, 10, 200);
    EXPECT_EQ(g.sx, 90);
    EXPECT_EQ(g.yr, 780);
    EXPECT_NEAR(g.step, 780.0 / 201, 1e-12);
    EXPECT_EQ(g.g, 4);
    EXPECT_EQ(g.ytop0, 823);
    EXPECT_EQ(g.x0, 80);
    EXPECT_EQ(barStepTop(g, 0), 820);
    EXPECT_EQ(barStepTop(g, 200), 43);
}

TEST(ColourBarGeometry, APanelWithoutRoomHasNoBar) {
    // A height of 120 is used up by the margins, while 121 leaves one pixel and counts as usable.
    EXPECT_FALSE(barGeometry(100, 120, 10, 200).usable);
    EXPECT_FALSE(barGeometry(100, 0, 10, 200).usable);
    EXPECT_TRUE(barGeometry(100, 121, 10, 200).usable);
    EXPECT_EQ(barGeometry(100, 900, 10, 0).steps, 1);  // no division by zero steps
}

std::vector<wxString> texts(const std::vector<BarLabel>& labels) {
    std::vector<wxString> out;
    for (const BarLabel& l : labels) out.push_back(l.text);
    return out;
}

TEST(ColourBarLabels, TwentyOneStepsGiveElevenLabelsEachAtItsOwnValue) {
    // Every tenth of 200 steps gives 21 candidates 0.05 apart, but one decimal can write only 11
    // different texts from 0.0 to 1.0. Each label carries the value its text states, not that of
    // the step it came from.
    const std::vector<BarLabel> labels = barLabels({0, 1}, 200, 10, "%0.1f");
    ASSERT_EQ(labels.size(), 11u);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        EXPECT_EQ(labels[k].text, wxString::Format("%.1f", k / 10.0));
        EXPECT_DOUBLE_EQ(labels[k].value, k / 10.0);
    }
}

TEST(ColourBarLabels, NegativeStepsGetNoLabel) {
    const std::vector<BarLabel> labels = barLabels({-5, 5}, 200, 10, "%0.1f");
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().text, "0.0");
    EXPECT_EQ(labels.back().text, "5.0");
}

TEST(ColourBarLabels, NoSkipLabelsOnlyTheEnds) {
    // A skip of zero, a negative one and one beyond the step count all leave just the two end
    // labels.
    for (int skip : {0, -3, 1000}) {
        const std::vector<BarLabel> labels = barLabels({0, 1}, 200, skip, "%0.1f");
        EXPECT_EQ(texts(labels), (std::vector<wxString>{"0.0", "1.0"})) << skip;
    }
}

TEST(ColourBarLabels, LimitsThatDoNotRiseGiveNoLabels) {
    const double big = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::min();
    // The largest double as lower limit and the smallest as upper one is what the automatic scan
    // in colourLimits leaves when it finds no usable entry.
    EXPECT_TRUE(barLabels({big, tiny}, 200, 10, "%0.1f").empty());  // all-zero data
    EXPECT_TRUE(barLabels({2, 2}, 200, 10, "%0.1f").empty());
    EXPECT_TRUE(barLabels({-1, -1}, 200, 10, "%0.1f").empty());  // no data
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(barLabels({0, inf}, 200, 10, "%0.1f").empty());
}

TEST(ColourBarLabels, LiteralTextBeforeTheNumberDoesNotMoveTheLabel) {
    const std::vector<BarLabel> labels = barLabels({0, 1}, 200, 10, "x=%0.1f%%");
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels[3].text, "x=0.3%");
    EXPECT_DOUBLE_EQ(labels[3].value, 0.3);
    // The letters "inf" in "info" must not be read as infinity, and a text without digits counts
    // as 0.
    EXPECT_DOUBLE_EQ(numberInLabel("info: -2.5e1"), -25);
    EXPECT_DOUBLE_EQ(numberInLabel("v.5"), 0.5);
    EXPECT_DOUBLE_EQ(numberInLabel("none"), 0);
}

TEST(ColourBarLabels, ARefusedFormatWritesAsTheDefault) {
    // A %s would take the double argument for a string, so the format is replaced before anything
    // is written.
    const std::vector<BarLabel> labels = barLabels({0, 1}, 200, 10, "%s");
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels[10].text, "1.0");
}

TEST(ColourBarValueToY, MapsLimitsToTheEdgesAndGuardsEqualLimits) {
    // The height is negative because the bar grows upward: value 1 lands at 823 - 780 = 43. Equal
    // limits would divide by zero, so they give the base row, as does NaN.
    EXPECT_EQ(convertValToY(0, 823, -780, {0, 1}), 823);
    EXPECT_EQ(convertValToY(1, 823, -780, {0, 1}), 43);
    EXPECT_EQ(convertValToY(0.5, 823, -780, {2, 2}), 823);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(convertValToY(nan, 823, -780, {0, 1}), 823);
}

}  // namespace
