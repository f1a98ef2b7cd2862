#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"
#include "kiv/node.h"

namespace kiv {
namespace {

using test::loadFourRows;
using test::loadTreeDataSet;
using test::thrownBy;
using ::testing::HasSubstr;

// The tree data set after merging (rows A, B, C, D, Cont; Cont stands for E and F):
//        A  B  C  D  Cont
//   A    0  4  1  1  4
//   B    6  0  1  3  2
//   C    2  2  0  8  2
//   D    4  4  6  0  4
//   Cont 6  4  6  2  16
// The display order is Cont, A, B, C, D (continents first, then the tree's leaves).
class TreeDataSet : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(loadTreeDataSet(data)); }
    InputData data;
};

TEST_F(TreeDataSet, OrderPutsTheContinentFirst) {
    EXPECT_EQ(data.order, (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(data.getordersize(), 5u);
    EXPECT_EQ(data.getorder(0), 4);
    EXPECT_EQ(data.getorder(4), 3);
    EXPECT_EQ(data.getorder(), &data.order);
}

// getM(i, j) reads data row order[j] (the recipient), column order[i] (the donor).
TEST_F(TreeDataSet, RawCopyCellsAreCopiesPerPairOfIndividuals) {
    struct Cell {
        long i, j;
        double value;
    };
    for (const Cell& c : {Cell{2, 1, 4},           // row A, column B
                          Cell{1, 2, 6},           // row B, column A: the transpose
                          Cell{1, 1, 0},           // a plain individual's own cell
                          Cell{0, 0, 16.0 / 2},    // the continent's 2 x 1 ordered pairs
                          Cell{1, 0, 6.0 / 2},     // row Cont, column A
                          Cell{0, 4, 4.0 / 2}}) {  // row D, column Cont
        EXPECT_DOUBLE_EQ(data.getM(c.i, c.j, DATAVIS_DATA), c.value) << c.i << "," << c.j;
    }
}

// Population averages, recipient population by donor population (0 = AB, 1 = CD, 2 = Cont):
//   5    1.5  1.5
//   3    7    1.5
//   2.5  2    8
TEST_F(TreeDataSet, AggregatedCellsAreThePopulationAverages) {
    EXPECT_DOUBLE_EQ(data.getM(2, 1, DATAVIS_AGDATA), 5);    // A from B
    EXPECT_DOUBLE_EQ(data.getM(3, 1, DATAVIS_AGDATA), 1.5);  // A from C
    EXPECT_DOUBLE_EQ(data.getM(1, 4, DATAVIS_AGDATA), 3);    // D from A
    EXPECT_DOUBLE_EQ(data.getM(1, 0, DATAVIS_AGDATA), 2.5);  // Cont from A
    EXPECT_DOUBLE_EQ(data.getM(0, 0, DATAVIS_AGDATA), 8);
    EXPECT_DOUBLE_EQ(data.getM(3, 4, DATAVIS_AGDATA), 7);  // D from C
}

// One cell per population, in tree order: Cont, AB, CD.
TEST_F(TreeDataSet, SimpleAggregatedCellsFollowTheTreeOrderOfPopulations) {
    EXPECT_EQ(data.getMsize(false, DATAVIS_AGDATASIMPLE), 3);
    EXPECT_EQ(data.getMsize(true, DATAVIS_AGDATASIMPLE), 3);
    EXPECT_EQ(data.getN(DATAVIS_AGDATASIMPLE), 3);
    EXPECT_DOUBLE_EQ(data.getM(1, 0, DATAVIS_AGDATASIMPLE), 2.5);  // Cont from AB
    EXPECT_DOUBLE_EQ(data.getM(0, 1, DATAVIS_AGDATASIMPLE), 1.5);  // AB from Cont
    EXPECT_DOUBLE_EQ(data.getM(2, 1, DATAVIS_AGDATASIMPLE), 1.5);  // AB from CD
    EXPECT_DOUBLE_EQ(data.getM(1, 2, DATAVIS_AGDATASIMPLE), 3);    // CD from AB
    EXPECT_DOUBLE_EQ(data.getM(2, 2, DATAVIS_AGDATASIMPLE), 7);
    EXPECT_DOUBLE_EQ(data.getM(3, 3, DATAVIS_AGDATASIMPLE), 0);  // past the populations
}

// With separate continent scaling the continent's cells are rescaled into the range of
// the ordinary individuals: raw column Cont holds 2, 1, 1, 2 for A, B, C, D.
TEST_F(TreeDataSet, SeparateContinentScalingReadsTheRescaledMatrices) {
    data.setSepContScale(true, 0.2, 0.8);
    EXPECT_DOUBLE_EQ(data.getM(0, 1, DATAVIS_DATA), 0.8);  // row A, column Cont: its max
    EXPECT_DOUBLE_EQ(data.getM(0, 2, DATAVIS_DATA), 0.2);  // row B: its min
    EXPECT_DOUBLE_EQ(data.getM(0, 0, DATAVIS_DATA), 0);    // both continent: 0
    EXPECT_DOUBLE_EQ(data.getM(2, 1, DATAVIS_DATA), 4);    // ordinary cells stay
    EXPECT_DOUBLE_EQ(data.getM(1, 1, DATAVIS_DATA), 0);
    // Aggregated, the continent's column holds 1.5 in every ordinary row: a range of one
    // value, which maps to the low end.
    EXPECT_DOUBLE_EQ(data.getM(0, 1, DATAVIS_AGDATA), 0.2);
    EXPECT_DOUBLE_EQ(data.getM(2, 1, DATAVIS_AGDATA), 5);
    EXPECT_DOUBLE_EQ(data.getM(0, 1, DATAVIS_AGDATASIMPLE), 0.2);  // AB from Cont
    EXPECT_DOUBLE_EQ(data.getM(1, 2, DATAVIS_AGDATASIMPLE), 3);    // CD from AB
}

TEST_F(TreeDataSet, BadPositionsAreRefused) {
    testing::internal::CaptureStderr();
    std::vector<int> shortOrder{0};
    EXPECT_EQ(thrownBy([&] { data.getM(-1, 0, DATAVIS_DATA); }),
              "inputdata:getM invalid entry requested!");
    EXPECT_EQ(thrownBy([&] { data.getM(0, 5, DATAVIS_DATA); }),
              "inputdata:getM invalid entry requested!");
    EXPECT_EQ(thrownBy([&] { data.getM(0, 1, DATAVIS_DATA, &shortOrder); }),
              "inputdata:getM invalid entry requested!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "inputdata:getM invalid: -1,0\ninputdata:getM invalid: 0,5\n"
              "inputdata:getM invalid: 0,1\n");
    EXPECT_EQ(data.getM(0, 0, 105), -1);
    // An order that names a row the matrix does not have: both ways round.
    std::vector<int> badRow{0, 9, 1, 2, 3};
    EXPECT_EQ(thrownBy([&] { data.getM(0, 1, DATAVIS_DATA, &badRow); }),
              "Invalid individual count requested!");
    EXPECT_EQ(thrownBy([&] { data.getM(1, 0, DATAVIS_DATA, &badRow); }),
              "Invalid individual count requested!");
    EXPECT_EQ(thrownBy([&] { data.getModData(9, 0); }), "Invalid individual count requested!");
}

TEST_F(TreeDataSet, GetorderChecksItsIndex) {
    testing::internal::CaptureStderr();
    // A negative index is thrown as a std::string like every other failure.
    EXPECT_EQ(thrownBy([&] { data.getorder(-1); }), "Inputdata:getorder: Negative index!");
    EXPECT_EQ(thrownBy([&] { data.getorder(5); }), "Inputdata:getorder: Invalid request!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "nputdata:getorder: Negative index!\nInputdata:getorder: Invalid request!\n");
}

TEST_F(TreeDataSet, PopulationQueries) {
    EXPECT_EQ(data.getNumPops(), 3);
    EXPECT_EQ(data.getNumContinents(), 1);
    EXPECT_EQ(data.poporder, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(data.getPopName(0, true), "Cont");
    EXPECT_EQ(data.getPopName(0, false), "Pop0");
    EXPECT_EQ(data.getPopNode(1, true), 5);
    EXPECT_EQ(data.getPopNode(2, false), 4);
    EXPECT_EQ(data.getIndInPopIndexes(2, true), (std::vector<int>{2, 3}));
    EXPECT_EQ(data.getIndsInPop(1, true), "A,B");
    EXPECT_EQ(data.getIndsInPop(0, true), "Cont");
    data.setPopName(2, "east", true);
    EXPECT_EQ(data.popnames[1], "east");
    data.setPopName(2, "cont", false);
    EXPECT_EQ(data.popnames[2], "cont");
}

TEST_F(TreeDataSet, PopulationQueriesCheckTheIndexTheyRead) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { data.getPopName(3, false); }),
              "Error in inputdata:getPopName: invalid pop index requested!");
    EXPECT_EQ(thrownBy([&] { data.getPopNode(-1, true); }),
              "Error in inputdata:getPopNode: invalid pop index requested!");
    EXPECT_EQ(thrownBy([&] { data.getIndsInPop(3, true); }),
              "Error in inputdata:getPopName: invalid pop index requested!");
    EXPECT_EQ(thrownBy([&] { data.setPopName(3, "x", false); }),
              "Error in inputdata:setPopName: invalid pop index requested!");
    // A position whose entry of poporder is not a population.
    data.poporder[1] = 7;
    EXPECT_EQ(thrownBy([&] { data.getPopName(1, true); }),
              "Error in inputdata:getPopName: invalid pop index requested via getpoporder!");
    EXPECT_EQ(thrownBy([&] { data.getPopNode(1, true); }),
              "Error in inputdata:getPopNode: invalid pop index requested via getpoporder!");
    EXPECT_EQ(thrownBy([&] { data.setPopName(1, "x", true); }),
              "Error in inputdata:setPopName: invalid pop index requested via getpoporder!");
    // The position maps to population 7, which has no node.
    EXPECT_EQ(thrownBy([&] { data.getIndsInPop(1, true); }),
              "Error in inputdata:getPopNode: invalid pop index requested!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error in inputdata:getPopName: invalid pop index:3 requested\n"
              "Error in inputdata:getPopNode: invalid pop index requested\n"
              "Error in inputdata:getPopName:\n"
              "Error in inputdata:setPopName: invalid pop index requested\n"
              "Error in inputdata:getPopName: invalid pop index:7 requested via getpoporder\n"
              "Error in inputdata:getPopNode: invalid pop index:7 requested via getpoporder\n"
              "Error in inputdata:setPopName: invalid pop index:7 requested via getpoporder\n"
              "Error in inputdata:getPopNode: invalid pop index requested\n");
    EXPECT_EQ(data.popnames, (std::vector<wxString>{"Pop0", "Pop1", "Cont"}));
}

TEST(PopulationOrder, IsTheIdentityWhereItHasNoEntry) {
    InputData data;
    EXPECT_EQ(data.getPopOrder(5), 5);
    EXPECT_EQ(data.getPopOrder(-1), -1);
}

TEST(Views, AggregatedViewsAreZeroBeforeATreeIsRead) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    EXPECT_EQ(data.getM(0, 1, DATAVIS_AGDATA), 0);
    EXPECT_EQ(data.getM(0, 1, DATAVIS_AGDATASIMPLE), 0);
    EXPECT_EQ(data.getM(0, 1, DATAVIS_PC), 0);  // no result file read yet
    EXPECT_EQ(data.getMsize(false, DATAVIS_PC), 4);
    EXPECT_EQ(data.getMsize(true, DATAVIS_DATA), 4);
    EXPECT_EQ(data.getMsize(false, DATAVIS_AGDATASIMPLE), 0);
}

// Blocks (A,B)(C,D), (A,B,C)(D) and (A)(B)(C)(D): A and B share a population in two of
// three, C and D in one, A and D in none.
TEST(Views, PairwiseCoincidenceCellsAreShareFractions) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    ASSERT_TRUE(data.readPairwiseCoincidence());
    EXPECT_DOUBLE_EQ(data.getM(0, 1, DATAVIS_PC), 2.0 / 3);
    EXPECT_DOUBLE_EQ(data.getM(2, 3, DATAVIS_PC), 1.0 / 3);
    EXPECT_DOUBLE_EQ(data.getM(1, 2, DATAVIS_PC), 1.0 / 3);
    EXPECT_DOUBLE_EQ(data.getM(0, 3, DATAVIS_PC), 0);
    EXPECT_DOUBLE_EQ(data.getM(2, 2, DATAVIS_PC), 1);
}

TEST(Views, FixedFileRowsShowCopiesPerPair) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data, true));  // rows A, B, Cont = C + D
    EXPECT_DOUBLE_EQ(data.getM(2, 2, DATAVIS_DATA), 16.0 / 2);
    EXPECT_DOUBLE_EQ(data.getM(0, 2, DATAVIS_DATA), 4.0 / 2);  // row Cont, column A
    EXPECT_DOUBLE_EQ(data.getM(2, 0, DATAVIS_DATA), 6.0 / 2);  // row A, column Cont
    EXPECT_EQ(data.nindiv(2), 2);
    EXPECT_EQ(data.getNumSuper(), 1);
    EXPECT_DOUBLE_EQ(data.getDataC(), 0.5);
}

}  // namespace
}  // namespace kiv
