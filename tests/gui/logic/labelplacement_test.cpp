/*
 * Checks the arithmetic that sizes, places and finds labels along an axis, and the conversion of a
 * computed position to a pixel. The functions take plain numbers, so no data set or window is
 * needed. Much of it concerns unusable input: no labels, no room, a grid not laid out, infinity
 * and NaN.
 */
#include "gui/labelplacement.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(LabelFontSize, PointsOrAShareOfTheSpacePerLabel) {
    // A positive f is a size in points, cut to a whole number and at least 2. A negative one is a
    // share of the space per label: 0.9 * 900 / 100 = 8.1 gives 8, and 0.81 for 1000 labels is
    // raised to 1. Zero labels must not cause a division by zero.
    const struct {
        double f;
        int space;
        std::size_t labels;
        int want;
    } cases[] = {
        {10, 900, 100, 10},  {1.5, 900, 100, 2},   {0, 900, 100, 2},  {12.9, 900, 100, 12},
        {-0.9, 900, 100, 8}, {-0.9, 900, 1000, 1}, {-0.9, 900, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelFontSize(c.f, c.space, c.labels), c.want) << c.f << " " << c.labels;
}

TEST(LabelFontSize, UnusableSizesClamp) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Clamping has to come before the conversion to int, which is undefined for a double out of
    // range.
    EXPECT_EQ(labelFontSize(inf, 900, 10), kMaxLabelFont);
    EXPECT_EQ(labelFontSize(1e300, 900, 10), kMaxLabelFont);
    EXPECT_EQ(labelFontSize(-inf, 900, 10), kMaxLabelFont);
    EXPECT_EQ(labelFontSize(-1e300, 900, 10), kMaxLabelFont);
    EXPECT_EQ(labelFontSize(nan, 900, 10), 2);
}

TEST(FittedFontSize, ShrinksATooLongLabelIntoItsRoom) {
    struct Case {
        // For {76, 250, 40} the result is 76 * 40 / 250 = 12.16, cut to 12; {1, 500, 40} would
        // give 0 and is raised to 1.
        int size, extent, room, want;
    } cases[] = {
        {13, 38, 40, 13},                   // fits: the size stands
        {13, 40, 40, 13},                   // exactly fits
        {13, 45, 40, 11},                   // 13 x 40 / 45 = 11.6
        {13, 41, 40, 12},                   // just too long: at least one point smaller
        {76, 250, 40, 12}, {13, 45, 0, 1},  // no room
        {13, 45, -8, 1},   {1, 500, 40, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedFontSize(c.size, c.extent, c.room), c.want)
            << c.size << " " << c.extent << " " << c.room;
}

TEST(LabelPositions, CellCentresMovedHalfAStep) {
    // The cell centres 15, 45 and 75 all move by the same 10 pixels.
    EXPECT_EQ(labelPositions({0, 30, 60, 90}, 3, 90, 4), (std::vector<int>{25, 55, 85}));
    EXPECT_TRUE(labelPositions({0, 30}, 3, 90, 4).empty());  // grid not laid out yet
    EXPECT_TRUE(labelPositions({0}, 0, 90, 1).empty());
}

TEST(LabelSkips, OnlyTheFirstOfARunOnOnePixel) {
    const std::vector<int> start = {5, 5, 9, 12};
    EXPECT_FALSE(labelDrawn(start, 0));  // a run at the start: no label at all
    EXPECT_FALSE(labelDrawn(start, 1));
    EXPECT_TRUE(labelDrawn(start, 2));
    const std::vector<int> later = {2, 9, 9, 12};
    EXPECT_TRUE(labelDrawn(later, 1));
    EXPECT_FALSE(labelDrawn(later, 2));
    EXPECT_TRUE(labelDrawn({7}, 0));  // a single label
    EXPECT_FALSE(labelDrawn({7}, 1));
}

TEST(ClassificationBox, MiddleEightyPercentOfTheCell) {
    // The margin is a tenth of the cell: 20 to 40 is 20 long, so 2 at each end gives 22 and 16.
    // The same 2 pixels come off both sides of the 10 pixel strip ending at 50, giving 42 and 6.
    const Box left = classificationBox(false, 50, 400, 10, 20, 40);
    EXPECT_EQ(left.x, 42);
    EXPECT_EQ(left.y, 22);
    EXPECT_EQ(left.w, 6);
    EXPECT_EQ(left.h, 16);
    const Box top = classificationBox(true, 400, 50, 10, 20, 40);
    EXPECT_EQ(top.x, 22);
    EXPECT_EQ(top.y, 42);
    EXPECT_EQ(top.w, 16);
    EXPECT_EQ(top.h, 6);
}

TEST(NearestOnAxis, NineAwayHitsTenAwayMisses) {
    long long d = 0;
    // The distance comes back squared: 9 * 9 = 81 is below 100, while 10 away gives exactly 100.
    // The index is 1 both times, so it is the distance that separates a hit from a miss. Entries
    // of -1 are passed over.
    EXPECT_EQ(nearestOnAxis({100, 200, -1, 300}, 209, &d), 1);
    EXPECT_LT(d, 100);
    EXPECT_EQ(nearestOnAxis({100, 200, -1, 300}, 210, &d), 1);
    EXPECT_EQ(d, 100);
    EXPECT_EQ(nearestOnAxis({-1, -1}, 5, &d), -1);
    EXPECT_EQ(nearestOnAxis({50, 50}, 50, &d), 0);  // the first of equals
}

TEST(PixelOf, NeverFromANumberThatIsNotOne) {
    EXPECT_EQ(pixelOf(12.9), 12);
    // Cut towards zero, so -3.7 gives -3 and not -4.
    EXPECT_EQ(pixelOf(-3.7), -3);
    EXPECT_EQ(pixelOf(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(pixelOf(std::numeric_limits<double>::infinity()), 0);
}

}  // namespace
