/*
 * Checks the parts of InputData that need little or no tree layout: default settings, setters that
 * parse text, row names, labels, traces and the unloading of files. Each test builds its own
 * InputData, so nothing carries over from one to the next. Tests that need rows or a tree load
 * them first under ASSERT_TRUE, because later lines index into what was loaded. Many expectations
 * read public fields beside the accessors, so the stored number is checked as well as the text
 * made from it.
 */
#include "dataset/inputdata.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gui/support/inputdata_fixture.h"
#include "kiv/data.h"
#include "kiv/node.h"
#include "kiv/state.h"

namespace kiv {
namespace {

using test::loadFourRows;
using test::loadTreeDataSet;

TEST(FreshDataSet, HoldsNothingAndTheDefaultSettings) {
    InputData data;
    EXPECT_FALSE(data.hasData());
    EXPECT_FALSE(data.hasPCM());
    EXPECT_FALSE(data.hasTree());
    EXPECT_FALSE(data.haveMCMCtraces());
    EXPECT_EQ(data.getMcmcBurnin(), "10000");
    EXPECT_EQ(data.getMcmcRuntime(), "10000");
    EXPECT_EQ(data.getMcmcSkip(), "100");
    EXPECT_EQ(data.getMcmcConst(), "1");
    EXPECT_EQ(data.getCopySkip(), "0");
    EXPECT_EQ(data.getContSizeWx(), "1");
    EXPECT_EQ(data.getTreeTestMax(), "10000");
    EXPECT_EQ(data.getTreeHillClimbSteps(), "10000");
    EXPECT_EQ(data.getTreeType(), 3);
    EXPECT_TRUE(data.getCopyX());
    EXPECT_TRUE(data.getCopyY());
    EXPECT_FALSE(data.getUseFixed());
    EXPECT_EQ(data.getN(DATAVIS_DATA), 0);
    EXPECT_EQ(data.getMsize(false, DATAVIS_DATA), 0);
    // Size 0 above but -1 here: for an empty object the answer depends on the arguments, so a
    // caller cannot test for 0 alone.
    EXPECT_EQ(data.getMsize(true, 105), -1);
    EXPECT_EQ(data.getordersize(), 0u);
    EXPECT_EQ(data.getName(0), "");
    EXPECT_EQ(data.getNumSuper(), 0);
    EXPECT_EQ(data.nindiv(0), 1);
    EXPECT_EQ(data.getDataC(), -1);
    EXPECT_EQ(data.getRoot(), nullptr);
    EXPECT_TRUE(data.getNodes().empty());
    // td starts with one row holding a single 0.0. The size is asserted first because the next
    // line indexes td[0].
    ASSERT_EQ(data.td.size(), 1u);
    EXPECT_EQ(data.td[0], std::vector<double>{0.0});
}

TEST(Settings, NumbersAreReadFromTheLeadingTextAndWrittenBack) {
    InputData data;
    data.setCopySkip("12abc");
    EXPECT_EQ(data.copyskip, 12);
    // Text without a leading number stores 0; the former value, 10000, is not kept.
    data.setMcmcBurnin("x");
    EXPECT_EQ(data.mcmcburnin, 0);
    // The leading blank is skipped and the sign kept. No lower limit is applied, so a negative
    // value reads back as it was given.
    data.setMcmcRuntime(" -25");
    EXPECT_EQ(data.getMcmcRuntime(), "-25");
    data.setMcmcSkip("7 steps");
    EXPECT_EQ(data.getMcmcSkip(), "7");
    data.setMcmcConst("0.5");
    EXPECT_EQ(data.getMcmcConst(), "0.5");
    data.setMcmcConst("c");
    EXPECT_EQ(data.mcmcconst, 0.0);
    data.setTreeTestMax("300");
    data.setTreeHillClimbSteps("40x");
    EXPECT_EQ(data.treetestmax, 300);
    EXPECT_EQ(data.getTreeHillClimbSteps(), "40");
    data.setContSize(2.5);
    EXPECT_EQ(data.getContSizeWx(), "2.5");
}

TEST(Settings, FileNamesAndFlagsAreStoredAsGiven) {
    InputData data;
    data.setCopyDir("/d1");
    data.setCopyName("c.csv");
    data.setFixedDir("/d2");
    data.setFixedName("f.txt");
    data.setMcmcDir("/d3");
    data.setMcmcName("m.xml");
    data.setTreeDir("/d4");
    data.setTreeName("t.xml");
    data.setCopyX(false);
    data.setCopyY(false);
    data.setUseFixed(true);
    data.setTreeType(1);
    // Joining the two parts tests both getters at once and shows that neither setter adds a
    // separator: "/d1" and "c.csv" give "/d1c.csv".
    EXPECT_EQ(data.getCopyDir() + data.getCopyName(), "/d1c.csv");
    EXPECT_EQ(data.getFixedDir() + data.getFixedName(), "/d2f.txt");
    EXPECT_EQ(data.getMcmcDir() + data.getMcmcName(), "/d3m.xml");
    EXPECT_EQ(data.getTreeDir() + data.getTreeName(), "/d4t.xml");
    EXPECT_FALSE(data.getCopyX());
    EXPECT_FALSE(data.getCopyY());
    EXPECT_TRUE(data.getUseFixed());
    EXPECT_EQ(data.getTreeType(), 1);
}

TEST(Names, ComeFromTheFileUntilRenamed) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    EXPECT_EQ(data.getName(2), "C");
    data.setName(2, "x");
    EXPECT_EQ(data.getName(2), "x");
    data.setName(4, "past the end");  // ignored
    EXPECT_EQ(data.renamed.size(), 4u);
    // With rows loaded, an index outside them gives the index itself as text. A fresh object gives
    // an empty name for index 0 instead.
    EXPECT_EQ(data.getName(4), "4");
    EXPECT_EQ(data.getName(-1), "-1");
}

// After a fixed file has merged rows there are fewer rows than individuals in the file;
// the new names are still one per row and are the ones shown.
TEST(Names, RenamingWorksWithAFixedFile) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data, true));
    ASSERT_EQ(data.d->getDim(), 3);
    EXPECT_EQ(data.getName(2), "Cont");
    data.setName(2, "Outgroup");
    EXPECT_EQ(data.getName(2), "Outgroup");
    data.setName(0, "a");
    EXPECT_EQ(data.getName(0), "a");
}

TEST(DisplayLabels, FlagsOutsideTheListReadAsShownAndCannotBeSet) {
    InputData data;
    data.displaylabels = {1, 0, 5};
    EXPECT_TRUE(data.getDisplayLabel(0));
    EXPECT_FALSE(data.getDisplayLabel(1));
    EXPECT_TRUE(data.getDisplayLabel(-1));
    // Index 3 is one past the list, so the 0 is dropped. Had the list grown to hold it, the next
    // line would read false.
    data.setDisplayLabel(3, 0);
    EXPECT_TRUE(data.getDisplayLabel(3));
    data.toggleDisplayLabel(2);  // any non-zero value becomes 0
    data.toggleDisplayLabel(1);
    data.toggleDisplayLabel(-1);
    // Entry 2 went from 5 to 0 and entry 1 from 0 to 1; toggling -1 touched nothing, and the list
    // kept its three entries.
    EXPECT_EQ(data.displaylabels, (std::vector<int>{1, 1, 0}));
}

TEST(Classification, LabelsAreLookedUpWithEveryIndexChecked) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    // The second list holds one label number per position, an index into the names. 7 and -2 match
    // no name, and the lookup by position must answer them with an empty string.
    data.setAllLabels({"north", "south"}, {1, 0, 7, -2});
    EXPECT_EQ(data.getNumLabels(), 2);
    EXPECT_EQ(data.getLabel(0), 1);
    EXPECT_EQ(data.getLabel(4), -1);
    // This lookup takes a label number directly. getLabelWx takes a position and goes through its
    // label number, so position 0 gives label 1, "south".
    EXPECT_EQ(data.getLabelUnorderedWx(1), "south");
    EXPECT_EQ(data.getLabelUnorderedWx(2), "");
    EXPECT_EQ(data.getLabelWx(0), "south");
    EXPECT_EQ(data.getLabelWx(1), "north");
    EXPECT_EQ(data.getLabelWx(2), "");  // label number 7 does not exist
    EXPECT_EQ(data.getLabelWx(3), "");  // nor -2
    EXPECT_EQ(data.getLabelWx(4), "");  // no such position
    EXPECT_EQ(data.getLabelWx(-1), "");
    data.setAllLabels({"one"}, {0});
    EXPECT_EQ(data.getLabelWx(1), "");  // row 1 has no entry
}

TEST(Traces, ValuesOutsideATraceAreMinusOne) {
    InputData data;
    data.populations = {3, 4};
    data.alpha = {0.5};
    EXPECT_TRUE(data.haveMCMCtraces());
    EXPECT_EQ(data.getPopHistoryD(1), 4);
    EXPECT_EQ(data.getPopHistoryD(2), -1);
    EXPECT_EQ(data.getAlphaHistoryD(-1), -1);
    EXPECT_EQ(data.getBetaHistoryD(0), -1);
    EXPECT_EQ(data.getDeltaHistoryD(0), -1);
    EXPECT_EQ(data.getFHistoryD(0), -1);
    // The pointer leads to the member itself, not to a copy, so it is valid only as long as data
    // lives.
    EXPECT_EQ(data.getPopHistory(), &data.populations);
}

TEST(Unloading, TreeUnloadKeepsThePartitionNamesAndOrder) {
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    const std::vector<int> poporder = data.poporder;
    data.unloadTreeFile();
    EXPECT_FALSE(data.hasTree());
    EXPECT_TRUE(data.order.empty());
    EXPECT_TRUE(data.displaylabels.empty());
    EXPECT_TRUE(data.popaverages.empty());
    // The best partition refers to the matrix, which is still loaded, so it outlives the tree.
    EXPECT_NE(data.beststate, nullptr);
    EXPECT_EQ(data.getNumPops(), 3);
    EXPECT_EQ(data.poporder, poporder);
    EXPECT_EQ(data.getordersize(), 5u);  // the default order is in force again
    EXPECT_EQ(data.getM(0, 1, DATAVIS_AGDATA), 0);
    EXPECT_EQ(data.getM(0, 1, DATAVIS_AGDATASIMPLE), 0);
}

// The tree and the best partition refer to the matrix, so freeing it drops them too.
TEST(Unloading, CopyUnloadDropsWhatReferredToTheMatrix) {
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    data.unloadCopyFile();
    EXPECT_FALSE(data.hasData());
    EXPECT_FALSE(data.hasTree());
    EXPECT_EQ(data.beststate, nullptr);
    EXPECT_TRUE(data.renamed.empty());
    EXPECT_EQ(data.defaultorder.size(), 5u);
    // The populations of the rows go with them: no window lists them after New Session.
    EXPECT_EQ(data.getNumPops(), 0);
    EXPECT_EQ(data.getNumContinents(), 0);
    EXPECT_TRUE(data.poporder.empty());
    EXPECT_TRUE(data.popnodes.empty());
    EXPECT_TRUE(data.indlist.empty());
    EXPECT_TRUE(data.treepoporder.empty());
    EXPECT_EQ(data.getName(0), "");
    // writeTree reports the missing state on standard output, so the capture has to start before
    // the call.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.writeTree(&std::cout));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No state to print!\n");
    data.unloadMcmcFile();
    EXPECT_FALSE(data.hasPCM());
}

TEST(ContinentSize, ChangingItLaysTheTreeOutAgain) {
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    kiv::Node* cont = data.getNodes()[4];
    // Five cells of width 1: the continent takes the first, from 0 to 1, so its centre is 0.5 of
    // 5.
    EXPECT_DOUBLE_EQ(cont->lefting, 0.5 / 5);
    data.setContSize(3);
    EXPECT_DOUBLE_EQ(cont->lefting, 1.5 / 7);  // its slot is 3 wide, the width 4 + 3
    data.ensureCorrectScaleTree(false, 1.0);   // unchanged: nothing happens
    EXPECT_DOUBLE_EQ(cont->lefting, 1.5 / 7);
}

TEST(SeparateContinentScale, NeedsALoadedMatrix) {
    InputData data;
    // Without a matrix the call is ignored; the same call takes effect once rows are loaded.
    data.setSepContScale(true, 0.2, 0.8);
    EXPECT_FALSE(data.getUseMod());
    ASSERT_TRUE(loadFourRows(data));
    data.setSepContScale(true, 0.2, 0.8);
    EXPECT_TRUE(data.getUseMod());
}

}  // namespace
}  // namespace kiv
