// What the file manager tells a user about runs and reads that do not simply succeed: a run
// stopped with Cancel, a tree made with no tree file named, a run with no MCMC file named,
// an MCMC file made from another data file, an incomplete MCMC file, Read buttons with no
// file chosen or no data read, and a tree file that cannot be written. Through the real
// window, its buttons and its message boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/files/datawin.h"
#include "gui/app/errorbox.h"
#include "dataset/inputdata.h"
#include "gui/app/mainwin.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/screenshot.h"

namespace kiv::test {
namespace {

// A file manager whose message boxes are recorded: errors through the error boundary's box
// ("Error"), questions and warnings by their captions.
class FileManagerRuns : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        previous = setErrorReporter(&boxes);
        w = openFileManager();
        ASSERT_NE(w, nullptr);
        nameFiles(w);
        w->mcmcburnin->ChangeValue("100");
        w->mcmcruntime->ChangeValue("400");
        w->mcmcskip->ChangeValue("20");
        w->treearg_maxtry->ChangeValue("50");
        w->treearg_numits->ChangeValue("50");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        setErrorReporter(previous);
        MainWindowTest::TearDown();
    }
    // Presses button, answering every box and question with answer; gives what the boxes
    // said, by caption.
    std::vector<ModalAnswerer::Seen> pressAnswering(wxButton* button, int answer = wxID_OK) {
        ModalAnswerer answers(answer);
        press(button);
        return answers.seen;
    }
    static std::vector<std::string> captioned(const std::vector<ModalAnswerer::Seen>& seen,
                                              const std::string& title) {
        std::vector<std::string> out;
        for (const ModalAnswerer::Seen& s : seen)
            if (s.title == title) out.push_back(s.message);
        return out;
    }
    std::string readAndSample() {
        EXPECT_TRUE(captioned(pressAnswering(w->copyLoadButton), "Error").empty());
        EXPECT_TRUE(captioned(pressAnswering(w->mcmcGenerateButton), "Error").empty());
        EXPECT_EQ(statusOf(w), "Status: MCMC generation and read success");
        return readWhole(dir.file("run.xml"));
    }

    MessageBoxReporter boxes;
    ErrorReporter* previous = nullptr;
    DataWindow* w = nullptr;
};

// Cancel stops the run: the status says so and where the partial run is, no error box
// opens, the earlier result file keeps its bytes and stays the sample shown.
TEST_F(FileManagerRuns, ACancelledRunIsReportedAsStoppedAndKeepsTheEarlierFile) {
    const std::string earlier = readAndSample();
    InputData* data = main->getInputData();
    const auto coincidence = data->pcmat;
    w->mcmcruntime->ChangeValue("2000000");
    w->mcmcskip->ChangeValue("1000");
    std::vector<ModalAnswerer::Seen> seen;
    {
        ProgressCanceller canceller("MCMC running");
        seen = pressAnswering(w->mcmcGenerateButton);
        EXPECT_TRUE(canceller.pressed);
    }
    EXPECT_EQ(statusOf(w), "Status: MCMC generation stopped (the partial run is kept in " +
                               dir.file("run.xml.stopped") + "; " + dir.file("run.xml") +
                               " is as it was)");
    EXPECT_TRUE(captioned(seen, "Error").empty());
    EXPECT_EQ(readWhole(dir.file("run.xml")), earlier);
    EXPECT_TRUE(std::filesystem::exists(dir.file("run.xml.stopped")));
    EXPECT_EQ(data->pcmat, coincidence);
    EXPECT_TRUE(w->mcmcGenerateButton->IsEnabled());  // the window is usable again
    saveScreenshot(w, "file_manager_run_stopped");
}

// Cancel while the tree is built stops the build: the status says so, no error box opens,
// and the data set and its tree file are as they were.
TEST_F(FileManagerRuns, ACancelledTreeBuildIsReportedAsStoppedAndChangesNothing) {
    readAndSample();
    InputData* data = main->getInputData();
    ASSERT_FALSE(data->hasTree());
    w->setTreeType(3);  // Full Hill Climb: a long climb, so that the dialog is up for a while
    w->treearg_numits->ChangeValue("5000000");
    std::vector<ModalAnswerer::Seen> seen;
    {
        ProgressCanceller canceller("Tree generation running");
        seen = pressAnswering(w->treeGenerateButton);
        EXPECT_TRUE(canceller.pressed);
    }
    EXPECT_EQ(statusOf(w),
              "Status: Tree generation stopped (the data set and the tree file are as they were)");
    EXPECT_TRUE(captioned(seen, "Error").empty());
    EXPECT_FALSE(data->hasTree());
    EXPECT_FALSE(std::filesystem::exists(dir.file("tree.xml")));
    EXPECT_TRUE(w->treeGenerateButton->IsEnabled());
}

// A tree built with no tree file named is made and shown; the box says so, and that no
// file was named to write it to.
TEST_F(FileManagerRuns, ATreeMadeWithNoTreeFileNamedIsReportedAsMade) {
    readAndSample();
    typeInto(w->treefile, "Filename: ");
    const std::vector<ModalAnswerer::Seen> seen = pressAnswering(w->treeGenerateButton);
    EXPECT_EQ(statusOf(w), "Status: Tree generation success (the tree file was not written)");
    const std::vector<std::string> errors = captioned(seen, "Error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "The tree was made and is shown, but it was not written to a file.\n\nNo tree file "
              "is named: choose one with \"Change file\" in the tree section (or type its name in "
              "the box), then press \"Write Tree\".");
    EXPECT_TRUE(main->getInputData()->hasTree());
    EXPECT_TRUE(main->viewaggregatedData->IsEnabled());
    EXPECT_TRUE(main->viewaggregatedData->IsChecked());
    saveScreenshot(w, "file_manager_tree_not_written");
}

// "Generate sample" with no MCMC file named says to choose one; no run starts.
TEST_F(FileManagerRuns, ASampleWithNoMcmcFileNamedSaysToChooseOne) {
    pressAnswering(w->copyLoadButton);
    typeInto(w->mcmcfile, "Filename: ");
    ProgressWatcher watcher;
    const std::vector<ModalAnswerer::Seen> seen = pressAnswering(w->mcmcGenerateButton);
    EXPECT_TRUE(watcher.seen.empty());
    EXPECT_EQ(statusOf(w), "Status: MCMC generation failure");
    EXPECT_EQ(captioned(seen, "Error"),
              std::vector<std::string>{
                  "The MCMC sample could not be made.\n\nNo MCMC file is named: choose one with "
                  "\"Change file\" in the MCMC section (or type its name in the box) before "
                  "\"Generate sample\"."});
}

// "Generate tree" with no MCMC file named says the tree needs one, without asking first
// whether the file belongs to the data.
TEST_F(FileManagerRuns, ATreeWithNoMcmcFileNamedSaysToChooseOne) {
    pressAnswering(w->copyLoadButton);
    typeInto(w->mcmcfile, "Filename: ");
    const std::vector<ModalAnswerer::Seen> seen = pressAnswering(w->treeGenerateButton);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Error");
    EXPECT_EQ(seen[0].message,
              "The tree could not be made.\n\nNo MCMC file is named: the tree is built from an "
              "MCMC sample; choose its file with \"Change file\" in the MCMC section first.");
    EXPECT_EQ(statusOf(w), "Status: Tree generation failure");
    EXPECT_FALSE(main->getInputData()->hasTree());
}

// Read Pairwise Coincidence asks the tree read's question when the file's head names
// another data file; Cancel reads nothing.
TEST_F(FileManagerRuns, ReadingAnMcmcFileOfAnotherDataFileAsks) {
    readAndSample();
    InputData* data = main->getInputData();
    const auto coincidence = data->pcmat;
    std::filesystem::copy_file(dir.file("data.csv"), dir.file("other.csv"));
    std::string text = readWhole(dir.file("run.xml"));
    const std::string named = "<datafilename>" + dir.file("data.csv");
    ASSERT_NE(text.find(named), std::string::npos);
    text.replace(text.find(named), named.size(), "<datafilename>other.csv");
    writeWhole(dir.file("other_run.xml"), text);
    typeInto(w->mcmcfile, "Filename: " + wxString(dir.file("other_run.xml")));
    const char* const question = "Possible Data File Inconsistency. Continue?";
    std::vector<ModalAnswerer::Seen> seen = pressAnswering(w->mcmcReadPCM, wxID_CANCEL);
    EXPECT_EQ(captioned(seen, question),
              std::vector<std::string>{"WARNING: The MCMC appears to have been run on a different "
                                       "data file.  If this is the case, you may experience "
                                       "strange clustering."});
    EXPECT_EQ(statusOf(w), "Status: MCMC read cancelled");
    EXPECT_EQ(data->pcmat, coincidence);
    // The run's own file, named by another path of the same data file: no question.
    typeInto(w->mcmcfile, "Filename: " + wxString(dir.path() + "/./run.xml"));
    seen = pressAnswering(w->mcmcReadPCM);
    EXPECT_TRUE(captioned(seen, question).empty());
    EXPECT_EQ(statusOf(w), "Status: MCMC read success");
}

// A result file cut in the middle of a block reads, with a warning that says how many
// samples it holds against how many its head declares.
TEST_F(FileManagerRuns, AnIncompleteMcmcFileSaysHowManySamplesItHolds) {
    const std::string whole = readAndSample();
    std::size_t cut = 0;
    for (int k = 0; k < 8; ++k) cut = whole.find("<Iteration>", cut + 1);
    cut = whole.find("<K>", cut);
    writeWhole(dir.file("cut.xml"), whole.substr(0, cut));
    typeInto(w->mcmcfile, "Filename: " + wxString(dir.file("cut.xml")));
    const std::vector<ModalAnswerer::Seen> seen = pressAnswering(w->mcmcReadPCM);
    EXPECT_EQ(statusOf(w), "Status: MCMC read success (the file is incomplete)");
    EXPECT_EQ(captioned(seen, "WARNING: incomplete MCMC file"),
              std::vector<std::string>{
                  dir.file("cut.xml") +
                  " holds 8 samples, but its header declares 20: the file is incomplete (its run "
                  "was stopped, killed or ran out of disk space). The coincidence shown is that "
                  "of the samples found."});
}

// Every Read button that fails shows why in the error box: no file chosen, no data read.
TEST_F(FileManagerRuns, ReadButtonsThatFailSayWhy) {
    const char* const noData =
        "No data file has been read: read one with \"Read data file\" first.";
    struct Case {
        wxButton* button;
        std::string message;
    };
    for (const Case& c :
         {Case{w->mcmcReadPCM, std::string("The MCMC file could not be read.\n\n") + noData},
          Case{w->treeReadButton, std::string("The tree file could not be read.\n\n") + noData},
          Case{w->treeWriteButton, "There is no tree to write: read or generate a tree first."}}) {
        EXPECT_EQ(captioned(pressAnswering(c.button), "Error"),
                  std::vector<std::string>{c.message});
    }
    typeInto(w->copyfile, "Filename: ");
    EXPECT_EQ(captioned(pressAnswering(w->copyLoadButton), "Error"),
              std::vector<std::string>{
                  "The data file could not be read.\n\nNo data file was chosen: choose one with "
                  "\"Change data file\" (or type its name in the box), then press \"Read data "
                  "file\"."});
    EXPECT_EQ(statusOf(w), "Status: Datafile read failure");
}

// A tree file that cannot be written shows why in the error box, not only on the status line.
TEST_F(FileManagerRuns, ATreeWriteThatFailsShowsWhy) {
    readAndSample();
    pressAnswering(w->treeGenerateButton);
    ASSERT_EQ(statusOf(w), "Status: Tree generation success");
    const std::string tree = readWhole(dir.file("tree.xml"));
    std::filesystem::create_directory(dir.file("folder"));
    typeInto(w->treefile, "Filename: " + wxString(dir.file("folder")));
    const std::vector<ModalAnswerer::Seen> seen = pressAnswering(w->treeWriteButton);
    EXPECT_EQ(statusOf(w), "Status: Tree write failure");
    EXPECT_EQ(captioned(seen, "Error"),
              std::vector<std::string>{"The tree could not be written.\n\nCannot write " +
                                       dir.file("folder") +
                                       ": it is a folder (Is a directory); choose a file name."});
    EXPECT_EQ(readWhole(dir.file("tree.xml")), tree);
}

}  // namespace
}  // namespace kiv::test
