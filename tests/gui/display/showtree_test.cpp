#include "gui/display/showtree.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/toplevel.h>

#include <fstream>
#include <string>
#include <vector>

#include "gui/display/panelpicture.h"
#include "gui/display/showlabels.h"
#include "gui/support/display_frame.h"
#include "logic/display/treegeometry.h"
#include "logic/display/visgrid.h"
#include "kiv/node.h"

namespace kiv::test {
namespace {

class TreeClicks : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        display->setReorderOpeners(
            {[this](InputData* d, wxWindow* from, const wxString& title) {
                 opened.push_back("all " + title.utf8_string());
                 EXPECT_EQ(d, &data1);
                 EXPECT_EQ(from, display->treeY);  // the panel clicked
             },
             [this](int p, InputData* d, wxWindow* parent, const wxString& title) {
                 opened.push_back("pop " + std::to_string(p) + " " + title.utf8_string());
                 EXPECT_EQ(d, &data1);
                 EXPECT_EQ(parent, display);
             }});
        display->setTreeXVis(true);
        display->setTreeYVis(true);
    }
    // Where the top tree draws a node.
    TreePoint pointOf(ShowTree* tree, kiv::Node* n) {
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
    leftClickAt(display->treeY, root.x + 7, root.y + 7);  // 98 away: a hit
    EXPECT_EQ(*data1.getorder(), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_TRUE(opened.empty());
    const TreePoint again = pointOf(display->treeY, data1.getRoot());
    leftClickAt(display->treeY, again.x + 6, again.y + 8);  // 100 away: a miss
    EXPECT_EQ(*data1.getorder(), (std::vector<int>{2, 3, 0, 1}));
}

TEST_F(TreeClicks, AClickInsideAPopulationOpensItsWindowAndLaysTheTreeOutAgain) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    kiv::Node* leafA = data1.getNodes()[0];
    const long p = data1.insidePopNode(leafA);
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
    EXPECT_GT(data1.changecount, before);
}

TEST_F(TreeClicks, InThePopulationViewUndrawnNodesInsideAPopulationStillAnswer) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setHeatmapAsAggCopySimple();
    layOut();
    kiv::Node* leafC = data1.getNodes()[2];
    const TreePoint at = pointOf(display->treeY, leafC);
    leftClickAt(display->treeY, at.x, at.y);
    ASSERT_EQ(opened.size(), 1u);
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
    EXPECT_EQ(text(pixel(img, (l.x + r.x) / 2, top.y)), text(kRgbBlack));  // the crossbar
    const TreePoint leaf = pointOf(display->treeY, data1.getNodes()[0]);
    EXPECT_EQ(text(pixel(img, leaf.x, img.GetHeight() - 3)), text(Rgb{155, 155, 155}));
    EXPECT_EQ(text(pixel(img, leaf.x + 20, img.GetHeight() - 3)), text(kRgbWhite));
}

// The top-level frames now open with the given title.
std::vector<wxTopLevelWindow*> framesTitled(const wxString& title) {
    std::vector<wxTopLevelWindow*> found;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(w);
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
    EXPECT_TRUE(opened[0]->IsShown());
    for (wxTopLevelWindow* w : opened) w->Destroy();
    pumpFor(20);
}

TEST_F(TreeOpensReorderWindows, AClickBeforeTheContinentsOpensTheContinentWindow) {
    ASSERT_TRUE(loadTreeDataSet(data1));
    display->setTreeYVis(true);
    layOut();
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

// The resident memory of the process, in MB (VmRSS of /proc/self/status).
double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// The pixels of r of a window as they stand on the screen.
wxImage onScreen(wxWindow* w, const wxRect& r) {
    wxBitmap shot(r.width, r.height, 24);
    {
        wxMemoryDC mem(shot);
        wxWindowDC source(w);
        mem.Blit(0, 0, r.width, r.height, &source, r.x, r.y);
    }
    return shot.ConvertToImage();
}

// What the panel draws in its part r, drawn directly at that offset.
wxImage drawnPart(wxVirtualPanel* p, const wxRect& r) {
    wxBitmap bmp(r.width, r.height);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetDeviceOrigin(-r.x, -r.y);
        p->show(dc);
    }
    return bmp.ConvertToImage();
}

// The picture a panel keeps: the whole panel up to a limit, beyond it only what is on the
// screen; either way the same pixels as the panel's whole drawing.
class KeptPictures : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(loadFourWithTree(data1));
        display->setTreeXVis(true);
        display->setTreeYVis(true);
    }
    // The display at a size the main window's scrolled area gives it, as its sizer does.
    void sizeDisplay(wxSize s) {
        display->setSize(s);
        display->SetSize(s);
        frame->scrolled->SetVirtualSize(s);
    }
    // A display larger than its frame, scrolled so that only part of each panel shows.
    void layOutLargerThanTheFrame() {
        sizeDisplay(wxSize(3000, 2600));
        layOut();
        frame->scrolled->Scroll(2, 2);  // 20 pixels along each axis
        pumpFor(50);
    }
    std::vector<wxVirtualPanel*> panels() {
        return {display->treeX, display->treeY, display->labelX, display->labelY};
    }
    std::string nameOf(wxVirtualPanel* p) {
        if (p == display->treeX) return "left tree";
        if (p == display->treeY) return "top tree";
        return p == display->labelX ? "left labels" : "top labels";
    }
    static PanelPicture& keptOf(wxVirtualPanel* p) {
        if (auto* t = dynamic_cast<ShowTree*>(p)) return t->keptPicture();
        return dynamic_cast<ShowLabels*>(p)->keptPicture();
    }
    static long drawsOf(wxVirtualPanel* p) {
        if (auto* t = dynamic_cast<ShowTree*>(p)) return t->pictureDraws();
        return dynamic_cast<ShowLabels*>(p)->pictureDraws();
    }
    // What paintPart leaves in a picture of the panel's size over the part r.
    static wxImage paintedPart(wxVirtualPanel* p, const wxRect& r) {
        const wxSize s = p->GetClientSize();
        wxBitmap bmp(s.x, s.y);
        {
            wxMemoryDC dc(bmp);
            dc.SetBackground(*wxGREEN_BRUSH);
            dc.Clear();
            if (auto* t = dynamic_cast<ShowTree*>(p))
                t->paintPart(dc, r);
            else
                dynamic_cast<ShowLabels*>(p)->paintPart(dc, r);
        }
        return bmp.ConvertToImage();
    }
    // The pixels of r in two pictures of one size that differ.
    static long differingIn(const wxImage& a, const wxImage& b, const wxRect& r) {
        return differingPixels(a.GetSubImage(r), b.GetSubImage(r));
    }
};

TEST_F(KeptPictures, BeyondTheLimitOnlyTheVisiblePartIsKeptAndItsPixelsAreTheSame) {
    layOutLargerThanTheFrame();
    for (wxVirtualPanel* p : panels()) {
        const std::string name = nameOf(p);
        const wxRect shown = visibleArea(p);
        const wxRect all(wxPoint(0, 0), p->GetClientSize());
        const wxImage whole = drawnPart(p, all);
        ASSERT_FALSE(shown.IsEmpty()) << name;
        ASSERT_NE(shown, all) << "the frame shows only part of the panel " << name;
        // Within the limit: kept whole, as before.
        EXPECT_EQ(differingIn(paintedPart(p, shown), whole, shown), 0) << name;
        EXPECT_EQ(keptOf(p).keptArea(), all) << name;
        // A limit below the panel's size but above its visible part: the visible part.
        const long long visiblePixels = static_cast<long long>(shown.width) * shown.height;
        keptOf(p).setLimitPixels(visiblePixels + 1000);
        EXPECT_EQ(differingIn(paintedPart(p, shown), whole, shown), 0) << name;
        EXPECT_EQ(keptOf(p).keptArea(), shown) << name;
        const long draws = drawsOf(p);
        const wxRect inside(shown.x + 2, shown.y + 2, shown.width / 2, shown.height / 2);
        EXPECT_EQ(differingIn(paintedPart(p, inside), whole, inside), 0) << name;
        EXPECT_EQ(drawsOf(p), draws) << "repainted from the kept picture " << name;
        // A part off the screen (as an export draws) is drawn when asked, with its pixels.
        const wxRect far(all.width - 30, all.height - 30, 30, 30);
        EXPECT_EQ(differingIn(paintedPart(p, far), whole, far), 0) << name;
        EXPECT_EQ(drawsOf(p), draws + 1) << name;
        // Even a limit below the visible part paints every pixel, in tiles.
        keptOf(p).setLimitPixels(400);
        EXPECT_EQ(differingIn(paintedPart(p, shown), whole, shown), 0) << name;
        const wxRect last = keptOf(p).keptArea();
        EXPECT_LE(static_cast<long long>(last.width) * last.height, 400) << name;
        keptOf(p).setLimitPixels(kMaxPanelPixels);
    }
}

// A left tree thousands of pixels thick in a display of 32000 x 32000: the paint keeps a
// picture of the part on the screen only, and the screen shows what the tree draws there.
TEST_F(KeptPictures, AHugeTreePanelKeepsOnlyWhatTheScreenShows) {
    const double before = residentMB();
    sizeDisplay(wxSize(32000, 32000));
    display->setXtreeSize(31000);
    layOut();
    ShowTree* tree = display->treeX;
    ASSERT_EQ(tree->GetClientSize().x, 31000);
    frame->scrolled->Scroll(0, 1200);  // to where the root's bracket runs down the panel
    pumpFor(50);
    tree->Refresh();
    tree->Update();
    pumpFor(50);
    // The heatmap's picture (27 million pixels) is kept whole; one of the whole tree panel
    // would take about 4 GB more.
    EXPECT_LT(residentMB() - before, 1000);
    const wxRect shown = visibleArea(tree);
    ASSERT_FALSE(shown.IsEmpty());
    const wxRect kept = tree->keptPicture().keptArea();
    EXPECT_TRUE(kept.Contains(shown));  // with some room around it for scroll steps
    EXPECT_LE(static_cast<long long>(kept.width) * kept.height, kMaxPanelPixels);
    const wxImage part = drawnPart(tree, shown);
    // (GTK draws its scroll bars over the right and bottom edges of the scrolled area.)
    const wxRect clear(0, 0, shown.width - 12, shown.height - 12);
    EXPECT_EQ(differingPixels(onScreen(tree, shown).GetSubImage(clear), part.GetSubImage(clear)),
              0);
    // The tree is drawn there (the root's bracket), not left white.
    long dark = 0;
    for (int y = 0; y < part.GetHeight(); ++y)
        for (int x = 0; x < part.GetWidth(); ++x) dark += part.GetRed(x, y) < 128;
    EXPECT_GT(dark, 50);
}

}  // namespace
}  // namespace kiv::test
