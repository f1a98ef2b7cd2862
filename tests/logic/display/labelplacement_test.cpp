#include "logic/display/labelplacement.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

TEST(LabelFontSize, PointsOrAShareOfTheSpacePerLabel) {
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
    EXPECT_EQ(labelFontSize(inf, 900, 10), kMaxLabelFont);
    EXPECT_EQ(labelFontSize(1e300, 900, 10), kMaxLabelFont);
    EXPECT_EQ(labelFontSize(-inf, 900, 10), kMaxLabelFont);
    EXPECT_EQ(labelFontSize(-1e300, 900, 10), kMaxLabelFont);
    EXPECT_EQ(labelFontSize(nan, 900, 10), 2);
}

TEST(FittedFontSize, ShrinksATooLongLabelIntoItsRoom) {
    struct Case {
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

TEST(LabelPositions, CellCentres) {
    EXPECT_EQ(labelPositions({0, 30, 60, 90}, 3), (std::vector<int>{15, 45, 75}));
    EXPECT_EQ(labelPositions({0, 31, 31, 40}, 3), (std::vector<int>{15, 31, 35}));
    EXPECT_TRUE(labelPositions({0, 30}, 3).empty());  // grid not laid out yet
    EXPECT_TRUE(labelPositions({0}, 0).empty());
}

TEST(ShrunkFontSize, NeverBelowReadableWhereTheRowHasRoom) {
    struct Case {
        int size, fitted, readable, want;
    } cases[] = {
        {40, 12, 8, 12},  // shrunk to fit, still readable
        {40, 3, 8, 8},    // fitting would make dots: readable, and cut at the edge
        {5, 3, 8, 5},     // the rows give less than readable: the rows' size
        {10, 10, 8, 10},  // fits as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(shrunkFontSize(c.size, c.fitted, c.readable), c.want)
            << c.size << " " << c.fitted << " " << c.readable;
}

// The middle of the span a label takes along the axis, from its anchors: a text that reads
// across the strip takes its height along the axis, one that reads along it its width.
double middleAlong(const LabelTexts& t, const LabelAnchors& a) {
    if (t.along) return t.isylab ? a.nameX + 0.5 * t.name.w : a.nameY - 0.5 * t.name.w;
    double lo, hi;
    if (!t.isylab) {
        lo = a.nameY;
        hi = t.withRange ? a.rangeY + t.range.h : a.nameY + t.name.h;
    } else {  // turned to read downward: a text lies left of its anchor
        lo = t.withRange ? a.rangeX - t.range.h : a.nameX - t.name.h;
        hi = a.nameX;
    }
    return 0.5 * (lo + hi);
}

TEST(PlaceLabel, EveryKindOfLabelIsCentredOnItsRowAndEndsAtTheBand) {
    const TextExtent name{40, 17}, range{30, 11}, big{200, 71};
    struct Case {
        bool isylab, along, withRange;
        TextExtent name;
        int angle;
    } cases[] = {
        {false, false, false, name, 0},  {false, false, true, name, 0},
        {true, false, false, name, 270}, {true, false, true, name, 270},
        {false, true, false, name, 90},  {true, true, false, name, 0},
        {false, false, false, big, 0},   {true, false, true, big, 270},
    };
    for (const Case& c : cases) {
        for (int p : {9, 120, 121}) {
            LabelTexts t;
            t.isylab = c.isylab;
            t.along = c.along;
            t.p = p;
            t.edge = 40;
            t.name = c.name;
            t.withRange = c.withRange;
            t.range = range;
            const LabelAnchors a = placeLabel(t);
            const std::string what = std::to_string(c.isylab) + std::to_string(c.along) +
                                     std::to_string(c.withRange) + " p " + std::to_string(p);
            EXPECT_EQ(a.angle, c.angle) << what;
            EXPECT_NEAR(middleAlong(t, a), p, 0.5) << what;
            // Across the strip the name ends at the band (the top strip's turned text runs
            // down from its anchor), and so does the range.
            if (!c.along) {
                EXPECT_EQ((c.isylab ? a.nameY : a.nameX) + c.name.w, 40) << what;
                if (c.withRange) {
                    EXPECT_EQ((c.isylab ? a.rangeY : a.rangeX) + range.w, 40) << what;
                }
            } else {
                EXPECT_EQ((c.isylab ? a.nameY : a.nameX) + c.name.h, 40) << what;
            }
        }
    }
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
    EXPECT_EQ(nearestOnAxis({100, 200, -1, 300}, 209, &d), 1);
    EXPECT_LT(d, 100);
    EXPECT_EQ(nearestOnAxis({100, 200, -1, 300}, 210, &d), 1);
    EXPECT_EQ(d, 100);
    EXPECT_EQ(nearestOnAxis({-1, -1}, 5, &d), -1);
    EXPECT_EQ(nearestOnAxis({50, 50}, 50, &d), 0);  // the first of equals
}

TEST(PixelOf, NeverFromANumberThatIsNotOne) {
    EXPECT_EQ(pixelOf(12.9), 12);
    EXPECT_EQ(pixelOf(-3.7), -3);
    EXPECT_EQ(pixelOf(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(pixelOf(std::numeric_limits<double>::infinity()), 0);
}

}  // namespace
