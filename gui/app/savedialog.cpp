#include "gui/app/savedialog.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "logic/plots/plotimagename.h"

std::optional<wxString> askSavePath(wxWindow* parent, const wxString& message,
                                    const wxString& startDir, const wxString& name,
                                    const wxString& wildcard) {
    wxFileDialog dialog(parent, message, startDir, name, wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // Not the dialog's directory joined with its file name: that drops a folder typed into
    // the name box and names a file in the folder the dialog shows.
    return dialog.GetPath();
}

bool mayWriteAppendedName(wxWindow* parent, const wxString& chosen, const wxString& written) {
    const std::string question = kiv::appendedNameQuestion(
        chosen.utf8_string(), written.utf8_string(), wxFileName::Exists(written));
    if (question.empty()) return true;
    return wxMessageBox(wxString::FromUTF8(question.c_str()), "Replace file?",
                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent) == wxYES;
}
