#include "gui/display/panelpicture.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/region.h>

#include <algorithm>
#include <cmath>

#include "gui/display/virtualpanel.h"

namespace {

long long pixelsOf(const wxRect& r) {
    return static_cast<long long>(r.width) * r.height;
}

}  // namespace

wxRect visibleArea(wxWindow* window) {
    wxRect seen(wxPoint(0, 0), window->GetClientSize());
    for (wxWindow* holder = window->GetParent(); holder != nullptr && !seen.IsEmpty();
         holder = holder->GetParent()) {
        wxRect room(wxPoint(0, 0), holder->GetClientSize());
        room.Offset(window->ScreenToClient(holder->ClientToScreen(wxPoint(0, 0))));
        seen.Intersect(room);
        if (holder->IsTopLevel()) break;
    }
    return seen;
}

void PanelPicture::setLimitPixels(long long maxPixels) {
    limit = maxPixels;
    valid = false;
    picture = wxBitmap();
}

wxRect PanelPicture::areaToKeep(wxWindow* panel, const wxRect& painted) const {
    const wxRect whole(wxPoint(0, 0), panel->GetClientSize());
    if (pixelsOf(whole) <= limit) return whole;
    // The part on the screen, so that the next paints inside it only copy, and what a paint
    // asks for outside it (an off-screen drawing); with room around it for scroll steps
    // where the limit allows.
    const wxRect seen = visibleArea(panel);
    if (seen.IsEmpty()) return painted;
    const wxRect keep = wxRect(seen).Union(painted).Intersect(whole);
    const wxRect roomy =
        wxRect(keep).Inflate(seen.width / 2, seen.height / 2).Union(keep).Intersect(whole);
    if (pixelsOf(roomy) <= limit) return roomy;
    if (pixelsOf(keep) <= limit) return keep;
    return painted;
}

void PanelPicture::draw(wxVirtualPanel* panel, const wxRect& r, std::uint64_t signature) {
    valid = false;
    picture = wxBitmap(r.width, r.height);
    wxMemoryDC mem(picture);
    mem.SetBackground(*wxWHITE_BRUSH);
    mem.Clear();
    // The panel draws in its own coordinates; the picture holds the part r of them.
    mem.SetDeviceOrigin(-r.x, -r.y);
    panel->show(mem);
    area = r;
    key = signature;
    valid = true;
    ++drawCount;
}

void PanelPicture::paintRegion(wxVirtualPanel* panel, std::uint64_t signature, wxDC& dc,
                               const wxRect& r) {
    const wxSize s = panel->GetClientSize();
    if (s.x <= 0 || s.y <= 0) return;
    const wxRect painted = wxRect(r).Intersect(wxRect(wxPoint(0, 0), s));
    if (painted.IsEmpty()) return;
    const bool whole = pixelsOf(wxRect(wxPoint(0, 0), s)) <= limit;
    const bool fresh = valid && signature == key &&
                       (whole ? area == wxRect(wxPoint(0, 0), s) : area.Contains(painted));
    if (fresh) {
        copyOut(dc, painted);
        return;
    }
    const wxRect keep = areaToKeep(panel, painted);
    if (pixelsOf(keep) <= limit) {
        draw(panel, keep, signature);
        copyOut(dc, painted);
        return;
    }
    // More than may be kept is asked at once: drawn in tiles, the last one kept.
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(limit))));
    for (int y = keep.y; y < keep.y + keep.height; y += side)
        for (int x = keep.x; x < keep.x + keep.width; x += side) {
            const wxRect tile = wxRect(x, y, side, side).Intersect(keep);
            draw(panel, tile, signature);
            copyOut(dc, tile);
        }
}

void PanelPicture::copyOut(wxDC& dc, const wxRect& r) {
    wxMemoryDC mem(picture);
    dc.Blit(r.x, r.y, r.width, r.height, &mem, r.x - area.x, r.y - area.y);
}

void PanelPicture::paint(wxVirtualPanel* panel, std::uint64_t signature) {
    wxPaintDC dc(panel);
    for (wxRegionIterator it(panel->GetUpdateRegion()); it; ++it)
        paintRegion(panel, signature, dc, it.GetRect());
}
