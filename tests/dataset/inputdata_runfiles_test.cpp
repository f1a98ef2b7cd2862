// The files of a data set's runs when something goes wrong: two processes on one result
// file, a killed run, a target that is a folder or cannot be written, a full disk, a
// rename that fails at the end, and runs with no file named. Real processes, real files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dataset/inputdata.h"
#include "dataset/runprogress.h"
#include "gui/support/inputdata_fixture.h"
#include "kiv/support/processes.h"

namespace kiv {
namespace {

using test::Child;
using test::loadSimulatedRun;
using test::loadTreeDataSet;
using test::readWhole;
using test::SmallTmpfs;
using test::TempDir;
using test::writeWhole;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Calls act once, at update number `at` of a run, and lets the run go on.
class ActingProgress : public RunProgress {
  public:
    ActingProgress(long at, std::function<void()> act) : at(at), act(std::move(act)) {}
    bool update(int) override {
        if (seen++ == at) act();
        return true;
    }

  private:
    long at, seen = 0;
    std::function<void()> act;
};

// Twelve simulated individuals and short runs; the console is kept out of the test's output.
class RunFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(loadSimulatedRun(data, dir, 12, 3));
        shortRuns(data);
        testing::internal::CaptureStdout();
    }
    void TearDown() override { testing::internal::GetCapturedStdout(); }
    static void shortRuns(InputData& d) {
        d.mcmcburnin = 100;
        d.mcmcrunlength = 200;
        d.mcmcskip = 10;
        d.treetestmax = 100;
        d.treehillclimbsteps = 20;
        d.treetype = 1;
    }
    // A whole result file of one run: one head, one tail, every block.
    static void expectOneWholeRun(const std::string& text, int blocks) {
        EXPECT_EQ(count(text, "<header>"), 1);
        EXPECT_EQ(count(text, "</outputFile>"), 1);
        EXPECT_EQ(count(text, "<Iteration>"), blocks);
        EXPECT_EQ(count(text, "</Iteration>"), blocks);
        EXPECT_EQ(text.substr(text.size() - 14), "</outputFile>\n");
    }
    std::string run() const { return dir.file("run.xml"); }
    TempDir dir;
    InputData data;
};

// A second run on a result file that a live run is writing is refused at its start with a
// message naming the file, and the first run's file is whole at the end.
TEST_F(RunFiles, ASecondRunOnAFileAnotherRunIsWritingIsRefused) {
    writeWhole(run(), "earlier run\n");
    Child first([&](Child& self) {
        InputData mine;
        if (!loadSimulatedRun(mine, dir, 12, 3)) return 2;
        shortRuns(mine);
        ActingProgress progress(1 + 100 + 50, [&] { self.waitHere(); });
        return mine.runMCMC(&progress) ? 0 : 1;
    });
    ASSERT_TRUE(first.reached());
    PlainRunProgress progress;
    EXPECT_FALSE(data.runMCMC(&progress));
    EXPECT_EQ(data.lastFailure(), "Cannot write " + run() +
                                      ": another run is writing it (its partial file " + run() +
                                      ".part is in use). Wait for that run to end, or choose "
                                      "another file. The earlier " +
                                      run() + " is as it was.");
    EXPECT_TRUE(progress.values().empty());
    EXPECT_EQ(readWhole(run()), "earlier run\n");
    EXPECT_EQ(first.goOn(), 0);
    expectOneWholeRun(readWhole(run()), 20);
    EXPECT_FALSE(fs::exists(run() + ".part"));
}

// A run killed part-way leaves its partial file, which does not block the next run: that
// run moves it aside under a kept name and writes the result file whole.
TEST_F(RunFiles, ARunKilledPartWayDoesNotBlockTheNext) {
    writeWhole(run(), "earlier run\n");
    {
        Child killed([&](Child& self) {
            InputData mine;
            if (!loadSimulatedRun(mine, dir, 12, 3)) return 2;
            shortRuns(mine);
            ActingProgress progress(1 + 100 + 50, [&] { self.waitHere(); });
            return mine.runMCMC(&progress) ? 0 : 1;
        });
        ASSERT_TRUE(killed.reached());
        killed.kill();
    }
    const std::string partial = readWhole(run() + ".part");
    EXPECT_EQ(count(partial, "<Iteration>"), 6);  // iterations 0 to 50
    EXPECT_EQ(readWhole(run()), "earlier run\n");
    PlainRunProgress progress;
    ASSERT_TRUE(data.runMCMC(&progress)) << data.lastFailure();
    expectOneWholeRun(readWhole(run()), 20);
    EXPECT_EQ(readWhole(run() + ".stopped"), partial);
    EXPECT_FALSE(fs::exists(run() + ".part"));
}

// Targets a run cannot write are refused before the run starts, with the reason; nothing
// in the folder changes.
TEST_F(RunFiles, AFolderAsTargetIsRefusedBeforeTheRunStarts) {
    fs::create_directory(run());
    writeWhole(run() + "/inside.txt", "kept\n");
    PlainRunProgress progress;
    EXPECT_FALSE(data.runMCMC(&progress));
    EXPECT_EQ(data.lastFailure(),
              "Cannot write " + run() + ": it is a folder (Is a directory); choose a file name.");
    EXPECT_TRUE(progress.values().empty());
    EXPECT_EQ(readWhole(run() + "/inside.txt"), "kept\n");
    EXPECT_FALSE(fs::exists(run() + ".part"));
}

TEST_F(RunFiles, AReadOnlyFolderIsRefusedBeforeTheRunStarts) {
    SmallTmpfs fs(dir.file("ro"), 1 << 20);
    if (!fs.mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
    writeWhole(fs.file("run.xml"), "earlier run\n");
    ASSERT_TRUE(fs.readOnly());
    test::nameFile(&data.mcmcdir, &data.mcmcfile, fs.file("run.xml"));
    PlainRunProgress progress;
    EXPECT_FALSE(data.runMCMC(&progress));
    EXPECT_EQ(data.lastFailure(), "Cannot write " + fs.file("run.xml") +
                                      ": Read-only file system. The earlier " + fs.file("run.xml") +
                                      " is as it was.");
    EXPECT_TRUE(progress.values().empty());
    EXPECT_EQ(readWhole(fs.file("run.xml")), "earlier run\n");
}

// A run on a disk that fills up stops, says the disk is full, keeps what it wrote apart and
// leaves the earlier result file whole.
TEST_F(RunFiles, AFullDiskStopsTheRunAndSaysSo) {
    SmallTmpfs fs(dir.file("small"), 48 * 1024);
    if (!fs.mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
    const std::string target = fs.file("run.xml");
    writeWhole(target, "earlier run\n");
    test::nameFile(&data.mcmcdir, &data.mcmcfile, target);
    data.mcmcrunlength = 200000;
    data.mcmcskip = 10;
    PlainRunProgress progress;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.runMCMC(&progress));
    testing::internal::GetCapturedStderr();
    EXPECT_LT(progress.values().size(), 1u + 100 + 200000);  // it stopped early
    EXPECT_EQ(data.lastFailure(),
              "Cannot write " + target +
                  ": No space left on device (the disk is full). The run was stopped; what it "
                  "wrote is kept in " +
                  target + ".stopped, and " + target + " is as it was.");
    EXPECT_EQ(data.lastKept(), target + ".stopped");
    EXPECT_EQ(readWhole(target), "earlier run\n");
}

// The target became a folder while the run went on: the final rename fails, and the
// complete run is kept under the name the message gives.
TEST_F(RunFiles, AFailedFinalRenameKeepsTheCompleteRun) {
    ActingProgress progress(1 + 100 + 100, [&] { fs::create_directory(run()); });
    EXPECT_FALSE(data.runMCMC(&progress));
    EXPECT_EQ(data.lastFailure(), "Cannot write " + run() +
                                      ": Is a directory. The complete file is kept in " + run() +
                                      ".part.");
    EXPECT_EQ(data.lastKept(), run() + ".part");
    expectOneWholeRun(readWhole(run() + ".part"), 20);
}

// Runs and writes with no file named say what to choose first; a tree built with no tree
// file named is made and kept, and the data set says so.
TEST_F(RunFiles, NoFileNamedSaysWhatToChoose) {
    PlainRunProgress first;
    ASSERT_TRUE(data.runMCMC(&first));
    data.setTreeName("");
    PlainRunProgress progress;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.generateTree(&progress));
    EXPECT_TRUE(data.lastTreeMade());
    EXPECT_TRUE(data.hasTree());
    EXPECT_EQ(data.lastFailure(),
              "No tree file is named: choose one with \"Change file\" in the tree section (or "
              "type its name in the box), then press \"Write Tree\".");
    EXPECT_FALSE(data.writeTree());
    EXPECT_EQ(data.lastFailure(),
              "No tree file is named: choose one with \"Change file\" in the tree section (or "
              "type its name in the box), then press \"Write Tree\".");
    data.setMcmcName("");
    EXPECT_FALSE(data.runMCMC(&progress));
    EXPECT_EQ(data.lastFailure(),
              "No MCMC file is named: choose one with \"Change file\" in the MCMC section (or "
              "type its name in the box) before \"Generate sample\".");
    EXPECT_FALSE(data.readPairwiseCoincidence());
    EXPECT_EQ(data.lastFailure(),
              "No MCMC file was chosen: choose one with \"Change file\" in the MCMC section (or "
              "type its name in the box), then press \"Read Pairwise Coincidence\".");
    data.setCopyName("");
    EXPECT_FALSE(data.readCopyFile());
    EXPECT_EQ(data.lastFailure(),
              "No data file was chosen: choose one with \"Change data file\" (or type its name "
              "in the box), then press \"Read data file\".");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(data.hasData());
}

// A tree file that cannot be written on a full disk: the tree is made and kept, the
// message says the disk is full, and the earlier tree file is whole.
TEST_F(RunFiles, ATreeFileOnAFullDiskSaysSoAndKeepsTheEarlierFile) {
    PlainRunProgress first;
    ASSERT_TRUE(data.runMCMC(&first));
    SmallTmpfs fs(dir.file("small"), 12 * 1024);
    if (!fs.mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
    const std::string target = fs.file("tree.xml");
    writeWhole(target, "earlier tree\n");
    writeWhole(fs.file("filler"), std::string(12 * 1024 - 4096 - 200, 'f'));
    test::nameFile(&data.treedir, &data.treefile, target);
    PlainRunProgress progress;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.generateTree(&progress));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(data.lastTreeMade());
    EXPECT_TRUE(data.hasTree());
    EXPECT_THAT(data.lastFailure(), HasSubstr("Cannot write " + target +
                                              ": No space left on device (the disk is "
                                              "full). The earlier " +
                                              target + " is as it was."));
    EXPECT_EQ(readWhole(target), "earlier tree\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("small")), fs::directory_iterator()),
              2);
}

}  // namespace
}  // namespace kiv
