/*
 * Checks that a virtual panel puts the same picture on screen as into a memory bitmap. A subclass
 * draws two blocks in its show method and calls that method from its paint handler, while render
 * calls show directly on a 60 by 40 bitmap. One test pins what the base class does by itself, the
 * other waits for a paint and compares pixels from both routes. The fixture's shown frame is the
 * parent of each panel and takes it down with itself.
 */
#include "gui/display/virtualpanel.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "gui/support/wxtest_support.h"

namespace kiv {
namespace {

// A panel that draws a red block and a blue block on white, through show alone.
class Blocks : public wxVirtualPanel {
  public:
    explicit Blocks(wxWindow* parent)
        : wxVirtualPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(60, 40), wxBORDER_NONE,
                         "panel") {
        // The counter rises after show returns, so a positive count means a complete drawing has
        // been done.
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            show(dc);
            ++paints;
        });
    }
    ~Blocks() override {}
    void show(wxDC& dc) override {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxRED_BRUSH);
        dc.DrawRectangle(5, 5, 20, 20);
        dc.SetBrush(*wxBLUE_BRUSH);
        dc.DrawRectangle(30, 10, 20, 20);
    }
    int paints = 0;
};

// The background goes in first, so a pixel that show leaves alone keeps the caller's colour.
wxImage render(wxVirtualPanel* panel, const wxColour& background) {
    wxBitmap bmp(60, 40, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    panel->show(dc);
    // The bitmap has to leave the context before it is converted.
    dc.SelectObject(wxNullBitmap);
    return bmp.ConvertToImage();
}

class VirtualPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "panels", wxPoint(40, 40), wxSize(200, 150));
        frame->Show();
    }
    void TearDown() override {
        // Destroy defers the deletion of a top-level window, so events are pumped to let it happen
        // before the next test.
        frame->Destroy();
        test::pumpFor(20);
    }
    wxFrame* frame = nullptr;
};

TEST_F(VirtualPanelTest, TheBaseDrawsNothingAndSaysSo) {
    auto* panel = new wxVirtualPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(60, 40),
                                     wxBORDER_NONE, "panel");
    EXPECT_EQ(panel->GetName(), "panel");
    testing::internal::CaptureStdout();
    const wxImage img = render(panel, *wxGREEN);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Showing in virtual mode\n");
    for (int x = 0; x < 60; x += 7)
        for (int y = 0; y < 40; y += 7) {
            EXPECT_EQ(img.GetRed(x, y), 0);
            EXPECT_EQ(img.GetGreen(x, y), 255);
        }
}

TEST_F(VirtualPanelTest, TheScreenShowsWhatAMemoryContextGets) {
    auto* panel = new Blocks(frame);
    panel->SetPosition(wxPoint(0, 0));
    frame->Layout();
    panel->Refresh();
    panel->Update();
    ASSERT_TRUE(test::pumpUntil([&] { return panel->paints > 0; }));
    test::pumpFor(50);

    const wxImage off = render(panel, *wxBLACK);
    EXPECT_EQ(off.GetRed(15, 15), 255);
    EXPECT_EQ(off.GetBlue(40, 20), 255);
    EXPECT_EQ(off.GetGreen(2, 2), 255);

    wxBitmap shot(60, 40, 24);
    {
        wxClientDC screen(panel);
        wxMemoryDC mem(shot);
        mem.Blit(0, 0, 60, 40, &screen, 0, 0);
    }
    const wxImage on = shot.ConvertToImage();
    // The centres of the red and blue blocks, then two points outside both.
    for (const wxPoint p : {wxPoint(15, 15), wxPoint(40, 20), wxPoint(2, 2), wxPoint(55, 35)}) {
        EXPECT_EQ(on.GetRed(p.x, p.y), off.GetRed(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(on.GetGreen(p.x, p.y), off.GetGreen(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(on.GetBlue(p.x, p.y), off.GetBlue(p.x, p.y)) << p.x << "," << p.y;
    }
}

}  // namespace
}  // namespace kiv
