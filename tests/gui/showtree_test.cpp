/*
 * Sends clicks to the display's two tree panels and checks what follows: subtrees swapped, a
 * reorder window opened, the tree laid out again, or nothing. Tests load data, lay out the display
 * and only then work out where a node is drawn, since the positions depend on the layout. A rise
 * in data1.changecount is the sign that the tree was laid out. TreeClicks replaces the window
 * openers with recorders, while TreeOpensReorderWindows keeps the display's own, so real frames
 * open and the tests must destroy them.
 */
#include "gui/showtree.h"

#include <gtest/gtest.h>
#include <wx/toplevel.h>

#include <string>
#include <vector>

#include "gui/support/display_frame.h"
#include "gui/treegeometry.h"
#include "gui/visgrid.h"
#include "kiv/node.h"

namespace kiv::test {
namespace {

class TreeClicks : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The first opener serves the continent window and the second the population window. They
        // log "all <title>" and "pop <number> <title>", so one list shows which ran and in what
        // order.
        display->setReorderOpeners(
            {[this](InputData* d, wxWindow* from, const wxString& title) {
                 opened.push_back("all " + title.utf8_string());
                 EXPECT_EQ(d, &data1);
                 EXPECT_EQ(from, display->treeY);  // the panel clicked
             },
             [this](int p, InputData* d, wxWindow* parent, const wxString& title) {
                 opened.push_back("pop " + std::to_string(p) + " " + title.utf8_string());
                 EXPECT_EQ(d, &data1);
                 // Unlike the continent window, this one gets the display as its parent, not the
                 // clicked panel.
                 EXPECT_EQ(parent, display);
             }});
        display->setTreeXVis(true);
        display->setTreeYVis(true);
    }
    // Where the top tree draws a node.
    TreePoint pointOf(ShowTree* tree, kiv::Node* n) {
        // Size, leaf positions and root age are read afresh on each call, so a point is good only
        // until the next layout. The `true` picks the top tree, so the result does not fit treeX.
        const wxSize s = tree->GetClientSize();
        const TreeGeometry g = treeGeometry(true, s.x, s.y, display->visgrid->getMaxX(),
                                            display->visgrid->treewidth, data1.getRoot()->age);
        return nodePoint(g, tree->getLefting(n), n->age);
    }
    std::vector<std::string> opened;
};

TEST_F(TreeClicks, AClickOnANodeAboveThePopulationsSwapsItsSubtrees) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    ASSERT_EQ(*data1.getorder(), (std::vector<int>{0, 1, 2, 3}));
    const TreePoint root = pointOf(display->treeY, data1.getRoot());
    // The distances are squares: 7*7 + 7*7 = 98 hits, while 6*6 + 8*8 = 100 misses, so a click
    // exactly ten pixels away is already too far.
    leftClickAt(display->treeY, root.x + 7, root.y + 7);  // 98 away: a hit
    // The two halves change places but keep their inner order: {0, 1} and {2, 3} become {2, 3} and
    // {0, 1}.
    EXPECT_EQ(*data1.getorder(), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_TRUE(opened.empty());
    // Worked out again because the swap laid the tree out anew and the root may have moved.
    const TreePoint again = pointOf(display->treeY, data1.getRoot());
    leftClickAt(display->treeY, again.x + 6, again.y + 8);  // 100 away: a miss
    EXPECT_EQ(*data1.getorder(), (std::vector<int>{2, 3, 0, 1}));
}

TEST_F(TreeClicks, AClickInsideAPopulationOpensItsWindowAndLaysTheTreeOutAgain) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    kiv::Node* leafA = data1.getNodes()[0];
    const long p = data1.insidePopNode(leafA);
    // The expected title is built from p, so the leaf has to belong to a population.
    ASSERT_GE(p, 0);
    const unsigned long before = data1.changecount;
    const TreePoint at = pointOf(display->treeY, leafA);
    leftClickAt(display->treeY, at.x, at.y);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "pop " + std::to_string(p) +
                             " Edit population: " + data1.getPopName(p, false).utf8_string());
    EXPECT_GT(data1.changecount, before);
}

TEST_F(TreeClicks, AClickFarFromEveryNodeStillLaysTheTreeOut) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    const unsigned long before = data1.changecount;
    leftClickAt(display->treeX, 2, 2);
    EXPECT_TRUE(opened.empty());
    // A click that hits no node still causes a layout, unlike one before the continents or one
    // without a tree.
    EXPECT_GT(data1.changecount, before);
}

// Leaves inside a population are not drawn in this view, but hit testing still goes through them,
// so a click where one would be opens its population.
TEST_F(TreeClicks, InThePopulationViewUndrawnNodesInsideAPopulationStillAnswer) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setHeatmapAsAggCopySimple();
    layOut();
    kiv::Node* leafC = data1.getNodes()[2];
    const TreePoint at = pointOf(display->treeY, leafC);
    leftClickAt(display->treeY, at.x, at.y);
    ASSERT_EQ(opened.size(), 1u);
    // rfind with position 0 tests for a prefix, which leaves the title unchecked here.
    EXPECT_EQ(opened[0].rfind("pop " + std::to_string(data1.insidePopNode(leafC)), 0), 0u);
}

TEST_F(TreeClicks, AClickBeforeTheContinentsOpensTheContinentWindowAndNothingElse) {
    ASSERT_TRUE(loadTreeDataSet(data1));
    ASSERT_EQ(data1.getNumContinents(), 1);
    layOut();
    const unsigned long before = data1.changecount;
    leftClickAt(display->treeY, 1, 10);
    EXPECT_EQ(opened, (std::vector<std::string>{"all Reorder Continents / PCA order"}));
    EXPECT_EQ(data1.changecount, before);  // no layout

    opened.clear();
    display->setUseContinentCols(false);  // continents hidden along x: never
    layOut();
    // Even x = 0, the leftmost pixel, no longer counts as before the continents once their columns
    // are hidden.
    leftClickAt(display->treeY, 0, 10);
    EXPECT_TRUE(opened.empty());
}

TEST_F(TreeClicks, WithoutATreeAClickDoesNothing) {
    ASSERT_TRUE(loadFourRows(data1));
    layOut();
    const unsigned long before = data1.changecount;
    leftClickAt(display->treeY, 10, 10);
    EXPECT_EQ(data1.changecount, before);
    EXPECT_TRUE(opened.empty());
}

TEST_F(TreeClicks, AFailureInAClickIsReportedAndGoesNoFurther) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    display->setReorderOpeners(
        {nullptr, [](int, InputData*, wxWindow*, const wxString&) { throw std::string("boom"); }});
    RecordingReporter reporter;
    const TreePoint at = pointOf(display->treeY, data1.getNodes()[0]);
    EXPECT_NO_THROW(leftClickAt(display->treeY, at.x, at.y));
    EXPECT_EQ(reporter.messages, (std::vector<std::string>{"boom"}));
}

TEST_F(TreeClicks, DrawsBracketsInBlackAndLeafStubsInGrey) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    const wxImage img = drawnBy(display->treeY);
    kiv::Node* root = data1.getRoot();
    const TreePoint l = pointOf(display->treeY, root->left);
    const TreePoint r = pointOf(display->treeY, root->right);
    const TreePoint top = pointOf(display->treeY, root);
    // The crossbar runs at the parent's height, so the midpoint between the two children lies on
    // it.
    EXPECT_EQ(text(pixel(img, (l.x + r.x) / 2, top.y)), text(kRgbBlack));  // the crossbar
    const TreePoint leaf = pointOf(display->treeY, data1.getNodes()[0]);
    EXPECT_EQ(text(pixel(img, leaf.x, img.GetHeight() - 3)), text(Rgb{155, 155, 155}));
    // Twenty pixels to the side the picture is blank, so the grey above belongs to a narrow stub
    // and not to a filled area.
    EXPECT_EQ(text(pixel(img, leaf.x + 20, img.GetHeight() - 3)), text(kRgbWhite));
}

// The top-level frames now open with the given title.
std::vector<wxTopLevelWindow*> framesTitled(const wxString& title) {
    std::vector<wxTopLevelWindow*> found;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(w);
        // Destroy on a top-level window only queues the deletion, so a closed frame can still be
        // in the list and has to be skipped.
        if (top != nullptr && top->GetTitle() == title && !top->IsBeingDeleted())
            found.push_back(top);
    }
    return found;
}

using TreeOpensReorderWindows = DisplayTest;

TEST_F(TreeOpensReorderWindows, APopulationClickOpensItsReorderWindow) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setTreeYVis(true);
    layOut();
    kiv::Node* leafA = data1.getNodes()[0];
    const long p = data1.insidePopNode(leafA);
    const wxString title = "Edit population: " + data1.getPopName(p, false);
    const wxSize s = display->treeY->GetClientSize();
    const TreeGeometry g = treeGeometry(true, s.x, s.y, display->visgrid->getMaxX(),
                                        display->visgrid->treewidth, data1.getRoot()->age);
    const TreePoint at = nodePoint(g, display->treeY->getLefting(leafA), leafA->age);
    leftClickAt(display->treeY, at.x, at.y);
    const std::vector<wxTopLevelWindow*> opened = framesTitled(title);
    ASSERT_EQ(opened.size(), 1u);
    // Checked through the real opener: the frame must be shown, not merely created.
    EXPECT_TRUE(opened[0]->IsShown());
    for (wxTopLevelWindow* w : opened) w->Destroy();
    pumpFor(20);
}

TEST_F(TreeOpensReorderWindows, AClickBeforeTheContinentsOpensTheContinentWindow) {
    ASSERT_TRUE(loadTreeDataSet(data1));
    display->setTreeYVis(true);
    layOut();
    // Only the button press is sent, with no release, so the window has to open on the press
    // itself.
    wxMouseEvent ev(wxEVT_LEFT_DOWN);
    ev.SetEventObject(display->treeY);
    ev.m_x = 1;
    ev.m_y = 10;
    display->treeY->ProcessWindowEvent(ev);
    const std::vector<wxTopLevelWindow*> opened = framesTitled("Reorder Continents / PCA order");
    ASSERT_EQ(opened.size(), 1u);
    for (wxTopLevelWindow* w : opened) w->Destroy();
    pumpFor(20);
}

}  // namespace
}  // namespace kiv::test
