/*
 * Routes screen painting and image export to the same show(), which a derived panel supplies, and
 * provides the drawing helpers such panels share.
 */
#include "gui/plots/plotpanel.h"

#include <wx/dcbuffer.h>

#include "gui/app/errorbox.h"
#include "gui/plots/plotexport.h"

PlotPanel::PlotPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style, const wxString& name)
    : wxVirtualPanel(parent, id, pos, size, style, name) {
    bindGuardedQuietly(this, wxEVT_PAINT, &PlotPanel::OnPaint);
    bindGuardedQuietly(this, wxEVT_SIZE, &PlotPanel::OnSize);
    bindGuardedQuietly(this, wxEVT_ERASE_BACKGROUND, &PlotPanel::OnErase);
}

PlotPanel::~PlotPanel() {}

void PlotPanel::useColour(wxDC& dc, const wxColour& colour) {
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
}

wxFont PlotPanel::plotFont(int points) {
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "");
}

void PlotPanel::clearToWhite(wxDC& dc) const {
    const wxSize size = GetSize();
    // The pen is set too, so the rectangle's outline is also white.
    useColour(dc, *wxWHITE);
    dc.DrawRectangle(0, 0, size.x, size.y);
}

void PlotPanel::exportToFile(const wxString& filename) {
    exportPlotImage(this, filename.ToStdString());
}

void PlotPanel::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    show(dc);
}

void PlotPanel::OnSize(wxSizeEvent& event) {
    // The picture depends on the panel's size, so all of it is redrawn; Skip lets the default size
    // handling continue.
    Refresh(true);
    event.Skip();
}

// Handling the event without Skip suppresses the background erase, so show() has to cover the
// whole panel itself.
void PlotPanel::OnErase(wxEraseEvent&) {}
