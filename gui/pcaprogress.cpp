/*
 * Opens a progress dialog only when a step outlasts the delay: every update compares the elapsed
 * time until the dialog exists, then passes the percentage on to it. A false answer tells the
 * computation to stop.
 */
#include "gui/pcaprogress.h"

#include "gui/progressdialog.h"

namespace {

// Shared by all steps and read at each update, so a change also reaches a step whose dialog is not
// open yet.
std::chrono::milliseconds showAfter(1000);

}  // namespace

PcaProgressDialog::PcaProgressDialog(const wxString& message)
    : message(message), start(std::chrono::steady_clock::now()) {}

// Defined here because unique_ptr needs the complete ProgressDialogAdapter to delete it, and the
// header only declares that class.
PcaProgressDialog::~PcaProgressDialog() = default;

void PcaProgressDialog::setDelay(std::chrono::milliseconds delay) {
    showAfter = delay;
}

bool PcaProgressDialog::update(int percent) {
    if (!dialog) {
        // No dialog means no Cancel button yet, so the step is told to go on.
        if (std::chrono::steady_clock::now() - start < showAfter) return true;
        // The copy file's dialog is the data set's cancellable one; it takes this step's
        // title and message.
        dialog =
            std::make_unique<ProgressDialogAdapter>(nullptr, ProgressDialogAdapter::Run::CopyFile);
        dialog->dialog()->SetTitle("PCA running");
        if (!dialog->dialog()->Update(std::clamp(percent, 0, 99), message)) return false;
    }
    return dialog->update(percent);
}

// Scales linearly in whole numbers: part(90, 100) at 55 gives 90 + 550 / 100 = 95. The returned
// function holds this object's address, so it must not be called after the object is gone.
kiv::PcaProgress PcaProgressDialog::part(int from, int to) {
    return [this, from, to](int percent) { return update(from + (to - from) * percent / 100); };
}
