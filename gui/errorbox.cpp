#include "gui/errorbox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

void MessageBoxReporter::showError(const std::string& message) {
    wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    wxMessageBox(wxString::FromUTF8(message.c_str()), "Error", wxOK | wxICON_ERROR, parent);
}
