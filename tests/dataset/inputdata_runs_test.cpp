#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "dataset/inputdata.h"
#include "dataset/runprogress.h"
#include "gui/support/inputdata_fixture.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/node.h"
#include "kiv/state.h"
#include "tools/simdata.h"

namespace kiv {
namespace {

using test::fixture;
using test::loadSimulatedRun;
using test::loadTreeDataSet;
using test::readWhole;
using test::TempDir;
using test::writeWhole;
using ::testing::HasSubstr;
using ::testing::Not;

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string partitionText(const InputData& data) {
    std::ostringstream s;
    data.beststate->setprint(&s);
    return s.str();
}

// Twelve simulated individuals in two planted groups, with short runs.
class SmallRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(loadSimulatedRun(data, dir, 12, 3));
        data.mcmcburnin = 100;
        data.mcmcrunlength = 200;
        data.mcmcskip = 10;
        data.treetestmax = 100;
        data.treehillclimbsteps = 20;
    }
    std::string result() { return readWhole(dir.file("run.xml")); }
    TempDir dir;
    InputData data;
};

TEST_F(SmallRun, AFinishedRunWritesEveryKeptBlockAndReadsBack) {
    PlainRunProgress progress;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(data.runMCMC(&progress));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("generating mcmc: " + dir.file("run.xml") + "\n"));
    EXPECT_THAT(out, HasSubstr("success!\n"));
    const std::string text = result();
    EXPECT_EQ(text.find("<?xml"), 0u);
    EXPECT_LT(text.find("<header>"), text.find("<comment></comment>\n"));
    EXPECT_LT(text.find("<comment></comment>\n"), text.find("<Iteration>"));
    EXPECT_EQ(count(text, "<Iteration>"), 20);
    EXPECT_EQ(text.substr(text.size() - 14), "</outputFile>\n");
    ASSERT_TRUE(data.readPairwiseCoincidence());
    EXPECT_EQ(data.pcmat.size(), 12u);
    EXPECT_EQ(data.mcmcskip, 10);
    EXPECT_DOUBLE_EQ(data.pcmat[3][3], 1.0);
    ASSERT_TRUE(data.readMCMCtraces());
    EXPECT_EQ(data.populations.size(), 20u);
}

TEST_F(SmallRun, ProgressRunsFromNoughtTo99) {
    PlainRunProgress progress;
    ASSERT_TRUE(data.runMCMC(&progress));
    const std::vector<int>& v = progress.values();
    ASSERT_EQ(v.size(), 1u + 100 + 200);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1 + 50], 25);         // after burn-in iteration 50 of 100
    EXPECT_EQ(v[1 + 100], 50);        // after the first sampling iteration
    EXPECT_EQ(v[1 + 100 + 100], 75);  // after sampling iteration 100 of 200
    EXPECT_EQ(v.back(), 99);
}

// A stopped run leaves the earlier result file as it was and keeps what it sampled beside
// it, closed by the tail, under a name of its own that the data set gives.
TEST_F(SmallRun, CancellingDuringBurnInKeepsAClosedFileWithoutBlocksApart) {
    writeWhole(dir.file("run.xml"), "earlier run\n");
    PlainRunProgress progress(5);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.runMCMC(&progress));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), Not(HasSubstr("success!")));
    EXPECT_TRUE(data.lastStopped());
    EXPECT_EQ(data.lastKept(), dir.file("run.xml.stopped"));
    EXPECT_EQ(result(), "earlier run\n");
    const std::string text = readWhole(data.lastKept());
    EXPECT_THAT(text, HasSubstr("<comment></comment>\n</outputFile>\n"));
    EXPECT_EQ(count(text, "<Iteration>"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.xml.part")));
}

TEST_F(SmallRun, CancellingDuringSamplingKeepsTheBlocksWrittenSoFarApart) {
    PlainRunProgress first;
    ASSERT_TRUE(data.runMCMC(&first));
    const std::string earlier = result();
    PlainRunProgress progress(1 + 100 + 35);  // stop after sampling iteration 35
    EXPECT_FALSE(data.runMCMC(&progress));
    EXPECT_EQ(result(), earlier);
    const std::string kept = data.lastKept();
    const std::string text = readWhole(kept);
    EXPECT_EQ(count(text, "<Iteration>"), 4);  // iterations 0, 10, 20, 30
    EXPECT_EQ(text.substr(text.size() - 14), "</outputFile>\n");
    // The result file in force is still the earlier, whole one.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(data.readPairwiseCoincidence());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(data.lastNotice(), "");
    // The kept file reads, and says it is a part of the run its head declares.
    test::nameFile(&data.mcmcdir, &data.mcmcfile, kept);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(data.readPairwiseCoincidence());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(data.lastNotice(),
              kept +
                  " holds 4 samples, but its header declares 20: the file is incomplete (its "
                  "run was stopped, killed or ran out of disk space). The coincidence shown is "
                  "that of the samples found.");
}

TEST_F(SmallRun, UnusableSettingsAreRefusedBeforeAnythingStarts) {
    writeWhole(dir.file("run.xml"), "earlier run\n");
    writeWhole(dir.file("tree.xml"), "earlier tree\n");
    struct Case {
        long skip, burnin, length;
        int treetype;
        long testmax, climb;
        const char* message;
    };
    const char* const kTreeType = "Tree generation refused: the tree type must be 1, 2 or 3.\n";
    for (const Case& c :
         {Case{0, 100, 200, 3, 10, 10,
               "MCMC run refused: the thinning interval must be at least 1.\n"},
          Case{10, -1, 200, 3, 10, 10, "MCMC run refused: the burn-in must not be negative.\n"},
          Case{10, 100, -5, 3, 10, 10, "MCMC run refused: the run length must not be negative.\n"},
          Case{10, 100, 200, 0, 10, 10, kTreeType}, Case{10, 100, 200, 4, 10, 10, kTreeType},
          Case{10, 100, 200, 3, 0, 10,
               "Tree generation refused: the number of merges tested must not be 0 (a negative "
               "number tests every pair).\n"},
          Case{10, 100, 200, 3, 10, -1,
               "Tree generation refused: the hill climbing steps must not be negative.\n"}}) {
        data.mcmcskip = c.skip;
        data.mcmcburnin = c.burnin;
        data.mcmcrunlength = c.length;
        data.treetype = c.treetype;
        data.treetestmax = c.testmax;
        data.treehillclimbsteps = c.climb;
        const bool mcmcBad = c.skip < 1 || c.burnin < 0 || c.length < 0;
        PlainRunProgress progress;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const bool ran = mcmcBad ? data.runMCMC(&progress) : data.generateTree(&progress);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_FALSE(ran);
        EXPECT_TRUE(progress.values().empty());
        EXPECT_EQ(result(), "earlier run\n");
        EXPECT_EQ(readWhole(dir.file("tree.xml")), "earlier tree\n");
    }
}
// Looks at the files beside the target at one update of a run.
class PeekingProgress : public RunProgress {
  public:
    PeekingProgress(long at, std::function<void()> look) : at(at), look(std::move(look)) {}
    bool update(int) override {
        if (seen++ == at) look();
        return true;
    }

  private:
    long at, seen = 0;
    std::function<void()> look;
};

// While the run goes on, the blocks so far stand in the visible file run.xml.part, each
// block whole, and read as a result file; the earlier run.xml is untouched until the end.
// A negative merge-test cap tests every pair: the tree is built as with a cap above the
// number of pairs.
TEST_F(SmallRun, ANegativeMergeTestCapBuildsTheTreeOfEveryPair) {
    PlainRunProgress run;
    ASSERT_TRUE(data.runMCMC(&run));
    data.treetype = 2;
    std::string trees[2];
    for (int k = 0; k < 2; ++k) {
        data.treetestmax = k == 0 ? -1 : 1000000;
        PlainRunProgress progress;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(data.generateTree(&progress)) << data.treetestmax;
        testing::internal::GetCapturedStdout();
        trees[k] = readWhole(dir.file("tree.xml"));
    }
    EXPECT_EQ(trees[0], trees[1]);
}

TEST_F(SmallRun, WhileRunningTheBlocksSoFarAreInAVisiblePartFile) {
    writeWhole(dir.file("run.xml"), "earlier run\n");
    std::string part;
    PeekingProgress progress(1 + 100 + 35, [&] { part = readWhole(dir.file("run.xml.part")); });
    ASSERT_TRUE(data.runMCMC(&progress));
    EXPECT_EQ(count(part, "<Iteration>"), 4);  // iterations 0, 10, 20, 30
    EXPECT_EQ(count(part, "</Iteration>"), 4);
    EXPECT_EQ(part.substr(part.size() - 13), "</Iteration>\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.xml.part")));
    EXPECT_EQ(count(result(), "<Iteration>"), 20);

    // What a run killed at that moment would leave reads as a result file of four blocks.
    writeWhole(dir.file("partial.xml"), part);
    test::nameFile(&data.mcmcdir, &data.mcmcfile, dir.file("partial.xml"));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(data.readMCMCtraces());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(data.populations.size(), 4u);
}

// A result file and a tree file named through a symbolic link are written into the file
// the link points at; the link stays a link.
TEST_F(SmallRun, TargetsThatAreSymbolicLinksAreWrittenThrough) {
    std::filesystem::create_directory(dir.file("real"));
    writeWhole(dir.file("real/run.xml"), "earlier run\n");
    std::filesystem::create_symlink("real/run.xml", dir.file("run.xml"));
    std::filesystem::create_symlink("real/tree.xml", dir.file("tree.xml"));  // dangling
    PlainRunProgress run;
    ASSERT_TRUE(data.runMCMC(&run));
    data.treetype = 1;
    PlainRunProgress progress;
    ASSERT_TRUE(data.generateTree(&progress));
    for (const char* name : {"run.xml", "tree.xml"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name))) << name;
        EXPECT_EQ(std::filesystem::read_symlink(dir.file(name)), std::string("real/") + name);
    }
    EXPECT_EQ(count(readWhole(dir.file("real/run.xml")), "<Iteration>"), 20);
    EXPECT_EQ(count(readWhole(dir.file("real/tree.xml")), "<Tree>"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("real/run.xml.part")));
}

// Stopping the tree build at any step, through the blocks or through the merges, leaves
// the data set's tree, partition and tree file as they were.
TEST_F(SmallRun, AStoppedTreeBuildChangesNothing) {
    PlainRunProgress run;
    ASSERT_TRUE(data.runMCMC(&run));
    data.treetype = 1;
    PlainRunProgress first;
    ASSERT_TRUE(data.generateTree(&first));
    const std::string tree = readWhole(dir.file("tree.xml"));
    const std::string partition = partitionText(data);
    const std::vector<int> order = data.order;
    for (int type : {1, 2, 3}) {
        data.treetype = type;
        PlainRunProgress counting;
        ASSERT_TRUE(data.generateTree(&counting));
        writeWhole(dir.file("tree.xml"), tree);
        const long updates = static_cast<long>(counting.values().size());
        for (long stopAt : {1L, updates / 2, updates - 2}) {
            // Rebuild the type-1 tree so that each stop starts from the same data set.
            data.treetype = 1;
            PlainRunProgress again;
            ASSERT_TRUE(data.generateTree(&again));
            data.treetype = type;
            PlainRunProgress stopping(stopAt);
            testing::internal::CaptureStdout();
            EXPECT_FALSE(data.generateTree(&stopping)) << "type " << type << " at " << stopAt;
            EXPECT_THAT(testing::internal::GetCapturedStdout(),
                        HasSubstr("tree generation stopped: the data set is unchanged"));
            EXPECT_TRUE(data.lastStopped());
            EXPECT_EQ(readWhole(dir.file("tree.xml")), tree);
            EXPECT_EQ(partitionText(data), partition);
            EXPECT_EQ(data.order, order);
        }
    }
}

TEST(Runs, NeedALoadedMatrix) {
    InputData data;
    PlainRunProgress progress;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.runMCMC(&progress));
    EXPECT_FALSE(data.generateTree(&progress));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(progress.values().empty());
}

// Every tree type builds a tree that the data set takes whole and writes as its tree file.
TEST_F(SmallRun, GenerateTreeMakesATreeFileThatReadsBack) {
    PlainRunProgress run;
    ASSERT_TRUE(data.runMCMC(&run));
    for (int type : {1, 2, 3}) {
        data.treetype = type;
        PlainRunProgress progress;
        ASSERT_TRUE(data.generateTree(&progress)) << "tree type " << type;
        // Through the blocks to 50, through the merges to 100, never going back.
        const std::vector<int>& seen = progress.values();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_NE(std::find(seen.begin(), seen.end(), 50), seen.end());
        ASSERT_TRUE(data.hasTree());
        EXPECT_EQ(data.displaylabels, std::vector<int>(data.popnames.size(), 1));
        EXPECT_EQ(data.order, data.getRoot()->tipsUnder());
        EXPECT_EQ(data.getorder(0), data.order[0]);
        EXPECT_EQ(data.popaverages.size(), data.popnames.size());

        InputData again;
        again.setCopyDir(dir.path());
        again.setCopyName("sim.csv");
        ASSERT_TRUE(again.readCopyFile());
        ASSERT_TRUE(again.readTree(wxString(dir.file("tree.xml"))));
        EXPECT_EQ(partitionText(again), partitionText(data));
        EXPECT_EQ(again.order, data.order);
    }
}

// A result file that cannot be read, or whose blocks name other individuals, makes the
// run fail with a message; the program goes on and the data set keeps its tree.
TEST_F(SmallRun, AFailedGenerationLeavesTheDataSetAsItWas) {
    PlainRunProgress run;
    ASSERT_TRUE(data.runMCMC(&run));
    data.treetype = 1;
    PlainRunProgress first;
    ASSERT_TRUE(data.generateTree(&first));
    const kiv::Inf1* tree = data.tree.get();
    const std::string partition = partitionText(data);
    const std::string treeText = readWhole(dir.file("tree.xml"));
    for (int type : {1, 2, 3}) {
        for (const std::string& mcmc : {dir.file("missing.xml"), fixture("inputdata_mcmc3.xml")}) {
            test::nameFile(&data.mcmcdir, &data.mcmcfile, mcmc);
            data.treetype = type;
            PlainRunProgress second;
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            EXPECT_FALSE(data.generateTree(&second)) << mcmc;
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      mcmc == fixture("inputdata_mcmc3.xml")
                          ? "Individual A not recognised!\nOptions are: IND1 IND2 IND3 IND4 "
                            "IND5 IND6 IND7 IND8 IND9 IND10 IND11 IND12 \n" +
                                mcmc +
                                ": iteration block 0: State creation error: name not found!\n"
                                "State creation error: name not found!\n"
                          : "Can't open input file " + mcmc + "\nUnable to open file\n");
            EXPECT_EQ(data.tree.get(), tree);
            EXPECT_EQ(partitionText(data), partition);
            EXPECT_EQ(readWhole(dir.file("tree.xml")), treeText);
        }
    }
}

// The tree file holds its seven lines: head, the iteration block, the tree line, the tail.
TEST(WriteTree, RoundTripsThroughReadTree) {
    TempDir dir;
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    data.setTreeDir(dir.path());
    data.setTreeName("out.xml");
    ASSERT_TRUE(data.writeTree());
    const std::string text = readWhole(dir.file("out.xml"));
    const std::string original = readWhole(fixture("inputdata_tree.xml"));
    EXPECT_EQ(text, original);
    InputData again;
    test::nameCopyFile(again, "inputdata_copy6.csv", "inputdata_fixed6.txt");
    ASSERT_TRUE(again.readCopyFile());
    again.setTreeDir(dir.path());
    again.setTreeName("out.xml");
    ASSERT_TRUE(again.readTree());
    EXPECT_EQ(partitionText(again), "<Pop>(A,B)(C,D)(Cont)</Pop>\n");
    EXPECT_EQ(again.order, data.order);
}

// Without a whole tree to write, nothing is touched; an earlier tree file stays.
TEST(WriteTree, ChecksThereIsATreeBeforeTouchingTheFile) {
    TempDir dir;
    writeWhole(dir.file("out.xml"), "good tree\n");
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    data.setTreeDir(dir.path());
    data.setTreeName("out.xml");
    data.unloadTreeFile();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.writeTree());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No tree to print!\n");
    EXPECT_EQ(readWhole(dir.file("out.xml")), "good tree\n");

    std::ostringstream os;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.writeTree(&os));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No tree to print!\n");
    EXPECT_EQ(os.str(), "<Iteration>\n<Pop>(A,B)(C,D)(Cont)</Pop>\n</Iteration>\n");

    InputData empty;
    empty.setTreeDir(dir.path());
    empty.setTreeName("out.xml");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(empty.writeTree());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No state to print!\n");
    EXPECT_EQ(readWhole(dir.file("out.xml")), "good tree\n");
}

TEST(WriteTree, AMissingDirectoryCannotBeOpened) {
    TempDir dir;
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    data.setTreeDir(dir.file("missing"));
    data.setTreeName("out.xml");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.writeTree());
    const std::string why = "Cannot write " + dir.file("missing/out.xml") + ": the folder " +
                            dir.file("missing") + ": No such file or directory.";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), why + "\n");
    EXPECT_EQ(data.lastFailure(), why);
}

}  // namespace
}  // namespace kiv
