#ifndef KIV_GUI_OPENERLINK_H
#define KIV_GUI_OPENERLINK_H

// wx/weakref.h uses std::is_base_of without including its header.
// clang-format off
#include <type_traits>
#include <wx/weakref.h>
// clang-format on
#include <wx/window.h>

#include <functional>

// The window that opened an organise window, as the organise window sees it.
//
// The main window owns the data sets, and the display and tree panel that may also open a
// reorder window live inside it: while the opener stands, the data set stands. The reorder
// windows outlive the main window, so they hold the opener weakly and, once it is gone,
// touch neither it nor the data set.
//
// The opener also says how a change is shown. By default the opener is redrawn; the main
// window and the display give the display's view code and grid refresh, so that a changed
// order lays out a grid of one cell per population (view 104) again, and a redraw of the
// whole display.
class OpenerLink {
  public:
    // Implicit, so that a window can be passed where a link is wanted.
    OpenerLink(wxWindow* opener = nullptr);  // NOLINT(google-explicit-constructor)

    // viewCode gives KivDisplay::getDataVis, refreshGrid runs KivDisplay::refreshGrid.
    OpenerLink& withDisplay(std::function<int()> viewCode, std::function<void()> refreshGrid);
    // Replaces the opener's Refresh as what redraws everything after a change.
    OpenerLink& withRedraw(std::function<void()> redraw);

    wxWindow* window() const { return opener.get(); }
    bool alive() const { return opener.get() != nullptr; }

    // After names or labels changed: the redraw. False, doing nothing, once the opener is
    // gone.
    bool showEdit() const;
    // After an order changed: the grid laid out again when the display shows one cell per
    // population, then the redraw. False, doing nothing, once the opener is gone.
    bool showReorder() const;

  private:
    wxWeakRef<wxWindow> opener;
    std::function<int()> viewCode;
    std::function<void()> refreshGrid;
    std::function<void()> redraw;
};

#endif
