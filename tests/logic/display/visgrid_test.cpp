/*
 * Checks the heatmap's pixel grid: setGrid turns cell counts or widths into boundaries per axis,
 * and positions, rectangles and label colours are then looked up against them. An axis of n cells
 * has n + 1 boundaries starting at 0. The first nsuper cells are continents, which take the weight
 * supersize when shown and no room when hidden. The tests set the continent flags before setGrid,
 * as the boundaries are worked out there.
 */
#include "logic/display/visgrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int>;

// One x axis and the boundaries expected from it; the test passes width for both axes.
struct EqualCase {
    const char* name;
    long n, width;
    int nsuper, supersize;
    bool continentsShown;
    Ints gridx;
};

// The divisor is the sum of the cell weights plus a half. Four cells on 100 pixels get 100 / 4.5 =
// 22.2 each, cut to 22, 44, 66, 88. A continent of weight 3 and two cells on 90 get 90 / 5.5 =
// 16.36 per unit, so the first boundary is 49; hidden, the unit is 90 / 2.5 = 36. Without room the
// n + 1 entries remain, all 0, so indexing by cell still works.
TEST(VisGridEqualCells, BoundariesLeaveHalfACellAtTheEnd) {
    const EqualCase cases[] = {
        {"plain", 4, 100, 0, 1, true, {0, 22, 44, 66, 88}},
        {"super cell of weight 3", 3, 90, 1, 3, true, {0, 49, 65, 81}},
        {"super cell hidden", 3, 90, 1, 3, false, {0, 0, 36, 72}},
        {"no cells", 0, 90, 0, 1, true, {0}},
        {"no room", 3, 0, 0, 1, true, {0, 0, 0, 0}},
        {"negative width", 3, -50, 0, 1, true, {0, 0, 0, 0}},
    };
    for (const EqualCase& c : cases) {
        VisGrid g(1, 1, 1);
        g.contsenabledx = c.continentsShown;
        g.setGrid(c.n, c.width, c.width, c.nsuper, c.supersize);
        EXPECT_EQ(g.gridx, c.gridx) << c.name;
        EXPECT_EQ(g.n, c.n) << c.name;
    }
}

TEST(VisGridEqualCells, EachAxisFollowsItsOwnContinentFlag) {
    VisGrid g(1, 1, 1);
    g.contsenabledy = false;
    g.setGrid(3, 90, 90, 1, 3);
    EXPECT_EQ(g.gridx, (Ints{0, 49, 65, 81}));
    EXPECT_EQ(g.gridy, (Ints{0, 0, 36, 72}));
    EXPECT_EQ(g.getMaxX(), 81);
    EXPECT_EQ(g.getMaxY(), 72);
}

// Passing -1 lets a caller resize the grid without repeating the continent settings.
TEST(VisGridEqualCells, ANegativeSuperArgumentKeepsTheStoredValue) {
    VisGrid g(1, 1, 1);
    g.setGrid(3, 90, 90, 1, 3);
    g.setGrid(3, 90, 90, -1, -1);
    EXPECT_EQ(g.nsuper, 1);
    EXPECT_EQ(g.supersize, 3);
    EXPECT_EQ(g.gridx, (Ints{0, 49, 65, 81}));
}

TEST(VisGridEqualCells, TheCellCountStartsUnsetSoTheFirstGridIsSizedForItsCells) {
    VisGrid g(0, 10, 10);
    EXPECT_EQ(g.n, 0);
    EXPECT_EQ(g.gridx.size(), 1u);
    EXPECT_EQ(g.getMaxX(), 0);
    EXPECT_TRUE(g.holdsCells(0));
    EXPECT_FALSE(g.holdsCells(1));
}

// Explicit widths leave no half cell at the end: 60 / (1 + 2 + 3) = 10 pixels per unit, and the
// last boundary is the full 60.
TEST(VisGridWidths, BoundariesFillTheAxis) {
    VisGrid g(1, 1, 1);
    g.setGrid(3, {1, 2, 3}, 60, 60, 0, 1);
    EXPECT_EQ(g.gridx, (Ints{0, 10, 30, 60}));
    EXPECT_EQ(g.gridy, (Ints{0, 10, 30, 60}));
}

// The count is checked before anything is changed, so both the boundaries and n survive. The
// exception is a std::string, which a handler for std::exception would not catch.
TEST(VisGridWidths, AWrongNumberOfWidthsIsRefusedAndKeepsTheGrid) {
    VisGrid g(1, 1, 1);
    g.setGrid(3, {1, 2, 3}, 60, 60, 0, 1);
    try {
        g.setGrid(2, {1, 2, 3}, 60, 60, 0, 1);
        FAIL() << "nothing thrown";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Invalid sizes passed to setGrid!");
    }
    EXPECT_EQ(g.gridx, (Ints{0, 10, 30, 60}));
    EXPECT_EQ(g.n, 3);
}

TEST(VisGridWidths, WidthsThatCannotBeSummedGiveAnEmptyHeatmapNotGarbage) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The sums are zero, infinite, NaN or negative; in the last row each width is finite, but
    // their sum overflows a double.
    const std::vector<std::vector<double>> widths = {
        {0, 0, 0}, {inf, 1, 1}, {nan, 1, 1}, {-1, -2, -3}, {1e308, 1e308, 1e308}};
    for (const auto& w : widths) {
        VisGrid g(1, 1, 1);
        g.setGrid(3, w, 60, 60, 0, 1);
        for (int b : g.gridx) {
            EXPECT_GE(b, 0);
            EXPECT_LE(b, 60);
        }
    }
    VisGrid g(1, 1, 1);
    g.setGrid(3, {inf, 1, 1}, 60, 60, 0, 1);
    EXPECT_EQ(g.gridx, (Ints{0, 0, 0, 0}));
}

TEST(VisGridWidths, SuperCellsTakeTheirWeightInsteadOfTheirWidth) {
    VisGrid g(1, 1, 1);
    // Two continents of weight 2 given width 1, then widths 2 and 4: total 2 x 2 + 6 = 10.
    g.setGrid(4, {1, 1, 2, 4}, 100, 100, 2, 2);
    EXPECT_EQ(g.gridx, (Ints{0, 20, 40, 60, 100}));
    // The flag takes effect in the setGrid call that follows. Hidden, the continents leave the
    // total: 60 / (2 + 4) = 10 per unit, giving 20 and 60.
    g.contsenabledx = false;
    g.setGrid(4, {1, 1, 2, 4}, 60, 60, 2, 2);
    EXPECT_EQ(g.gridx, (Ints{0, 0, 0, 20, 60}));
}

TEST(VisGridConvertLefting, ShownContinentsLeavePositionsAlone) {
    VisGrid g(1, 1, 1);
    g.setGrid(3, 90, 90, 1, 1);
    EXPECT_DOUBLE_EQ(g.convertLefting(0.5, false), 0.5);
    EXPECT_DOUBLE_EQ(g.convertLefting(0.5, true), 0.5);
}

TEST(VisGridConvertLefting, HiddenContinentsCutTheirShareOfTheLayout) {
    // Three cells, one of them a continent of weight 1: the continent takes a third of the
    // tree's layout (the layout spans the cells, not the cells plus one).
    VisGrid g(1, 1, 1);
    // Removing the share s maps a position p to (p - s) / (1 - s): here (1/2 - 1/3) / (2/3) = 1/4.
    g.contsenabledy = false;
    g.setGrid(3, 90, 90, 1, 1);
    EXPECT_NEAR(g.contshare, 1.0 / 3, 1e-15);
    EXPECT_NEAR(g.convertLefting(0.5, false), 0.25, 1e-15);
    EXPECT_DOUBLE_EQ(g.convertLefting(0.5, true), 0.5);  // x keeps its continents
    // The centre of the first ordinary cell in the layout lands on its cell's centre.
    const double leaf = (1 + 0.5) / 3;
    // The hidden continent leaves gridy at 0, 0, 36, 72, so this centre is 18, and the converted
    // position gives 0.25 x 72 = 18. One pixel of tolerance covers boundaries cut to whole
    // numbers.
    const double centre = 0.5 * (g.gridy[1] + g.gridy[2]);
    EXPECT_NEAR(g.convertLefting(leaf, false) * g.getMaxY(), centre, 1.0);
}

// The continents' share is the whole axis, so rescaling would divide by zero. A finite negative
// number marks the position as having no place, and callers can test its sign.
TEST(VisGridConvertLefting, OnlyHiddenContinentsHaveNoPlaceOnTheAxis) {
    VisGrid g(1, 1, 1);
    g.contsenabledx = false;
    g.setGrid(2, 90, 90, 2, 1);
    EXPECT_LT(g.convertLefting(0.5, true), 0);
    EXPECT_TRUE(std::isfinite(g.convertLefting(0.5, true)));
}

// Lookup goes from position to row through the order, then from row to colour. Either step may run
// out of range, and black is the answer whenever no colour is found.
TEST(VisGridLabelColours, BlackUntilSetAndWhereNoColourIsKnown) {
    VisGrid g(3, 30, 30);
    EXPECT_EQ(g.getLabelCol(0), kRgbBlack);
    std::vector<int> order = {2, 0, 7, -1};
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    g.setLabelCol(&order, {red, green, blue, red, green});
    EXPECT_EQ(g.getLabelCol(0), blue);       // position 0 shows row 2
    EXPECT_EQ(g.getLabelCol(1), red);        // row 0
    EXPECT_EQ(g.getLabelCol(2), kRgbBlack);  // row 7 has no colour
    EXPECT_EQ(g.getLabelCol(3), kRgbBlack);  // row -1
    EXPECT_EQ(g.getLabelCol(4), green);      // beyond the order: row 4 itself
    EXPECT_EQ(g.getLabelCol(5), kRgbBlack);  // beyond the colours
    EXPECT_EQ(g.getLabelCol(-1), kRgbBlack);
    g.setLabelCol(nullptr, {red});
    EXPECT_EQ(g.getLabelCol(0), kRgbBlack);
}

TEST(VisGridRect, CellsOutsideTheGridAreEmpty) {
    VisGrid g(1, 1, 1);
    g.setGrid(4, 100, 100, 0, 1);
    // The result is x, y, width and height: boundaries 22 to 44 across and 44 to 66 down.
    EXPECT_EQ(g.getRect(1, 2), (Ints{22, 44, 22, 22}));
    EXPECT_EQ(g.getRect(4, 0), (Ints{0, 0, 0, 0}));
    EXPECT_EQ(g.getNeff(), 5);
}

}  // namespace
