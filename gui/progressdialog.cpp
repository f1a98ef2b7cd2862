/*
 * Adapts the toolkit's progress dialog to the progress interface that long runs report to,
 * choosing caption, text and buttons by the kind of run. The two InputData methods below put such
 * an adapter around sampling and tree building.
 */
#include "gui/progressdialog.h"

#include <wx/panel.h>

#include "gui/inputdata.h"

ProgressDialogAdapter::ProgressDialogAdapter(wxWindow* parent, Run run)
    : dlg(new wxProgressDialog(title(run), message(run), 100, parent, style(run))) {}

ProgressDialogAdapter::~ProgressDialogAdapter() {
    delete dlg;
}

bool ProgressDialogAdapter::update(int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    // Update answers false once the user has cancelled, and that answer goes straight back to the
    // run.
    return dlg->Update(percent);
}

wxString ProgressDialogAdapter::title(Run run) {
    switch (run) {
        case Run::Mcmc:
            return "MCMC running";
        case Run::Tree:
            return "Tree generation running";
        // Reading a file has no case of its own here or in the two functions below; any other kind
        // of run gets its texts and style.
        default:
            return "Reading data file";
    }
}

wxString ProgressDialogAdapter::message(Run run) {
    switch (run) {
        case Run::Mcmc:
            return "MCMC progress";
        case Run::Tree:
            return "Tree progress (nonlinear)";
        default:
            return "Reading the copy matrix";
    }
}

int ProgressDialogAdapter::style(Run run) {
    switch (run) {
        case Run::Mcmc:
            return wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME |
                   wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME;
        case Run::Tree:
            // Without wxPD_CAN_ABORT there is no Cancel button, so a tree run cannot be stopped
            // from its dialog.
            return wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME;
        default:
            return wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME |
                   wxPD_REMAINING_TIME;
    }
}

// The data set's runs under their dialogs. They live here, not with the rest of InputData,
// because they open windows; settings a run refuses are refused before a dialog opens.

bool InputData::runMCMC(wxPanel* parent) {
    return keepingFailure([&] {
        if (!hasData() || !mcmcSettingsUsable()) return false;
        // The adapter lives on the stack, so its dialog is destroyed when the run returns or
        // throws.
        ProgressDialogAdapter progress(parent, ProgressDialogAdapter::Run::Mcmc);
        return sampleMcmc(&progress);
    });
}

bool InputData::generateTree(wxPanel* parent) {
    return keepingFailure([&] {
        if (!hasData() || !treeSettingsUsable()) return false;
        ProgressDialogAdapter progress(parent, ProgressDialogAdapter::Run::Tree);
        return buildTree(&progress);
    });
}
