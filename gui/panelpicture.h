#ifndef KIV_GUI_PANELPICTURE_H
#define KIV_GUI_PANELPICTURE_H

#include <wx/bitmap.h>

#include <cstdint>

class wxVirtualPanel;
class wxWindow;

// The picture a drawing panel showed last, kept so that a paint (a scroll step, a window
// uncovered) only copies the part it must show. The panel passes a signature of everything
// its drawing depends on; a different one, or another size, draws it anew through show.
class PanelPicture {
  public:
    // Paints the panel's update region in its paint handler.
    void paint(wxVirtualPanel* panel, std::uint64_t signature);
    long draws() const { return drawCount; }

  private:
    wxBitmap picture;
    std::uint64_t key = 0;
    bool valid = false;
    long drawCount = 0;
};

#endif
