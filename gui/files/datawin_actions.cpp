// The file manager's actions on the data, fixed, MCMC and tree files.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <cstring>

#include "gui/files/datawin.h"
#include "logic/files/datawin_logic.h"
#include "logic/app/errorboundary.h"
#include "dataset/inputdata.h"
#include "gui/app/mainwin.h"
#include "logic/app/messagetext.h"
#include "gui/app/progressdialog.h"
#include "gui/display/wholedisplay.h"

namespace {

// True when directory and name lead to a file that exists and may be read. An empty name is
// refused first, because a path made of a directory alone names no file.
bool isReadableFile(const wxString& dir, const wxString& name) {
    if (name.empty()) return false;
    const wxFileName path(dir, name);
    return path.FileExists() && path.IsFileReadable();
}

// The status line of a run refused before it starts.
wxString refused(const char* status, const std::string& why) {
    // The reason follows the status in brackets: "Status: MCMC generation failure" with the reason
    // "x" gives "Status: MCMC generation failure (x)". why is taken as UTF-8.
    return wxString(status) + " (" + wxString::FromUTF8(why) + ")";
}

}  // namespace

void DataWindow::OnMetaCbx(wxCommandEvent&) {
    showSection(metacbx, metapanel);
}

void DataWindow::OnCopyCbx(wxCommandEvent&) {
    showSection(copycbx, copypanel);
}

void DataWindow::OnMcmcCbx(wxCommandEvent&) {
    showSection(mcmccbx, mcmcpanel);
}

void DataWindow::OnTreeCbx(wxCommandEvent&) {
    showSection(treecbx, treepanel);
}

// Unlike the section boxes above, this box changes the data set at once; the file button and the
// name box then follow it.
void DataWindow::OnFixedCbx(wxCommandEvent&) {
    const bool use = fixedcbx->GetValue();
    inputdata->setUseFixed(use);
    fixedFileButton->Enable(use);
    fixedfile->Enable(use);
}

// A ticked copyHideExtras box enables the X and Y boxes and an unticked one greys them. Greying
// keeps their ticks, which OnCopyLoad reads in either state.
void DataWindow::OnCopyShowExtras(wxCommandEvent&) {
    const bool on = copyHideExtras->GetValue();
    copyextrapanel->Enable(on);
    copycbxX->Enable(on);
    copycbxY->Enable(on);
}

void DataWindow::OnCopyFile(wxCommandEvent&) {
    chooseFile("Select copy count data file", true, inputdata->copydir, inputdata->copyfile,
               copyfile);
}

// Choosing a fixed file also switches its use on. A cancelled dialog leaves both the box and the
// data set's flag as they are.
void DataWindow::OnFixedFile(wxCommandEvent&) {
    if (!chooseFile("Select copy count data file", true, inputdata->fixeddir, inputdata->fixedfile,
                    fixedfile))
        return;
    fixedcbx->SetValue(true);
    // SetValue raises no checkbox event, so OnFixedCbx does not run and the data set has to be
    // told here.
    inputdata->setUseFixed(true);
}

// The file need not exist yet: the name may be the one a generated sample is to go to.
void DataWindow::OnMcmcFile(wxCommandEvent&) {
    chooseFile("Select mcmc data file", false, inputdata->mcmcdir, inputdata->mcmcfile, mcmcfile);
}

// As with the MCMC file, a name not yet on disk is accepted, since a tree can be written to it
// later.
void DataWindow::OnTreeFile(wxCommandEvent&) {
    chooseFile("Select tree data file", false, inputdata->treedir, inputdata->treefile, treefile);
}

// Directory and name go in by reference, so a typed path changes the data set's own values.
// Nothing is read until a read action runs. The three edit handlers below work the same way.
void DataWindow::OnDataEdit(wxCommandEvent&) {
    takeTypedName(copyfile, inputdata->copydir, inputdata->copyfile);
}

void DataWindow::OnFixedEdit(wxCommandEvent&) {
    takeTypedName(fixedfile, inputdata->fixeddir, inputdata->fixedfile);
}

void DataWindow::OnMcmcEdit(wxCommandEvent&) {
    takeTypedName(mcmcfile, inputdata->mcmcdir, inputdata->mcmcfile);
}

void DataWindow::OnTreeEdit(wxCommandEvent&) {
    takeTypedName(treefile, inputdata->treedir, inputdata->treefile);
}

// Reads the data file and reports one of three outcomes: read, stopped by the user, or failed. The
// options are stored first because readCopyFile is handed only the progress dialog and has to find
// them in the data set.
void DataWindow::OnCopyLoad(wxCommandEvent&) {
    inputdata->setCopyX(copycbxX->GetValue());
    inputdata->setCopyY(copycbxY->GetValue());
    inputdata->setCopySkip(copyskip->GetValue());
    bool read = false;
    {
        // Closed again before any message box opens.
        ProgressDialogAdapter progress(panel, ProgressDialogAdapter::Run::CopyFile);
        read = inputdata->readCopyFile(&progress);
    }
    if (read) {
        setStatus("Status: Datafile read success");
        // A positive C goes into the MCMC box, ready for OnMcmcGenerate. With zero or less the box
        // keeps its text and the warning is shown instead.
        if (inputdata->hasData() && inputdata->getDataC() > 0)
            mcmcconst->ChangeValue(datawin::cBoxText(inputdata->getDataC()));
        else
            wxMessageBox(cWarningText(), "WARNING: 'C' not found", wxOK | wxCENTRE, nullptr);
    } else if (inputdata->lastStopped()) {
        // A stopped read is told apart from a failed one, so it gets a status line but no message
        // box with a reason.
        setStatus("Status: Datafile read cancelled");
    } else {
        reportFailure("Status: Datafile read failure", "The data file could not be read.");
    }
    // A failed or stopped read enters neither branch and so switches no view. After a success the
    // full window resets the main window to the raw data, while the other window acts only if the
    // second view is using data set 2.
    if (read && isfull) {
        // The read dropped the tree and the coincidence matrix: their views go with them.
        fd->setHeatmapAsCopy();
        fd->refreshGrid();
        parent->checkXtree(false, false);
        parent->checkYtree(false, false);
        parent->enableViewAggregatedData(false);
        parent->enableViewPairwiseCoincidence(false);
        parent->checkXlabels(true, true);
        parent->checkYlabels(true, true);
        parent->enableViewRawData(true);
        parent->checkViewRawData(true);
    } else if (read && parent->getViewState().usedata2()) {
        // Data set 2 lost its tree and coincidence matrix: the Second View items that drew
        // on them follow what it holds now.
        parent->checkView2AltData(true);
    }
    redrawMainWindow();
}

// The consistency question comes before the read, so answering Cancel leaves the data set and the
// boxes untouched. Without data there is nothing to compare, and the read goes ahead and gives its
// own reason if it fails.
void DataWindow::OnMcmcRead(wxCommandEvent&) {
    // A file that cannot be opened has no head to compare: the read says why it fails.
    if (inputdata->hasData() && isReadableFile(inputdata->getMcmcDir(), inputdata->getMcmcName()) &&
        !checkDataFile()) {
        setStatus("Status: MCMC read cancelled");
        return;
    }
    if (!inputdata->readPairwiseCoincidence()) {
        reportFailure("Status: MCMC read failure", "The MCMC file could not be read.");
        return;
    }
    // The boxes take what the data set holds after the read, so a following OnMcmcGenerate starts
    // from these values and not from older text in the boxes.
    mcmcconst->ChangeValue(datawin::cBoxText(inputdata->mcmcconst));
    mcmcskip->ChangeValue(inputdata->getMcmcSkip());
    mcmcruntime->ChangeValue(inputdata->getMcmcRuntime());
    mcmcburnin->ChangeValue(inputdata->getMcmcBurnin());
    if (isfull) showCoincidenceView();
    setStatus("Status: MCMC read success");
    // When the read left a note, this replaces the success line just set and opens a warning box.
    // Without a note the plain success line stays.
    showNotice("Status: MCMC read success (the file is incomplete)");
}

// Makes a sample and reads it back at once. The four boxes go into locals and are checked as a
// set; the data set's settings change only after the check passes, so a refused run leaves them as
// they were.
void DataWindow::OnMcmcGenerate(wxCommandEvent&) {
    const long burnin = datawin::boxWhole(mcmcburnin->GetValue());
    const long runlength = datawin::boxWhole(mcmcruntime->GetValue());
    const long skip = datawin::boxWhole(mcmcskip->GetValue());
    const double c = datawin::boxReal(mcmcconst->GetValue());
    const std::string problem = datawin::mcmcSettingsProblem(burnin, runlength, skip, c);
    if (!problem.empty()) {
        setStatus(refused("Status: MCMC generation failure", problem));
        return;
    }
    inputdata->mcmcburnin = burnin;
    inputdata->mcmcrunlength = runlength;
    inputdata->mcmcskip = skip;
    inputdata->mcmcconst = c;
    // A stopped run is not reported as a failure: the status names the file that keeps the partial
    // run and the chosen file that was left alone, and no message box opens.
    if (!inputdata->runMCMC(panel)) {
        if (inputdata->lastStopped())
            setStatus(wxString::FromUTF8(
                "Status: MCMC generation stopped (the partial run is kept in " +
                inputdata->lastKept() + "; " + mcmcPathShown() + " is as it was)"));
        else
            reportFailure("Status: MCMC generation failure", "The MCMC sample could not be made.");
        return;
    }
    // The new sample is read the same way as one chosen from disk. checkDataFile is not asked
    // here, since the sample has just been made from this data set.
    if (!inputdata->readPairwiseCoincidence()) {
        reportFailure("Status: MCMC read failure", "The MCMC file could not be read.");
        return;
    }
    if (isfull) showCoincidenceView();
    setStatus("Status: MCMC generation and read success");
}

// Zero lets the caller go on without a question. Below zero the sample seems to belong to other
// data, above zero it cannot be told; in both cases the user decides. OK gives true, Cancel or
// closing the dialog gives false, and the caller must then stop.
bool DataWindow::checkDataFile() {
    const int same = datawin::mcmcDataConsistency(*inputdata);
    if (same == 0) return true;
    const wxString message =
        same < 0 ? "WARNING: The MCMC appears to have been run on a different data file.  If "
                   "this is the case, you may experience strange clustering."
                 : "WARNING: Cannot determine if the MCMC was run on this data file.";
    wxMessageDialog question(this, message, "Possible Data File Inconsistency. Continue?",
                             wxOK | wxCANCEL);
    return question.ShowModal() == wxID_OK;
}

// Data must be loaded before checkDataFile has anything to compare, hence the order of the tests.
// Each early return comes before the views are switched.
void DataWindow::OnTreeRead(wxCommandEvent&) {
    if (!inputdata->hasData()) {
        reportFailure("Status: Tree read failure", "The tree file could not be read.");
        return;
    }
    if (!checkDataFile()) {
        setStatus("Status: Tree read cancelled");
        return;
    }
    if (!inputdata->readTree()) {
        reportFailure("Status: Tree read failure", "The tree file could not be read.");
        return;
    }
    if (isfull) showTreeViews();
    setStatus("Status: Tree read success");
}

// Refusals come before any setting is stored: no data, a declined consistency question, or values
// that treeSettingsProblem objects to.
void DataWindow::OnTreeGenerate(wxCommandEvent&) {
    if (!inputdata->hasData()) {
        reportFailure("Status: Tree generation failure", "The tree could not be made.");
        return;
    }
    // Without an MCMC file there is nothing to compare: the run says what to choose.
    if (!inputdata->getMcmcName().empty() && !checkDataFile()) {
        setStatus("Status: Tree generation cancelled");
        return;
    }
    const long numits = datawin::boxWhole(treearg_numits->GetValue());
    const long maxtry = datawin::boxWhole(treearg_maxtry->GetValue());
    const std::string problem = datawin::treeSettingsProblem(maxtry, numits);
    if (!problem.empty()) {
        setStatus(refused("Status: Tree generation failure", problem));
        return;
    }
    // Stored only now that the values have passed, because generateTree is handed just the panel
    // and has to take its settings from the data set.
    inputdata->setTreeType(getTreeType());
    inputdata->treehillclimbsteps = numits;
    inputdata->treetestmax = maxtry;
    // A false result covers three cases, told apart below: the user stopped the run, no tree was
    // made, or a tree was made but its file was not written. The last must still reach
    // showTreeViews, since the data set already holds the new tree.
    const bool written = inputdata->generateTree(panel);
    if (!written && inputdata->lastStopped()) {
        setStatus("Status: Tree generation stopped (the data set and the tree file are as they "
                  "were)");
        return;
    }
    if (!written && !inputdata->lastTreeMade()) {
        reportFailure("Status: Tree generation failure", "The tree could not be made.");
        return;
    }
    if (isfull) showTreeViews();
    if (written) {
        setStatus("Status: Tree generation success");
        return;
    }
    // The tree is the data set's and is shown; only its file is missing.
    reportFailure("Status: Tree generation success (the tree file was not written)",
                  "The tree was made and is shown, but it was not written to a file.");
}

// The missing tree is caught here so that the message can say what to do first. No run of the data
// set has failed at that point, so reportError is called directly and not through reportFailure.
void DataWindow::OnTreeWrite(wxCommandEvent&) {
    if (!inputdata->hasTree()) {
        setStatus("Status: Tree write failure");
        reportError("There is no tree to write: read or generate a tree first.");
        return;
    }
    if (inputdata->writeTree())
        setStatus("Status: Tree write success");
    else
        reportFailure("Status: Tree write failure", "The tree could not be written.");
}

// Call this straight after the failed action, before another one can replace the reason held by
// the data set.
void DataWindow::reportFailure(const wxString& status, const wxString& what) {
    setStatus(status);
    // A status line alone does not say what is wrong with the file: the reason the data
    // set's reader gave is shown as well. A run the user stopped has nothing to report.
    std::string why = inputdata->lastFailure();
    // The data set may have no reason of its own when an action was refused for lack of data, as
    // in OnTreeRead; this hint fills the gap. With data loaded and an empty reason, only the
    // status line changes.
    if (why.empty() && !inputdata->hasData())
        why = "No data file has been read: read one with \"Read data file\" first.";
    if (!why.empty()) reportError(what.utf8_string() + "\n\n" + why);
}

// Meant for a read that succeeded: an empty note changes neither the status nor the screen.
void DataWindow::showNotice(const wxString& status) {
    const std::string& notice = inputdata->lastNotice();
    if (notice.empty()) return;
    setStatus(status);
    wxMessageBox(kiv::messageBoxText(notice), "WARNING: incomplete MCMC file", wxOK | wxCENTRE,
                 this);
}

// Builds the same text as the name box and cuts the fixed prefix off by its length, so the path in
// a status line matches the one in the box.
std::string DataWindow::mcmcPathShown() const {
    return datawin::filenameBoxText(inputdata->getMcmcDir(), inputdata->getMcmcName())
        .Mid(std::strlen(datawin::kFilenamePrefix))
        .utf8_string();
}

void DataWindow::redrawMainWindow() {
    parent->Refresh();
}

// Serves both a sample read from disk and one just generated. The redraw comes last, so that it
// paints the view already switched.
void DataWindow::showCoincidenceView() {
    fd->setHeatmapAsPCM();
    parent->enableViewPairwiseCoincidence(true);
    parent->checkViewPairwiseCoincidence(true);
    redrawMainWindow();
}

// The counterpart of the reset in OnCopyLoad: both trees and the aggregated view are switched on
// here, and switched off there when a new data file drops the tree.
void DataWindow::showTreeViews() {
    fd->setHeatmapAsAggCopy();
    parent->checkXtree(true, true);
    parent->checkYtree(true, true);
    parent->enableViewAggregatedData(true);
    parent->checkViewAggregatedData(true);
    fd->refreshGrid();
    redrawMainWindow();
}
