#ifndef KIV_GUI_PLOTEXPORT_H
#define KIV_GUI_PLOTEXPORT_H

#include <wx/string.h>

#include <functional>
#include <iosfwd>
#include <string>

class wxVirtualPanel;
class wxWindow;

// The exports of the two plot windows: the picture of the drawing panel as an image file,
// and a table as a CSV file. Every file is written beside its target and renamed into place
// only when complete; a file that cannot be written is a thrown std::string, which the
// windows' handlers report.

// "Export Image": asks for a file name (starting in startDir, "output.png", PNG, BMP, JPEG
// or any file) and saves the panel's picture there; Cancel does nothing. A file that exists
// is replaced only after the dialog's question, or, under a name with ".jpg" added, after
// the window's own.
void exportPlotImageCommand(wxWindow* parent, const wxString& startDir, wxVirtualPanel* panel);

// Prints "path:extension" on the standard output, draws the whole panel (also the parts a
// scrolled window does not show) with its show() into a bitmap of the panel's size, and
// saves it by the extension: png, bmp, jpg or jpeg (in any case) under the path itself,
// anything else as JPEG with ".jpg" appended. Returns the path written.
std::string exportPlotImage(wxVirtualPanel* panel, const std::string& path);

// "Export CSV Data": asks for a file name (starting in startDir, "output.csv") and writes
// the text that table() gives there, a file that exists only after the dialog's question;
// Cancel does nothing.
void exportPlotCsvCommand(wxWindow* parent, const wxString& startDir,
                          const std::function<std::string()>& table);

// "Export CSV Data" for a table written piece by piece: asks for a file name as above, then
// writeTable writes into a temporary file beside it, which replaces the file only when
// writeTable returns true; false (the user stopped it) leaves every file as it was.
void exportPlotCsvStreamCommand(wxWindow* parent, const wxString& startDir,
                                const std::function<bool(std::ostream&)>& writeTable);

// Writes text to path, replacing the file only when all of it was written.
void writePlotFile(const std::string& path, const std::string& text);

#endif
