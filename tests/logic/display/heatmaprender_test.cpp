/*
 * Checks the path from matrix values to heatmap pixels. colourLimits finds the value range for a
 * view, HeatmapCells decides which data set and view supply a cell, cellsOfPixels assigns pixels
 * to grid cells, and renderHeatmap joins these with a colour scale into an RGB buffer. The limits
 * belong to the main view and colour both triangles. The last test covers the signature that tells
 * whether a data set has changed since a picture was made.
 */
#include "logic/display/heatmaprender.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"
#include "kiv/data.h"
#include "logic/display/labelplacement.h"
#include "logic/display/picturekey.h"
#include "logic/display/treegeometry.h"
#include "logic/display/visgrid.h"

namespace {

using kiv::test::fixture;
using kiv::test::loadFourRows;
using kiv::test::loadTreeDataSet;

const int kViews[] = {DATAVIS_DATA, DATAVIS_PC, DATAVIS_AGDATA, DATAVIS_AGDATASIMPLE};

// Compares the fast scan with the plain one that asks for every cell. Equality is exact, without
// tolerance, because both have to pick the same matrix entry.
void expectFastScanMatchesEveryCell(InputData& data, const char* what) {
    // -1 asks for an automatic limit. The pairs cover both automatic, one fixed on either side,
    // equal limits and crossed ones.
    const double limits[][2] = {{-1, -1}, {0, -1}, {-1, 3}, {2, 2}, {0.5, 0.25}};
    for (int view : kViews)
        for (const auto& l : limits) {
            const ColourLimits fast = colourLimits(data, view, l[0], l[1]);
            const ColourLimits slow = colourLimitsCellByCell(data, view, l[0], l[1]);
            EXPECT_EQ(fast.smin, slow.smin) << what << " view " << view << " " << l[0];
            EXPECT_EQ(fast.smax, slow.smax) << what << " view " << view << " " << l[1];
        }
}

TEST(ColourLimitsScan, AgreesWithAskingEveryCell) {
    InputData four;
    ASSERT_TRUE(loadFourRows(four));
    expectFastScanMatchesEveryCell(four, "four rows");
    // Before this call the coincidence view holds only zeros, so the comparison is repeated with
    // real entries.
    ASSERT_TRUE(four.readPairwiseCoincidence());
    expectFastScanMatchesEveryCell(four, "four rows with coincidence");

    InputData tree;
    ASSERT_TRUE(loadTreeDataSet(tree));
    expectFastScanMatchesEveryCell(tree, "continent and tree");
    tree.setSepContScale(true, 0, 0);
    // Makes sure the rescaled values are really in use. Otherwise the next comparison would just
    // repeat the previous one.
    ASSERT_TRUE(tree.getUseMod());
    expectFastScanMatchesEveryCell(tree, "continents rescaled");
}

TEST(ColourLimitsScan, WorkedCases) {
    InputData none;
    ColourLimits l = colourLimits(none, DATAVIS_DATA, -1, -1);
    EXPECT_EQ(l.smin, -1);  // no data: the given limits stand
    EXPECT_EQ(l.smax, -1);

    InputData four;  // raw values x / 1 off the diagonal, 0 on it; largest 8
    ASSERT_TRUE(loadFourRows(four));
    l = colourLimits(four, DATAVIS_DATA, -1, -1);
    // The diagonal holds zeros, yet the lower limit is 1: zero entries do not count towards the
    // automatic minimum.
    EXPECT_EQ(l.smin, 1);
    EXPECT_EQ(l.smax, 8);
    l = colourLimits(four, DATAVIS_DATA, 2, 2);  // equal fixed limits
    // Equal limits would leave no range to spread the colours over, so the lower one drops to a
    // thousandth: 2 / 1000 = 0.002.
    EXPECT_DOUBLE_EQ(l.smin, 0.002);
    EXPECT_EQ(l.smax, 2);
    // No coincidence loaded: every entry 0, so the automatic lower limit stays above the
    // upper one and every cell is white.
    l = colourLimits(four, DATAVIS_PC, -1, -1);
    EXPECT_EQ(l.smin, std::numeric_limits<double>::max());
    EXPECT_EQ(l.smax, std::numeric_limits<double>::min());
}

TEST(ColourLimitsScan, InfiniteOrNaNLimitsAreAutomatic) {
    InputData four;
    ASSERT_TRUE(loadFourRows(four));
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Such a limit cannot be scaled against, so it is replaced by the scanned one, just as -1 is.
    // Zero remains a genuine fixed limit.
    for (double bad : {inf, -inf, nan}) {
        const ColourLimits l = colourLimits(four, DATAVIS_DATA, bad, bad);
        EXPECT_EQ(l.smin, 1);
        EXPECT_EQ(l.smax, 8);
    }
    EXPECT_TRUE(isAutomaticLimit(-1));
    EXPECT_FALSE(isAutomaticLimit(0));
}

TEST(CellsOfPixels, EachPixelShowsTheCellWhoseIntervalHoldsIt) {
    // Cell k covers the pixels from grid[k] up to, but not including, grid[k + 1]. Pixel 2
    // therefore skips the empty cells 2 and 3 and belongs to cell 4, and pixel 5 lies past the end
    // and gets -1.
    const std::vector<int> grid = {0, 0, 2, 2, 2, 5};  // cells 0, 2 and 3 have no width
    EXPECT_EQ(cellsOfPixels(grid, 5, 0, 7), (std::vector<long>{1, 1, 4, 4, 4, -1, -1}));
    EXPECT_EQ(cellsOfPixels(grid, 5, 3, 2), (std::vector<long>{4, 4}));
    // With only three cells allowed, cell 4 is out of reach, so pixels 2 and 3 get -1 although the
    // grid has boundaries for them.
    EXPECT_EQ(cellsOfPixels(grid, 3, 0, 4), (std::vector<long>{1, 1, -1, -1}));
    EXPECT_EQ(cellsOfPixels(grid, 9, 0, 2), (std::vector<long>{1, 1}));  // grid shorter
    // A single boundary encloses no cell.
    EXPECT_EQ(cellsOfPixels({0}, 0, 0, 2), (std::vector<long>{-1, -1}));
}

// Draws the four-row data set on a grid of 90 x 90 px. The tests render 100 x 100 px, which leaves
// a margin of 10 px without cells on the right and at the bottom.
class RenderFourRows : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(loadFourRows(data)); }
    std::vector<unsigned char> render(const HeatmapCells& cells, int w, int h,
                                      int limitsView = DATAVIS_DATA) {
        // Filled with 7 beforehand, so that a pixel the renderer never writes shows up as neither
        // white nor a scale colour.
        std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3, 7);
        renderHeatmap(cells, grid, scale, colourLimits(data, limitsView, -1, -1), 0, 0, w, h,
                      rgb.data());
        return rgb;
    }
    Rgb at(const std::vector<unsigned char>& rgb, int w, int x, int y) {
        // Three bytes per pixel, rows from the top without padding: in a picture 100 px wide,
        // pixel (10, 95) starts at (95 x 100 + 10) x 3 = 28530.
        const std::size_t k = (static_cast<std::size_t>(y) * w + x) * 3;
        return Rgb{rgb[k], rgb[k + 1], rgb[k + 2]};
    }
    InputData data;
    VisGrid grid{4, 90, 90};
    ColourScale scale;
};

TEST_F(RenderFourRows, CellsGetTheirValuesColourAndTheRestIsWhite) {
    HeatmapCells cells(data, nullptr, DATAVIS_DATA, DATAVIS_SAME, false);
    const std::vector<unsigned char> rgb = render(cells, 100, 100);
    const ColourLimits l = colourLimits(data, DATAVIS_DATA, -1, -1);
    for (long i = 0; i < 4; ++i)
        for (long j = 0; j < 4; ++j) {
            // getRect gives x, y, width and height, and probing the middle keeps the check clear
            // of cell borders.
            const std::vector<int> r = grid.getRect(i, j);
            const Rgb want = scale.colourOf(data.getM(i, j, DATAVIS_DATA), l.smin, l.smax);
            EXPECT_EQ(at(rgb, 100, r[0] + r[2] / 2, r[1] + r[3] / 2), want) << i << "," << j;
        }
    EXPECT_EQ(at(rgb, 100, 95, 10), kRgbWhite);  // past the last cell
    EXPECT_EQ(at(rgb, 100, 10, 95), kRgbWhite);
}

TEST_F(RenderFourRows, AGridForOtherCellsDrawsOnlyTheCellsItHolds) {
    grid.setGrid(2, 90, 90, 0, 1);  // not yet laid out for the four rows
    HeatmapCells cells(data, nullptr, DATAVIS_DATA, DATAVIS_SAME, false);
    const std::vector<unsigned char> rgb = render(cells, 100, 100);
    EXPECT_EQ(at(rgb, 100, 80, 80), kRgbWhite);
    // Nine cells now share the 90 px, so pixel 85 falls in a cell beyond the four the data can
    // fill. The renderer must stop at the data's count and not read past the matrix.
    grid.setGrid(9, 90, 90, 0, 1);  // more cells than rows
    const std::vector<unsigned char> more = render(cells, 100, 100);
    EXPECT_EQ(at(more, 100, 85, 85), kRgbWhite);
}

// Cell (i, j) is column i, row j on screen: the main view fills the upper triangle and the
// diagonal (j <= i), the second view the lower triangle (j > i).
TEST_F(RenderFourRows, TheLowerTriangleFollowsItsOwnView) {
    // Without this the coincidence entries are all zero, and a mix-up of the two views would be
    // harder to see.
    ASSERT_TRUE(data.readPairwiseCoincidence());
    HeatmapCells cells(data, nullptr, DATAVIS_DATA, DATAVIS_PC, false);
    EXPECT_EQ(cells.value(1, 2), data.getM(1, 2, DATAVIS_PC));
    EXPECT_EQ(cells.value(2, 1), data.getM(2, 1, DATAVIS_DATA));
    EXPECT_EQ(cells.value(1, 1), data.getM(1, 1, DATAVIS_DATA));
}

TEST_F(RenderFourRows, TheMainViewIsDrawnAboveTheDiagonalAndTheSecondBelow) {
    ASSERT_TRUE(data.readPairwiseCoincidence());
    HeatmapCells cells(data, nullptr, DATAVIS_PC, DATAVIS_DATA, false);
    const std::vector<unsigned char> rgb = render(cells, 100, 100, DATAVIS_PC);
    // The expected colours in both triangles use the main view's limits, even where the value
    // comes from the second view.
    const ColourLimits l = colourLimits(data, DATAVIS_PC, -1, -1);
    for (long i = 0; i < 4; ++i)
        for (long j = 0; j < 4; ++j) {
            const std::vector<int> r = grid.getRect(i, j);
            const int x = r[0] + r[2] / 2, y = r[1] + r[3] / 2;
            // The side is decided from pixel positions rather than from i and j, so a picture
            // drawn transposed or upside down would fail.
            const bool onOrAbove = y <= x;  // screen rows grow downward
            const int view = onOrAbove ? DATAVIS_PC : DATAVIS_DATA;
            const Rgb want = scale.colourOf(data.getM(i, j, view), l.smin, l.smax);
            EXPECT_EQ(at(rgb, 100, x, y), want) << i << "," << j;
        }
}

TEST(HeatmapCellsSecondDataSet, SymmetrisesBothTrianglesWhenTheSizesMatch) {
    InputData one, two;
    ASSERT_TRUE(loadFourRows(one));
    ASSERT_TRUE(loadFourRows(two));
    // Coincidence is loaded into the second data set only, so the lower triangle's expected values
    // can come from nowhere else.
    ASSERT_TRUE(two.readPairwiseCoincidence());
    HeatmapCells cells(one, &two, DATAVIS_DATA, DATAVIS_PC, true);
    ASSERT_TRUE(cells.usesSecondDataSet());
    // Symmetrising takes the mean of a cell and its mirror image, each triangle within its own
    // data set and view.
    EXPECT_DOUBLE_EQ(cells.value(2, 1),
                     0.5 * (one.getM(2, 1, DATAVIS_DATA) + one.getM(1, 2, DATAVIS_DATA)));
    EXPECT_DOUBLE_EQ(cells.value(1, 2),
                     0.5 * (two.getM(1, 2, DATAVIS_PC) + two.getM(2, 1, DATAVIS_PC)));
    // The lower triangle set to the main view: data set 1 alone, not symmetrised.
    HeatmapCells same(one, &two, DATAVIS_DATA, DATAVIS_SAME, true);
    EXPECT_FALSE(same.usesSecondDataSet());
    EXPECT_EQ(same.value(1, 2), one.getM(1, 2, DATAVIS_DATA));

    InputData six;  // of another size: the lower triangle stays with data set 1
    ASSERT_TRUE(loadTreeDataSet(six));
    // The two matrices differ in size, so an index valid in one need not exist in the other.
    HeatmapCells other(one, &six, DATAVIS_DATA, DATAVIS_DATA, true);
    EXPECT_FALSE(other.usesSecondDataSet());
}

TEST(HeatmapCellsPopulations, OneCellPerPopulationKeepsTheLowerTriangleInThatView) {
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    // Set unchecked: populations above and individuals below would mix index spaces.
    HeatmapCells cells(data, nullptr, DATAVIS_AGDATASIMPLE, DATAVIS_DATA, false);
    // The requested lower view is dropped in favour of the main one, because cell 2 is a
    // population in one view and an individual in the other. The mixed case below shows the same
    // rule the other way round.
    EXPECT_EQ(cells.lowerView(), DATAVIS_AGDATASIMPLE);
    EXPECT_EQ(cells.cols(), data.getMsize(false, DATAVIS_AGDATASIMPLE));
    EXPECT_EQ(cells.value(2, 0), data.getM(2, 0, DATAVIS_AGDATASIMPLE));
    HeatmapCells mixed(data, nullptr, DATAVIS_DATA, DATAVIS_AGDATASIMPLE, false);
    EXPECT_EQ(mixed.lowerView(), DATAVIS_DATA);
}

TEST(HeatmapSignature, FollowsTheDataSetsChanges) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    // Builds a fresh signature from the data set's present state on each call, so two results can
    // differ only through a change in the data.
    auto sig = [&] {
        Signature s;
        addDataSet(s, &data, true);
        return s.value();
    };
    const auto before = sig();
    EXPECT_EQ(sig(), before);
    ASSERT_TRUE(data.readPairwiseCoincidence());
    const auto afterCoincidence = sig();
    EXPECT_NE(afterCoincidence, before);
    // The order is swapped directly in the member, without calling a method that could record the
    // change, so the signature has to take in the order itself.
    std::swap(data.defaultorder[0], data.defaultorder[1]);  // a window changing the order
    EXPECT_NE(sig(), afterCoincidence);
}

}  // namespace
