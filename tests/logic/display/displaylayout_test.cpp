/*
 * Checks where the display's panels go, how an export name picks its image type, and whether tree
 * leaves line up with the heatmap cells. Layout runs from the left and top edges inward: tree,
 * labels, heatmap, then the colour bar at the right. The grid tests load a data set with a tree,
 * set the view options on the grid and call refreshCellGrid, which sizes the cells and, when
 * needed, lays out the tree again. Only after that call do the grid's boundaries and the nodes'
 * positions belong together.
 */
#include "logic/display/displaylayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"
#include "logic/display/visgrid.h"
#include "kiv/data.h"
#include "kiv/node.h"

namespace {

using kiv::test::loadTreeDataSet;

// Each panel is a shown flag and a size in pixels. A hidden panel keeps its size but takes no
// room.
DisplayPanels startPanels() {
    DisplayPanels p;
    p.treeX = {false, 50};
    p.treeY = {false, 50};
    p.labelX = {true, 50};
    p.labelY = {true, 50};
    p.scale = {true, 100};
    return p;
}

TEST(DisplayLayout, AtStartTheHeatmapSitsBelowAndRightOfTheLabels) {
    // Width: 1000 - 50 for labels - 100 for the bar = 850. Height: 900 - 50 = 850, as the bar
    // takes nothing from it.
    const DisplayLayout l = layoutDisplay(1000, 900, startPanels());
    EXPECT_EQ(l.heatmap.x, 50);
    EXPECT_EQ(l.heatmap.y, 50);
    EXPECT_EQ(l.heatmap.w, 850);
    EXPECT_EQ(l.heatmap.h, 850);
    EXPECT_EQ(l.scale.x, 900);
    EXPECT_EQ(l.labelX.x, 0);
    EXPECT_EQ(l.labelY.y, 0);
}

TEST(DisplayLayout, ShownTreesPushTheLabelsInAndAHiddenBarFreesTheRightEdge) {
    DisplayPanels p = startPanels();
    p.treeX.shown = p.treeY.shown = true;
    // The two trees get different sizes so that swapping them would show: the heatmap starts at 60
    // + 50 = 110 across and 50 + 50 = 100 down.
    p.treeX.size = 60;
    p.scale.shown = false;
    const DisplayLayout l = layoutDisplay(1000, 900, p);
    EXPECT_EQ(l.labelX.x, 60);
    EXPECT_EQ(l.labelY.y, 50);
    EXPECT_EQ(l.heatmap.x, 110);
    EXPECT_EQ(l.heatmap.y, 100);
    EXPECT_EQ(l.heatmap.w, 890);  // reaches the right edge
    EXPECT_EQ(l.treeY.x, 110);
    EXPECT_EQ(l.treeY.w, 890);
    int w, h;
    // With the bar hidden the export still spans the full window, 110 + 890 = 1000 wide.
    exportSize(l, p, &w, &h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 900);
}

TEST(DisplayLayout, NoRoomGivesAnEmptyHeatmapNotANegativeOne) {
    // The widths would leave 120 - 50 - 100 = -30 and the heights 30 - 50 = -20. Both are held at
    // 0, and the bar must not slide left of the heatmap.
    const DisplayLayout l = layoutDisplay(120, 30, startPanels());
    EXPECT_EQ(l.heatmap.w, 0);
    EXPECT_EQ(l.heatmap.h, 0);
    EXPECT_GE(l.scale.x, l.heatmap.x);
}

TEST(ExportTarget, TypeAndNameByTheTextAfterTheLastDot) {
    // The type is matched without regard to case but reported as typed. An unknown type falls back
    // to JPEG and gets .jpg appended, so the name fits the contents. Without a dot the whole name
    // serves as the type.
    const struct {
        const char* name;
        ImageKind kind;
        const char* type;
        const char* path;
    } cases[] = {
        {"a.b.png", ImageKind::Png, "png", "a.b.png"},
        {"x.BMP", ImageKind::Bmp, "BMP", "x.BMP"},
        {"x.jpeg", ImageKind::Jpeg, "jpeg", "x.jpeg"},
        {"x.Jpg", ImageKind::Jpeg, "Jpg", "x.Jpg"},
        {"x.PS", ImageKind::PostScript, "PS", "x.PS"},
        {"x.tiff", ImageKind::Jpeg, "tiff", "x.tiff.jpg"},
        {"noext", ImageKind::Jpeg, "noext", "noext.jpg"},
    };
    for (const auto& c : cases) {
        const ExportTarget t = exportTargetOf(c.name);
        EXPECT_EQ(t.kind, c.kind) << c.name;
        EXPECT_EQ(t.type, c.type) << c.name;
        EXPECT_EQ(t.path, c.path) << c.name;
    }
}

// Holds a data set with a tree and a grid that is refreshed from it. The grid starts with dummy
// sizes, so each test must call refreshCellGrid before reading boundaries or positions.
class GridOfTree : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(loadTreeDataSet(data)); }

    // Position of the cell centre of display position k along x or y.
    double centre(const std::vector<int>& g, long k) { return 0.5 * (g[k] + g[k + 1]); }

    // Every leaf (continents too, when shown) within 1 px of its cell's centre.
    void expectLeavesOnTheirCells(const char* what) {
        const std::vector<kiv::Node*> nodes = data.getNodes();
        // Maps a display position to the index of its node, so position k here is also cell k of
        // the grid.
        const std::vector<int>& order = *data.getorder();
        const int G = data.d->numIgnore();
        for (bool isylab : {true, false}) {
            const std::vector<int>& g = isylab ? grid.gridx : grid.gridy;
            const bool shown = isylab ? grid.contsenabledx : grid.contsenabledy;
            const double A = isylab ? grid.getMaxX() : grid.getMaxY();
            for (std::size_t k = 0; k < order.size(); ++k) {
                // Continents hold the first G positions. When hidden they have no cell to be
                // compared with, and this is decided separately for each axis.
                if (!shown && static_cast<int>(k) < G) continue;
                const kiv::Node* leaf = nodes[static_cast<std::size_t>(order[k])];
                // convertLefting turns the node's tree position into a share of the axis, which
                // the axis length then scales to pixels. At 850 px a share of 0.5 is pixel 425.
                const double at = grid.convertLefting(leaf->lefting, isylab) * A;
                EXPECT_NEAR(at, centre(g, static_cast<long>(k)), 1.0)
                    << what << (isylab ? " top" : " left") << " leaf at position " << k;
            }
        }
    }

    InputData data;
    VisGrid grid{1, 1, 1};
};

TEST_F(GridOfTree, LeavesLandOnTheirCellsWithContinentsShownAndHidden) {
    // The same grid goes through all settings without being rebuilt, so leftovers from an earlier
    // refresh would show as leaves off their cells. Hiding one axis before the other catches code
    // that mixes up the two.
    for (double contsize : {1.0, 3.0}) {
        data.setContSize(contsize);
        grid.contsenabledx = grid.contsenabledy = true;
        refreshCellGrid(grid, data, 850, 700);
        expectLeavesOnTheirCells(contsize == 1 ? "shown, size 1" : "shown, size 3");
        grid.contsenabledx = false;
        refreshCellGrid(grid, data, 850, 700);
        expectLeavesOnTheirCells(contsize == 1 ? "top hidden, size 1" : "top hidden, size 3");
        grid.contsenabledy = false;
        refreshCellGrid(grid, data, 850, 700);
        expectLeavesOnTheirCells(contsize == 1 ? "both hidden, size 1" : "both hidden, size 3");
    }
}

TEST_F(GridOfTree, PopulationNodesLandOnTheirCellsInThePopulationView) {
    // In this view a cell stands for a whole population, so inner tree nodes, not leaves, have to
    // meet the cell centres.
    grid.datavis = DATAVIS_AGDATASIMPLE;
    for (double popscale : {1.0, 0.5}) {
        for (bool shown : {true, false}) {
            grid.popscale = popscale;
            grid.contsenabledx = grid.contsenabledy = shown;
            refreshCellGrid(grid, data, 850, 850);
            const std::vector<kiv::Node*> nodes = data.getNodes();
            // The loop below indexes treepoporder and the boundaries by k up to grid.n, so a wrong
            // count must stop the test here.
            ASSERT_EQ(grid.n, data.getNumPops());
            for (long k = 0; k < grid.n; ++k) {
                if (!shown && k < data.getNumContinents()) continue;
                const kiv::Node* pop =
                    nodes[static_cast<std::size_t>(data.getPopNode(data.treepoporder[k], true))];
                const double at = grid.convertLefting(pop->lefting, true) * grid.getMaxX();
                EXPECT_NEAR(at, centre(grid.gridx, k), 1.0)
                    << "population cell " << k << " popscale " << popscale << " shown " << shown;
            }
        }
    }
}

TEST_F(GridOfTree, TheTreeIsLaidOutAgainOnlyWhenItsScalingDisagreesWithTheView) {
    // The first refresh may still lay out the tree, so the counter is read only after it and
    // serves as the baseline.
    refreshCellGrid(grid, data, 850, 850);
    const unsigned long before = data.changecount;
    refreshCellGrid(grid, data, 850, 850);
    EXPECT_EQ(data.changecount, before);  // same view: no layout
    grid.datavis = DATAVIS_AGDATASIMPLE;
    refreshCellGrid(grid, data, 850, 850);
    EXPECT_TRUE(data.rescaletree);
    const unsigned long in104 = data.changecount;
    EXPECT_GT(in104, before);
    refreshCellGrid(grid, data, 850, 850);
    EXPECT_EQ(data.changecount, in104);  // a second refresh in view 104 does not
    // The view stays the same, but the tree was laid out for another population scale and no
    // longer agrees with the grid.
    grid.popscale = 0.5;
    refreshCellGrid(grid, data, 850, 850);
    EXPECT_GT(data.changecount, in104);
    EXPECT_EQ(data.popscale, 0.5);
    // The ordinary view does not use the population scale: the tree goes back to 1.0 although
    // grid.popscale still holds 0.5.
    grid.datavis = DATAVIS_DATA;
    refreshCellGrid(grid, data, 850, 850);
    EXPECT_FALSE(data.rescaletree);
    EXPECT_EQ(data.popscale, 1.0);
    EXPECT_EQ(grid.n, data.d->getDim());
}

TEST_F(GridOfTree, AHugePopulationScaleEmptiesTheGridInsteadOfOverflowing) {
    grid.datavis = DATAVIS_AGDATASIMPLE;
    // Scaling by 1000 asks for far more room than 850 px, so boundaries computed without a check
    // could turn negative or run past the edge.
    grid.popscale = 1000;
    refreshCellGrid(grid, data, 850, 850);
    for (int b : grid.gridx) {
        EXPECT_GE(b, 0);
        EXPECT_LE(b, 850);
    }
}

TEST(GridWithoutData, HasNoCells) {
    // Nothing has been loaded, so refreshing has to manage without data or tree, in the individual
    // and in the population view.
    InputData none;
    VisGrid grid(1, 1, 1);
    refreshCellGrid(grid, none, 850, 850);
    EXPECT_EQ(grid.n, 0);
    grid.datavis = DATAVIS_AGDATASIMPLE;
    refreshCellGrid(grid, none, 850, 850);
    EXPECT_EQ(grid.n, 0);
}

}  // namespace
