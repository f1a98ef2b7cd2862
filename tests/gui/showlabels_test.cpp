#include "gui/showlabels.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/labelplacement.h"
#include "gui/showtree.h"
#include "gui/support/display_frame.h"
#include "gui/visgrid.h"
#include "kiv/node.h"

namespace kiv::test {
namespace {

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
    const int p = display->labelX->labelPoints()[1];
    const int y = pixelOf(p - 0.5 * display->labelX->labelTextSize());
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
}

// Text is black; the edges of the picture can carry a faint tint of the canvas.
bool dark(const Rgb& c) {
    return c.r < 128 && c.g < 128 && c.b < 128;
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

}  // namespace
}  // namespace kiv::test
