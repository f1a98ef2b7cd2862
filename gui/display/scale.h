#ifndef KIV_GUI_SCALE_H
#define KIV_GUI_SCALE_H

#include <wx/string.h>

#include <cstdint>
#include <vector>

#include "gui/display/panelpicture.h"
#include "gui/display/virtualpanel.h"

class Heatmap;
class VisGrid;
class wxPaintEvent;
class wxSizeEvent;

// The colour bar beside the heatmap: the colour scale in force as a column of coloured
// steps from the lower limit at the bottom to the upper one at the top, value labels to its
// left, and a "lower" or "higher" box for a fixed limit. It paints nothing until it has a
// heatmap.
class Scale : public wxVirtualPanel {
  public:
    Scale(VisGrid* visgrid, wxPanel* parent, int id);
    Scale(Heatmap* hm, VisGrid* visgrid, wxPanel* parent, int id);
    ~Scale() override;

    void setHM(Heatmap* h) { hm = h; }
    int getSize() const { return size; }
    void setSize(int v);
    void setSize(wxSize s);
    void show(wxDC& dc) override;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

  private:
    std::uint64_t pictureSignature();
    void drawLimitBoxes(wxDC& dc, int x0, int ytop0, int sbs, int g);

    PanelPicture kept;
    int size = 100;
    VisGrid* visgrid;
    Heatmap* hm;
};

#endif
