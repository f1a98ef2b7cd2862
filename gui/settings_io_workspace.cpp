// The settings object's reading and writing of the whole workspace, over the main window.
#include <wx/msgdlg.h>

#include <iostream>

#include "gui/datawin.h"
#include "gui/errorboundary.h"
#include "gui/mainwin.h"
#include "gui/settings_io.h"
#include "gui/settings_io_file.h"
#include "gui/settings_io_window.h"

namespace {

// The status of the settings object for as long as a read or write runs.
class StatusScope {
  public:
    // In the body, status is the parameter, which refers to the same int as the member, so the
    // owner's status changes at once.
    StatusScope(int& status, int during) : status(status) { status = during; }
    // Runs on an early return or an exception as well. It sets SETTINGS_CLOSED and not the status
    // found before, so scopes must not be nested: the inner one would report closed while the
    // outer work still runs.
    ~StatusScope() { status = SETTINGS_CLOSED; }
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;

  private:
    int& status;
};

// An empty reason prints just the general line.
void cannotOpen(const std::string& why) {
    if (!why.empty()) std::cerr << why << std::endl;
    std::cerr << "Error opening file!" << std::endl << std::endl;
}

}  // namespace

void showStartUpFailure(const std::string& message) {
    std::cout << message << std::endl;
    wxMessageBox("The requested file could not be opened as a kivgui settings file.",
                 "Error opening file", wxOK | wxCENTRE, nullptr);
}

// Both refusals come before the StatusScope is made, because its destructor would otherwise close
// a status that belongs to a running operation. A std::string thrown while writing becomes a false
// result; other exceptions pass to the caller after the status is reset.
bool SettingsIO::writeWorkspace() {
    if (status != SETTINGS_CLOSED) {
        cannotOpen("The settings file is in use");
        return false;
    }
    if (getFileNameOnlyString().empty()) {
        cannotOpen("No settings file is named");
        return false;
    }
    StatusScope writing(status, SETTINGS_WRITING);
    try {
        const MainWindowSettings side(mainwin);
        settingsfile::writeSettingsFile(
            settingsfile::settingsRecordOf(side, *inputdata, *inputdata2), getFileNameString());
    } catch (const std::string& e) {
        cannotOpen(e);
        return false;
    }
    return true;
}

std::optional<settingsfile::SettingsRecord> SettingsIO::readWorkspace() {
    if (status != SETTINGS_CLOSED) return std::nullopt;
    // Without a file name an empty path is handed on, and readSettingsFile settles the outcome.
    const std::string path = getFileNameOnlyString().empty() ? std::string() : getFileNameString();
    StatusScope reading(status, SETTINGS_READING);
    settingsfile::SettingsRead read = settingsfile::readSettingsFile(path, std::cout, std::cerr);
    if (read.outcome != settingsfile::ReadOutcome::Read) return std::nullopt;
    return std::move(read.record);
}

// Does not test the status itself, so it must be called when no read or write is under way.
// loadAtStartUp meets this because readWorkspace has closed its own scope by then.
settingsfile::SettingsLoad SettingsIO::restoreWorkspace(const settingsfile::SettingsRecord& record,
                                                        DataWindow* window,
                                                        const settingsfile::LoadStep& step,
                                                        RunProgress* copyProgress) {
    StatusScope reading(status, SETTINGS_READING);
    // Cleared first so that the result of an earlier restore does not linger until the first stage
    // is reported.
    readtree = false;
    MainWindowSettings side(mainwin);
    // Called at each stage. The tree flag and the data window are brought up to date before step
    // runs, so the caller's step sees the new state.
    const auto each = [&](settingsfile::LoadStage stage, const settingsfile::SettingsLoad& soFar) {
        // Only data set 1's tree asks for its population order to be applied again.
        readtree = soFar.first.treeRead;
        if (stage == settingsfile::LoadStage::ViewOptions && window) window->showDataSetValues();
        if (step) step(stage, soFar);
    };
    return settingsfile::loadSettingsRecord(record, side, *inputdata, *inputdata2, std::cout, each,
                                            copyProgress);
}

// A file that cannot be read ends the call quietly here, with no message box. Only the restore
// runs inside runCatching, which hands its errors to showStartUpFailure.
void SettingsIO::loadAtStartUp(bool keepHidden) {
    const std::optional<settingsfile::SettingsRecord> record = readWorkspace();
    if (!record) return;
    const bool restored = runCatching(
        [&] {
            // The display is shown only after the whole restore has succeeded; an exception skips
            // that call.
            if (keepHidden) mainwin->setShowDisplay(false);
            restoreWorkspace(*record, nullptr);
            if (!keepHidden) mainwin->setShowDisplay(true);
        },
        showStartUpFailure);
    (void)restored;
}
