/*
 * Tests the whole display: where its panels go, the colour of each heatmap cell, and the files it
 * exports. The layout tests change settings, call layOut and read panel positions, since the new
 * geometry is checked only after a layout. The colour test works out the expected colours from the
 * data and looks for them in the drawn heatmap. The export tests share a fixture with four rows, a
 * tree and both tree panels shown. They read the written files back and compare them with the
 * screen, with each other or with the expected size, and check that refused exports leave a
 * message.
 */
#include "gui/display/wholedisplay.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/tooltip.h>

#include <cstdlib>
#include <filesystem>

#include "gui/display/heatmap.h"
#include "logic/display/heatmaprender.h"
#include "gui/display/scale.h"
#include "gui/display/showlabels.h"
#include "gui/display/showtree.h"
#include "gui/support/display_frame.h"
#include "logic/display/visgrid.h"
#include "kiv/support/files.h"

namespace kiv::test {
namespace {

using DisplayPanel = DisplayTest;

TEST_F(DisplayPanel, StartsWithTheTreesHiddenAndTheLabelsAndBarShown) {
    EXPECT_EQ(display->size, wxSize(1000, 900));
    EXPECT_EQ(display->GetMinSize(), wxSize(1000, 900));
    EXPECT_TRUE(display->IsShown());
    EXPECT_FALSE(display->treeX->IsShown());
    EXPECT_FALSE(display->treeY->IsShown());
    EXPECT_TRUE(display->labelX->IsShown());
    EXPECT_TRUE(display->labelY->IsShown());
    EXPECT_TRUE(display->scale->IsShown());
    EXPECT_EQ(display->getXtreeSize(), 50);
    EXPECT_EQ(display->getYlabelSizeWx(), "50");
    EXPECT_EQ(display->getScaleSizeWx(), "100");
    EXPECT_EQ(display->getScaleMinWx(), "-1");
    EXPECT_EQ(display->getScaleMaxWx(), "-1");
    EXPECT_EQ(display->getPopSizeScaleWx(), "1");
    EXPECT_EQ(display->getTreeWidthWx(), "1");
    EXPECT_EQ(display->getFontSizeWx(), "-0.9");
    EXPECT_EQ(display->getDataVis(), DATAVIS_DATA);
    EXPECT_EQ(display->getSecondVis(), DATAVIS_SAME);
    EXPECT_FALSE(display->visgrid->usedata2);
    EXPECT_EQ(display->heatmap->GetMinSize(), wxSize(400, 400));
    // The pointer is checked first because the next statement dereferences it.
    ASSERT_NE(display->treeY->GetToolTip(), nullptr);
    EXPECT_EQ(display->treeY->GetToolTip()->GetTip(),
              "Click internal nodes to swap their order.  Click population nodes to open the "
              "reorder window.");
    EXPECT_EQ(display->labelX->GetToolTip()->GetTip(),
              "When displaying population labels, click a label to hide/show it.");
    layOut();
    // With the trees hidden, only the label strips, 50 pixels each, lie to the left of and above
    // the heatmap.
    EXPECT_EQ(display->heatmap->GetPosition(), wxPoint(50, 50));
    // No data set is loaded yet, so the grid is empty although the panels already have their
    // places.
    EXPECT_EQ(display->visgrid->n, 0);
}

TEST_F(DisplayPanel, AHiddenBarLetsTheHeatmapReachTheRightEdge) {
    display->setShowScale(false);
    layOut();
    EXPECT_EQ(display->heatmap->GetPosition().x + display->heatmap->GetSize().x, 1000);
    display->setShowScale(true);
    display->setTreeXVis(true);
    display->setTreeYVis(true);
    layOut();
    // A tree of 50 and a label strip of 50 now come before the heatmap on both axes. The bar takes
    // the last 100 of the 1000 pixels, so it starts at 900 and leaves 900 - 100 = 800 for the
    // heatmap's width.
    EXPECT_EQ(display->heatmap->GetPosition(), wxPoint(100, 100));
    EXPECT_EQ(display->scale->GetPosition(), wxPoint(900, 100));
    // treeY lies along the top and spans the heatmap's width, while labelX is the upright strip on
    // the left, between the tree and the heatmap.
    EXPECT_EQ(display->treeY->GetPosition(), wxPoint(100, 0));
    EXPECT_EQ(display->treeY->GetSize().x, 800);
    EXPECT_EQ(display->labelX->GetPosition(), wxPoint(50, 100));
}

TEST_F(DisplayPanel, EveryViewShowsEachCellInTheColourOfItsValue) {
    ASSERT_TRUE(loadFourWithTree(data1));
    for (int view : {DATAVIS_DATA, DATAVIS_PC, DATAVIS_AGDATA, DATAVIS_AGDATASIMPLE}) {
        display->setDataVis(view);
        // The number of cells depends on the view, so the grid has to be laid out again before it
        // is read.
        layOut();
        const VisGrid& g = *display->visgrid;
        const long n = data1.getMsize(false, view);
        ASSERT_EQ(g.n, n) << view;
        // The limits are worked out here from the data, so the expected colours do not rest on
        // limits the display holds.
        const ColourLimits l = colourLimitsCellByCell(data1, view, -1, -1);
        const wxImage img = drawnBy(display->heatmap);
        for (long i = 0; i < n; ++i)
            for (long j = 0; j < n; ++j) {
                // The rectangle is x, y, width, height. The pixel in its middle is sampled, away
                // from the cell's edges: x 50 with width 25 gives 50 + 12 = 62.
                const std::vector<int> r = g.getRect(i, j);
                const Rgb want = display->heatmap->colourScale().colourOf(
                    data1.getM(i, j, view, data1.getorder()), l.smin, l.smax);
                EXPECT_EQ(text(pixel(img, r[0] + r[2] / 2, r[1] + r[3] / 2)), text(want))
                    << "view " << view << " cell " << i << "," << j;
            }
    }
}

TEST_F(DisplayPanel, ThePopulationViewLaysTheTreeOutOnce) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    display->setHeatmapAsAggCopySimple();
    display->fit(false);
    EXPECT_TRUE(data1.rescaletree);
    // The count is taken after the first fit, so it includes whatever that fit did to the tree. An
    // equal count after the second fit shows that the layout was not repeated.
    const unsigned long once = data1.changecount;
    display->fit(false);
    EXPECT_EQ(data1.changecount, once);
}

// Each shown panel as the screen shows it against the same place in picture.
void expectPanelsAsOnScreen(KivDisplay* display, const wxImage& picture, const char* what) {
    // The sunken border and its rounded corners cover the panels' outer pixels on screen.
    const wxSize seen = display->GetClientSize() - wxSize(6, 6);
    const struct {
        wxWindow* panel;
        bool exact;
    } panels[] = {{display->treeX, true},   {display->treeY, true},   {display->heatmap, true},
                  {display->labelX, false}, {display->labelY, false}, {display->scale, false}};
    for (const auto& p : panels) {
        if (!p.panel->IsShown()) continue;
        const wxPoint at = p.panel->GetPosition();
        // The part compared stops short of the display's border. If the client area is 1000 wide,
        // seen.x is 994, and a bar at 900 with width 100 is compared over 94 pixels.
        const wxSize s(std::min(p.panel->GetClientSize().x, seen.x - at.x),
                       std::min(p.panel->GetClientSize().y, seen.y - at.y));
        wxBitmap shot(s.x, s.y);
        {
            wxClientDC screen(p.panel);
            wxMemoryDC mem(shot);
            mem.Blit(0, 0, s.x, s.y, &screen, 0, 0);
        }
        const wxImage onScreen = shot.ConvertToImage();
        // A panel's position in the display is also its place in the exported picture, so the same
        // point cuts out the matching part.
        const wxImage part = picture.GetSubImage(wxRect(at, s));
        const long differ = differingPixels(part, onScreen);
        EXPECT_EQ(differ, 0) << what << " panel at " << at.x << "," << at.y;
    }
}

class DisplayExport : public DisplayTest {
  protected:
    void SetUp() override {
        // The base fixture has to run first, because the lines below use its data and display.
        DisplayTest::SetUp();
        ASSERT_TRUE(loadFourWithTree(data1));
        display->setTreeXVis(true);
        display->setTreeYVis(true);
        display->setHeatmapAsPCM();
        layOut();
        // The panels are painted and pending events handled before a test starts, because the
        // export test copies pixels from the screen.
        frame->Update();
        pumpFor(50);
    }
    TempDir dir;
};

TEST_F(DisplayExport, PngBmpAndJpegHaveTheDisplaysSizeTypeAndPicture) {
    // The PNG comes first because the later cases are compared with it. The names also cover a
    // second dot, where the type is what follows the last one, and capitals, which are printed as
    // given.
    const struct {
        const char* name;
        const char* type;
        const char* magic;
        wxBitmapType kind;
    } cases[] = {{"a.b.png", "png", "\x89PNG", wxBITMAP_TYPE_PNG},
                 {"x.BMP", "BMP", "BM", wxBITMAP_TYPE_BMP},
                 {"x.jpeg", "jpeg", "\xFF\xD8", wxBITMAP_TYPE_JPEG}};
    wxImage png;
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(display->exportToFile(path)) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), path + ":" + c.type + "\n");
        // A search from the end limited to position 0 succeeds only if the file begins with these
        // bytes.
        EXPECT_EQ(readWhole(path).rfind(c.magic, 0), 0u) << c.name;
        wxImage img;
        ASSERT_TRUE(img.LoadFile(path, c.kind)) << c.name;
        EXPECT_EQ(img.GetWidth(), 1000) << c.name;
        EXPECT_EQ(img.GetHeight(), 900) << c.name;
        if (c.kind == wxBITMAP_TYPE_PNG) {
            expectPanelsAsOnScreen(display, img, c.name);
            png = img;
        } else if (c.kind == wxBITMAP_TYPE_BMP) {
            // Neither format loses colour, so the BMP must equal the PNG pixel for pixel.
            EXPECT_EQ(differingPixels(img, png), 0);
        } else {
            // JPEG is lossy, so only the mean difference per colour byte is bounded. For 1000 x
            // 900 pixels that is 2,700,000 bytes, whose differences must add up to less than
            // 8,100,000.
            double diff = 0;
            const long bytes = 3L * img.GetWidth() * img.GetHeight();
            for (long k = 0; k < bytes; ++k)
                diff += std::abs(int(img.GetData()[k]) - int(png.GetData()[k]));
            EXPECT_LT(diff / bytes, 3.0) << "mean difference of the JPEG";
        }
    }
}

TEST_F(DisplayExport, AnOtherTypeIsWrittenAsJpegWithJpgAppended) {
    const std::string path = dir.file("x.tiff");
    ASSERT_TRUE(display->exportToFile(path));
    // The unknown ending is kept and extended, so the picture is in x.tiff.jpg and nothing is
    // written under the name asked for.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(readWhole(path + ".jpg").rfind("\xFF\xD8", 0), 0u);
}

TEST_F(DisplayExport, PostScriptAndFailedSavesAreReported) {
    // The reporter collects messages over both exports, so the count goes from one to two and each
    // failure adds exactly one.
    RecordingReporter reporter;
    EXPECT_FALSE(display->exportToFile(dir.file("x.PS")));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].find("PostScript"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.PS")));

    EXPECT_FALSE(display->exportToFile(dir.file("no/such/dir/x.png")));
    ASSERT_EQ(reporter.messages.size(), 2u);
    EXPECT_NE(reporter.messages[1].find("could not be written"), std::string::npos);
}

TEST_F(DisplayExport, ADisplayWithoutRoomForTheHeatmapStillExportsItsPanels) {
    // Trees, labels and bar need 50 + 50 + 100 = 200 pixels across and 100 down, more than 120 x
    // 60, so the heatmap's size becomes zero and not negative.
    display->setSize(wxSize(120, 60));  // no room left for the heatmap
    layOut();
    EXPECT_EQ(display->heatmap->getSize(), wxSize(0, 0));
    const std::string path = dir.file("small.png");
    ASSERT_TRUE(display->exportToFile(path));
    wxImage img;
    ASSERT_TRUE(img.LoadFile(path, wxBITMAP_TYPE_PNG));
    // The picture grows to hold the fixed panels, and is therefore larger than the display's own
    // 120 x 60.
    EXPECT_EQ(img.GetWidth(), 50 + 50 + 100);
    EXPECT_EQ(img.GetHeight(), 50 + 50);
}

TEST_F(DisplayExport, AnOversizedPictureIsRefusedWithAMessage) {
    RecordingReporter reporter;
    // No layout is needed here, as the export goes by the size just set. At three bytes a pixel,
    // this picture would take 1.2 billion bytes.
    display->setSize(wxSize(20000, 20000));
    EXPECT_FALSE(display->exportToFile(dir.file("big.png")));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].find("20000 x 20000"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("big.png")));
}

}  // namespace
}  // namespace kiv::test
