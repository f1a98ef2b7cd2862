// The file manager's settings-file section: choose, write and read the settings file.
#include <wx/progdlg.h>
#include <wx/textctrl.h>

#include <iostream>
#include <memory>

#include "gui/datawin.h"
#include "gui/datawin_logic.h"
#include "gui/errorboundary.h"
#include "gui/mainwin.h"
#include "gui/runprogress.h"
#include "gui/settings_io.h"

namespace {

// Keeps the pulsing dialog of a settings load alive while a data file is read. Its Cancel
// does not stop the load.
class PulseWhileReading : public RunProgress {
  public:
    // The dialog is borrowed, so it must outlive this object.
    explicit PulseWhileReading(wxProgressDialog* dialog) : dialog(dialog) {}
    // The progress value is ignored because the bar only pulses, and the constant true tells the
    // reader to carry on.
    bool update(int) override {
        dialog->Pulse("");
        return true;
    }

  private:
    wxProgressDialog* dialog;
};

}  // namespace

void DataWindow::OnMetaFile(wxCommandEvent&) {
    const std::optional<wxString> path = choosePath("Select metadata file", settings->getFileDir(),
                                                    settings->getFileNameOnlyString(), false);
    if (!path) return;
    const datawin::SplitPath p = datawin::splitPath(*path);
    settings->setFileName(p.dir, p.name);
    // showName raises no text event, so OnMetaEdit does not run on a name that was just stored.
    showName(metafile, p.dir, p.name);
}

void DataWindow::OnMetaEdit(wxCommandEvent&) {
    // The current name without its ten-character prefix, which the validator gives back when an
    // edit damages the prefix.
    const wxString shown =
        datawin::filenameBoxText(settings->getFileDir(), settings->getFileNameOnlyString()).Mid(10);
    settings->setFileName(wxFileName(FilenameStringValidator(metafile, shown)));
}

void DataWindow::OnMetaWrite(wxCommandEvent&) {
    setStatus(settings->writeWorkspace() ? "Status: Metafile write success"
                                         : "Status: Metafile write failure");
}

// The settings file is first read whole into a record. If that fails, nothing has been changed
// yet; only a complete record goes on to be restored into the data sets and this window.
void DataWindow::OnMetaLoad(wxCommandEvent&) {
    const std::optional<settingsfile::SettingsRecord> record = settings->readWorkspace();
    if (!record) {
        setStatus("Status: Metafile read failure");
        Refresh();
        return;
    }
    // Declared outside both lambdas so that the failure handler can close the dialog too.
    std::unique_ptr<wxProgressDialog> progress;
    runCatching(
        [&] {
            // The display stays off while the data sets under it are being replaced, and comes
            // back only after the dialog has closed.
            parent->setShowDisplay(false);
            progress = std::make_unique<wxProgressDialog>(
                "Reading files", "Progress", 100, this,
                wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
            progress->Update(0, "");
            progress->Pulse("");
            std::cout << "READING VALUES" << std::endl;
            // Holds a plain pointer to the dialog, so progress must not be reset before
            // restoreWorkspace returns.
            PulseWhileReading pulse(progress.get());
            settings->restoreWorkspace(
                *record, this,
                [&](settingsfile::LoadStage stage, const settingsfile::SettingsLoad& soFar) {
                    progress->Pulse("");
                    // Every stage pulses the dialog, but the console lines are printed only at the
                    // second data set, when soFar.first can tell whether the first one's tree was
                    // read.
                    if (stage != settingsfile::LoadStage::SecondDataSet) return;
                    if (soFar.first.treeRead) std::cout << "READING TREE" << std::endl;
                    std::cout << "READING SETTINGS" << std::endl;
                },
                &pulse);
            progress->Update(100, "");
            setStatus("Status: Metafile read success");
            progress.reset();
            parent->setShowDisplay(true);
        },
        [&](const std::string& message) {
            progress.reset();
            std::cerr << message << std::endl;
            setStatus("Status: Metafile read failure (caught)");
        });
    Refresh();
}
