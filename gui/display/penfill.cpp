/*
 * Sets a dc's pen and brush to one colour and draws filled rectangles; both stay selected in the
 * dc afterwards, so whatever is drawn next inherits them.
 */
#include "gui/display/penfill.h"

#include <wx/brush.h>
#include <wx/pen.h>

void usePenAndFill(wxDC& dc, const wxColour& c, int width) {
    dc.SetPen(wxPen(c, width, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(c, wxBRUSHSTYLE_SOLID));
}

void fillRectangle(wxDC& dc, const wxColour& c, int x, int y, int w, int h) {
    usePenAndFill(dc, c);
    dc.DrawRectangle(x, y, w, h);
}

void fillWithoutEdge(wxDC& dc, const wxColour& c, int x, int y, int w, int h) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(c, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(x, y, w, h);
}
