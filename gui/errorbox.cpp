#include "gui/errorbox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

void MessageBoxReporter::showError(const std::string& message) {
    wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    // A message may quote bytes of a file that are no UTF-8; they are shown one by one.
    wxString text = wxString::FromUTF8(message.data(), message.size());
    if (text.empty() && !message.empty())
        text = wxString::From8BitData(message.data(), message.size());
    wxMessageBox(text, "Error", wxOK | wxICON_ERROR, parent);
}
