#include "kiv/continentscaling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kiv/support/state_fixture.h"

namespace kiv {
namespace {

using ::testing::DoubleEq;
using ::testing::ElementsAre;

TEST(ContinentScaling, WithoutSuperRowsTheValuesStayAndTheRangesAreFoundOffTheDiagonal) {
    auto d = test::matrixData({{0, 2, 4}, {6, 0, 8}, {10, 12, 0}}, test::letterNames(3));
    const ContinentScaling s = rescaleRawContinents(*d, -1, -1);
    EXPECT_EQ(s.values, (test::Matrix{{0, 2, 4}, {6, 0, 8}, {10, 12, 0}}));
    EXPECT_THAT(s.colMin, ElementsAre(6, 2, 4));
    EXPECT_THAT(s.colMax, ElementsAre(10, 12, 8));
    EXPECT_THAT(s.rowMin, ElementsAre(2, 6, 10));
    EXPECT_THAT(s.rowMax, ElementsAre(4, 8, 12));
}

// Rows A, B and the super individual S of C and D (two individuals). Raw values per pair:
// (A,S) 2.5, (B,S) 5.5, (S,A) 4, (S,B) 5, (S,S) 6; (A,B) 1, (B,A) 4. The ordinary columns
// span 1..5 and the ordinary rows 1..5.5, so S's column 2.5..5.5 maps onto 1..5 and S's
// row 4..5 onto 1..5.5; the cell of S with itself is 0.
class SuperRows : public ::testing::Test {
  protected:
    std::unique_ptr<Data> d = [] {
        auto m = test::matrixData({{0, 1, 2, 3}, {4, 0, 5, 6}, {7, 8, 0, 9}, {1, 2, 3, 0}},
                                  test::letterNames(4));
        m->makeSuper("S(C,D)");
        return m;
    }();
};

TEST_F(SuperRows, AreRescaledIntoTheRangeOfTheOrdinaryRows) {
    const ContinentScaling s = rescaleRawContinents(*d, -1, -1);
    ASSERT_EQ(s.values.size(), 3u);
    EXPECT_THAT(s.values[0], ElementsAre(0, 1, DoubleEq(1)));
    EXPECT_THAT(s.values[1], ElementsAre(4, 0, DoubleEq(5)));
    EXPECT_THAT(s.values[2], ElementsAre(DoubleEq(1), DoubleEq(5.5), 0));
    EXPECT_THAT(s.colMin, ElementsAre(4, 1, 2.5));
    EXPECT_THAT(s.colMax, ElementsAre(4, 5, 5.5));
    EXPECT_THAT(s.rowMin, ElementsAre(1, 4, 4));
    EXPECT_THAT(s.rowMax, ElementsAre(2.5, 5.5, 5));
}

TEST_F(SuperRows, GivenLimitsReplaceTheRangeOfTheOrdinaryRows) {
    const ContinentScaling s = rescaleRawContinents(*d, 0.2, 0.8);
    EXPECT_THAT(s.values[0], ElementsAre(0, 1, DoubleEq(0.2)));
    EXPECT_THAT(s.values[1], ElementsAre(4, 0, DoubleEq(0.8)));
    EXPECT_THAT(s.values[2], ElementsAre(DoubleEq(0.2), DoubleEq(0.8), 0));
}

// The aggregated form counts a cell only where the caller says so, and a super column
// whose counted cells hold one value maps to the low end of the range.
TEST_F(SuperRows, CellsTheCallerLeavesOutDoNotCountAndOneValueMapsToTheLowEnd) {
    auto cell = [](int i, int j) { return i == 2 || j == 2 ? 3.0 : 1.0 + i + j; };
    auto notB = [](int r) { return r != 1; };
    const ContinentScaling s = rescaleContinents(*d, cell, notB, notB, -1, -1);
    EXPECT_THAT(s.colMin, ElementsAre(3, 2, 3));  // column A: rows B (left out) and S
    EXPECT_THAT(s.values[0], ElementsAre(1, 2, DoubleEq(2)));
}

// Without the values, both forms find the same ranges and keep no matrix.
TEST_F(SuperRows, TheRangesAloneAreTheSameAndNoMatrixIsKept) {
    auto cell = [](int i, int j) { return i == 2 || j == 2 ? 3.0 : 1.0 + i + j; };
    auto notB = [](int r) { return r != 1; };
    const std::vector<std::pair<ContinentScaling, ContinentScaling>> pairs = {
        {rescaleRawContinents(*d, 0.2, 0.8), rescaleRawContinents(*d, 0.2, 0.8, false)},
        {rescaleContinents(*d, cell, notB, notB, -1, -1),
         rescaleContinents(*d, cell, notB, notB, -1, -1, false)},
    };
    for (const auto& [whole, alone] : pairs) {
        EXPECT_FALSE(whole.values.empty());
        EXPECT_TRUE(alone.values.empty());
        EXPECT_EQ(alone.colMin, whole.colMin);
        EXPECT_EQ(alone.colMax, whole.colMax);
        EXPECT_EQ(alone.rowMin, whole.rowMin);
        EXPECT_EQ(alone.rowMax, whole.rowMax);
    }
}

}  // namespace
}  // namespace kiv
