#ifndef KIV_GUI_VIRTUALPANEL_H
#define KIV_GUI_VIRTUALPANEL_H

#include <wx/panel.h>

class wxDC;

// The base of the display's drawing panels (heatmap, colour bar, label strips, trees).
// show draws the panel's whole content into any drawing context, in the panel's own
// coordinates: the paint handlers pass their paint context and the display passes a memory
// context when it composes an image, so the screen and an exported image are drawn by the
// same code.
class wxVirtualPanel : public wxPanel {
  public:
    wxVirtualPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style, const wxString& name);
    virtual ~wxVirtualPanel();

    // Draws nothing here: only says on the standard output that it was called.
    virtual void show(wxDC& dc);
};

#endif
