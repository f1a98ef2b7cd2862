#ifndef KIV_GUI_ORGANISECOMMANDS_H
#define KIV_GUI_ORGANISECOMMANDS_H

#include "gui/organise/openerlink.h"

class InputData;
class KivDisplay;
class LabelColours;
class LabelWindow;
class NamesWindow;
class PopsWindow;
class ReorderAll;
class ReorderPop;

// The commands that open the organise windows, each a new window shown at once, for the
// main window's Organise menu and the display's tree panel to call from their handlers
// (which run through the error boundary: a failure while a window is built is thrown, and
// no window is left). Each returns the window it opened, or nullptr when it opened none.

// The link of a window that opener opens over display: the display is laid out again in
// view 104 after a changed order and redrawn whole after every change.
OpenerLink linkWithDisplay(wxWindow* opener, KivDisplay* display);

// Installs in display the openers of the two reorder windows that clicks on its trees ask
// for; their opener is the tree panel or the display, linked with display.
void installReorderOpeners(KivDisplay* display);

// "Rename Individuals": "Edit Names", a child of the main window.
NamesWindow* openNamesWindow(InputData* data, const OpenerLink& mainWindow);
// "Rename Populations": "Edit Populations", a child of the main window; when the data set
// has fewer than two population names, the "No populations" box instead.
PopsWindow* openPopsWindow(InputData* data, const OpenerLink& mainWindow);
// "Reorder Continents", also a click beside the continent rows of a tree: "Reorder
// Continents / PCA order", a frame of its own that outlives its opener.
ReorderAll* openReorderAll(InputData* data, const OpenerLink& opener);
// A click on a tree node inside population popnumber: "Edit population: " and its name, a
// frame of its own that outlives its opener.
ReorderPop* openReorderPop(InputData* data, int popnumber, const OpenerLink& opener);
// "Classify Individuals": "C Individuals", a child of the main window, for the display's
// label colours (or another keeper of them).
LabelWindow* openLabelWindow(InputData* data, KivDisplay* display, const OpenerLink& mainWindow);
LabelWindow* openLabelWindow(InputData* data, LabelColours* display, const OpenerLink& mainWindow);

#endif
