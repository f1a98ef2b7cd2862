// The table of bad files of every kind, loaded through the file manager as a user loads
// them: the name typed into its box, its button pressed, every question answered. Each is
// refused with its status line and a message box that says what is wrong, and the
// workspace loaded before, with what the display shows, stays as it was.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/image.h>

#include <string>
#include <vector>

#include "gui/files/datawin.h"
#include "gui/app/errorbox.h"
#include "gui/app/mainwin.h"
#include "gui/support/badinput_cases.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/display_frame.h"
#include "gui/support/screenshot.h"
#include "gui/support/workspace_state.h"
#include "gui/display/wholedisplay.h"

namespace kiv::test {
namespace {

// What the main window shows of the data set: the view, the View menu, the panels, the
// picture.
struct Shown {
    int view;
    bool dataOn, dataTicked, coincidenceOn, coincidenceTicked, aggregatedOn, aggregatedTicked;
    bool xlabels, ylabels, xtree, ytree;
    wxImage picture;

    static Shown of(KivMainWindow* w) {
        KivDisplay* d = w->getKivDisplay();
        return {d->getDataVis(),
                w->viewData->IsEnabled(),
                w->viewData->IsChecked(),
                w->viewCoincidence->IsEnabled(),
                w->viewCoincidence->IsChecked(),
                w->viewaggregatedData->IsEnabled(),
                w->viewaggregatedData->IsChecked(),
                w->showXlab->GetValue(),
                w->showYlab->GetValue(),
                w->showXtree->GetValue(),
                w->showYtree->GetValue(),
                drawnBy(d)};
    }
    bool operator==(const Shown& o) const {
        return view == o.view && dataOn == o.dataOn && dataTicked == o.dataTicked &&
               coincidenceOn == o.coincidenceOn && coincidenceTicked == o.coincidenceTicked &&
               aggregatedOn == o.aggregatedOn && aggregatedTicked == o.aggregatedTicked &&
               xlabels == o.xlabels && ylabels == o.ylabels && xtree == o.xtree &&
               ytree == o.ytree && differingPixels(picture, o.picture) == 0;
    }
};

std::string withPath(std::string text, const std::string& path) {
    for (std::size_t at = text.find("FILE"); at != std::string::npos;
         at = text.find("FILE", at + path.size()))
        text.replace(at, 4, path);
    return text;
}

// Types a whole path into a name box, after its fixed prefix.
void typePath(wxTextCtrl* box, const std::string& path) {
    typeInto(box, "Filename: " + wxString(path));
}

// What the file manager says when each kind of load fails (nothing new for the traces,
// which the trace plot reads), and the head of the message the user is shown.
struct Outcome {
    const char* status;
    std::string head;
};

Outcome failureOf(Load load) {
    switch (load) {
        case Load::Copy:
        case Load::Fixed:
            return {"Status: Datafile read failure", "The data file could not be read."};
        case Load::Coincidence:
            return {"Status: MCMC read failure", "The MCMC file could not be read."};
        case Load::Traces:
            return {"Status: Tree read success",
                    "The MCMC traces of data set 1 could not be read from bad.file; none are "
                    "shown for it."};
        case Load::Tree:
            return {"Status: Tree read failure", "The tree file could not be read."};
        default:
            return {"Status: Tree generation failure", "The tree could not be made."};
    }
}

// The main window and its file manager with the four rows A to D read through the file
// manager's buttons: the data file, the result file of three blocks and the tree over
// (A,B)(C,D). The application's message boxes report what goes wrong.
class FileManagerBadInput : public MainWindowTest, public ::testing::WithParamInterface<BadFile> {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        previous = setErrorReporter(&boxes);
        w = openFileManager();
        ASSERT_NE(w, nullptr);
        ModalAnswerer answers;
        typePath(w->copyfile, fixture("inputdata_copy4.csv"));
        press(w->copyLoadButton);
        ASSERT_EQ(statusOf(w), "Status: Datafile read success");
        typePath(w->mcmcfile, fixture("inputdata_mcmc3.xml"));
        press(w->mcmcReadPCM);
        ASSERT_EQ(statusOf(w), "Status: MCMC read success");
        typePath(w->treefile, fixture("tree_abcd.xml"));
        press(w->treeReadButton);
        ASSERT_EQ(statusOf(w), "Status: Tree read success");
        for (const ModalAnswerer::Seen& s : answers.seen) ASSERT_NE(s.title, "Error");
    }
    void TearDown() override {
        setErrorReporter(previous);
        MainWindowTest::TearDown();
    }

    // Names the bad file where its kind of load looks for it and presses the button that
    // loads it.
    void load(const BadFile& c, const std::string& path) {
        switch (c.load) {
            case Load::Copy:
                typePath(w->copyfile, path);
                press(w->copyLoadButton);
                break;
            case Load::Fixed:
                tick(w->fixedcbx, true);
                typePath(w->fixedfile, path);
                press(w->copyLoadButton);
                break;
            case Load::Coincidence:
                typePath(w->mcmcfile, path);
                press(w->mcmcReadPCM);
                break;
            case Load::Traces:  // named here, read by the trace plot when it opens
                typePath(w->mcmcfile, path);
                menu(main, 14);
                break;
            case Load::Tree:
                typePath(w->treefile, path);
                press(w->treeReadButton);
                break;
            case Load::GenerateTree:
                typePath(w->mcmcfile, path);
                typePath(w->treefile, dir.file("tree.xml"));
                press(w->treeGenerateButton);
                break;
        }
    }

    MessageBoxReporter boxes;
    ErrorReporter* previous = nullptr;
    DataWindow* w = nullptr;
};

TEST_P(FileManagerBadInput, IsRefusedWithItsReasonShownAndTheWorkspaceStays) {
    const BadFile& c = GetParam();
    const std::string path = dir.file("bad.file");
    writeWhole(path, c.text());
    InputData* data = main->getInputData();
    const Workspace before = workspaceOf(*data);
    const Shown shownBefore = Shown::of(main);

    ModalAnswerer answers;  // OK to every question and box
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    load(c, path);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();

    const Outcome failed = failureOf(c.load);
    EXPECT_EQ(statusOf(w), failed.status);
    std::vector<std::string> errors;
    for (const ModalAnswerer::Seen& s : answers.seen)
        if (s.title == "Error") errors.push_back(s.message);
    ASSERT_EQ(errors.size(), 1u) << "one message box tells the user what is wrong";
    std::string reason = withPath(c.message, path);
    // A failed trace read keeps none, and says so.
    if (c.load == Load::Traces) reason += "No MCMC traces kept from " + path + "\n";
    reason.pop_back();  // the last line break
    EXPECT_EQ(errors[0], failed.head + "\n\n" + reason);

    EXPECT_TRUE(workspaceOf(*data) == before) << "the workspace changed";
    EXPECT_TRUE(Shown::of(main) == shownBefore) << "the display changed";
    for (wxWindow* top : wxTopLevelWindows)
        if (top->GetLabel() == "MCMC Trace plot") top->Destroy();
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, FileManagerBadInput, ::testing::ValuesIn(badInputCases()),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             return std::string(info.param.label);
                         });

// A square matrix of n individuals, large enough that its read takes several updates.
void writeSquare(const std::string& path, int n) {
    std::ofstream out(path);
    out << "#Cfactor 0.5\nRECIPIENT";
    for (int i = 0; i < n; ++i) out << ",I" << i;
    out << "\n";
    for (int i = 0; i < n; ++i) {
        out << "I" << i;
        for (int j = 0; j < n; ++j) out << "," << (i == j ? 0 : 1 + (i + j) % 9);
        out << "\n";
    }
}

using FileManagerProgress = FileManagerBadInput;

TEST_F(FileManagerProgress, ADataFileIsReadUnderAProgressDialogThatCanStopIt) {
    writeSquare(dir.file("square.csv"), 1500);
    InputData* data = main->getInputData();
    const Workspace before = workspaceOf(*data);
    const Shown shownBefore = Shown::of(main);

    // Cancel pressed while the rows are read: nothing changes and nobody is blamed.
    typePath(w->copyfile, dir.file("square.csv"));
    ModalAnswerer answers;
    {
        ProgressCanceller canceller("Reading data file");
        testing::internal::CaptureStdout();
        press(w->copyLoadButton);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(canceller.pressed);
    }
    EXPECT_EQ(statusOf(w), "Status: Datafile read cancelled");
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_FALSE(ProgressWatcher::anyShown());
    EXPECT_TRUE(workspaceOf(*data) == before) << "the workspace changed";
    EXPECT_TRUE(Shown::of(main) == shownBefore) << "the display changed";

    // Read to its end, the dialog closes by itself.
    ProgressWatcher watcher;
    testing::internal::CaptureStdout();
    press(w->copyLoadButton);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(statusOf(w), "Status: Datafile read success");
    EXPECT_EQ(watcher.seen.count("Reading data file"), 1u);
    EXPECT_FALSE(ProgressWatcher::anyShown());
    EXPECT_EQ(data->d->getDim(), 1500);
    EXPECT_TRUE(answers.seen.empty());
}

}  // namespace
}  // namespace kiv::test
