/*
 * Keeps a weak reference to the opener and turns a change of names or order into a redraw. The
 * setters return the link itself so that they chain, and showReorder ends in showEdit.
 */
#include "gui/organise/openerlink.h"

#include <utility>

#include "dataset/inputdata.h"

OpenerLink::OpenerLink(wxWindow* opener) : opener(opener) {}

OpenerLink& OpenerLink::withDisplay(std::function<int()> view, std::function<void()> grid) {
    viewCode = std::move(view);
    refreshGrid = std::move(grid);
    return *this;
}

OpenerLink& OpenerLink::withRedraw(std::function<void()> r) {
    redraw = std::move(r);
    return *this;
}

bool OpenerLink::showEdit() const {
    wxWindow* w = opener.get();
    // Tested before redraw too: the callbacks from linkWithDisplay hold a plain display pointer
    // that the weak reference does not watch.
    if (w == nullptr) return false;
    if (redraw)
        redraw();
    else
        w->Refresh();
    return true;
}

bool OpenerLink::showReorder() const {
    if (!alive()) return false;
    // The population sizes of view 104 follow the tree layout, which a reorder has just
    // redone unscaled.
    if (viewCode && refreshGrid && viewCode() == DATAVIS_AGDATASIMPLE) refreshGrid();
    return showEdit();
}
