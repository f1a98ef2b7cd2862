/*
 * Shows error text in a modal box over the application's top window, or parentless without one.
 */
#include "gui/errorbox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "gui/messagetext.h"

void MessageBoxReporter::showError(const std::string& message) {
    wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    wxMessageBox(kiv::messageBoxText(message), "Error", wxOK | wxICON_ERROR, parent);
}
