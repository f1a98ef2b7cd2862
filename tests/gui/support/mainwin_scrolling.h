#ifndef KIV_TESTS_GUI_SUPPORT_MAINWIN_SCROLLING_H
#define KIV_TESTS_GUI_SUPPORT_MAINWIN_SCROLLING_H

// Whether a user can bring every pixel of the main window's display into view: the scrolled
// area lies wholly inside the frame, and scrolled to each far end it shows the display's
// first and last pixels (and those of every panel shown in it).

#include <gtest/gtest.h>
#include <wx/scrolwin.h>

#include <string>

#include "gui/app/mainwin.h"
#include "gui/support/wxtest_support.h"
#include "gui/display/wholedisplay.h"

namespace kiv::test {

inline wxRect screenClientRect(wxWindow* w) {
    return wxRect(w->ClientToScreen(wxPoint(0, 0)), w->GetClientSize());
}

inline void expectDisplayScrollsToEveryPixel(KivMainWindow* w) {
    wxScrolledWindow* area = w->kivscroller;
    KivDisplay* display = w->getKivDisplay();
    const wxSize size = display->size;
    SCOPED_TRACE("display " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                 " in a frame " + std::to_string(w->GetSize().x) + " x " +
                 std::to_string(w->GetSize().y));
    const wxRect frame = screenClientRect(w);
    const wxRect view = screenClientRect(area);
    EXPECT_TRUE(frame.Contains(view)) << "the scrolled area reaches out of the frame";
    EXPECT_GT(view.width, 0);
    EXPECT_GT(view.height, 0);

    area->Scroll(0, 0);
    pumpFor(30);
    EXPECT_TRUE(view.Contains(display->ClientToScreen(wxPoint(0, 0))));

    area->Scroll(1 << 20, 1 << 20);  // clamped to the far end
    pumpFor(30);
    const wxPoint last = display->ClientToScreen(wxPoint(size.x - 1, size.y - 1));
    EXPECT_TRUE(view.Contains(last))
        << "the display's last pixel " << last.x << "," << last.y << " is out of the view "
        << view.x << "," << view.y << " " << view.width << " x " << view.height;
    for (wxWindow* panel : display->GetChildren()) {
        if (!panel->IsShown() || panel->GetSize().x <= 0 || panel->GetSize().y <= 0) continue;
        const wxRect r = panel->GetRect();
        EXPECT_LE(r.GetRight(), size.x - 1) << "a panel reaches past the display's width";
        EXPECT_LE(r.GetBottom(), size.y - 1) << "a panel reaches past the display's height";
    }
}

}  // namespace kiv::test

#endif
