#ifndef KIV_GUI_LABELSTAMPS_H
#define KIV_GUI_LABELSTAMPS_H

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/string.h>

#include <cstddef>
#include <map>
#include <tuple>
#include <utility>

class wxDC;

// The font of a label strip at a size in points (1 at least).
wxFont labelFont(int points);

// The label texts of a strip, each laid out once per size and direction and kept as a
// picture that later drawings copy. The toolkit lays a text out anew on every draw, which
// at a few thousand labels costs more than all the rest of a strip's drawing; copying a
// kept picture costs a small fraction of that. Texts are drawn in black.
class LabelStamps {
  public:
    // The extent of text in the label font of the given size, measured once.
    wxSize extent(wxDC& dc, const wxString& text, int points);
    // Draws text as the toolkit's DrawText (angle 0) or DrawRotatedText (angle 90 or 270)
    // would, with its top-left corner before rotation at (x, y).
    void draw(wxDC& dc, const wxString& text, int points, int angle, int x, int y);

    // Where a text's ink lies when drawn with its anchor at (0, 0): the first and last
    // column and row that hold at least half-covered pixels; empty for a text without ink.
    struct Ink {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool empty() const { return x1 < x0 || y1 < y0; }
    };
    // A text laid out at a size and in a direction: its extent (as extent gives it), its
    // ink and its picture.
    struct Stamp {
        wxGraphicsBitmap picture;
        wxSize extent;
        int width = 0;
        int height = 0;
        int dx = 0;  // from the text's anchor to the picture's top-left corner
        int dy = 0;
        Ink ink;  // from the text's anchor
    };
    // The text laid out once; later calls copy what was kept.
    Stamp stamp(wxDC& dc, const wxString& text, int points, int angle);
    Ink ink(wxDC& dc, const wxString& text, int points, int angle);
    // Draws a text laid out by stamp, as draw does.
    void draw(wxDC& dc, const Stamp& s, const wxString& text, int points, int angle, int x, int y);

    std::size_t stampCount() const { return stamps.size(); }

  private:
    using Key = std::tuple<int, int, wxString>;  // points, angle, text

    const Stamp& stampFor(wxDC& dc, const wxString& text, int points, int angle);
    Stamp makeStamp(wxDC& dc, const wxString& text, int points, int angle);
    void forgetIfFull(long long addedPixels);

    std::map<std::pair<int, wxString>, wxSize> extents;
    std::map<Key, Stamp> stamps;
    long long keptPixels = 0;
};

#endif
