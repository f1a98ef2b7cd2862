#ifndef KIV_GUI_KIVGUI_H
#define KIV_GUI_KIVGUI_H

#include <wx/app.h>
#include <wx/string.h>

#include <memory>

#include "logic/app/commandline.h"
#include "gui/app/errorbox.h"

class KivMainWindow;
class SettingsIO;

// The application: reads the command line, opens the main window with the file names given
// there preset in data set 1 (nothing is read), and creates the one settings object.
class KivGui : public wxApp {
  public:
    KivGui();
    ~KivGui() override;

    bool OnInit() override;
    // The last resort for a failure that escaped an event handler: it is reported like any
    // other and the program goes on.
    bool OnExceptionInMainLoop() override;
    void processArgs();

    bool disabledisplay = false;
    bool rungui = true;
    wxString kivrafile;
    wxString copyfile;
    wxString fixedfile;
    wxString mcmcfile;
    wxString treefile;

  private:
    std::unique_ptr<SettingsIO> settings;
    MessageBoxReporter boxes;
};

wxDECLARE_APP(KivGui);

// What the application does with a failure that left an event handler: reports it through
// the error boundary; true, so that the event loop goes on. Call it only inside a catch
// block.
bool reportFailureLeavingTheLoop();

// Start-up after the command line: the main window "Kivra GUI" with data set 1's file names
// preset, the settings object (made into *settings, which must outlive the window), the
// display shown or kept hidden (-d), the window shown and the settings file named and,
// once the window is on the screen, loaded. Returns the window.
KivMainWindow* startMainWindow(const kiv::CommandLineArgs& args,
                               std::unique_ptr<SettingsIO>* settings);

#endif
