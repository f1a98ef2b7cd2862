/*
 * Shows a reported failure in a modal box, parented to the application's top window when there is
 * one.
 */
#include "gui/app/errorbox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "logic/app/messagetext.h"

void MessageBoxReporter::showError(const std::string& message) {
    wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    wxMessageBox(kiv::messageBoxText(message), "Error", wxOK | wxICON_ERROR, parent);
}
