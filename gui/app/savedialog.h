#ifndef KIV_GUI_SAVEDIALOG_H
#define KIV_GUI_SAVEDIALOG_H

#include <wx/string.h>

#include <optional>

class wxWindow;

// Asking where to save. The toolkit's save dialog gives the whole path the user chose,
// also a folder typed into its name box, and asks itself before a file there is replaced.
// Nothing when the user cancels.
std::optional<wxString> askSavePath(wxWindow* parent, const wxString& message,
                                    const wxString& startDir, const wxString& name,
                                    const wxString& wildcard);

// A picture is saved under written, which is the name chosen with an extension added: the
// dialog asked about the chosen name only, so a file of the written name is replaced only
// when the user says so. True when the save may go on.
bool mayWriteAppendedName(wxWindow* parent, const wxString& chosen, const wxString& written);

#endif
