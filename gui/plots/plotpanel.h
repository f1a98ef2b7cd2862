#ifndef KIV_GUI_PLOTPANEL_H
#define KIV_GUI_PLOTPANEL_H

#include <wx/font.h>

#include "gui/display/virtualpanel.h"

class wxColour;
class wxDC;
class wxEraseEvent;
class wxPaintEvent;
class wxSizeEvent;

// The drawing panel of a plot window: show() draws the whole picture on any drawing
// context; painting goes through a double-buffered context and never erases first, so a
// resize does not flicker; exportToFile saves the same picture as an image.
class PlotPanel : public wxVirtualPanel {
  public:
    PlotPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);
    ~PlotPanel() override;

    // The image export of the whole panel (PNG, BMP or JPEG by the extension); throws a
    // std::string when the file cannot be written.
    void exportToFile(const wxString& filename);

  protected:
    // Pen (width 1, solid) and brush (solid) in one colour.
    static void useColour(wxDC& dc, const wxColour& colour);
    // The labels' font: swiss family, normal style and weight, not underlined.
    static wxFont plotFont(int points);
    // The whole panel white: the first step of every picture.
    void clearToWhite(wxDC& dc) const;

  private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnErase(wxEraseEvent& event);
};

#endif
