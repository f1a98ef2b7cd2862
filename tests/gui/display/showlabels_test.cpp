#include "gui/display/showlabels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/display/labelplacement.h"
#include "gui/display/showtree.h"
#include "gui/support/display_frame.h"
#include "logic/display/treegeometry.h"
#include "logic/display/visgrid.h"
#include "kiv/node.h"

namespace kiv::test {
namespace {

// The six individuals A to F of inputdata_copy6.csv in the populations (A,B), (C,D), (E,F),
// with the tree (((A,B),(C,D)),(E,F)).
bool loadSixWithTree(InputData& data) {
    nameCopyFile(data, "inputdata_copy6.csv");
    return data.readCopyFile() && data.readTree(wxString(fixture("tree_abcdef.xml")));
}

// Text is black; the edges of the picture can carry a faint tint of the canvas.
bool dark(const Rgb& c) {
    return c.r < 128 && c.g < 128 && c.b < 128;
}

// The first and last pixel along the strip's axis, between a and b, at which something
// dark is drawn in the part of the strip across it from c0 to c1; -1, -1 where nothing is.
struct Span {
    int first = -1, last = -1;
    double middle() const { return 0.5 * (first + last); }
    int length() const { return first < 0 ? 0 : last - first + 1; }
};
Span inkAlong(const wxImage& img, bool top, int a, int b, int c0, int c1) {
    Span s;
    for (int along = std::max(a, 0); along < b; ++along)
        for (int across = c0; across < c1; ++across)
            if (dark(pixel(img, top ? along : across, top ? across : along))) {
                if (s.first < 0) s.first = along;
                s.last = along;
                break;
            }
    return s;
}

using LabelStrips = DisplayTest;

TEST_F(LabelStrips, AClickNearAPopulationsLeafTogglesItsLabel) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setUsePopLabels(true);
    layOut();
    ShowLabels* top = display->labelY;
    kiv::Node* leafA = data1.getNodes()[0];
    const int tip = static_cast<int>(top->getLefting(leafA) * display->visgrid->getMaxX());
    const long p = data1.insidePopNode(leafA);
    ASSERT_GE(p, 0);
    ASSERT_TRUE(data1.getDisplayLabel(static_cast<int>(p)));
    leftClickAt(top, tip - 9, 20);
    EXPECT_FALSE(data1.getDisplayLabel(static_cast<int>(p)));
    leftClickAt(top, tip - 9, 20);
    EXPECT_TRUE(data1.getDisplayLabel(static_cast<int>(p)));
    display->setUsePopLabels(false);  // individual labels: clicks do nothing
    leftClickAt(top, tip, 20);
    EXPECT_TRUE(data1.getDisplayLabel(static_cast<int>(p)));
}

TEST_F(LabelStrips, AHiddenPopulationLabelIsNotDrawn) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setUsePopLabels(true);
    display->setFontSize(12);
    layOut();
    const auto inkOf = [&] {
        const wxImage img = drawnBy(display->labelX);
        long ink = 0;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth(); ++x) ink += img.GetRed(x, y) < 128;
        return ink;
    };
    const long both = inkOf();
    EXPECT_GT(both, 0);
    data1.toggleDisplayLabel(0);
    const long one = inkOf();
    EXPECT_LT(one, both);
    EXPECT_GT(one, 0);
}

TEST_F(LabelStrips, ThePopulationViewKeepsTheIndividualPositions) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    const std::vector<int> before = display->labelX->labelPoints();
    ASSERT_EQ(before.size(), 4u);
    display->setHeatmapAsAggCopySimple();
    layOut();
    drawnBy(display->labelX);
    display->labelX->SetSize(display->labelX->GetSize() + wxSize(0, 10));
    pumpFor(20);
    EXPECT_EQ(display->labelX->labelPoints(), before);
}

TEST_F(LabelStrips, ClassificationBoxesTakeTheLabelColoursAndReplaceTheTicks) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setFontSize(10);
    layOut();
    std::vector<int>* order = data1.getorder();
    display->setLabelCol(order, {*wxRED, *wxGREEN, *wxBLUE, wxColour()});
    display->setUseClassifyLabels(true);
    const wxImage img = drawnBy(display->labelX);
    const VisGrid& g = *display->visgrid;
    const int W = img.GetWidth();
    const int x = W - 5;  // inside the strip, which ends 2 pixels short of the heatmap
    EXPECT_EQ(text(pixel(img, x, (g.gridy[0] + g.gridy[1]) / 2)), text(Rgb{255, 0, 0}));
    EXPECT_EQ(text(pixel(img, x, (g.gridy[2] + g.gridy[3]) / 2)), text(Rgb{0, 0, 255}));
    // An invalid colour shows black.
    EXPECT_EQ(text(pixel(img, x, (g.gridy[3] + g.gridy[4]) / 2)), text(kRgbBlack));

    display->setUseClassifyLabels(false);
    const wxImage ticks = drawnBy(display->labelX);
    const int y = display->labelX->labelPoints()[1];  // the tick lies on its row's centre
    EXPECT_EQ(y, (g.gridy[1] + g.gridy[2]) / 2);
    EXPECT_EQ(text(pixel(ticks, W - 3, y)), text(kRgbBlack));
}

TEST_F(LabelStrips, TheFontFollowsTheSpacePerLabel) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    const long A = display->visgrid->getMaxY();
    EXPECT_EQ(display->labelX->labelTextSize(), static_cast<int>(0.9 * A / 4));
    display->setFontSize(1e300);
    display->refreshGrid();
    EXPECT_EQ(display->labelX->labelTextSize(), kMaxLabelFont);
    EXPECT_NO_THROW(drawnBy(display->labelX));
    // Population labels share the axis between the populations, in every view.
    display->setFontSize(-0.9);
    display->setUsePopLabels(true);
    for (int view : {DATAVIS_DATA, DATAVIS_AGDATASIMPLE}) {
        display->setDataVis(view);
        layOut();
        EXPECT_EQ(display->labelX->labelTextSize(),
                  static_cast<int>(0.9 * display->visgrid->getMaxY() / 2))
            << view;
    }
}

// Whether any dark pixel lies on a line along the strip's outer edge (column x of the left strip,
// row y of the top one) is drawn on.
bool inkOnLine(const wxImage& img, bool column, int at) {
    const int n = column ? img.GetHeight() : img.GetWidth();
    for (int k = 0; k < n; ++k)
        if (dark(pixel(img, column ? at : k, column ? k : at))) return true;
    return false;
}

bool inkBetween(const wxImage& img, int x0, int x1, int y0, int y1) {
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (dark(pixel(img, x, y))) return true;
    return false;
}

// With few rows the space per label asks for a font far larger than the strips: the size
// that follows the space shrinks until the longest label fits, so no label runs off the
// strip's outer edge; a size in points stays as given.
TEST_F(LabelStrips, LabelsSizedByTheSpacePerLabelFitTheStrip) {
    ASSERT_TRUE(loadFourWithTree(data1));
    for (int i = 0; i < 4; ++i) data1.setName(i, wxString::Format("IND%d", 44 + i));
    for (bool pops : {false, true}) {
        display->setUsePopLabels(pops);
        layOut();
        for (ShowLabels* strip : {display->labelX, display->labelY}) {
            const bool left = strip == display->labelX;
            const wxImage img = drawnBy(strip);
            const int W = img.GetWidth(), H = img.GetHeight();
            const int g = display->visgrid->labelgap;
            EXPECT_LT(strip->labelDrawnSize(), strip->labelTextSize()) << pops << left;
            EXPECT_FALSE(inkOnLine(img, left, 0)) << "cut at the edge " << pops << left;
            // Yet the labels are drawn, in the room before the classification band.
            EXPECT_TRUE(left ? inkBetween(img, 0, W - g, 0, H) : inkBetween(img, 0, W, 0, H - g))
                << pops << left;
        }
    }
    display->setUsePopLabels(false);
    display->setFontSize(30);
    layOut();
    drawnBy(display->labelX);
    EXPECT_EQ(display->labelX->labelDrawnSize(), 30);
}

TEST_F(LabelStrips, KeepTheirPicturesUntilWhatTheyShowChanges) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setTreeYVis(true);
    layOut();
    wxWindow* strip = display->labelX;
    ShowTree* tree = display->treeY;
    const auto repaint = [&] {
        strip->Refresh();
        tree->Refresh();
        pumpFor(40);
    };
    repaint();
    const long labels = display->labelX->pictureDraws(), trees = tree->pictureDraws();
    ASSERT_GT(labels, 0);
    ASSERT_GT(trees, 0);
    repaint();
    EXPECT_EQ(display->labelX->pictureDraws(), labels);
    EXPECT_EQ(tree->pictureDraws(), trees);
    data1.setName(0, "Renamed");  // as the rename window does
    repaint();
    EXPECT_EQ(display->labelX->pictureDraws(), labels + 1);
    EXPECT_EQ(tree->pictureDraws(), trees);
    std::swap(data1.getRoot()->left, data1.getRoot()->right);
    data1.applytree();
    repaint();
    EXPECT_EQ(tree->pictureDraws(), trees + 1);
}

// Each label (its name, and its tick) is centred on its row or column, as the cell and the
// tree's leaf are, at every label size: a size that follows the space per label and shrinks
// to fit the strip as well as a size in points; and a shrunk label stays readable.
TEST_F(LabelStrips, EveryLabelSitsOnItsRowLikeItsCellAndItsLeaf) {
    ASSERT_TRUE(loadSixWithTree(data1));
    display->setTreeXVis(true);
    display->setTreeYVis(true);
    const struct Case {
        int view;
        bool pops, perp;
        double font;
    } cases[] = {
        {DATAVIS_DATA, false, false, -0.9},  // the default size, shrunk to fit the strip
        {DATAVIS_DATA, false, false, -0.2},        {DATAVIS_DATA, false, false, -3},
        {DATAVIS_DATA, false, false, 8},           {DATAVIS_DATA, false, false, 20},
        {DATAVIS_AGDATA, false, false, -0.9},      {DATAVIS_DATA, true, false, -0.9},
        {DATAVIS_DATA, true, false, 14},           {DATAVIS_DATA, true, true, 12},
        {DATAVIS_AGDATASIMPLE, true, false, -0.9}, {DATAVIS_AGDATASIMPLE, true, false, -0.3},
        {DATAVIS_AGDATASIMPLE, true, false, 10},   {DATAVIS_AGDATASIMPLE, true, true, -0.9},
    };
    for (const Case& c : cases) {
        display->setDataVis(c.view);
        display->setUsePopLabels(c.pops);
        display->setPerpPopLabels(c.perp);
        display->setFontSize(c.font);
        layOut();
        const VisGrid& vg = *display->visgrid;
        const std::vector<kiv::Node*> nodes = data1.getNodes();
        for (bool top : {false, true}) {
            ShowLabels* strip = top ? display->labelY : display->labelX;
            ShowTree* tree = top ? display->treeY : display->treeX;
            const wxImage img = drawnBy(strip);
            const int W = img.GetWidth(), H = img.GetHeight(), g = vg.labelgap;
            const std::vector<int>& grid = top ? vg.gridx : vg.gridy;
            const double A = top ? vg.getMaxX() : vg.getMaxY();
            const int units = c.pops ? 3 : 6;
            for (int k = 0; k < units; ++k) {
                // The cells of the row, or of the population (two rows each, or one cell
                // in the one-cell-per-population view).
                const int per = c.pops && c.view != DATAVIS_AGDATASIMPLE ? 2 : 1;
                const int a = grid[static_cast<std::size_t>(k * per)],
                          b = grid[static_cast<std::size_t>((k + 1) * per)];
                const double centre = 0.5 * (a + b - 1);
                kiv::Node* node = c.pops
                                      ? nodes[static_cast<std::size_t>(data1.getPopNode(k, true))]
                                      : nodes[static_cast<std::size_t>((*data1.getorder())[k])];
                const double leaf = static_cast<int>(tree->getLefting(node) * A);
                const Span ink = inkAlong(img, top, a, b, 0, (top ? H : W) - g);
                const std::string what = "view " + std::to_string(c.view) + " pops " +
                                         std::to_string(c.pops) + std::to_string(c.perp) +
                                         " font " + std::to_string(c.font) + " top " +
                                         std::to_string(top) + " label " + std::to_string(k);
                EXPECT_NEAR(leaf, centre, 1) << what;
                ASSERT_GE(ink.first, 0) << what;
                EXPECT_NEAR(ink.middle(), centre, 1)
                    << what << " ink " << ink.first << ".." << ink.last << " p "
                    << strip->labelPoints()[k] << " size " << strip->labelDrawnSize();
                if (!c.perp) {
                    EXPECT_GE(ink.length(), 7) << "readable " << what;
                }
                if (c.pops) continue;
                const Span tick = inkAlong(img, top, a, b, (top ? H : W) - 3, (top ? H : W) - 2);
                EXPECT_NEAR(tick.middle(), centre, 1) << "tick " << what;
            }
        }
    }
}

// In the one-cell-per-population view with many individuals the space per label is the
// space per population, not per row; long names that do not fit the strip at a readable
// size are cut at its outer edge rather than shrunk into dots.
TEST_F(LabelStrips, PopulationNamesStayReadableWhenShrunkToFit) {
    ASSERT_TRUE(loadSixWithTree(data1));
    for (int k = 0; k < 3; ++k)
        data1.popnames[static_cast<std::size_t>(k)] =
            wxString::Format("Population number %d of the sample", k);
    display->setHeatmapAsAggCopySimple();
    display->setUsePopLabels(true);
    layOut();
    const VisGrid& vg = *display->visgrid;
    const wxImage img = drawnBy(display->labelX);
    const int W = img.GetWidth(), g = vg.labelgap;
    for (int k = 0; k < 3; ++k) {
        const Span ink = inkAlong(img, false, vg.gridy[static_cast<std::size_t>(k)],
                                  vg.gridy[static_cast<std::size_t>(k) + 1], 0, W - g);
        EXPECT_GE(ink.length(), 7) << k;
    }
    EXPECT_TRUE(inkOnLine(img, true, 0)) << "cut at the strip's outer edge";
}

}  // namespace
}  // namespace kiv::test
