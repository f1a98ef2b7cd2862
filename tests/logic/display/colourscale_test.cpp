/*
 * Checks how a colour scale is read from text, installed and turned into pixel colours. A scale is
 * a list of points with one length each: a position from 0 to 1 is multiplied by the total length,
 * the stretch holding it is found, and its two end points are blended. colourOf first turns a
 * value and its limits into such a position. Below the limits the colour is white, above them
 * black.
 */
#include "logic/display/colourscale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Points = std::vector<std::vector<double>>;
using Lengths = std::vector<double>;

// Returns an AssertionResult so that a failing check prints both colours. The int casts make the
// channels print as numbers.
testing::AssertionResult sameColour(Rgb got, Rgb want) {
    if (got == want) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want ("
           << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

TEST(ColourScaleText, ParsesColourListsPieceByPiece) {
    // An empty piece between separators becomes a black point, missing components are filled with
    // 0 and a fourth one is dropped. Unreadable text counts as 0. A closing separator adds no
    // point, so ";" gives one black point and the empty text none.
    const struct {
        const char* text;
        Points points;
    } cases[] = {
        {"1,1,0;1,0,0;1,0,1;0,0,1", {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
        {"1,1,0;;1", {{1, 1, 0}, {0, 0, 0}, {1, 0, 0}}},
        {"0.2,0.4,0.6,9", {{0.2, 0.4, 0.6}}},
        {";", {{0, 0, 0}}},
        {"", {}},
        {"1,x,0.5;", {{1, 0, 0.5}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ColourScale::parseColours(c.text), c.points) << c.text;
}

TEST(ColourScaleText, ParsesLengthLists) {
    // Reading a number stops at the first character that does not fit: "2x" gives 2 and "abc"
    // gives 0.
    const struct {
        const char* text;
        Lengths lengths;
    } cases[] = {
        {"0.5;abc;2x", {0.5, 0, 2}}, {"1;;1", {1, 0, 1}}, {"1;1;", {1, 1}}, {";;", {0}}, {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ColourScale::parseLengths(c.text), c.lengths) << c.text;
}

TEST(ColourScaleText, TheDefaultScaleWritesTheDefaultTexts) {
    EXPECT_EQ(ColourScale::coloursText(ColourScale::defaultColours()), "1,1,0;1,0,0;1,0,1;0,0,1");
    EXPECT_EQ(ColourScale::lengthsText(ColourScale::defaultLengths()), "1;1;1;0");
}

TEST(ColourScaleInstall, RefusesMismatchedOrShortPointsAndKeepsTheScale) {
    ColourScale s;
    // Three points with two lengths are refused, and so is a point with two components. Both
    // refusals must leave the default scale in force, whose total is 1 + 1 + 1 + 0 = 3.
    EXPECT_FALSE(s.setColours({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 1}));
    EXPECT_FALSE(s.setColours({{1, 0, 0}, {0, 1}}, {1, 0}));
    EXPECT_EQ(s.points(), ColourScale::defaultColours());
    EXPECT_EQ(s.total(), 3);
    // Empty lists match in size and are accepted. The total is then 0, and every position asked
    // for here gives black.
    EXPECT_TRUE(s.setColours({}, {}));
    EXPECT_EQ(s.total(), 0);
    EXPECT_TRUE(sameColour(s.colourAt(0.5), kRgbBlack));
}

TEST(ColourScaleColour, DefaultScaleAtItsWorkedPositions) {
    const ColourScale s;
    // The total is 3, so 0.75 sits at 2.25, a quarter of the way from magenta to blue: red is 0.75
    // x 255 = 191.25, cut to 191. Rounding noise just below 0, such as -5e-7, still counts as 0,
    // but -1e-6 is already outside.
    const struct {
        double x;
        Rgb want;
    } cases[] = {
        {0, {255, 255, 0}},   {1.0 / 6, {255, 127, 0}}, {1.0 / 3, {255, 0, 0}},
        {0.5, {255, 0, 127}}, {2.0 / 3, {255, 0, 255}}, {0.75, {191, 0, 255}},
        {1, {0, 0, 255}},     {-1e-6, kRgbWhite},       {-5e-7, {255, 255, 0}},
    };
    for (const auto& c : cases) EXPECT_TRUE(sameColour(s.colourAt(c.x), c.want)) << c.x;
}

TEST(ColourScaleColour, ValuesAgainstTheLimits) {
    const ColourScale s;
    EXPECT_TRUE(sameColour(s.colourOf(5, 0, 10), {255, 0, 127}));
    EXPECT_TRUE(sameColour(s.colourOf(-1, 0, 10), kRgbWhite));
    EXPECT_TRUE(sameColour(s.colourOf(11, 0, 10), kRgbBlack));
    EXPECT_TRUE(sameColour(s.colourOf(10, 0, 10), {0, 0, 255}));
    // The limits are judged before the value: 3 is above both 2 and 2, yet the result is white,
    // not black.
    EXPECT_TRUE(sameColour(s.colourOf(3, 2, 2), kRgbWhite));  // equal limits
    EXPECT_TRUE(sameColour(s.colourOf(3, 5, 1), kRgbWhite));  // crossed limits
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(sameColour(s.colourOf(nan, 0, 10), kRgbWhite));
}

TEST(ColourScaleColour, TheLastLengthCountsWithoutOpeningAStretch) {
    ColourScale s;
    // A fourth length of 1 raises the total to 4. Position 0.7 is then 2.8, leaving red at 0.2 x
    // 255 = 51. At 0.75 the last point is reached, and 0.8 is 3.2, where no further point exists
    // to blend towards.
    ASSERT_TRUE(s.setColours(ColourScale::defaultColours(), {1, 1, 1, 1}));
    EXPECT_TRUE(sameColour(s.colourAt(0.7), {51, 0, 255}));
    EXPECT_TRUE(sameColour(s.colourAt(0.75), {0, 0, 255}));
    EXPECT_TRUE(sameColour(s.colourAt(0.8), kRgbBlack));
}

TEST(ColourScaleColour, DegenerateScalesGiveBlackWithinTheLimits) {
    ColourScale one;
    ASSERT_TRUE(one.setColours({{1, 0, 0}}, {1}));
    EXPECT_TRUE(sameColour(one.colourAt(0.3), kRgbBlack));
    ColourScale zeros;
    ASSERT_TRUE(zeros.setColours(ColourScale::defaultColours(), {0, 0, 0, 0}));
    EXPECT_TRUE(sameColour(zeros.colourAt(0.5), kRgbBlack));
    // The first stretch has no length, so position 0 finds no colour there. Position 0.25 is 0.5
    // of a total of 2, halfway from red to magenta.
    ColourScale firstZero;
    ASSERT_TRUE(firstZero.setColours(ColourScale::defaultColours(), {0, 1, 1, 0}));
    EXPECT_TRUE(sameColour(firstZero.colourAt(0), kRgbBlack));
    EXPECT_TRUE(sameColour(firstZero.colourAt(0.25), {255, 0, 127}));
}

TEST(ColourScaleColour, ComponentsOutsideZeroToOneClampInsteadOfWrapping) {
    ColourScale s;
    ASSERT_TRUE(s.setColours({{1.2, -0.5, 0}, {0, 0, 1}}, {1, 0}));
    EXPECT_TRUE(sameColour(s.colourAt(0), {255, 0, 0}));  // 1.2 x 255 = 306 clamps to 255
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN passes ordinary range comparisons unnoticed, and converting it to an integer is
    // undefined, so it has to be caught and becomes 0.
    ASSERT_TRUE(s.setColours({{nan, 1, 0}, {nan, 1, 0}}, {1, 0}));
    EXPECT_TRUE(sameColour(s.colourAt(0.5), {0, 255, 0}));
}

TEST(ColourScaleColour, ChannelsOfWholeSharesOf255SurviveTheRoundTrip) {
    // c / 255 x 255 can land a hair below c, and plain truncation would then lose one level. The
    // correction must stay tiny, because 127.5 still has to be cut to 127.
    for (int c = 0; c <= 255; ++c) {
        EXPECT_EQ(channelOf(c * 0.00392156862745098), c) << c;
        EXPECT_EQ(channelOf(c / 255.0), c) << c;
    }
    EXPECT_EQ(channelOf(0.5), 127);
}

}  // namespace
