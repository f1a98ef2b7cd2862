/*
 * Builds the organise windows on the heap, shows them and hands back plain pointers. wxWidgets
 * destroys a frame once its close is accepted, so callers must not delete what they get.
 * linkWithDisplay packs the display's callbacks into an OpenerLink, and installReorderOpeners uses
 * it to give the reorder windows opened from a tree the same link to the display.
 */
#include "gui/organise/organisecommands.h"

#include <wx/msgdlg.h>

#include "dataset/inputdata.h"
#include "gui/organise/labelinds.h"
#include "gui/organise/nameswindow.h"
#include "gui/organise/popswindow.h"
#include "gui/organise/reorderall.h"
#include "gui/organise/reorderpop.h"
#include "gui/display/wholedisplay.h"

namespace {

// Keeps the pointer's own type, so that building, showing and returning fit in one expression. The
// argument is built first, so a constructor that throws never gets as far as Show.
template <class Window>
Window* shown(Window* window) {
    window->Show();
    return window;
}

}  // namespace

// The callbacks capture display as a plain pointer, so display must live at least as long as
// opener. OpenerLink runs them only while the opener stands.
OpenerLink linkWithDisplay(wxWindow* opener, KivDisplay* display) {
    return OpenerLink(opener)
        .withDisplay([display] { return display->getDataVis(); },
                     [display] { display->refreshGrid(); })
        .withRedraw([display] { display->Refresh(); });
}

void installReorderOpeners(KivDisplay* display) {
    ReorderOpeners openers;
    // Each call makes a new link for the window the click came from; display is captured by value
    // because the callback is used after this function has returned.
    openers.all = [display](InputData* data, wxWindow* parent, const wxString& title) {
        shown(new ReorderAll(data, linkWithDisplay(parent, display), wxID_ANY, title));
    };
    openers.pop = [display](int popnumber, InputData* data, wxWindow* parent,
                            const wxString& title) {
        shown(new ReorderPop(popnumber, data, linkWithDisplay(parent, display), wxID_ANY, title));
    };
    display->setReorderOpeners(openers);
}

NamesWindow* openNamesWindow(InputData* data, const OpenerLink& mainWindow) {
    return shown(new NamesWindow(data, mainWindow, wxID_ANY, "Edit Names"));
}

PopsWindow* openPopsWindow(InputData* data, const OpenerLink& mainWindow) {
    // One population is refused as well as none: a size of 1 gives the message box, a size of 2
    // opens the window.
    if (data->popnames.size() < 2) {
        wxMessageBox("No populations found.  You need to generate or load a valid tree file first.",
                     "No populations", wxOK | wxCENTRE);
        return nullptr;
    }
    return shown(new PopsWindow(data, mainWindow, wxID_ANY, "Edit Populations"));
}

ReorderAll* openReorderAll(InputData* data, const OpenerLink& opener) {
    return shown(new ReorderAll(data, opener, wxID_ANY, "Reorder Continents / PCA order"));
}

ReorderPop* openReorderPop(InputData* data, int popnumber, const OpenerLink& opener) {
    const wxString title = "Edit population: " + data->getPopName(popnumber, false);
    return shown(new ReorderPop(popnumber, data, opener, wxID_ANY, title));
}

LabelWindow* openLabelWindow(InputData* data, KivDisplay* display, const OpenerLink& mainWindow) {
    return shown(new LabelWindow(data, display, mainWindow, wxID_ANY, "C Individuals"));
}

// The pointer's type picks the overload, so a bare nullptr for display would be ambiguous.
LabelWindow* openLabelWindow(InputData* data, LabelColours* display, const OpenerLink& mainWindow) {
    return shown(new LabelWindow(data, display, mainWindow, wxID_ANY, "C Individuals"));
}
