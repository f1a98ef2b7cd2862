#ifndef KIV_TESTS_GUI_SUPPORT_ORGANISE_WINDOWS_H
#define KIV_TESTS_GUI_SUPPORT_ORGANISE_WINDOWS_H

// Driving the organise windows under Xvfb: clicks, wheel turns, the windows open, and an
// opener whose redraws and grid refreshes are counted.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <string>
#include <utility>
#include <vector>

#include "logic/organise/labelcolours.h"
#include "gui/organise/openerlink.h"
#include "gui/support/grid_input.h"
#include "gui/support/wxtest_support.h"

namespace kiv::test {

// The label colours of a display, kept as they are set.
class StoredColours : public LabelColours {
  public:
    Rgb getLabelCol(int) const override { return kRgbBlack; }
    void setLabelCol(std::vector<int>*, std::vector<Rgb> c) override { colours = std::move(c); }
    std::vector<Rgb> colours;
};

// A click of the button as the toolkit delivers it, without the mouse.
inline void press(wxButton* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// A real click on the middle of window through the X server, then the events it brings.
inline void clickOn(wxWindow* window, wxPoint offset = wxDefaultPosition) {
    window->GetParent() ? window->GetParent()->Update() : window->Update();
    pumpFor(50);
    const wxRect r = window->GetScreenRect();
    const wxPoint at = offset == wxDefaultPosition
                           ? r.GetPosition() + wxPoint(r.width / 2, r.height / 2)
                           : r.GetPosition() + offset;
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    pumpFor(30);
    sim.MouseClick();
    pumpFor(100);
}

// A wheel turn over window; true when the window let the event go on (skipped it).
inline bool turnWheel(wxWindow* window, int rotation, bool ctrl) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = rotation;
    wheel.m_wheelDelta = 120;
    wheel.m_controlDown = ctrl;
    wheel.SetEventObject(window);
    wheel.SetId(window->GetId());
    window->ProcessWindowEvent(wheel);
    return wheel.GetSkipped();
}

inline void doubleClick(wxWindow* window) {
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(window);
    click.SetId(window->GetId());
    window->ProcessWindowEvent(click);
}

// The shown top-level windows of class W that are not being closed.
template <class W>
std::vector<W*> openWindows() {
    std::vector<W*> found;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* typed = dynamic_cast<W*>(w);
        if (typed != nullptr && !typed->IsBeingDeleted()) found.push_back(typed);
    }
    return found;
}

// Closes every window of class W still open and lets the toolkit delete them.
template <class W>
void closeAll() {
    for (W* w : openWindows<W>()) w->Destroy();
    pumpUntil([] { return openWindows<W>().empty(); }, 2000);
    wxTheApp->ProcessIdle();
}

// The same for every class given.
template <class... W>
void closeAllOf() {
    (closeAll<W>(), ...);
}

// Waits until the window behind ref has been deleted.
inline bool deleted(const wxWeakRef<wxWindow>& ref) {
    return pumpUntil(
        [&] {
            wxTheApp->ProcessIdle();
            return ref.get() == nullptr;
        },
        2000);
}

// An opener standing in for the main window: a frame with a display whose view code can be
// set, counting the grid refreshes and redraws that the organise windows ask for, in order.
struct CountingOpener {
    CountingOpener() {
        frame = new wxFrame(nullptr, wxID_ANY, "Kivra GUI", wxPoint(900, 0), wxSize(300, 200));
        frame->Show();
    }
    ~CountingOpener() {
        if (frame.get() != nullptr) frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    OpenerLink link() {
        return OpenerLink(frame.get())
            .withDisplay([this] { return view; }, [this] { calls.push_back("grid"); })
            .withRedraw([this] { calls.push_back("redraw"); });
    }
    void close() {
        frame->Destroy();
        deleted(frame);
    }
    wxWeakRef<wxWindow> frame;
    int view = 101;
    std::vector<std::string> calls;
};

// Counts the commands that reach a window from its children: the organise windows' buttons
// and grids must never reach a handler of the main window (whose menu ids the buttons'
// ids repeat).
struct ParentSpy {
    explicit ParentSpy(wxWindow* parent) {
        const auto count = [this](wxEvent& e) {
            heard.push_back(e.GetEventType());
            e.Skip();
        };
        parent->Bind(wxEVT_BUTTON, count);
        parent->Bind(wxEVT_MENU, count);
        parent->Bind(wxEVT_GRID_CELL_LEFT_CLICK, count);
        parent->Bind(wxEVT_GRID_CELL_CHANGED, count);
        parent->Bind(wxEVT_GRID_SELECT_CELL, count);
    }
    std::vector<wxEventType> heard;
};

}  // namespace kiv::test

#endif
