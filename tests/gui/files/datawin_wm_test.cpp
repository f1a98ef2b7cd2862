// The file manager under a window manager (openbox), which gives it its decorations, its
// placement and the minimum size it asks for, as on a desktop.
#include <gtest/gtest.h>

#include <string>

#include "gui/files/datawin.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/screenshot.h"

namespace kiv::test {
namespace {

using FileManagerWmTest = MainWindowTest;

TEST_F(FileManagerWmTest, ALongStatusIsReadWholeInTheManagedWindow) {
    DataWindow* w = openFileManager();
    w->Raise();
    pumpFor(300);  // mapped, placed and decorated by the window manager
    const int width = w->GetSize().GetWidth();
    w->mcmcskip->ChangeValue("0");
    press(w->mcmcGenerateButton);
    expectStatusReadable(w);
    const wxString text =
        "Status: MCMC generation failure: the MCMC file /home/user/projects/population-study/"
        "runs/2026-12-30/simulated_three_populations_300_individuals_c1/"
        "mcmc_run_burnin20000_length20000_skip100_seed4294967295.xml could not be written: "
        "No space left on device. The earlier file is as it was.";
    w->setStatus(text);
    pumpFor(300);
    expectStatusReadable(w);
    EXPECT_EQ(w->GetSize().GetWidth(), width);
    EXPECT_EQ(w->statusText(), text);
    saveScreenshot(w, "filemanager_long_status");
}

}  // namespace
}  // namespace kiv::test
