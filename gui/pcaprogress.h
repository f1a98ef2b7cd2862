#ifndef KIV_GUI_PCAPROGRESS_H
#define KIV_GUI_PCAPROGRESS_H

#include <wx/string.h>

#include <chrono>
#include <memory>

#include "kiv/pcasolver.h"

class ProgressDialogAdapter;

// The progress of one PCA step. A step that ends within its first second shows nothing;
// a longer one opens the modal progress dialog, titled "PCA running" with the step's
// message and a Cancel button, which stops the step (its progress then answers false).
// Parts of a step are given ranges of the one gauge by part().
class PcaProgressDialog {
  public:
    explicit PcaProgressDialog(const wxString& message);
    ~PcaProgressDialog();
    PcaProgressDialog(const PcaProgressDialog&) = delete;
    PcaProgressDialog& operator=(const PcaProgressDialog&) = delete;

    // False once the user has pressed Cancel.
    bool update(int percent);
    // The progress of a part of the step that runs the gauge from `from` to `to` percent.
    kiv::PcaProgress part(int from, int to);
    kiv::PcaProgress whole() { return part(0, 100); }
    bool shown() const { return dialog != nullptr; }

    // How long a step runs before its dialog opens (one second; window tests shorten it).
    static void setDelay(std::chrono::milliseconds delay);

  private:
    wxString message;
    std::chrono::steady_clock::time_point start;
    std::unique_ptr<ProgressDialogAdapter> dialog;
};

#endif
