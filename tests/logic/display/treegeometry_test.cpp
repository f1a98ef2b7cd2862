/*
 * Checks how tree nodes become panel pixels and how a click finds a node. A geometry is built from
 * panel size, pen width and root age; a node's age then gives its depth across the panel, and a
 * fraction its place along it.
 */
#include "logic/display/treegeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Depth falls linearly from the leaf line at 50 - 10 = 40 to the root at 10, so age 1 of 2 gives
// 40 - 30 / 2 = 25.
TEST(TreeDepth, HalfTheRootAgeInAFiftyPixelPanel) {
    const TreeGeometry g = treeGeometry(true, 300, 50, 300, 1, 2.0);
    EXPECT_EQ(g.E, 40);
    EXPECT_EQ(g.halfw, 0);
    EXPECT_EQ(nodeDepth(g, 1.0), 25);
    EXPECT_EQ(nodeDepth(g, 0.0), 40);  // leaves on the leaf line
    EXPECT_EQ(nodeDepth(g, 2.0), 10);  // the root 10 pixels from the outer edge
}

TEST(TreeDepth, RootStemEndsOnTheOuterEdgeForRootAgeOne) {
    const TreeGeometry g = treeGeometry(false, 50, 300, 300, 0, 1.0);
    EXPECT_EQ(rootStemEnd(g), 0);
    EXPECT_EQ(nodeDepth(g, 1.0), 10);
}

// Converting NaN or infinity to int is undefined in C++, so the depths are checked for staying in
// range. The lower bound is -10 because the leaf line lies ten pixels inside the panel, which for
// thickness 0 means 0 - 10.
TEST(TreeDepth, NoNaNReachesAPixelForADegenerateTreeOrPanel) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int thickness;
        double rootage;
    } cases[] = {{50, 0}, {20, 1}, {15, 1}, {10, 1}, {0, 1}, {50, inf}, {50, nan}, {50, -1}};
    for (const auto& c : cases) {
        const TreeGeometry g = treeGeometry(true, 300, c.thickness, 300, 1, c.rootage);
        for (double age : {0.0, 0.5, 1.0}) {
            const int d = nodeDepth(g, age);
            EXPECT_GE(d, -10) << c.thickness << " " << c.rootage;
            EXPECT_LE(d, c.thickness) << c.thickness << " " << c.rootage;
        }
    }
    const TreeGeometry flat = treeGeometry(true, 300, 50, 300, 1, 0);
    EXPECT_EQ(nodeDepth(flat, 0), 40);
    // Here the leaf line is at 10, the root's usual depth; the root moves out to 0 so that the
    // tree keeps some depth.
    const TreeGeometry thin = treeGeometry(true, 300, 20, 300, 1, 1);
    EXPECT_EQ(nodeDepth(thin, 1), 0);  // the root on the outer edge
    EXPECT_EQ(nodeDepth(thin, 0), 10);
}

TEST(TreePen, WidthsBeyondReasonClamp) {
    EXPECT_EQ(treePenWidth(3), 3);
    EXPECT_EQ(treePenWidth(-4), 0);
    EXPECT_EQ(treePenWidth(100000), kMaxTreePen);
    EXPECT_EQ(treeGeometry(true, 300, 50, 300, 100000, 1).halfw, kMaxTreePen / 2);
}

TEST(TreePoints, TopPanelsRunAlongXLeftPanelsAlongY) {
    const TreeGeometry top = treeGeometry(true, 400, 50, 400, 1, 2);
    const TreePoint p = nodePoint(top, 0.25, 1);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 25);
    const TreeGeometry left = treeGeometry(false, 50, 400, 400, 1, 2);
    const TreePoint q = nodePoint(left, 0.25, 1);
    EXPECT_EQ(q.x, 25);
    EXPECT_EQ(q.y, 100);
    EXPECT_FALSE(nodePoint(top, std::numeric_limits<double>::quiet_NaN(), 1).valid);
}

// Distances are squared: offsets 7 and 7 give 49 + 49 = 98, offsets 6 and 8 give 36 + 64 = 100.
// nearestPoint returns the nearest index even when it is too far, so the caller must compare the
// distance with kHitDistance.
TEST(TreeHits, NinetyEightHitsAHundredMisses) {
    const std::vector<TreePoint> pts = {{100, 25, true}, {300, 10, true}};
    long long d = 0;
    EXPECT_EQ(nearestPoint(pts, 107, 32, &d), 0);
    EXPECT_EQ(d, 98);
    EXPECT_LT(d, kHitDistance);
    EXPECT_EQ(nearestPoint(pts, 106, 33, &d), 0);
    EXPECT_EQ(d, 100);
    EXPECT_FALSE(d < kHitDistance);
}

// The click lies exactly on point 0, which must still lose because it is invalid.
TEST(TreeHits, FirstOfEquallyNearAndInvalidPointsSkipped) {
    const std::vector<TreePoint> pts = {{0, 0, false}, {10, 0, true}, {10, 0, true}};
    long long d = 0;
    EXPECT_EQ(nearestPoint(pts, 0, 0, &d), 1);
    EXPECT_EQ(nearestPoint({}, 0, 0, &d), -1);
}

}  // namespace
