/*
 * Checks the arithmetic that turns trace values into pixel positions and labels, without drawing
 * anything. A TracePlotGeometry is built from a width, a height and two traces; it fixes one value
 * range and one step width, and segments then maps either trace onto them. Most tests use a 1000 x
 * 1000 area, where the box is 800 pixels each way and the expected numbers can be worked out by
 * hand. The remaining cases cover traces whose range would collapse, that are empty, or that hold
 * a value that is not a number.
 */
#include "logic/plots/traceplot.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace kiv {
namespace {

// The limits below 1 are tenth powers: 1024 is 2^10, 59049 is 3^10, and so on up to 282475249,
// which is 7^10. Each limit passed adds a decimal, up to 10. The factors 1.0001 and 0.999 put a
// value just to either side of a limit. Negative values get 3, and infinities and NaN get 2.
TEST(GetFormatScale, DecimalsByBand) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double d;
        int decimals;
    } cases[] = {
        {0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 2},
        {inf, 2},
        {-inf, 2},
        {-5, 3},
        {-1e-9, 3},
        {1, 3},
        {123.4, 3},
        {0.999, 4},
        {1.0 / 1024, 4},
        {0.0009, 5},
        {1.0001 / 59049, 5},
        {1.0 / 59049 * 0.999, 6},
        {1.0 / 1048576, 6},
        {1.0 / 9765625, 7},
        {1.0001 / 60466176, 8},
        {1.0 / 282475249, 9},
        {1.0 / 282475249 * 0.999, 10},
        {1e-300, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(getformatscale(c.d), c.decimals) << c.d;
}

// 1000 x 1000: the box runs from x 100 to 900 and from row 900 up to row 100.
TEST(TraceGeometry, AxesStepsAndLabels) {
    const std::vector<double> data = {2, 4, 3, 5}, none;
    TracePlotGeometry g(1000, 1000, data, none);
    ASSERT_TRUE(g.hasPlot());
    EXPECT_DOUBLE_EQ(g.low(), 2);
    EXPECT_DOUBLE_EQ(g.high(), 5);
    EXPECT_EQ(g.origin(), (PlotPoint{100, 900}));
    EXPECT_EQ(g.horizontalEnd(), (PlotPoint{900, 900}));
    EXPECT_EQ(g.verticalEnd(), (PlotPoint{100, 100}));
    EXPECT_EQ(g.valueFormat(), "%0.3f");
    EXPECT_EQ(g.lowLabel(), "2.000");
    EXPECT_EQ(g.highLabel(), "5.000");
    EXPECT_EQ(g.firstStepLabel(), "0");
    EXPECT_EQ(g.lastStepLabel(), "4");
    // The arguments are the label's width and height. Step labels are centred under their axis end
    // (100 - 10 / 2 = 95); value labels end at the axis and are centred on their row (900 - 12 / 2
    // = 894).
    EXPECT_EQ(g.firstStepLabelAt(10, 12), (PlotPoint{95, 912}));
    EXPECT_EQ(g.lastStepLabelAt(10, 12), (PlotPoint{895, 912}));
    EXPECT_EQ(g.lowLabelAt(40, 12), (PlotPoint{60, 894}));
    EXPECT_EQ(g.highLabelAt(40, 12), (PlotPoint{60, 94}));
    const auto lines = g.segments(data);
    ASSERT_EQ(lines.size(), 3u);
    // Steps 200 wide; 2 on the axis, 5 at the top, larger values higher.
    EXPECT_EQ(lines[0].from, (PlotPoint{100, 900}));
    // The value 4 lies two thirds up the range 2 to 5: 900 - 800 * 2 / 3 = 366.67, cut to 366.
    EXPECT_EQ(lines[0].to, (PlotPoint{300, 366}));
    EXPECT_EQ(lines[2].to, (PlotPoint{700, 100}));
}

TEST(TraceGeometry, OneValueWidensTheRangeAndDrawsNoLine) {
    // With a single value the range would have no height, so it is opened by one percent each way:
    // 10 * 0.99 and 10 * 1.01.
    const std::vector<double> data = {10}, none;
    TracePlotGeometry g(500, 400, data, none);
    EXPECT_DOUBLE_EQ(g.low(), 9.9);
    EXPECT_DOUBLE_EQ(g.high(), 10.1);
    EXPECT_EQ(g.lastStepLabel(), "1");
    EXPECT_TRUE(g.segments(data).empty());
}

TEST(TraceGeometry, ASmallestValueOfZeroIsNotWidened) {
    const std::vector<double> data = {0, 3, 1}, none;
    TracePlotGeometry g(1000, 1000, data, none);
    EXPECT_EQ(g.low(), 0);
    EXPECT_EQ(g.high(), 3);
}

// The delta trace of samples without delta: the top stays just above 0 and the line lies
// just below the horizontal axis.
TEST(TraceGeometry, MinusOneEverywhere) {
    const std::vector<double> data = {-1, -1, -1}, none;
    TracePlotGeometry g(1000, 1000, data, none);
    // One percent off a negative value moves it towards 0, so the low end lies above the data and
    // the line falls outside the box.
    EXPECT_DOUBLE_EQ(g.low(), -0.99);
    EXPECT_DOUBLE_EQ(g.high(), DBL_MIN * 1.01);
    EXPECT_EQ(g.highLabel(), "0.0000");
    for (const auto& s : g.segments(data)) {
        EXPECT_EQ(s.from.y, 908);  // 800 * 0.01 / 0.99 below row 900
        EXPECT_EQ(s.to.y, 908);
    }
}

TEST(TraceGeometry, ATraceOfZerosHasNumbersEverywhere) {
    // One percent of 0 is still 0, so widening cannot help here. The top becomes 1 instead, which
    // keeps the division by the range valid.
    const std::vector<double> data = {0, 0, 0, 0}, none;
    TracePlotGeometry g(1000, 1000, data, none);
    EXPECT_EQ(g.low(), 0);
    EXPECT_EQ(g.high(), 1);
    EXPECT_EQ(g.lowLabel(), "0.000");
    EXPECT_EQ(g.highLabel(), "1.000");
    const auto lines = g.segments(data);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& s : lines) {
        EXPECT_EQ(s.from.y, 900);
        EXPECT_EQ(s.to.y, 900);
    }
}

TEST(TraceGeometry, AnEqualTraceLiesInTheMiddle) {
    const std::vector<double> data = {4, 4, 4}, none;
    TracePlotGeometry g(1000, 1000, data, none);
    // The range is 3.96 to 4.04, with 4 halfway; the tolerance of one pixel allows for rounding.
    for (const auto& s : g.segments(data)) EXPECT_NEAR(s.from.y, 500, 1);
}

TEST(TraceGeometry, TheSecondTraceSharesRangeAndSpacing) {
    const std::vector<double> data = {1, 2}, longer = {0, 4, 2, 3};
    TracePlotGeometry g(1000, 1000, data, longer);
    EXPECT_EQ(g.low(), 0);
    EXPECT_EQ(g.high(), 4);
    const auto lines = g.segments(longer);
    ASSERT_EQ(lines.size(), 3u);
    // Steps 400 wide: the line goes on beyond the end of the axis at 900.
    EXPECT_EQ(lines[2].to, (PlotPoint{1300, 300}));
}

TEST(TraceGeometry, NothingWithoutDataSetOnesValues) {
    const std::vector<double> none, other = {1, 2};
    TracePlotGeometry g(1000, 1000, none, other);
    EXPECT_FALSE(g.hasPlot());
    EXPECT_TRUE(g.segments(other).empty());
}

TEST(TraceGeometry, AValueThatIsNotANumberLeavesAGap) {
    // Both lines that touch the second value are dropped. Only the one from the third value to the
    // fourth remains, starting at 100 + 2 * 200.
    const std::vector<double> data = {1, std::nan(""), 2, 3}, none;
    TracePlotGeometry g(1000, 1000, data, none);
    const auto lines = g.segments(data);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from.x, 500);
}

}  // namespace
}  // namespace kiv
