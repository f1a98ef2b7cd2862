// The file manager's settings-file section: choose, write and read the settings file.
#include <wx/textctrl.h>

#include <iostream>

#include "gui/files/datawin.h"
#include "logic/files/datawin_logic.h"
#include "logic/app/errorboundary.h"
#include "gui/app/mainwin.h"
#include "logic/files/settings_io.h"

// Only chooses the file: reading and writing wait for OnMetaLoad and OnMetaWrite. It need not
// exist, since it may be about to be written.
void DataWindow::OnMetaFile(wxCommandEvent&) {
    const std::optional<wxString> path = choosePath("Select metadata file", settings->getFileDir(),
                                                    settings->getFileNameOnlyString(), false);
    if (!path) return;
    const datawin::SplitPath p = datawin::splitPath(*path);
    settings->setFileName(p.dir, p.name);
    showName(metafile, p.dir, p.name);
}

// The validator is given the path now held by the settings object as the old value, next to the
// edited box; its answer becomes the new file name.
void DataWindow::OnMetaEdit(wxCommandEvent&) {
    const wxString shown =
        datawin::filenameBoxText(settings->getFileDir(), settings->getFileNameOnlyString()).Mid(10);
    settings->setFileName(wxFileName(FilenameStringValidator(metafile, shown)));
}

void DataWindow::OnMetaWrite(wxCommandEvent&) {
    std::string why;
    if (settings->writeWorkspace(&why)) {
        setStatus("Status: Metafile write success");
        return;
    }
    setStatus("Status: Metafile write failure");
    reportError(why + "\n\nThe settings file is as it was.");
}

void DataWindow::OnMetaLoad(wxCommandEvent&) {
    const std::optional<settingsfile::SettingsRecord> record = settings->readWorkspace();
    // Reading the file and restoring from it are separate steps, so an unreadable file ends here,
    // before the display is hidden or a workspace value is replaced.
    if (!record) {
        setStatus("Status: Metafile read failure");
        Refresh();
        return;
    }
    // Remembered for a load that keeps the old workspace: the display then goes back to hidden or
    // shown, as it was. A load that replaced the workspace shows the display in either case.
    const bool wasShown = parent->getShowDisplay();
    runCatching(
        [&] {
            parent->setShowDisplay(false);
            std::cout << "READING VALUES" << std::endl;
            const settingsfile::SettingsLoad load = settings->restoreUnderProgress(
                *record, this, this,
                [&](settingsfile::LoadStage stage, const settingsfile::SettingsLoad& soFar) {
                    // Progress is printed at this one stage only. The first data set's result is
                    // known by then, so the tree line appears only if its tree was read.
                    if (stage != settingsfile::LoadStage::SecondDataSet) return;
                    if (soFar.first.treeRead) std::cout << "READING TREE" << std::endl;
                    std::cout << "READING SETTINGS" << std::endl;
                });
            if (load.workspaceKept) {
                setStatus("Status: Metafile read failure");
                parent->setShowDisplay(wasShown);
            } else {
                setStatus(load.failures.empty()
                              ? "Status: Metafile read success"
                              : "Status: Metafile read; some files could not be loaded");
                parent->setShowDisplay(true);
            }
            settings->reportUnloaded(load);
        },
        [&](const std::string& message) {
            std::cerr << message << std::endl;
            setStatus("Status: Metafile read failure (caught)");
        });
    Refresh();
}
