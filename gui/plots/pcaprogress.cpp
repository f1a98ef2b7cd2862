/*
 * Turns percent reports from a running computation into a progress dialog created inside the first
 * report that arrives after the delay, and hands its Cancel back to the computation as false.
 */
#include "gui/plots/pcaprogress.h"

#include <wx/progdlg.h>

#include <algorithm>

namespace {

std::chrono::milliseconds showAfter(1000);

}  // namespace

PcaProgressDialog::PcaProgressDialog(const wxString& message)
    : message(message), start(std::chrono::steady_clock::now()) {}

PcaProgressDialog::~PcaProgressDialog() = default;

void PcaProgressDialog::setDelay(std::chrono::milliseconds delay) {
    showAfter = delay;
}

bool PcaProgressDialog::update(int percent) {
    percent = std::clamp(percent, 0, 100);
    const auto now = std::chrono::steady_clock::now();
    if (!dialog) {
        if (now - start < showAfter) return true;
        dialog =
            std::make_unique<wxProgressDialog>("PCA running", message, 100, nullptr,
                                               wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE |
                                                   wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
    } else if (percent == lastPercent && now - lastShown < std::chrono::milliseconds(100)) {
        // A skipped repeat still reports Cancel, so the computation can stop between two redraws.
        return !dialog->WasCancelled();
    }
    lastPercent = percent;
    lastShown = now;
    return dialog->Update(percent);
}

kiv::PcaProgress PcaProgressDialog::part(int from, int to) {
    // Integer arithmetic: part(20, 60) at 50 percent reports 20 + 40 * 50 / 100 = 40. The function
    // captures this and must not outlive the object.
    return [this, from, to](int percent) { return update(from + (to - from) * percent / 100); };
}
