#ifndef KIV_GUI_RGBCOLOUR_H
#define KIV_GUI_RGBCOLOUR_H

#include <wx/colour.h>

#include "logic/display/rgb.h"

// Between the logic's colour triples and the toolkit's colours.
wxColour toColour(Rgb c);
// The triple of c; black for a colour that is not set.
Rgb toRgb(const wxColour& c);

#endif
