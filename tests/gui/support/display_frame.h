#ifndef KIV_TESTS_GUI_SUPPORT_DISPLAY_FRAME_H
#define KIV_TESTS_GUI_SUPPORT_DISPLAY_FRAME_H

// A small frame that holds the matrix display the way the main window does (in a scrolled
// area), over two data sets that the test loads, and the helpers to look at what it draws.

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/scrolwin.h>

#include <string>
#include <vector>

#include "logic/app/errorboundary.h"
#include "dataset/inputdata.h"
#include "logic/display/rgb.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/wxtest_support.h"
#include "gui/display/virtualpanel.h"
#include "gui/display/wholedisplay.h"

namespace kiv::test {

class DisplayFrame : public wxFrame {
  public:
    DisplayFrame(InputData* one, InputData* two)
        : wxFrame(nullptr, wxID_ANY, "display", wxPoint(0, 0), wxSize(1100, 1000)) {
        scrolled = new wxScrolledWindow(this, wxID_ANY);
        scrolled->SetScrollRate(10, 10);
        display = new KivDisplay(one, two, scrolled, wxID_ANY);
        scrolled->SetVirtualSize(display->size);
        Show();
    }
    wxScrolledWindow* scrolled;
    KivDisplay* display;
};

// The data set tests draw: four individuals A to D with the three-block result file's
// coincidence matrix and the tree ((A,B),(C,D)), populations (A,B) and (C,D).
inline bool loadFourWithTree(InputData& data) {
    return loadFourRows(data) && data.readPairwiseCoincidence() &&
           data.readTree(wxString(fixture("tree_abcd.xml")));
}

// What a panel draws through show into a memory bitmap of its size.
// A left button press at (x, y) of w, as the toolkit delivers it.
inline void leftClickAt(wxWindow* w, int x, int y) {
    wxMouseEvent ev(wxEVT_LEFT_DOWN);
    ev.SetEventObject(w);
    ev.SetId(w->GetId());
    ev.m_x = x;
    ev.m_y = y;
    w->ProcessWindowEvent(ev);
}

// (Any window with show(wxDC&): the panels, and the display composing them.)
template <class Panel>
wxImage drawnBy(Panel* panel) {
    const wxSize s = panel->GetClientSize();
    wxBitmap bmp(s.x > 0 ? s.x : 1, s.y > 0 ? s.y : 1);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        panel->show(dc);
    }
    return bmp.ConvertToImage();
}

inline Rgb pixel(const wxImage& img, int x, int y) {
    return Rgb{img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)};
}

inline std::string text(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

// The number of pixels in which two pictures of one size differ.
inline long differingPixels(const wxImage& a, const wxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    long n = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    const long size = static_cast<long>(a.GetWidth()) * a.GetHeight();
    for (long k = 0; k < size; ++k)
        if (p[3 * k] != q[3 * k] || p[3 * k + 1] != q[3 * k + 1] || p[3 * k + 2] != q[3 * k + 2])
            ++n;
    return n;
}

// Records what the error boundary reports while it lives.
class RecordingReporter : public ErrorReporter {
  public:
    RecordingReporter() { previous = setErrorReporter(this); }
    ~RecordingReporter() override { setErrorReporter(previous); }
    void showError(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;

  private:
    ErrorReporter* previous;
};

// A shown frame with a display over two data sets, torn down after each test.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame = new DisplayFrame(&data1, &data2);
        display = frame->display;
        pumpFor(30);
    }
    void TearDown() override {
        frame->Destroy();
        pumpFor(20);
    }
    // Lays the display out for its view and waits for the paints.
    void layOut() {
        display->fit(true);
        pumpFor(30);
    }
    InputData data1, data2;
    DisplayFrame* frame = nullptr;
    KivDisplay* display = nullptr;
};

}  // namespace kiv::test

#endif
