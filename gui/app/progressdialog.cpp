/*
 * Shows the progress of long runs in a modal dialog and carries the user's Cancel back to them. A
 * run gets the adapter as its progress object and calls update with a percent; a false answer
 * tells it that the user has cancelled. Title, message and buttons come from one table entry for
 * each kind of run. The two InputData methods check the data and settings, open the dialog and
 * start the work, in that order.
 */
#include "gui/app/progressdialog.h"

#include <wx/panel.h>

#include "dataset/inputdata.h"

ProgressDialogAdapter::ProgressDialogAdapter(wxWindow* parent, Run run)
    : dlg(new wxProgressDialog(title(run), message(run), 100, parent, style(run))) {}

ProgressDialogAdapter::~ProgressDialogAdapter() {
    // The dialog is modal to the application, so the other windows take input again only once it
    // is gone.
    delete dlg;
}

bool ProgressDialogAdapter::update(int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    // Asked before the gate, so a Cancel already noted is reported even when no redraw is due.
    if (dlg->WasCancelled()) return false;
    if (!gate.due(percent)) return true;
    return dlg->Update(percent);
}

namespace {

struct Look {
    const char* title;
    const char* message;
    int style;
};

const Look& lookOf(ProgressDialogAdapter::Run run) {
    // The entries are static because a reference to one is returned.
    static const Look mcmc{"MCMC running", "MCMC progress",
                           wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME |
                               wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME};
    static const Look tree{"Tree generation running", "Tree progress (nonlinear)",
                           wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME};
    static const Look copy{
        "Reading data file", "Reading the copy matrix",
        wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME};
    switch (run) {
        case ProgressDialogAdapter::Run::Mcmc:
            return mcmc;
        case ProgressDialogAdapter::Run::Tree:
            return tree;
        default:
            return copy;
    }
}

}  // namespace

wxString ProgressDialogAdapter::title(Run run) {
    return lookOf(run).title;
}

wxString ProgressDialogAdapter::message(Run run) {
    return lookOf(run).message;
}

int ProgressDialogAdapter::style(Run run) {
    return lookOf(run).style;
}

// The data set's runs under their dialogs. They live here, not with the rest of InputData,
// because they open windows; settings a run refuses are refused before a dialog opens.

bool InputData::runMCMC(wxPanel* parent) {
    return keepingFailure([&] {
        if (!hasData() || !mcmcSettingsUsable()) return false;
        // A local of the lambda: the dialog closes when the sampling ends, also when it ends by an
        // exception.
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
