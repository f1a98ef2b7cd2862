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
    return dlg->Update(percent);
}

wxString ProgressDialogAdapter::title(Run run) {
    return run == Run::Mcmc ? "MCMC running" : "Tree generation running";
}

wxString ProgressDialogAdapter::message(Run run) {
    return run == Run::Mcmc ? "MCMC progress" : "Tree progress (nonlinear)";
}

int ProgressDialogAdapter::style(Run run) {
    if (run == Run::Mcmc)
        return wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME |
               wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME;
    return wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME;
}

// The data set's runs under their dialogs. They live here, not with the rest of InputData,
// because they open windows; settings a run refuses are refused before a dialog opens.

bool InputData::runMCMC(wxPanel* parent) {
    if (!hasData() || !mcmcSettingsUsable()) return false;
    ProgressDialogAdapter progress(parent, ProgressDialogAdapter::Run::Mcmc);
    return runMCMC(&progress);
}

bool InputData::generateTree(wxPanel* parent) {
    if (!hasData() || !treeSettingsUsable()) return false;
    ProgressDialogAdapter progress(parent, ProgressDialogAdapter::Run::Tree);
    return generateTree(&progress);
}
