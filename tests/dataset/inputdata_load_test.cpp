/*
 * Checks the load operations of InputData on real files: the copy matrix with its fixed file, the
 * pairwise coincidence, the MCMC traces and the tree. A matrix has to be loaded first, because the
 * other reads refuse to run without one and a new matrix discards what they produced. A read that
 * fails or is stopped has to leave earlier data as it was, which is checked by comparing pointers,
 * vectors or whole workspaces taken before the call. Much of the output is captured and compared
 * as exact text, so wording and line feeds count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "dataset/inputdata.h"
#include "dataset/runprogress.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/workspace_state.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/state.h"

namespace kiv {
namespace {

using test::fixture;
using test::loadFourRows;
using test::loadTreeDataSet;
using test::nameCopyFile;
using test::TempDir;
using test::writeWhole;
using ::testing::DoubleEq;
using ::testing::ElementsAre;

std::string partitionText(const InputData& data) {
    std::ostringstream s;
    data.beststate->setprint(&s);
    return s.str();
}

TEST(ReadCopyFile, ReportsAndBuildsTheOrdersNamesAndBackup) {
    InputData data;
    nameCopyFile(data, "inputdata_copy4.csv", "inputdata_fixed4.txt");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(data.readCopyFile());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "reading copy data: " + fixture("inputdata_copy4.csv") +
                  "\nreading fixed file: " + fixture("inputdata_fixed4.txt") + "\nsuccess...\n");
    // The fixed file folds two of the four individuals into Cont, so the matrix has three rows: A,
    // B and Cont.
    EXPECT_EQ(data.d->getDim(), 3);
    EXPECT_EQ(data.defaultorder, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(data.renamed, (std::vector<wxString>{"A", "B", "Cont"}));
    EXPECT_TRUE(data.modifiedData.empty());  // kept only while continents are scaled apart
    EXPECT_EQ(data.contScaleRawMin.size(), 3u);
}

// A data file or fixed file that fails leaves the data set exactly as it was, with the
// matrix, the tree and the partition that refers to it.
TEST(ReadCopyFile, AFailedReadChangesNothing) {
    TempDir dir;
    writeWhole(dir.file("badfixed.txt"), "*Cont(E,NOBODY)\n");
    writeWhole(dir.file("ragged.csv"), "RECIPIENT,A,B\nA,0,1\nB,1\n");
    struct Case {
        std::string copydir, copy, fixeddir, fixed, message;
    };
    // The first two cases fail in the copy file and the last two in the fixed file, once the copy
    // file itself is a good one; a failure at either stage must leave the data set alone.
    for (const Case& c :
         {Case{KIV_TEST_DATA_DIR, "missing.csv", "", "",
               "Invalid file! " + fixture("missing.csv") +
                   " cannot be opened: No such file or directory\n"},
          Case{dir.path(), "ragged.csv", "", "",
               dir.file("ragged.csv") + ":3: row has 1 values, expected 2\n"},
          Case{KIV_TEST_DATA_DIR, "inputdata_copy6.csv", dir.path(), "badfixed.txt",
               dir.file("badfixed.txt") +
                   ":1: unknown individual \"NOBODY\"\nIndividual NOBODY not recognised!\n"
                   "Options are: A B C D E F \nState creation error: name not found!\n"},
          Case{KIV_TEST_DATA_DIR, "inputdata_copy6.csv", dir.path(), "none.txt",
               "Invalid super individual file!\n"}}) {
        InputData data;
        ASSERT_TRUE(loadTreeDataSet(data));
        // These raw pointers stay owned by the data set and serve only to compare addresses: a
        // read that rebuilt an equal matrix or tree in a new place would still fail the checks
        // below.
        const kiv::Data* matrix = data.d.get();
        const kiv::Inf1* tree = data.tree.get();
        const std::vector<int> order = data.order;
        const auto modified = data.modifiedData;
        data.setCopyDir(c.copydir);
        data.setCopyName(c.copy);
        data.setUseFixed(!c.fixed.empty());
        data.setFixedDir(c.fixeddir);
        data.setFixedName(c.fixed);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(data.readCopyFile()) << c.copy << " " << c.fixed;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(data.d.get(), matrix);
        EXPECT_EQ(data.tree.get(), tree);
        EXPECT_EQ(data.order, order);
        EXPECT_EQ(data.renamed.size(), 5u);
        EXPECT_EQ(data.defaultorder.size(), 5u);
        EXPECT_EQ(data.modifiedData, modified);
        EXPECT_EQ(data.getNumPops(), 3);
    }
}

// Whatever referred to the old matrix goes with it.
TEST(ReadCopyFile, ASuccessfulReadDropsEverythingBuiltOnTheOldMatrix) {
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    // Small values are planted by hand in the coincidence matrix and the traces, so that finding
    // them empty later shows that the read cleared them.
    data.pcmat = {{1.0}};
    data.populations = {2};
    data.alpha = data.beta = data.delta = data.F = {1};
    data.setSepContScale(true, -1, -1);
    ASSERT_FALSE(data.modifiedData2.empty());
    nameCopyFile(data, "inputdata_copy4.csv");
    ASSERT_TRUE(data.readCopyFile());
    EXPECT_FALSE(data.hasTree());
    EXPECT_EQ(data.beststate, nullptr);
    EXPECT_FALSE(data.hasPCM());
    EXPECT_FALSE(data.haveMCMCtraces());
    EXPECT_TRUE(data.alpha.empty() && data.beta.empty() && data.delta.empty() && data.F.empty());
    EXPECT_TRUE(data.order.empty() && data.treepoporder.empty() && data.poporder.empty());
    EXPECT_TRUE(data.popnodes.empty() && data.popnames.empty() && data.contindex.empty());
    EXPECT_TRUE(data.popaverages.empty() && data.modifiedData2.empty());
    EXPECT_TRUE(data.contScaleAggMin.empty() && data.displaylabels.empty());
    EXPECT_EQ(data.getordersize(), 4u);
    EXPECT_EQ(data.getM(0, 1, DATAVIS_AGDATA), 0);
}

// A matrix of n individuals I0.. with one-digit counts, written to path.
void writeSquare(const std::string& path, int n) {
    std::string text = "#Cfactor 0.5\nRECIPIENT";
    for (int i = 0; i < n; ++i) text += ",I" + std::to_string(i);
    text += "\n";
    for (int i = 0; i < n; ++i) {
        text += "I" + std::to_string(i);
        // Cells off the diagonal run from 1 to 9: row 2, column 7 holds 1 + 9 % 9 = 1, and row 0,
        // column 8 holds 9. With one comma and one digit per cell, the matrix takes two bytes a
        // cell on disk.
        for (int j = 0; j < n; ++j) text += "," + std::to_string(i == j ? 0 : 1 + (i + j) % 9);
        text += "\n";
    }
    writeWhole(path, text);
}

TEST(ReadCopyFile, ReportsRisingProgressThatEndsAtHundred) {
    TempDir dir;
    writeSquare(dir.file("square.csv"), 300);
    InputData data;
    test::nameFile(&data.copydir, &data.copyfile, dir.file("square.csv"));
    PlainRunProgress progress;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(data.readCopyFile(&progress));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(data.d->getDim(), 300);
    const std::vector<int>& seen = progress.values();
    ASSERT_GT(seen.size(), 20u);  // one step per percent of the rows, then the later steps
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    // Strictly rising, so no percent is reported twice; with 0 at the front and 100 at the back,
    // this also keeps each value within 0 to 100.
    for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_LT(seen[k - 1], seen[k]);
    EXPECT_FALSE(data.lastStopped());
    EXPECT_EQ(data.lastFailure(), "");
}

// A stop at any update, while the rows are read or after, leaves the workspace loaded
// before exactly as it was (matrix, names, tree), says so, and blames no file.
TEST(ReadCopyFile, AStopAtAnyUpdateLeavesTheWorkspaceAsItWas) {
    TempDir dir;
    writeSquare(dir.file("square.csv"), 300);
    PlainRunProgress whole;
    {
        InputData probe;
        test::nameFile(&probe.copydir, &probe.copyfile, dir.file("square.csv"));
        testing::internal::CaptureStdout();
        ASSERT_TRUE(probe.readCopyFile(&whole));
        testing::internal::GetCapturedStdout();
    }
    const long updates = static_cast<long>(whole.values().size());
    // stopAt counts from 0, so a stop at 0 has seen one update, and updates - 1 is the final one,
    // which reports 100. Even a stop there must leave the old matrix in place.
    for (long stopAt : {0L, 1L, updates / 2, updates - 3, updates - 2, updates - 1}) {
        SCOPED_TRACE(stopAt);
        InputData data;
        ASSERT_TRUE(loadTreeDataSet(data));
        const test::Workspace before = test::workspaceOf(data);
        const kiv::Data* matrix = data.d.get();
        test::nameFile(&data.copydir, &data.copyfile, dir.file("square.csv"));
        // The square file's individuals are I0 to I299, so a fixed file naming other rows would
        // end the read as a failure and hide the stop.
        data.setUseFixed(false);
        PlainRunProgress progress(stopAt);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(data.readCopyFile(&progress));
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(static_cast<long>(progress.values().size()), stopAt + 1);
        EXPECT_TRUE(data.lastStopped());
        // A stop is not a failure: lastStopped tells them apart, and both the reason and the error
        // output stay empty.
        EXPECT_EQ(data.lastFailure(), "");
        EXPECT_EQ(err, "");
        EXPECT_NE(out.find("reading copy data stopped: the data set is unchanged"),
                  std::string::npos);
        EXPECT_EQ(out.find("success"), std::string::npos);
        EXPECT_EQ(data.d.get(), matrix);
        EXPECT_TRUE(test::workspaceOf(data) == before) << "the workspace changed";
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested here when the sanitizer is on.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, which is tested in an #if of its own: a preprocessor
// without it could not parse the call, even behind a defined() in the same condition.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The address space this process uses now, in bytes.
rlim_t addressSpaceInUse() {
    // The first number in statm is the total size of the process in pages, so it is multiplied by
    // the page size: 50000 pages of 4096 bytes are 204800000 bytes. The file exists on Linux,
    // where RLIMIT_AS limits this same quantity.
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// A matrix that fits on disk but not in the memory left is refused with a message that says
// so, and the workspace loaded before stays. Run in a child process whose address space is
// capped a little above what it already uses.
TEST(ReadCopyFile, AMatrixTooLargeForTheMemoryLeftIsRefusedWithAMessage) {
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    TempDir dir;
    writeSquare(dir.file("large.csv"), 1500);  // 18 MB a copy of the matrix
    // Runs in the child process, where a failed gtest check would not reach the parent, so each
    // stage has its own exit code: 2 for the first load, 3 for the cap, 4 for a read that
    // succeeded, 5 for the message and 6 for a changed workspace. Each path ends in exit, because
    // EXPECT_EXIT demands that the statement does not return.
    const auto loadUnderCap = [&] {
        InputData data;
        if (!loadTreeDataSet(data)) std::exit(2);
        const test::Workspace before = test::workspaceOf(data);
        test::nameFile(&data.copydir, &data.copyfile, dir.file("large.csv"));
        data.setUseFixed(false);
        // The use is measured after the first load and the workspace copy, so the new read has
        // about 12 MiB (12582912 bytes) left to grow into. One copy of the matrix needs 1500 x
        // 1500 x 8 = 18000000 bytes, which does not fit.
        const rlimit cap{addressSpaceInUse() + (12u << 20), RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &cap) != 0) std::exit(3);
        // Setting failbit turns off further output on cout in the child, while the error stream
        // still carries the message EXPECT_EXIT looks for.
        std::cout.setstate(std::ios::failbit);
        const bool read = data.readCopyFile();
        if (read) std::exit(4);
        if (data.lastFailure().find("There is not enough memory to read the data file") ==
            std::string::npos)
            std::exit(5);
        if (!(test::workspaceOf(data) == before)) std::exit(6);
        std::exit(0);
    };
    // Passes when the child ends with code 0 and its error output matches the pattern. The address
    // space cap ends with the child, so later tests keep their memory.
    EXPECT_EXIT(loadUnderCap(), ::testing::ExitedWithCode(0), "not enough memory");
}

// The outcome of the last load is its own: a success after a failure clears the reason.
TEST(ReadCopyFile, TheLastFailureBelongsToTheLastLoad) {
    InputData data;
    nameCopyFile(data, "missing.csv");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.readCopyFile());
    testing::internal::GetCapturedStderr();
    // lastFailure gives the message without the final line feed that the error output carries.
    EXPECT_EQ(data.lastFailure(), "Invalid file! " + fixture("missing.csv") +
                                      " cannot be opened: No such file or directory");
    nameCopyFile(data, "inputdata_copy4.csv");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(data.readCopyFile());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(data.lastFailure(), "");
}

TEST(ReadPairwiseCoincidence, ReadsTheHeaderAndTheMeanCoincidence) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    ASSERT_TRUE(data.readPairwiseCoincidence());
    EXPECT_EQ(data.mcmcconst, 0.5);
    EXPECT_EQ(data.mcmcburnin, 100);
    EXPECT_EQ(data.mcmcrunlength, 300);
    EXPECT_EQ(data.mcmcskip, 100);
    EXPECT_EQ(data.getreaddatafilename(), "inputdata_copy4.csv");
    ASSERT_EQ(data.pcmat.size(), 4u);
    // A run length of 300 with a skip of 100 gives three samples. A and B share a population in
    // two of them, hence 2/3; D and C in one, hence 1/3.
    EXPECT_DOUBLE_EQ(data.pcmat[0][1], 2.0 / 3);
    EXPECT_DOUBLE_EQ(data.pcmat[3][2], 1.0 / 3);
    EXPECT_TRUE(data.hasPCM());
}

TEST(ReadPairwiseCoincidence, AMissingHeaderTagKeepsTheEarlierValues) {
    TempDir dir;
    std::string text = test::readWhole(fixture("inputdata_mcmc3.xml"));
    // Only the skip line is cut out. The fixture has to hold it: if find gave npos, erase would
    // throw std::out_of_range and end the test.
    text.erase(text.find("<skip>"), std::string("<skip>100</skip>\n").size());
    writeWhole(dir.file("noskip.xml"), text);
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    data.setMcmcDir(dir.path());
    data.setMcmcName("noskip.xml");
    // 7 differs from the 100 in the fixture, so the check below can tell a kept value from one
    // that was read.
    data.mcmcskip = 7;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(data.readPairwiseCoincidence());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(data.mcmcconst, 0.5);
    EXPECT_EQ(data.mcmcrunlength, 300);
    EXPECT_EQ(data.mcmcskip, 7);
    EXPECT_EQ(data.getreaddatafilename(), "");
    size_t first = out.find("Headers missing from output file.");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(out.find("Headers missing from output file.", first + 1), std::string::npos);
    EXPECT_EQ(data.pcmat.size(), 4u);
}

TEST(ReadPairwiseCoincidence, NeedsAMatrixAndAReadableFile) {
    InputData data;
    data.setMcmcDir(KIV_TEST_DATA_DIR);
    data.setMcmcName("inputdata_mcmc3.xml");
    testing::internal::CaptureStdout();
    // No matrix is loaded yet, so the three reads are refused before they print anything, even
    // though the files named exist; readTree would otherwise announce its file on standard output.
    EXPECT_FALSE(data.readPairwiseCoincidence());
    EXPECT_FALSE(data.readMCMCtraces());
    EXPECT_FALSE(data.readTree(wxString(fixture("inputdata_tree.xml"))));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(loadFourRows(data));
    data.setMcmcName("missing.xml");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.readPairwiseCoincidence());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Can't open input file " + fixture("missing.xml") + "\nUnable to open file\n");
    EXPECT_FALSE(data.hasPCM());
}

TEST(ReadMCMCtraces, OneValuePerBlockInFileOrder) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    // The second pass shows that a read replaces the traces and does not append to them: three
    // values each time, not six.
    for (int twice = 0; twice < 2; ++twice) {
        ASSERT_TRUE(data.readMCMCtraces());
        EXPECT_EQ(data.populations, (std::vector<double>{2, 2, 4}));
        EXPECT_EQ(data.alpha, (std::vector<double>{1, 1.5, 2}));
        EXPECT_EQ(data.delta, (std::vector<double>{0.02, 0.03, 0.04}));
        // These F values give (1 - F) / F of 9, 4 and 7/3; times 64/49 they are the beta values
        // expected below: 576/49, 256/49 and 64/21.
        EXPECT_EQ(data.F, (std::vector<double>{0.1, 0.2, 0.3}));
        // (1 - F) / F x N / (N - 1) x the summed shares V_b: 64/49 (1 - F) / F for four
        // rows of 12 (c taken as 1).
        EXPECT_THAT(data.beta,
                    ElementsAre(DoubleEq(576.0 / 49), DoubleEq(256.0 / 49), DoubleEq(64.0 / 21)));
    }
    EXPECT_TRUE(data.haveMCMCtraces());
    EXPECT_EQ(data.mcmcburnin, 100);
}

TEST(ReadTree, MakesTheFilesTreeAndPartitionTheDataSets) {
    InputData data;
    nameCopyFile(data, "inputdata_copy6.csv", "inputdata_fixed6.txt");
    ASSERT_TRUE(data.readCopyFile());
    testing::internal::CaptureStdout();
    data.setTreeDir(KIV_TEST_DATA_DIR);
    data.setTreeName("inputdata_tree.xml");
    ASSERT_TRUE(data.readTree());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Reading tree: " + fixture("inputdata_tree.xml") + "\nsuccess!\n");
    EXPECT_TRUE(data.hasTree());
    EXPECT_EQ(partitionText(data), "<Pop>(A,B)(C,D)(Cont)</Pop>\n");
    EXPECT_NE(data.beststate.get(), data.tree->getState());
    EXPECT_EQ(data.displaylabels, (std::vector<int>{1, 1, 1}));
    // The rows are A, B, C, D as 0 to 3 and Cont as 4. Cont comes first in order, although it is
    // the third population, index 2 in contindex.
    EXPECT_EQ(data.order, (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(data.contindex, (std::vector<int>{2}));
    EXPECT_EQ(data.treepoporder, (std::vector<int>{0, 1, 2}));
    // Mean copy value per ordered pair of individuals, Cont standing for E and F:
    // (A,B) with itself (4 + 6) / 2, Cont with itself 16 / 2, and so on.
    EXPECT_EQ(data.popaverages,
              (std::vector<std::vector<double>>{{5, 1.5, 1.5}, {3, 7, 1.5}, {2.5, 2, 8}}));
    // The same per row, Cont's column mapped to the low end of the plain range (its cells
    // hold one value) and its row from 2..2.5 onto 1.5..7; kept while the continents are
    // scaled apart.
    EXPECT_TRUE(data.modifiedData2.empty());
    data.setSepContScale(true, -1, -1);
    // A and B share a population, so rows 0 and 1 are equal, and so are columns 0 and 1; the same
    // holds for C and D. In Cont's row, 2.5 becomes 7 and 2 becomes 1.5.
    EXPECT_EQ(data.modifiedData2, (std::vector<std::vector<double>>{{5, 5, 1.5, 1.5, 1.5},
                                                                    {5, 5, 1.5, 1.5, 1.5},
                                                                    {3, 3, 7, 7, 1.5},
                                                                    {3, 3, 7, 7, 1.5},
                                                                    {7, 7, 1.5, 1.5, 0}}));
}

// Trees from files are checked against their partition; a refused one leaves the data set
// with the tree it had.
TEST(ReadTree, RefusesATreeThatDoesNotFitItsPartition) {
    const std::string head = "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n";
    const std::string ab = "(A:1.000000e-05,B:1.000000e-05):1.000000e+00";
    const std::string cd = "(C:1.000000e-05,D:1.000000e-05):1.000000e+00";
    struct Case {
        std::string pop, tree, why;
    };
    // Each case breaks one rule between partition and tree: A and C share a population but no node
    // holds just them; D is left out of the tree; Cont appears as a leaf; Cont is put in a
    // population with C and D.
    for (const Case& c : {
             Case{"(A,C)(B,D)(Cont)", "(" + ab + "," + cd + "):0.000000e+00",
                  "the population holding A is not the set of leaves under any node of the tree"},
             Case{"(A,B)(C)(D)(Cont)", "(" + ab + ",C:1.000000e+00):0.000000e+00",
                  "individual D has no leaf in the tree"},
             Case{"(A,B)(C,D)(Cont)",
                  "((" + ab + "," + cd + "):1.000000e+00,Cont:2.000000e+00):0.000000e+00",
                  "the ignored super individual Cont is a leaf of the tree; it must stay outside "
                  "the tree"},
             Case{"(A,B)(C,D,Cont)", "(" + ab + "," + cd + "):0.000000e+00",
                  "the ignored super individual Cont shares its population with other rows"},
         }) {
        TempDir dir;
        writeWhole(dir.file("t.xml"), head + "<Iteration>\n<Pop>" + c.pop +
                                          "</Pop>\n</Iteration>\n<Tree>" + c.tree +
                                          ";</Tree>\n</outputFile>\n");
        InputData data;
        ASSERT_TRUE(loadTreeDataSet(data));
        const kiv::Inf1* tree = data.tree.get();
        const kiv::State* best = data.beststate.get();
        const auto order = data.order;
        const auto averages = data.popaverages;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(data.readTree(wxString(dir.file("t.xml")))) << c.why;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  dir.file("t.xml") + ": the tree does not fit its partition: " + c.why + "\n");
        EXPECT_EQ(data.tree.get(), tree) << c.why;
        EXPECT_EQ(data.beststate.get(), best);
        EXPECT_EQ(data.order, order);
        EXPECT_EQ(data.popaverages, averages);
        EXPECT_EQ(data.popnodes, (std::vector<int>{5, 6, 4}));
    }
}

TEST(ReadTree, AFileWithoutATreeLineFails) {
    TempDir dir;
    // The file has a partition but no Tree line, so that line alone decides the failure.
    writeWhole(dir.file("t.xml"), "<outputFile>\n<Pop>(A,B)(C,D)(Cont)</Pop>\n</outputFile>\n");
    InputData data;
    nameCopyFile(data, "inputdata_copy6.csv", "inputdata_fixed6.txt");
    ASSERT_TRUE(data.readCopyFile());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.readTree(wxString(dir.file("t.xml"))));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tag not found in file!\n");
    EXPECT_FALSE(data.hasTree());
}

}  // namespace
}  // namespace kiv
