#ifndef KIV_GUI_PROGRESSDIALOG_H
#define KIV_GUI_PROGRESSDIALOG_H

#include <wx/dialog.h>
#include <wx/progdlg.h>

#include "logic/app/progressgate.h"
#include "dataset/runprogress.h"

// The progress of a data set's run or long read shown in a modal progress dialog, open for
// as long as the adapter lives. Each dialog has a Cancel button: the MCMC run stops and
// keeps what it sampled apart from the earlier result file; the tree build and the copy
// matrix read stop and leave the data set as it was.
//
// A run may report after every one of its steps; the dialog is redrawn (and its buttons
// heard) only when the percent has moved by ProgressGate::kStep, when what it shows has
// stood for ProgressGate::kQuietTime, and at the end, so that showing progress costs the
// run almost nothing.
class ProgressDialogAdapter : public RunProgress {
  public:
    enum class Run { Mcmc, Tree, CopyFile };

    ProgressDialogAdapter(wxWindow* parent, Run run);
    ~ProgressDialogAdapter() override;
    ProgressDialogAdapter(const ProgressDialogAdapter&) = delete;
    ProgressDialogAdapter& operator=(const ProgressDialogAdapter&) = delete;

    // Moves the gauge (clipped to 0..100) when that is due; false once the user has pressed
    // Cancel.
    bool update(int percent) override;
    wxProgressDialog* dialog() const { return dlg; }

    static wxString title(Run run);
    static wxString message(Run run);
    static int style(Run run);

  private:
    wxProgressDialog* dlg;
    ProgressGate gate;
};

#endif
