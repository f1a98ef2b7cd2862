/*
 * Runs the toolkit's modal colour dialog, preset to the initial colour; cancelling it leaves
 * *chosen as it was.
 */
#include "gui/display/colourchooser.h"

#include <wx/cmndata.h>
#include <wx/colordlg.h>

bool ColourDialogChooser::choose(wxWindow* parent, const wxColour& initial, wxColour* chosen) {
    wxColourData data;
    data.SetColour(initial);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    *chosen = dialog.GetColourData().GetColour();
    return true;
}
