// The settings object's reading and writing of the whole workspace, over the main window.
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <chrono>
#include <iostream>

#include "gui/files/datawin.h"
#include "logic/app/errorboundary.h"
#include "gui/app/mainwin.h"
#include "dataset/runprogress.h"
#include "logic/files/settings_io.h"
#include "logic/files/settings_io_file.h"
#include "gui/files/settings_io_window.h"

namespace {

// The status of the settings object for as long as a read or write runs.
class StatusScope {
  public:
    StatusScope(int& status, int during) : status(status) { status = during; }
    ~StatusScope() { status = SETTINGS_CLOSED; }
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;

  private:
    int& status;
};

void cannotOpen(const std::string& why) {
    if (!why.empty()) std::cerr << why << std::endl;
    std::cerr << "Error opening file!" << std::endl << std::endl;
}

// The progress dialog of a settings read: it pulses as the steps go by and the data files
// are read, at most ten times a second (each pulse redraws the dialog, which costs more than
// a step of a small read). Its Cancel does not stop the read.
class SettingsReadProgress : public RunProgress {
  public:
    explicit SettingsReadProgress(wxWindow* parent)
        : dialog("Reading files", "Progress", 100, parent,
                 wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE) {
        dialog.Update(0, "");
        pulse();
    }
    bool update(int) override {
        if (std::chrono::steady_clock::now() - pulsed >= std::chrono::milliseconds(100)) pulse();
        return true;
    }
    void finish() { dialog.Update(100, ""); }

  private:
    void pulse() {
        dialog.Pulse("");
        pulsed = std::chrono::steady_clock::now();
    }
    wxProgressDialog dialog;
    std::chrono::steady_clock::time_point pulsed;
};

}  // namespace

void showStartUpFailure(const std::string& message) {
    std::cout << message << std::endl;
    wxMessageBox("The requested file could not be opened as a kivgui settings file.",
                 "Error opening file", wxOK | wxCENTRE, nullptr);
}

bool SettingsIO::writeWorkspace(std::string* why) {
    const auto failed = [&](const std::string& reason) {
        cannotOpen(reason);
        if (why) *why = reason;
        return false;
    };
    if (status != SETTINGS_CLOSED)
        return failed("The settings file " + getFileNameString() + " is in use");
    if (getFileNameOnlyString().empty())
        return failed("No settings file is named: choose one with \"Change file\"");
    StatusScope writing(status, SETTINGS_WRITING);
    try {
        const MainWindowSettings side(mainwin);
        settingsfile::writeSettingsFile(
            settingsfile::settingsRecordOf(side, *inputdata, *inputdata2), getFileNameString());
    } catch (const std::string& e) {
        return failed(e);
    }
    return true;
}

std::optional<settingsfile::SettingsRecord> SettingsIO::readWorkspace() {
    if (status != SETTINGS_CLOSED) return std::nullopt;
    const std::string path = getFileNameOnlyString().empty() ? std::string() : getFileNameString();
    StatusScope reading(status, SETTINGS_READING);
    settingsfile::SettingsRead read = settingsfile::readSettingsFile(path, std::cout, std::cerr);
    if (read.outcome != settingsfile::ReadOutcome::Read) return std::nullopt;
    return std::move(read.record);
}

settingsfile::SettingsLoad SettingsIO::restoreWorkspace(const settingsfile::SettingsRecord& record,
                                                        DataWindow* window,
                                                        const settingsfile::LoadStep& step,
                                                        RunProgress* copyProgress) {
    StatusScope reading(status, SETTINGS_READING);
    readtree = false;
    MainWindowSettings side(mainwin);
    const auto each = [&](settingsfile::LoadStage stage, const settingsfile::SettingsLoad& soFar) {
        // Only data set 1's tree asks for its population order to be applied again.
        readtree = soFar.first.treeRead;
        if (stage == settingsfile::LoadStage::ViewOptions && window) window->showDataSetValues();
        if (step) step(stage, soFar);
    };
    return settingsfile::loadSettingsRecord(record, side, *inputdata, *inputdata2, std::cout, each,
                                            copyProgress);
}

settingsfile::SettingsLoad SettingsIO::restoreUnderProgress(
    const settingsfile::SettingsRecord& record, wxWindow* parent, DataWindow* window,
    const settingsfile::LoadStep& step) {
    SettingsReadProgress progress(parent);
    const settingsfile::SettingsLoad load = restoreWorkspace(
        record, window,
        [&](settingsfile::LoadStage stage, const settingsfile::SettingsLoad& soFar) {
            progress.update(0);
            if (step) step(stage, soFar);
        },
        &progress);
    progress.finish();
    return load;
}

void SettingsIO::reportUnloaded(const settingsfile::SettingsLoad& load) const {
    const std::string text = settingsfile::failureReport(load, getFileNameString());
    if (!text.empty()) reportError(text);
}

void SettingsIO::loadAtStartUp(bool keepHidden) {
    const std::optional<settingsfile::SettingsRecord> record = readWorkspace();
    if (!record) return;
    runCatching(
        [&] {
            // The display is hidden while the files are read, so that it is drawn once, with
            // everything loaded, rather than at every step the dialog lets it repaint.
            mainwin->setShowDisplay(false);
            const settingsfile::SettingsLoad load = restoreUnderProgress(*record, mainwin, nullptr);
            if (!keepHidden) mainwin->setShowDisplay(true);
            reportUnloaded(load);
        },
        showStartUpFailure);
}
