/*
 * Starts the application and reports failures that reach its event loop. OnInit parses the command
 * line into members, installs the error reporter, then passes a fresh argument record to
 * startMainWindow, which presets the files, makes the settings object and loads the named file
 * last. The reporter goes in before the window is built, so that failures during start-up have
 * somewhere to go.
 */
#include "gui/app/kivgui.h"

#include <wx/utils.h>

#include <iostream>

#include "logic/app/assertionreport.h"
#include "gui/app/mainwin.h"
#include "logic/files/settings_io.h"

KivGui::KivGui() = default;

KivGui::~KivGui() {
    // The error boundary was given a pointer to the member boxes, so it is cleared before that
    // member is destroyed.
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
    // Returning false makes wxWidgets end the program without entering the event loop.
    if (!rungui) return false;
    setErrorReporter(&boxes);
    installAssertionReport();
    kiv::CommandLineArgs args;
    args.disabledisplay = disabledisplay;
    args.kivrafile = kivrafile;
    args.copyfile = copyfile;
    args.fixedfile = fixedfile;
    args.mcmcfile = mcmcfile;
    args.treefile = treefile;
    startMainWindow(args, &settings);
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
    auto* window = new KivMainWindow("Kivra GUI");
    if (!args.copyfile.empty()) window->setCopyFile(args.copyfile);
    if (!args.fixedfile.empty()) window->setFixedFile(args.fixedfile);
    if (!args.mcmcfile.empty()) window->setMcmcFile(args.mcmcfile);
    if (!args.treefile.empty()) window->setTreeFile(args.treefile);
    if (!args.kivrafile.empty())
        std::cout << "Will try to load file " << args.kivrafile << std::endl;
    *settings = std::make_unique<SettingsIO>(window);
    // The window gets a plain pointer; *settings keeps the ownership.
    window->setSettings(settings->get());
    window->setShowDisplay(!args.disabledisplay);
    window->Show(true);
    (*settings)->setFileName(kiv::startupSettingsFile(args.kivrafile));
    if (!args.kivrafile.empty()) {
        // The window is on the screen before the load starts; the load's progress dialog
        // keeps it drawn while the files are read.
        wxYield();
        // Update paints at once whatever the yield left waiting to be drawn.
        window->Update();
        (*settings)->loadAtStartUp(args.disabledisplay);
    }
    return window;
}
