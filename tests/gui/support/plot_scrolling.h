#ifndef KIV_TESTS_GUI_SUPPORT_PLOT_SCROLLING_H
#define KIV_TESTS_GUI_SUPPORT_PLOT_SCROLLING_H

// Scrolling the plot windows as a user does, with the mouse wheel turned over a scrolled
// area (xdotool clicks buttons 5 and 7 through the X server), and what the screen then
// shows of the drawing panel. Shared by the tests with and without a window manager.

#include <gtest/gtest.h>
#include <wx/scrolwin.h>

#include <cstdlib>
#include <string>

#include "gui/plots/plotframe.h"
#include "gui/support/plot_window.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"
#include "gui/display/virtualpanel.h"

namespace kiv::test {

inline void xdotool(const std::string& args) {
    if (std::system(("xdotool " + args).c_str()) != 0) ADD_FAILURE() << "xdotool " << args;
}

// Turns the wheel over the middle of area, downwards (button 5) or to the right (button 7),
// until the view stops moving; returns the view start in pixels.
inline wxPoint wheelToTheEnd(wxScrolledWindow* area, int button) {
    const wxRect r = area->GetScreenRect();
    xdotool("mousemove " + std::to_string(r.x + r.width / 2) + " " +
            std::to_string(r.y + r.height / 2));
    pumpFor(30);
    wxPoint last(-1, -1);
    for (int turn = 0; turn < 200; ++turn) {
        xdotool("click --repeat 3 --delay 10 " + std::to_string(button));
        pumpFor(40);
        const wxPoint now = area->CalcUnscrolledPosition(wxPoint(0, 0));
        if (now == last) break;
        last = now;
    }
    return last;
}

// The scrolled area holding w.
inline wxScrolledWindow* scrollerOf(wxWindow* w) {
    return dynamic_cast<wxScrolledWindow*>(w->GetParent());
}

// What the screen shows of panel's picture in the strip before its bottom-right corner:
// the share of pixels (0 to 1) equal to what show() draws there.
inline double cornerOnScreenMatches(wxVirtualPanel* panel) {
    wxScrolledWindow* area = scrollerOf(panel);
    const wxImage screen = grabFromScreen(area).ConvertToImage();
    const wxImage drawn = render(panel);
    // The picture starts at the panel's client origin, inside its border.
    const wxPoint origin =
        panel->GetPosition() + wxPoint((panel->GetSize().x - panel->GetClientSize().x) / 2,
                                       (panel->GetSize().y - panel->GetClientSize().y) / 2);
    const wxSize shown = panel->GetClientSize();
    int same = 0, all = 0;
    for (int y = shown.y - 150; y < shown.y; ++y)
        for (int x = shown.x - 150; x < shown.x; ++x) {
            const int sx = origin.x + x, sy = origin.y + y;
            if (sx < 0 || sy < 0 || sx >= screen.GetWidth() || sy >= screen.GetHeight()) continue;
            ++all;
            if (screen.GetRed(sx, sy) == drawn.GetRed(x, y) &&
                screen.GetGreen(sx, sy) == drawn.GetGreen(x, y) &&
                screen.GetBlue(sx, sy) == drawn.GetBlue(x, y))
                ++same;
        }
    return all == 0 ? 0.0 : static_cast<double>(same) / (150 * 150);
}

// The window at the size it opens with: its minimum, 720 x 540. The plot area scrolls until
// the panel's bottom-right corner is on the screen, showing what the panel draws there; the
// control column scrolls to the bottom of its 800-pixel panel.
inline void expectEveryPixelReachable(PlotFrame* window, wxVirtualPanel* panel,
                                      const std::string& shot) {
    window->Raise();
    pumpFor(200);
    EXPECT_EQ(window->GetSize(), wxSize(720, 540));
    EXPECT_EQ(window->GetMinSize(), wxSize(720, 540));
    wxScrolledWindow* plotArea = scrollerOf(panel);
    ASSERT_NE(plotArea, nullptr);
    const wxSize view = plotArea->GetClientSize();
    ASSERT_LT(view.x, panel->GetSize().x);  // the panel does not fit: it has to scroll
    ASSERT_LT(view.y, panel->GetSize().y);

    wheelToTheEnd(plotArea, 5);
    wheelToTheEnd(plotArea, 7);
    pumpFor(100);
    const wxRect onArea(panel->GetPosition(), panel->GetSize());
    EXPECT_LE(onArea.GetRight(), view.x - 1) << "the right edge of the panel stays hidden";
    EXPECT_LE(onArea.GetBottom(), view.y - 1) << "the bottom edge of the panel stays hidden";
    EXPECT_GE(cornerOnScreenMatches(panel), 0.99);
    saveScreenshot(window, shot);

    wxWindow* controls = window->FindWindow(PlotFrame::kCloseId)->GetParent();
    wxScrolledWindow* column = scrollerOf(controls);
    ASSERT_NE(column, nullptr);
    wheelToTheEnd(column, 5);
    EXPECT_LE(controls->GetPosition().y + controls->GetSize().y, column->GetClientSize().y);
}

}  // namespace kiv::test

#endif
