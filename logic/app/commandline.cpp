/*
 * Turns the command line into a CommandLineArgs, and a typed settings name into a file name with a
 * directory. readCommandLine lets the toolkit's parser work through g_cmdLineDesc, then asks it by
 * short name for what it found, so a short name changed in the table must change there too.
 * startupSettingsFile depends on its argument alone.
 */
#include "logic/app/commandline.h"

#include <wx/msgout.h>

#include <iostream>

const wxCmdLineEntryDesc g_cmdLineDesc[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "displays help on the command line parameters",
     wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "d", "disableoutput", "disables the graphical output, for large data files",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "c", "coinheritance",
     "Set (without loading) the data (coinheritance) filename", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "F", "fixed", "Set (without loading) the fixed continent filename",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "m", "mcmc", "Set (without loading) the Kivra MCMC filename",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "t", "tree", "Set (without loading) the Kivra Tree filename",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "f", "kivrafile", "Load a Kivra settings file", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "Load a Kivra settings file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    wxCMD_LINE_DESC_END,
};

namespace kiv {

CommandLineArgs readCommandLine(int argc, char** argv) {
    CommandLineArgs args;
    // The application's traits send the usage to the standard error stream; without an
    // application object (the headless tests) nothing would be there to receive it.
    if (wxMessageOutput::Get() == nullptr) wxMessageOutput::Set(new wxMessageOutputStderr);
    wxCmdLineParser parser(g_cmdLineDesc, argc, argv);
    parser.Parse(true);  // stops at the first error; what stood before it counts
    // The result of Parse is not looked at: after a mistyped option rungui stays true, and only
    // the help switch clears it.
    if (parser.Found("h")) args.rungui = false;
    if (parser.Found("d")) {
        std::cout << "Initially disabling graphical output" << std::endl;
        args.disabledisplay = true;
    }
    // Found writes to the string only when the option was given, so an absent one stays empty.
    // Short names are case-sensitive, which keeps f and F apart.
    parser.Found("f", &args.kivrafile);
    parser.Found("F", &args.fixedfile);
    parser.Found("c", &args.copyfile);
    parser.Found("m", &args.mcmcfile);
    parser.Found("t", &args.treefile);
    // Comes after the -f lookup so that it overwrites it: "-f a.kiv b.kiv" ends with b.kiv.
    if (parser.GetParamCount() > 0) args.kivrafile = parser.GetParam(0);
    return args;
}

wxFileName startupSettingsFile(const wxString& typed) {
    if (typed.empty()) return wxFileName(".", "");
    wxFileName name(typed);
    // "run.kiv" gets the directory ".", while "sub/run.kiv" keeps its own.
    if (name.GetPath().empty()) name.SetPath(".");
    return name;
}

}  // namespace kiv
