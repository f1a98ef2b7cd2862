#ifndef KIV_GUI_DISPLAY_PENFILL_H
#define KIV_GUI_DISPLAY_PENFILL_H

#include <wx/dc.h>

// The display's panels draw lines and fills in one colour at a time: these set both.

// Lines of width pixels and fills, both in colour c.
void usePenAndFill(wxDC& dc, const wxColour& c, int width = 1);

// The rectangle at (x, y) of w x h pixels filled with c, its edge included.
void fillRectangle(wxDC& dc, const wxColour& c, int x, int y, int w, int h);

// The same fill drawn with no edge line, as the heatmap's cells are.
void fillWithoutEdge(wxDC& dc, const wxColour& c, int x, int y, int w, int h);

#endif
