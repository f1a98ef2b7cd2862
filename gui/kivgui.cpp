/*
 * Runs the program's start-up and its last error handling. OnInit resets the options, has
 * processArgs copy the command line into members, and passes them on to startMainWindow, which
 * builds the window and the settings object. The application keeps the settings object, and the
 * window holds a plain pointer to it. Failures that leave the event loop go to the reporter that
 * OnInit installs.
 */
#include "gui/kivgui.h"

#include <cstdlib>
#include <iostream>

#include "gui/inputdata.h"
#include "gui/mainwin.h"
#include "gui/settings_io.h"

namespace {

// For tests of the whole program: KIVGUI_EXIT_AFTER_START=1 makes it print what start-up set
// and close its window once the event loop runs.
void exitAfterStartWhenAsked(KivMainWindow* window) {
    const char* asked = std::getenv("KIVGUI_EXIT_AFTER_START");
    if (asked == nullptr || std::string(asked) != "1") return;
    window->CallAfter([window] {
        runGuarded([window] {
            const InputData* d = window->getInputData();
            std::cout << "started: copy=" << d->getCopyDir() << "|" << d->getCopyName()
                      << " fixed=" << d->getFixedDir() << "|" << d->getFixedName()
                      << " usefixed=" << d->getUseFixed() << " mcmc=" << d->getMcmcDir() << "|"
                      << d->getMcmcName() << " tree=" << d->getTreeDir() << "|" << d->getTreeName()
                      << " display=" << window->getShowDisplay()
                      << " settings=" << window->getSettings()->getFileNameString() << std::endl;
            window->Close(true);
        });
    });
}

}  // namespace

KivGui::KivGui() = default;

KivGui::~KivGui() {
    // The reporter is the member boxes, which dies with this object, so the global pointer to it
    // is cleared first.
    setErrorReporter(nullptr);
}

void KivGui::processArgs() {
    const kiv::CommandLineArgs args = kiv::readCommandLine(argc, static_cast<char**>(argv));
    disabledisplay = args.disabledisplay;
    rungui = args.rungui;
    kivrafile = args.kivrafile;
    copyfile = args.copyfile;
    fixedfile = args.fixedfile;
    mcmcfile = args.mcmcfile;
    treefile = args.treefile;
}

bool KivGui::OnInit() {
    disabledisplay = false;
    rungui = true;
    kivrafile.clear();
    copyfile.clear();
    mcmcfile.clear();
    treefile.clear();
    processArgs();
    // Returning false makes wxWidgets end the program without entering the event loop; no window
    // exists yet.
    if (!rungui) return false;
    // Installed before the window is built, so that failures reported during start-up already have
    // a message box to go to.
    setErrorReporter(&boxes);
    kiv::CommandLineArgs args;
    args.disabledisplay = disabledisplay;
    args.kivrafile = kivrafile;
    args.copyfile = copyfile;
    args.fixedfile = fixedfile;
    args.mcmcfile = mcmcfile;
    args.treefile = treefile;
    KivMainWindow* window = startMainWindow(args, &settings);
    exitAfterStartWhenAsked(window);
    return true;
}

bool KivGui::OnExceptionInMainLoop() {
    return reportFailureLeavingTheLoop();
}

bool reportFailureLeavingTheLoop() {
    reportError(currentExceptionMessage());
    return true;
}

KivMainWindow* startMainWindow(const kiv::CommandLineArgs& args,
                               std::unique_ptr<SettingsIO>* settings) {
    // There is no matching delete: wxWidgets destroys a top-level window itself after it is
    // closed.
    auto* window = new KivMainWindow("Kivra GUI");
    if (!args.copyfile.empty()) window->setCopyFile(args.copyfile);
    if (!args.fixedfile.empty()) window->setFixedFile(args.fixedfile);
    if (!args.mcmcfile.empty()) window->setMcmcFile(args.mcmcfile);
    if (!args.treefile.empty()) window->setTreeFile(args.treefile);
    if (!args.kivrafile.empty())
        std::cout << "Will try to load file " << args.kivrafile << std::endl;
    *settings = std::make_unique<SettingsIO>(window);
    window->setSettings(settings->get());
    window->setShowDisplay(!args.disabledisplay);
    window->Show(true);
    (*settings)->setFileName(kiv::startupSettingsFile(args.kivrafile));
    // Loading comes last, when the window has its settings object and is shown and the file name
    // is set. Without a file on the command line only the name is set.
    if (!args.kivrafile.empty()) (*settings)->loadAtStartUp(args.disabledisplay);
    return window;
}
