#ifndef KIV_GUI_DATAWIN_LOGIC_H
#define KIV_GUI_DATAWIN_LOGIC_H

// The rules of the file manager window (DataWindow) that need no display: the name boxes'
// fixed prefix, what its number boxes read, which run values a run can use, how the factor
// c is shown, and the check of an MCMC file against the loaded data file.

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class InputData;

namespace datawin {

extern const char* const kFilenamePrefix;  // "Filename: "

// The text a name box shows for a file: the prefix, then the file's path (its directory
// joined with its name, or the name alone when it is in the working directory or has no
// name), so that the user sees which file a run or a write will replace.
wxString filenameBoxText(const wxString& dir, const wxString& name);

// The path of a file kept as a directory and a name; see splitNamedFile for a name that
// holds a folder of its own.
wxString filePath(const wxString& dir, const wxString& name);

// A name box after the user typed in it: the prefix can not be edited. An edit that kept
// the prefix gives the text after it; one that damaged it gives back oldval, the name in
// force before; an emptied box gives the empty name. text is what the box must show again
// and insertion where its cursor goes.
struct FilenameBoxEdit {
    wxString name;
    wxString text;
    long insertion = 0;
};
FilenameBoxEdit filenameBoxEdit(const wxString& text, long insertion, const wxString& oldval);

// A path typed into a name box split into the directory (empty for a bare name, which is
// then looked for in the working directory) and the name.
struct SplitPath {
    wxString dir;
    wxString name;
};
SplitPath splitPath(const wxString& path);

// A file kept as a directory and a name that may hold a folder of its own ("sub/x.csv",
// "../x.csv", "/data/x.csv", as a settings file may give it), as a directory and a bare
// name: the name's folder is taken relative to dir, or in its place when absolute. The
// name is empty when the text names a folder rather than a file ("sub/", "sub/..").
SplitPath splitNamedFile(const wxString& dir, const wxString& name);

// What the number boxes read, as the program has always read them: the leading decimal
// integer or real of the text ("3x" is 3, "x" is 0).
long boxWhole(const wxString& text);
double boxReal(const wxString& text);

// Why a run cannot use these values ("" when it can), for the status line; checked before
// anything is copied or run.
std::string mcmcSettingsProblem(long burnin, long runlength, long skip, double c);
std::string treeSettingsProblem(long testmax, long hillclimbsteps);

// The factor c as the 'c' box shows it: "%g" (2 is "2", 0.5 is "0.5"), or as many digits
// as it takes when "%g" would lose it, since a run reads the box back.
wxString cBoxText(double c);
// The c a new window shows: the one of the MCMC sample when one is loaded, else the data
// file's own when it has one, else the data set's.
double initialC(const InputData& data);

// The status line broken into lines no wider than width, by measure's reckoning: at blanks
// where it can, and a word wider than a whole line (a long path) after one of its "/" or,
// failing that, where the line is full. Line breaks of the text are kept. The text as it
// stands when width is not above 0 (nothing laid out yet).
std::vector<wxString> statusLines(const wxString& text, int width,
                                  const std::function<int(const wxString&)>& measure);

// Tree types: 1 "Observed", 2 "Merge Climb", 3 "Full Hill Climb".
int treeTypeOf(const wxString& text);  // 3 for any other text
wxString treeTypeText(int type);       // empty for a number outside 1 to 3

// Whether the MCMC file named in data was run on the data file data has loaded: 0 the
// same file, -1 another, 1 cannot be told (no data loaded, no MCMC file or no data file
// named in its head). Paths that name the same file count as the same.
int mcmcDataConsistency(const InputData& data);

}  // namespace datawin

#endif
