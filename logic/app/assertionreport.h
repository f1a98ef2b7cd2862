#ifndef KIV_GUI_ASSERTIONREPORT_H
#define KIV_GUI_ASSERTIONREPORT_H

#include <wx/debug.h>
#include <wx/string.h>

#include <string>

// The toolkit's own checks (a failed wxASSERT in the library) reported through the error
// boundary instead of the toolkit's dialog, whose "Stop" ends the program: the first one
// from each place in the boundary's message box, later ones from the same place (a check
// that fails on every repaint) and any from another thread on the standard error stream
// only. The program goes on in every case. Returns the handler it replaces.
wxAssertHandler_t installAssertionReport();

// The report of one failed check, for a user: what the toolkit says, then where.
std::string assertionMessage(const wxString& file, int line, const wxString& func,
                             const wxString& cond, const wxString& msg);

#endif
