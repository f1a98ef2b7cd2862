#ifndef KIV_GUI_SETTINGS_IO_WINDOW_H
#define KIV_GUI_SETTINGS_IO_WINDOW_H

#include <optional>

#include "logic/files/settings_io_load.h"

class KivMainWindow;
class KivDisplay;
class wxCommandEvent;
class wxTextCtrl;

// The settings file's side of the main window and its display: the view options are read
// from the side panel's controls and the display, and put back into each control before its
// own handler applies them, as if the user had typed the value and pressed Enter.
class MainWindowSettings : public settingsfile::SettingsWindowSide {
  public:
    explicit MainWindowSettings(KivMainWindow* mainwin);

    long mainView() const override;
    long secondView() const override;
    bool view2Enabled() const override;
    bool useSecondData() const override;
    double popSizeScale() const override;
    std::vector<std::string> labelColours() const override;
    settingsfile::SettingsView viewOptions() const override;

    void unloadAllFiles() override;
    void enableLoadedViews(const settingsfile::DataSetLoad& load) override;
    void applyPopSizeScale(double scale) override;
    void showMainView(long code) override;
    void setLabelColours(const std::vector<std::string>& colours, std::ostream& report) override;
    void setView2Enabled(bool enabled) override;
    void setUseSecondData(bool use) override;
    void showSecondView(long code) override;
    void secondDataPrepared() override;
    void applyViewOptions(const settingsfile::SettingsView& view, std::ostream& report) override;

  private:
    using Handler = void (KivMainWindow::*)(wxCommandEvent&);
    // The box gets text, then its handler runs on it.
    void enter(wxTextCtrl* box, const std::optional<std::string>& text, Handler handler);
    void applySizes(const settingsfile::SettingsView& v, std::ostream& report);

    KivMainWindow* mainwin;
    KivDisplay* display;
};

// What start-up does with an error that escaped the load of its settings file: the message
// on the standard output, and one box "The requested file could not be opened as a kivgui
// settings file.".
void showStartUpFailure(const std::string& message);

#endif
