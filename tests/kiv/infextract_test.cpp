/*
 * Checks the mean coincidence matrix of InfExtract: entry (i, j) is the share of the blocks in a
 * result file that put rows i and j into the same population. The constructor reads from the
 * reader's present position to the end, checks each block against the data set and averages. After
 * that, reorder permutes the matrix together with the display order, and printMeanX labels its
 * output by that order. The expected matrices are worked out by hand or summed up from one State
 * per block.
 */
#include "kiv/infextract.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"
#include "kiv/support/result_file.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::Matrix;
using test::ScratchFile;

std::string thrownBy(const std::function<void()>& f) {
    return test::quietlyThrownBy(f);
}

class MeanCoincidence : public ::testing::Test {
  protected:
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(4, 21), {"A", "B", "C", "D"});

    Matrix meanOf(const std::vector<std::string>& pops) {
        ScratchFile f("mean.xml", test::resultText(pops));
        KvXml reader(f.path);
        InfExtract ie(d.get(), &reader, false);
        // Returned as a copy, because the InfExtract, its reader and the scratch file all end with
        // this function.
        return *ie.getMeanX();
    }
};

TEST_F(MeanCoincidence, OneBlockGivesOnesWithinPopulationsAndZerosElsewhere) {
    EXPECT_EQ(meanOf({"(A,C)(B)(D)"}),
              (Matrix{{1, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 1}}));
}

TEST_F(MeanCoincidence, PairTogetherInHalfTheBlocksGivesOneHalf) {
    // A-B share only the first block and B-C and B-D only the second, which gives 0.5 each; C-D
    // share both and get 1, A-C and A-D none and get 0.
    const Matrix m = meanOf({"(A,B)(C,D)", "(A)(B,C,D)"});
    EXPECT_EQ(m, (Matrix{{1, 0.5, 0, 0}, {0.5, 1, 0.5, 0.5}, {0, 0.5, 1, 1}, {0, 0.5, 1, 1}}));
}

TEST_F(MeanCoincidence, ReadsOnlyTheBlocksAfterTheReadersPosition) {
    ScratchFile f("later.xml", test::resultText({"(A,B,C,D)", "(A)(B)(C)(D)"}));
    KvXml reader(f.path);
    // The two jumps leave the reader at the second block. The first would put A and B together, so
    // the 0 checked below shows that it was not counted.
    reader.gotoLineContaining("<Iteration>", false);
    reader.gotoNextLineContaining("<Iteration>", false);
    InfExtract ie(d.get(), &reader, false);
    EXPECT_EQ(ie.blockCount(), 1);
    EXPECT_EQ((*ie.getMeanX())[0][1], 0.0);
    // A standard stream reports position -1 once it has failed, so either sign means that the
    // constructor read to the end.
    EXPECT_TRUE(reader.eof() || reader.tellg() < 0);
}

// The matrix must equal what building a State per block and adding its coincidence gives,
// entry for entry, also for super individuals and many blocks.
TEST_F(MeanCoincidence, EqualsTheSumOfStateCoincidences) {
    const int n = 13;
    std::unique_ptr<Data> big = test::matrixData(test::countMatrix(n, 22), test::letterNames(n));
    ::testing::internal::CaptureStderr();
    big->applySuper("AB", {0, 1});
    ::testing::internal::GetCapturedStderr();
    std::mt19937 gen(77);
    std::vector<std::string> pops;
    // Sized by getDim() after applySuper, since merging two of the 13 rows leaves 12.
    Matrix want(big->getDim(), std::vector<double>(big->getDim(), 0.0));
    for (int b = 0; b < 37; ++b) {
        const std::string text = test::popText(*big, test::randomGroups(big->getDim(), 6, gen));
        std::unique_ptr<State> s = test::stateFromText(big.get(), text, {1.0}, 2);
        s->addCoincidence(&want);
        std::ostringstream line;
        // The block text for the file is the State's own printed form without its last character,
        // so the reader gets what a State writes rather than the text it was made from.
        s->setprint(&line);
        pops.push_back(line.str().substr(0, line.str().size() - 1));
    }
    // The sum is multiplied by the reciprocal instead of divided by 37: the matrices are compared
    // exactly, and the two ways can round differently.
    for (auto& row : want)
        for (double& x : row) x *= 1.0 / 37;

    ScratchFile f("sum.xml", test::resultText(pops));
    KvXml reader(f.path);
    InfExtract ie(big.get(), &reader, false);
    EXPECT_EQ(*ie.getMeanX(), want);
    EXPECT_EQ(ie.blockCount(), 37);
}

TEST_F(MeanCoincidence, FileWithoutBlocksIsRefused) {
    // One file is complete but has no iteration, the other breaks off after its opening tag; both
    // must end in the same error.
    for (const std::string& text : {test::resultText({}), std::string("<outputFile>\n")}) {
        ScratchFile f("none.xml", text);
        KvXml reader(f.path);
        EXPECT_EQ(thrownBy([&] { InfExtract(d.get(), &reader, false); }),
                  "No iterations found in file!");
    }
}

TEST_F(MeanCoincidence, ResultFileOfAnotherDataSetIsRefused) {
    struct Case {
        const char* pops;
        const char* error;
    };
    // The cases are a name the data does not have (E), a row left out (D) and a row named twice
    // (A).
    for (const Case& c : {Case{"(A,B)(C,D,E)", "State creation error: name not found!"},
                          Case{"(A,B)(C)", "State creation error"},
                          Case{"(A,B)(C,D,A)", "State creation error: name listed twice!"}}) {
        SCOPED_TRACE(c.pops);
        // A valid block comes first, so the error has to come from checking the later block as
        // well.
        ScratchFile f("other.xml", test::resultText({"(A,B,C,D)", c.pops}));
        KvXml reader(f.path);
        EXPECT_EQ(thrownBy([&] { InfExtract(d.get(), &reader, false); }), c.error);
    }
}

TEST_F(MeanCoincidence, VerboseRunReportsStartAndEnd) {
    ScratchFile f("verbose.xml", test::resultText({"(A,B,C,D)"}));
    KvXml reader(f.path);
    ::testing::internal::CaptureStdout();
    InfExtract ie(d.get(), &reader, true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Creating average coincidence...\nFinished creating mean distance matrix.\n");
}

TEST_F(MeanCoincidence, StartsInDataOrderWithoutState) {
    ScratchFile f("order.xml", test::resultText({"(A,B,C,D)"}));
    KvXml reader(f.path);
    InfExtract ie(d.get(), &reader, false);
    EXPECT_EQ(ie.getOrder(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ie.getState(), nullptr);
}

// The members are initialised in the order they are declared, and each needs the earlier ones: the
// reader opens the file, and ie reads through the reader with the data at hand.
class Reorder : public ::testing::Test {
  protected:
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(3, 23), {"A", "B", "C"});
    ScratchFile f{"reorder.xml", test::resultText({"(A,B)(C)", "(A)(B,C)"})};
    KvXml reader{f.path};
    InfExtract ie{d.get(), &reader, false};
};

TEST_F(Reorder, PermutesRowsAndColumns) {
    // New entry (i, j) is the old entry (order[i], order[j]). Before, A-B and B-C are 0.5 and A-C
    // is 0; in the order C, A, B the first row becomes C-C 1, C-A 0, C-B 0.5.
    ie.reorder({2, 0, 1});
    EXPECT_EQ(*ie.getMeanX(), (Matrix{{1, 0, 0.5}, {0, 1, 0.5}, {0.5, 0.5, 1}}));
    EXPECT_EQ(ie.getOrder(), (std::vector<int>{2, 0, 1}));
}

TEST_F(Reorder, RefusedOrderLeavesMatrixAndOrderAsTheyWere) {
    const Matrix before = *ie.getMeanX();
    struct Case {
        std::vector<int> allvec;
        const char* error;
    };
    for (const Case& c :
         {Case{{1, 0}, "reorder: allvec<meanX!"}, Case{{1, 0, 3}, "reorder: Invalid allvec!"},
          Case{{1, -1, 0}, "reorder: Invalid allvec!"}}) {
        EXPECT_EQ(thrownBy([&] { ie.reorder(c.allvec); }), c.error);
        EXPECT_EQ(*ie.getMeanX(), before);
        EXPECT_EQ(ie.getOrder(), (std::vector<int>{0, 1, 2}));
    }
}

TEST_F(Reorder, ShortOrderIsReportedOnStandardOutput) {
    ::testing::internal::CaptureStdout();
    try {
        ie.reorder({0});
    } catch (const std::string&) {
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "allvec.size=1 meanX.size=3\n");
}

TEST(PrintMeanX, LabelsRowsAndColumnsWithNamesInDisplayOrder) {
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(2, 24), {"A", "B"});
    ScratchFile f("print.xml", test::resultText({"(A,B)"}));
    KvXml reader(f.path);
    InfExtract ie(d.get(), &reader, false);
    std::ostringstream out;
    ie.printMeanX(&out);
    EXPECT_EQ(out.str(), "coincidence,A, B\nA, 1,1\nB, 1,1\n");

    std::unique_ptr<Data> three = test::matrixData(test::countMatrix(3, 25));
    ScratchFile g("print3.xml", test::resultText({"(0,1)(2)", "(0)(1,2)"}));
    KvXml reader3(g.path);
    InfExtract ie3(three.get(), &reader3, false);
    // Rows 0-1 and 1-2 coincide in one block of two, 0-2 in none. In the order 1, 2, 0 the line
    // for row 1 therefore reads 1, 0.5, 0.5, and the names move along with the values.
    ie3.reorder({1, 2, 0});
    std::ostringstream out3;
    ie3.printMeanX(&out3);
    EXPECT_EQ(out3.str(), "coincidence,1, 2, 0\n1, 1,0.5,0.5\n2, 0.5,1,0\n0, 0.5,0,1\n");
}

}  // namespace
}  // namespace kiv
