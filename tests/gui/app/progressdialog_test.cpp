#include "gui/app/progressdialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"
#include "tools/simdata.h"

namespace kiv {
namespace {

using test::loadSimulatedRun;
using test::readWhole;
using test::TempDir;
using ::testing::HasSubstr;

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Passes every update on to the dialog and lets a test act at a chosen update, the way a
// user acts while the run is going.
class Steered : public RunProgress {
  public:
    Steered(RunProgress* inner, long at, std::function<void()> act)
        : inner(inner), at(at), act(std::move(act)) {}
    bool update(int percent) override {
        if (calls++ == at) act();
        return inner->update(percent);
    }
    long calls = 0;

  private:
    RunProgress* inner;
    long at;
    std::function<void()> act;
};

// Passes every update on to a dialog and notes, after each, the value reported and the
// value the dialog shows.
class Watched : public RunProgress {
  public:
    explicit Watched(ProgressDialogAdapter* inner) : inner(inner) {}
    bool update(int percent) override {
        const bool going = inner->update(percent);
        reported.push_back(percent);
        shown.push_back(inner->dialog()->GetValue());
        return going;
    }
    std::vector<int> reported, shown;

  private:
    ProgressDialogAdapter* inner;
};

std::vector<int> distinct(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

void clickCancel(wxProgressDialog* dlg) {
    wxWindow* cancel = dlg->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    wxUIActionSimulator sim;
    sim.MouseMove(cancel->GetScreenRect().GetPosition() + wxPoint(5, 5));
    sim.MouseClick();
}

// A shown frame holding a panel, the parent of the dialogs, and a small simulated data set.
class ProgressDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "data", wxPoint(50, 50), wxSize(300, 200));
        panel = new wxPanel(frame);
        frame->Show();
        ASSERT_TRUE(loadSimulatedRun(data, dir, 10, 1));
        data.mcmcburnin = 20;
        data.mcmcrunlength = 100;
        data.mcmcskip = 10;
        data.treetype = 1;
        data.treetestmax = 50;
    }
    void TearDown() override {
        frame->Destroy();
        test::pumpFor(20);
    }
    static void pressCancel(wxProgressDialog* dlg) {
        wxWindow* cancel = dlg->FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(click);
    }
    static int openDialogs() {
        int n = 0;
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<wxProgressDialog*>(w) != nullptr && w->IsShown()) ++n;
        return n;
    }
    TempDir dir;
    InputData data;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

TEST_F(ProgressDialogTest, EveryRunsDialogCanBeCancelled) {
    {
        ProgressDialogAdapter mcmc(panel, ProgressDialogAdapter::Run::Mcmc);
        EXPECT_EQ(mcmc.dialog()->GetTitle(), "MCMC running");
        EXPECT_EQ(mcmc.dialog()->GetMessage(), "MCMC progress");
        EXPECT_EQ(mcmc.dialog()->GetRange(), 100);
        EXPECT_NE(mcmc.dialog()->FindWindow(wxID_CANCEL), nullptr);
        EXPECT_TRUE(mcmc.update(40));
        EXPECT_EQ(mcmc.dialog()->GetValue(), 40);
    }
    {
        ProgressDialogAdapter tree(panel, ProgressDialogAdapter::Run::Tree);
        EXPECT_EQ(tree.dialog()->GetTitle(), "Tree generation running");
        EXPECT_EQ(tree.dialog()->GetMessage(), "Tree progress (nonlinear)");
        EXPECT_NE(tree.dialog()->FindWindow(wxID_CANCEL), nullptr);
        EXPECT_TRUE(tree.update(50));
    }
    ProgressDialogAdapter copy(panel, ProgressDialogAdapter::Run::CopyFile);
    EXPECT_EQ(copy.dialog()->GetTitle(), "Reading data file");
    EXPECT_EQ(copy.dialog()->GetMessage(), "Reading the copy matrix");
    EXPECT_NE(copy.dialog()->FindWindow(wxID_CANCEL), nullptr);
    EXPECT_TRUE(copy.update(30));
}

// Cancel pressed while a copy matrix is read: the read stops and the data set keeps the
// matrix it had.
TEST_F(ProgressDialogTest, CancelStopsACopyFileReadAndKeepsTheMatrix) {
    const kiv::Data* matrix = data.d.get();
    ProgressDialogAdapter dialog(panel, ProgressDialogAdapter::Run::CopyFile);
    Steered steered(&dialog, 2, [&] { pressCancel(dialog.dialog()); });
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.readCopyFile(&steered));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(steered.calls, 3);
    EXPECT_TRUE(data.lastStopped());
    EXPECT_EQ(data.d.get(), matrix);
}

// Cancel pressed after sampling iteration 35: the file holds the head, the comment, the
// blocks of iterations 0, 10, 20 and 30, and the tail.
TEST_F(ProgressDialogTest, CancelStopsTheRunAndKeepsWhatWasWritten) {
    ProgressDialogAdapter dialog(panel, ProgressDialogAdapter::Run::Mcmc);
    Steered steered(&dialog, 1 + 20 + 35, [&] { pressCancel(dialog.dialog()); });
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.runMCMC(&steered));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), ::testing::Not(HasSubstr("success!")));
    EXPECT_EQ(steered.calls, 1 + 20 + 36);  // no update after the one that said stop
    EXPECT_TRUE(data.lastStopped());
    EXPECT_EQ(data.lastFailure(), "");                    // nothing to blame
    const std::string text = readWhole(data.lastKept());  // kept apart from run.xml
    EXPECT_THAT(text, HasSubstr("<comment></comment>\n"));
    EXPECT_EQ(count(text, "<Iteration>"), 4);
    EXPECT_EQ(text.substr(text.size() - 14), "</outputFile>\n");
}

// The same through the pointer: a real click on the dialog's Cancel button.
TEST_F(ProgressDialogTest, AClickOnCancelEndsTheRun) {
    data.mcmcrunlength = 3000;
    data.mcmcskip = 100;
    ProgressDialogAdapter dialog(panel, ProgressDialogAdapter::Run::Mcmc);
    Steered steered(&dialog, 5, [&] { clickCancel(dialog.dialog()); });
    EXPECT_FALSE(data.runMCMC(&steered));
    EXPECT_LT(steered.calls, 1 + 20 + 3000);
    const std::string text = readWhole(data.lastKept());
    EXPECT_LT(count(text, "<Iteration>"), 30);
    EXPECT_EQ(text.substr(text.size() - 14), "</outputFile>\n");
}

// The dialog is redrawn only when there is something new to show, yet what it shows
// advances with the run, never lags it by a step of the gate or more, and a run that ends
// shows its end.
TEST_F(ProgressDialogTest, TheShownValueFollowsEveryStepOfEachRun) {
    struct Case {
        const char* what;
        ProgressDialogAdapter::Run run;
        std::function<bool(InputData&, RunProgress*)> go;
        int last;
    };
    const std::vector<Case> cases = {
        {"MCMC run", ProgressDialogAdapter::Run::Mcmc,
         [](InputData& d, RunProgress* p) { return d.runMCMC(p); }, 99},
        {"tree build", ProgressDialogAdapter::Run::Tree,
         [](InputData& d, RunProgress* p) { return d.generateTree(p); }, 100},
        {"copy file read", ProgressDialogAdapter::Run::CopyFile,
         [](InputData& d, RunProgress* p) { return d.readCopyFile(p); }, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressDialogAdapter dialog(panel, c.run);
        Watched watched(&dialog);
        testing::internal::CaptureStdout();
        const bool done = c.go(data, &watched);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(done);
        ASSERT_FALSE(watched.shown.empty());
        EXPECT_TRUE(std::is_sorted(watched.shown.begin(), watched.shown.end()));
        for (std::size_t i = 0; i < watched.shown.size(); ++i)
            EXPECT_LT(watched.reported[i] - watched.shown[i], ProgressGate::kStep)
                << "update " << i << " reported " << watched.reported[i];
        EXPECT_EQ(watched.reported.back(), c.last);
        if (c.last == 100) {
            EXPECT_EQ(watched.shown.back(), 100);
        }
        EXPECT_GT(distinct(watched.shown).size(), 2u);
    }
}

// A run whose percent stands still for long still hears a click on Cancel.
TEST_F(ProgressDialogTest, AClickOnCancelIsHeardWhileThePercentStandsStill) {
    ProgressDialogAdapter dialog(panel, ProgressDialogAdapter::Run::Mcmc);
    ASSERT_TRUE(dialog.update(5));
    test::pumpFor(100);
    ASSERT_TRUE(dialog.update(5));
    test::saveScreenshot(dialog.dialog(), "progressdialog_mcmc");
    clickCancel(dialog.dialog());
    bool going = true;
    for (long i = 0; going && i < 100000000L; ++i) going = dialog.update(5);
    EXPECT_FALSE(going);
    EXPECT_EQ(dialog.dialog()->GetValue(), 5);
}

// A real click on Cancel while a larger copy matrix is read: the read stops and the data
// set keeps the matrix and the names it had.
TEST_F(ProgressDialogTest, AClickOnCancelStopsACopyFileReadAndKeepsTheData) {
    kivsim::SimOptions opts;
    opts.n = 1500;
    {
        std::ofstream out(dir.file("big.csv"));
        kivsim::writeCopyFile(out, kivsim::simulate(opts), 0.5);
    }
    const kiv::Data* matrix = data.d.get();
    const wxString first = data.getName(0);
    data.setCopyName("big.csv");
    ProgressDialogAdapter dialog(panel, ProgressDialogAdapter::Run::CopyFile);
    Steered steered(&dialog, 1, [&] { clickCancel(dialog.dialog()); });
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.readCopyFile(&steered));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(data.lastStopped());
    EXPECT_EQ(data.d.get(), matrix);
    EXPECT_EQ(data.getN(), 10);
    EXPECT_EQ(data.getName(0), first);
}

// A click on Cancel while the tree is built stops the build: the data set keeps no tree and
// no tree file is written.
TEST_F(ProgressDialogTest, AClickOnCancelStopsATreeBuildAndChangesNothing) {
    ASSERT_TRUE(data.runMCMC(panel));
    ASSERT_TRUE(data.readPairwiseCoincidence());
    ASSERT_FALSE(data.hasTree());
    ProgressDialogAdapter dialog(panel, ProgressDialogAdapter::Run::Tree);
    Steered steered(&dialog, 1, [&] { clickCancel(dialog.dialog()); });
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.generateTree(&steered));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(data.lastStopped());
    EXPECT_FALSE(data.hasTree());
    EXPECT_FALSE(std::filesystem::exists(dir.file("tree.xml")));
}

TEST_F(ProgressDialogTest, TheRunsUnderTheirOwnDialogsFinishAndCloseThem) {
    ASSERT_TRUE(data.runMCMC(panel));
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_EQ(count(readWhole(dir.file("run.xml")), "<Iteration>"), 10);
    ASSERT_TRUE(data.generateTree(panel));
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_TRUE(data.hasTree());
    EXPECT_THAT(readWhole(dir.file("tree.xml")), HasSubstr("<Tree>"));
}

TEST_F(ProgressDialogTest, RefusedRunsOpenNoDialog) {
    InputData empty;
    EXPECT_FALSE(empty.runMCMC(panel));
    EXPECT_FALSE(empty.generateTree(panel));
    data.mcmcskip = 0;
    data.treetype = 9;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.runMCMC(panel));
    EXPECT_FALSE(data.generateTree(panel));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(openDialogs(), 0);
}

}  // namespace
}  // namespace kiv
