#ifndef KIV_GUI_COMMANDLINE_H
#define KIV_GUI_COMMANDLINE_H

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/string.h>

// The program's command line: the switches -h/--help and -d/--disableoutput, the options
// -c/--coinheritance, -F/--fixed, -m/--mcmc, -t/--tree (file names preset in data set 1
// without reading them) and -f/--kivrafile (a settings file to load), and one optional
// parameter, a settings file to load, which wins over -f.
extern const wxCmdLineEntryDesc g_cmdLineDesc[];

namespace kiv {

struct CommandLineArgs {
    bool disabledisplay = false;  // -d: the display stays hidden at start-up
    bool rungui = true;           // false after the help switch: no window opens
    wxString kivrafile;
    wxString copyfile;
    wxString fixedfile;
    wxString mcmcfile;
    wxString treefile;
};

// Parses argv (argv[0] the program) with g_cmdLineDesc. The parser stops at the first error
// or at the help switch: what stood before is taken, what follows is not. The usage text,
// and the error when there is one, go to the standard error stream; -d writes
// "Initially disabling graphical output" on the standard output.
CommandLineArgs readCommandLine(int argc, char** argv);

// The settings file start-up works with: typed as given, a relative name taken from the
// working directory with its directory part kept ("." for a bare name); the working
// directory and an empty name when none was given.
wxFileName startupSettingsFile(const wxString& typed);

}  // namespace kiv

#endif
