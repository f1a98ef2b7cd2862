#ifndef KIV_GUI_PANELPICTURE_H
#define KIV_GUI_PANELPICTURE_H

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <cstdint>

class wxDC;
class wxVirtualPanel;
class wxWindow;

// The largest panel, in pixels, whose whole picture is kept (32 MB at 4 bytes a pixel); of
// a larger one only the part on the screen is drawn and kept.
constexpr long long kMaxPanelPixels = 8LL * 1000 * 1000;

// The picture a drawing panel showed last, kept so that a paint (a scroll step, a window
// uncovered) only copies the part it must show. The panel passes a signature of everything
// its drawing depends on; a different one, or another size, draws it anew through show.
//
// A panel of up to maxPixels is kept whole. A larger one (a tree panel made thousands of
// pixels thick) is drawn only where it can be seen: the part of it inside the windows that
// hold it, or where a paint asks, kept for the next paints that fall inside it.
class PanelPicture {
  public:
    explicit PanelPicture(long long maxPixels = kMaxPanelPixels) : limit(maxPixels) {}

    // Paints the panel's update region in its paint handler.
    void paint(wxVirtualPanel* panel, std::uint64_t signature);
    // Paints the part r of the panel into dc as a paint of that region would.
    void paintRegion(wxVirtualPanel* panel, std::uint64_t signature, wxDC& dc, const wxRect& r);

    long draws() const { return drawCount; }
    // The part of the panel the kept picture holds (empty before the first paint).
    wxRect keptArea() const { return valid ? area : wxRect(); }
    long long limitPixels() const { return limit; }
    void setLimitPixels(long long maxPixels);

  private:
    // The part of the panel to draw and keep for a paint that needs painted.
    wxRect areaToKeep(wxWindow* panel, const wxRect& painted) const;
    void draw(wxVirtualPanel* panel, const wxRect& r, std::uint64_t signature);
    void copyOut(wxDC& dc, const wxRect& r);

    long long limit;
    wxBitmap picture;
    wxRect area;
    std::uint64_t key = 0;
    bool valid = false;
    long drawCount = 0;
};

// The part of a window's client area, in its own coordinates, that the windows holding it
// leave visible (empty when it lies wholly outside them).
wxRect visibleArea(wxWindow* window);

#endif
