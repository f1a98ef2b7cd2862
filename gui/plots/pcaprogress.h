#ifndef KIV_GUI_PCAPROGRESS_H
#define KIV_GUI_PCAPROGRESS_H

#include <wx/string.h>

#include <chrono>
#include <memory>

#include "dataset/runprogress.h"
#include "kiv/pcasolver.h"

class wxProgressDialog;

// The progress of one PCA step. A step that ends within its first second shows nothing;
// a longer one opens a modal progress dialog titled "PCA running" with the step's message,
// the elapsed and remaining time and a Cancel button, which stops the step (update then
// answers false). The gauge moves when its percent changes or a tenth of a second has
// passed, not on every report. Parts of a step get ranges of the one gauge by part().
class PcaProgressDialog : public RunProgress {
  public:
    explicit PcaProgressDialog(const wxString& message);
    ~PcaProgressDialog() override;
    PcaProgressDialog(const PcaProgressDialog&) = delete;
    PcaProgressDialog& operator=(const PcaProgressDialog&) = delete;

    bool update(int percent) override;
    // The progress of a part of the step that runs the gauge from `from` to `to` percent.
    kiv::PcaProgress part(int from, int to);
    kiv::PcaProgress whole() { return part(0, 100); }
    bool shown() const { return dialog != nullptr; }

    // How long a step runs before its dialog opens (one second; window tests shorten it).
    static void setDelay(std::chrono::milliseconds delay);

  private:
    wxString message;
    std::chrono::steady_clock::time_point start, lastShown;
    int lastPercent = -1;
    std::unique_ptr<wxProgressDialog> dialog;
};

#endif
