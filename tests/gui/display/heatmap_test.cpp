/*
 * Checks the heatmap panel by reading back the pixels it paints, and its caching by counting
 * renders and scans for limits. Whole pictures are held against a plain reference that draws one
 * rectangle per cell, single cells against the colour worked out from the matrix value and the
 * current limits. The usual order is to load data, lay the window out, draw and then read, since
 * the cell rectangles of visgrid follow from the layout.
 */
#include "gui/display/heatmap.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <limits>

#include "logic/display/heatmaprender.h"
#include "gui/display/scale.h"
#include "gui/support/display_frame.h"
#include "logic/display/visgrid.h"
#include "kiv/node.h"
#include "kiv/support/files.h"

namespace kiv::test {
namespace {

using HeatmapPanel = DisplayTest;

// Paints the reference picture at the panel's present size. The green canvas makes a pixel that
// showCellByCell leaves out stand apart from the colours of the scale.
wxImage cellByCell(Heatmap* heatmap) {
    const wxSize s = heatmap->GetClientSize();
    wxBitmap bmp(s.x, s.y);
    {
        // The inner block ends the memory DC before the conversion, as a bitmap should not be read
        // while it is still selected into a DC.
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        heatmap->showCellByCell(dc);
    }
    return bmp.ConvertToImage();
}

void expectRenderedEqualsOneRectanglePerCell(InputData& data, KivDisplay* display, int n) {
    TempDir dir;
    ASSERT_TRUE(loadSimulatedRun(data, dir, n, 7));
    display->fit(true);
    // Without this an empty grid could pass, as two blank pictures are equal too.
    ASSERT_EQ(display->visgrid->n, n);
    const wxImage rendered = drawnBy(display->heatmap);
    const wxImage reference = cellByCell(display->heatmap);
    EXPECT_EQ(differingPixels(rendered, reference), 0) << "N = " << n;
    // The lower triangle from another view, and fixed limits that leave cells outside.
    display->setSecondVis(DATAVIS_PC);
    display->setScaleMin(0.001);
    display->setScaleMax(0.01);
    EXPECT_EQ(differingPixels(drawnBy(display->heatmap), cellByCell(display->heatmap)), 0)
        << "N = " << n << " with fixed limits";
}

TEST_F(HeatmapPanel, TheRenderedPictureEqualsOneRectanglePerCellAt50) {
    expectRenderedEqualsOneRectanglePerCell(data1, display, 50);
}

TEST_F(HeatmapPanel, TheRenderedPictureEqualsOneRectanglePerCellAt2000) {
    expectRenderedEqualsOneRectanglePerCell(data1, display, 2000);
}

TEST_F(HeatmapPanel, KeepsItsPictureUntilSomethingItShowsChanges) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    drawnBy(display->heatmap);
    // Counted after a first draw, so the render that fills the cache is not part of the
    // comparison.
    const long once = display->heatmap->renders();
    drawnBy(display->heatmap);
    display->heatmap->Refresh();
    display->heatmap->Update();
    pumpFor(20);
    EXPECT_EQ(display->heatmap->renders(), once);  // repaints reuse the picture

    // Each change must cost exactly one render: none would leave a stale picture on the screen,
    // two would be wasted work.
    const auto changes = [&](const char* what, auto change) {
        const long before = display->heatmap->renders();
        change();
        drawnBy(display->heatmap);
        EXPECT_EQ(display->heatmap->renders(), before + 1) << what;
    };
    changes("view", [&] { display->setHeatmapAsPCM(); });
    changes("lower view", [&] { display->setHeatmap2AsCopy(); });
    changes("fixed limit", [&] { display->setScaleMax(0.5); });
    changes("colour scale", [&] { display->setColours({{1, 0, 0}, {0, 0, 1}}, {1, 0}); });
    // The order is altered in the data itself without telling the display, so the panel has to
    // notice it while painting.
    changes("order changed by another window", [&] { std::swap(data1.order[0], data1.order[3]); });
    changes("coincidence read again", [&] { ASSERT_TRUE(data1.readPairwiseCoincidence()); });
    changes("size", [&] {
        display->setSize(wxSize(800, 700));
        display->fit(false);
    });
}

TEST_F(HeatmapPanel, TheLimitsAreWorkedOutOncePerChange) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    Heatmap* h = display->heatmap;
    h->setScale();
    EXPECT_EQ(h->getMin(), 1);
    EXPECT_EQ(h->getMax(), 8);
    // A fixed minimum takes the place of the automatic 1. An infinite one is stored as -1, the
    // mark for automatic, and so the minimum goes back to 1 below.
    display->setScaleMin(2);
    h->setScale();
    EXPECT_EQ(h->getMin(), 2);
    display->setScaleMin(std::numeric_limits<double>::infinity());  // typed "inf": automatic
    EXPECT_EQ(display->getScaleMin(), -1);
    h->setScale();
    EXPECT_EQ(h->getMin(), 1);

    const long scans = h->limitScans();
    h->setScale();
    // Swapping the children of the root and applying the tree reorders the individuals but leaves
    // the matrix values alone, so the extremes cannot change and no scan is due.
    std::swap(data1.getRoot()->left, data1.getRoot()->right);  // a tree click: a new order
    data1.applytree();
    drawnBy(h);
    EXPECT_EQ(h->limitScans(), scans);  // the same values: the limits stand
    ASSERT_TRUE(data1.readPairwiseCoincidence());
    h->setScale();
    EXPECT_EQ(h->limitScans(), scans + 1);
    data1.setSepContScale(true, 0, 0);
    h->setScale();
    // Only a lower bound is asked for here, unlike the single scan after reading the coincidence
    // again.
    EXPECT_GT(h->limitScans(), scans + 1);
}

TEST_F(HeatmapPanel, WithoutDataOnlyTheWhiteBackgroundIsDrawn) {
    layOut();
    const wxImage img = drawnBy(display->heatmap);
    // Samples the panel every 97 by 89 pixels instead of testing each one.
    for (int x = 0; x < img.GetWidth(); x += 97)
        for (int y = 0; y < img.GetHeight(); y += 89)
            EXPECT_EQ(text(pixel(img, x, y)), text(kRgbWhite)) << x << "," << y;
    EXPECT_EQ(display->heatmap->getMin(), -1);
    EXPECT_EQ(display->heatmap->getMax(), -1);
}

TEST_F(HeatmapPanel, TheEraseHandlerLeavesThePanelAlone) {
    wxEraseEvent erase(display->heatmap->GetId());
    erase.SetEventObject(display->heatmap);
    EXPECT_TRUE(display->heatmap->ProcessWindowEvent(erase));  // handled, and nothing drawn
}

TEST_F(HeatmapPanel, AFailingCellQueryInAPaintIsReportedAndGoesNoFurther) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    // The order keeps its length of four, so only the use of the entry 99 can reveal that it is
    // broken.
    data1.order.pop_back();  // a broken order: the last cell has no row
    data1.order.push_back(99);
    // Capturing starts before the repaint, because the report is written while the paint handler
    // runs.
    testing::internal::CaptureStderr();
    display->heatmap->Refresh();
    display->heatmap->Update();
    pumpFor(30);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Error:"), std::string::npos) << said;
}

TEST_F(HeatmapPanel, BeyondTheCapOnlyThePaintedRegionIsRendered) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setSize(wxSize(11000, 10000));  // a heatmap of more than 100 megapixels
    display->fit(false);
    Heatmap* h = display->heatmap;
    const wxSize hs = h->GetClientSize();
    // Makes sure that the panel really is over the cap; below it the test would exercise the
    // ordinary path.
    ASSERT_GT(static_cast<long long>(hs.x) * hs.y, kMaxHeatmapPixels);
    const std::vector<int> r = display->visgrid->getRect(2, 3);
    // A square of 40 by 40 pixels around the middle of cell (2, 3).
    const wxRect area(r[0] + r[2] / 2 - 20, r[1] + r[3] / 2 - 20, 40, 40);
    wxBitmap bmp(hs.x / 8, hs.y / 8);  // a canvas far smaller than the heatmap
    {
        wxMemoryDC dc(bmp);
        // Moves the corner of the area to (0, 0) of the small canvas, so the middle of the cell
        // lands on pixel (20, 20), which is read below.
        dc.SetDeviceOrigin(-area.x, -area.y);
        h->paintRegion(dc, area);
    }
    const wxImage img = bmp.ConvertToImage();
    h->setScale();
    const Rgb want =
        h->colourScale().colourOf(data1.getM(2, 3, DATAVIS_DATA), h->getMin(), h->getMax());
    EXPECT_EQ(text(pixel(img, 20, 20)), text(want));
}

// The main view fills the upper triangle and the diagonal on screen, the second view the
// lower triangle, whichever views they are.
TEST_F(HeatmapPanel, TheMainViewIsAboveTheDiagonalAndTheSecondViewBelow) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setHeatmapAsPCM();
    display->setHeatmap2AsCopy();
    layOut();
    Heatmap* h = display->heatmap;
    const wxImage img = drawnBy(h);
    h->setScale();
    const VisGrid& g = *display->visgrid;
    ASSERT_EQ(g.n, 4);
    int differ = 0;
    for (long i = 0; i < 4; ++i)
        for (long j = 0; j < 4; ++j) {
            const std::vector<int> r = g.getRect(i, j);
            const int x = r[0] + r[2] / 2, y = r[1] + r[3] / 2;
            const ColourScale& scale = h->colourScale();
            const Rgb pc = scale.colourOf(data1.getM(i, j, DATAVIS_PC), h->getMin(), h->getMax());
            const Rgb raw =
                scale.colourOf(data1.getM(i, j, DATAVIS_DATA), h->getMin(), h->getMax());
            differ += !(pc == raw);
            // The side of the diagonal is decided by pixel position and not by i and j, so the
            // check does not depend on which index runs across. Screen y grows downwards, so y <=
            // x is the upper triangle with the diagonal.
            EXPECT_EQ(text(pixel(img, x, y)), text(y <= x ? pc : raw)) << i << "," << j;
        }
    // Four of the 16 cells lie on the diagonal, so a count above 4 proves that the views differ
    // off it as well; with equal colours, swapped views would go unnoticed.
    EXPECT_GT(differ, 4);  // the two views tell apart in most cells
}

TEST(ColourBarAlone, PaintsNothingWithoutAHeatmap) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bar", wxPoint(0, 0), wxSize(200, 900));
    VisGrid grid(1, 1, 1);
    wxPanel* holder = new wxPanel(frame);
    Scale* bar = new Scale(&grid, holder, -1);
    bar->SetSize(100, 900);
    frame->Show();
    const wxImage img = drawnBy(bar);
    EXPECT_EQ(text(pixel(img, 50, 450)), text(Rgb{0, 255, 0}));  // the green it was given
    // The bar holds a pointer to the local grid, so the frame and its children have to be gone
    // before the function returns; the pump carries out the deletion.
    frame->Destroy();
    pumpFor(20);
}

}  // namespace
}  // namespace kiv::test
