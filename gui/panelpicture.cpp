/*
 * Draws a panel into a bitmap when its signature or client size has changed, then copies the
 * rectangles that need repainting from the bitmap to the screen.
 */
#include "gui/panelpicture.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/region.h>

#include "gui/virtualpanel.h"

void PanelPicture::paint(wxVirtualPanel* panel, std::uint64_t signature) {
    // Made before the early return, because a paint handler must create a wxPaintDC even when it
    // draws nothing.
    wxPaintDC dc(panel);
    const wxSize s = panel->GetClientSize();
    if (s.x <= 0 || s.y <= 0) return;
    if (!valid || signature != key || picture.GetWidth() != s.x || picture.GetHeight() != s.y) {
        // Stays false until show has finished, so a drawing cut short by an exception is not
        // reused.
        valid = false;
        picture = wxBitmap(s.x, s.y);
        wxMemoryDC mem(picture);
        mem.SetBackground(*wxWHITE_BRUSH);
        mem.Clear();
        panel->show(mem);
        key = signature;
        valid = true;
        ++drawCount;
    }
    wxMemoryDC mem(picture);
    for (wxRegionIterator it(panel->GetUpdateRegion()); it; ++it) {
        const wxRect r = it.GetRect();
        dc.Blit(r.x, r.y, r.width, r.height, &mem, r.x, r.y);
    }
}
