#include "gui/organise/organiseframe.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>

#include <algorithm>

#include "logic/organise/datasnapshot.h"
#include "gui/app/kivgui_xpm.h"
#include "gui/organise/openerlink.h"

void createOrganiseFrame(wxFrame* frame, wxWindow* parent, int id, const wxString& title,
                         const wxSize& size, const wxString& name) {
    frame->Create(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, name);
    frame->SetExtraStyle(frame->GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    frame->SetSize(size);
    frame->SetIcon(wxIcon(kivgui_xpm));
}

void showRefusal(const wxString& message, const wxString& caption) {
    wxMessageBox(message, caption, wxOK | wxCENTRE);
}

bool readyToWrite(const OpenerLink& opener, const InputData* data, const DataSnapshot& built) {
    if (!opener.alive()) {
        showRefusal(
            "The main window has been closed, so this window can no longer change the data set.",
            "Main window closed");
        return false;
    }
    if (data == nullptr || !built.matches(*data)) {
        showRefusal(
            "The data set has changed since this window was opened (another file or tree was "
            "read, an order was changed elsewhere, or the workspace was emptied), so nothing "
            "was written. Close this window and open it again.",
            "Data set changed");
        return false;
    }
    return true;
}

void followFrameSize(wxWindow* content, wxFrame* frame) {
    // A frame being opened, or shrunk by the user, can be smaller than the margins: the
    // content then gets no room at all rather than a size GTK refuses.
    const wxSize size = frame->GetSize();
    content->SetSize(std::max(0, size.x - 10), std::max(0, size.y - 50));
}

void fitToGrid(wxFrame* frame, wxGrid* grid) {
    // Column widths only: measuring every row's height costs far more on long grids and
    // changes nothing, all rows having one line.
    grid->AutoSizeColumns(false);
    grid->InvalidateBestSize();
    // As wide as the columns, as tall as the grid was made: the rows scroll.
    grid->SetMinSize(wxSize(grid->GetBestSize().x, grid->GetMinSize().y));
    frame->Fit();
    grid->ForceRefresh();
    const int screen = wxDisplay::GetFromWindow(frame);
    const wxRect area =
        wxDisplay(screen == wxNOT_FOUND ? 0u : static_cast<unsigned>(screen)).GetClientArea();
    const wxSize size = frame->GetSize();
    const wxSize kept(std::min(size.x, area.width), std::min(size.y, area.height));
    if (kept != size) frame->SetSize(kept);
}

void makeColumnReadOnly(wxGrid* grid, int col) {
    auto* attr = new wxGridCellAttr;
    attr->SetReadOnly();
    attr->SetBackgroundColour(wxColour(230, 230, 230));
    grid->SetColAttr(col, attr);
}

void commitOpenEdit(wxGrid* grid) {
    if (grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();
}
