/*
 * Checks the block sums that State gives for copy counts and chunk lengths against sums taken cell
 * by cell from small matrices. The fixture builds one state of five rows in three populations,
 * with a zero count and a missing length among its cells, and the tests query it by population
 * pair, by row or by column. Later tests move and merge populations, read the length prior, and
 * try bad indices and a state built without lengths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::Groups;
using test::Matrix;

using test::thrownBy;

class StateBlockSums : public ::testing::Test {
  protected:
    void SetUp() override {
        test::seedGenerator(701);
        // Lengths run from 0.25 to 1.25 and are never zero, so the cell cleared below is the one
        // missing length. This must happen before l is built from lm.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) lm[i][j] = 0.25 * (1 + (i + 2 * j) % 5);
        lm[1][3] = 0;  // a count whose length is missing
        d = test::matrixData(m, test::letterNames(5));
        l = test::matrixData(lm);
        // Text printed while the state is built is captured and dropped, to keep it out of the
        // test output.
        testing::internal::CaptureStdout();
        s = test::stateFromText(d.get(), "(A,C)(B,E)(D)", prior, 1, c, 1, 1, l.get());
        testing::internal::GetCapturedStdout();
    }
    // Full diagonal, a few zero cells.
    Matrix m = {
        {3, 1, 0, 2, 5}, {4, 2, 6, 1, 0}, {0, 7, 1, 3, 2}, {2, 0, 4, 5, 1}, {1, 3, 2, 0, 6}};
    Matrix lm = Matrix(5, std::vector<double>(5));
    const std::vector<double> prior = {1, -2, -3, -0.5, -0.25, 1, 1, 1, 1};
    const double c = 0.5;
    std::unique_ptr<Data> d, l;
    std::unique_ptr<State> s;
    // The same partition as the string in SetUp, as row numbers; the two must be changed together.
    const Groups g = {{0, 2}, {1, 4}, {3}};
};

TEST_F(StateBlockSums, CopyBlocksAreTheSumsOfTheirCells) {
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            // For a = 0 and b = 1 the cells are 1, 5, 7 and 2, so raw is 15, and dividing by c =
            // 0.5 gives 30.
            double raw = 0;
            for (int i : g[a])
                for (int j : g[b]) raw += m[i][j];
            EXPECT_DOUBLE_EQ(s->sumXab(a, b, true), raw / c);
            EXPECT_DOUBLE_EQ(s->sumXab(a, b, false), raw);
            EXPECT_DOUBLE_EQ(s->calcSumXab(a, b, true), raw / c);
            EXPECT_DOUBLE_EQ(s->calcSumXab(a, b, false), raw);
        }
    EXPECT_DOUBLE_EQ(s->sumX(0, 1, true), (1 + 5) / c);
    // The population comes first here and the column second: rows 1 and 4 of column 0. sumX takes
    // the row first.
    EXPECT_DOUBLE_EQ(s->sumY(1, 0, false), 4 + 1);
    EXPECT_DOUBLE_EQ(s->sumXall(3), 12 / c);
    EXPECT_DOUBLE_EQ(s->sumXa(0), (11 + 13) / c);
    EXPECT_DOUBLE_EQ(s->calcSumXa(2), 12 / c);
}

TEST_F(StateBlockSums, LengthBlocksCountOnlyCellsWithALength) {
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            double len = 0, lpi = 0, lg = 0;
            for (int i : g[a])
                for (int j : g[b]) {
                    // The product is 0 when either the count or the length is, and skipping it
                    // keeps log(0) and lgamma(0) out of the sums. A diagonal cell adds to len and
                    // lg but not to lpi: cell [3][3] has length 1.25 and count 5, giving 6.25,
                    // lgamma(5) and nothing.
                    const double cell = lm[i][j] * m[i][j];
                    len += cell;
                    if (cell == 0) continue;
                    if (i != j) lpi += (m[i][j] - 1) * std::log(cell);
                    lg += std::lgamma(m[i][j]);
                }
            EXPECT_NEAR(s->sumLab(a, b), len, 1e-12);
            EXPECT_NEAR(s->sumlogLpiab(a, b), lpi, 1e-12);
            EXPECT_NEAR(s->sumlogLgammaab(a, b), lg, 1e-12);
            EXPECT_NEAR(s->calcSumLab(a, b), len, 1e-12);
            EXPECT_NEAR(s->calcSumlogLpi(a, b), lpi, 1e-12);
        }
    EXPECT_NEAR(s->sumLx(1, 2), lm[1][3] * m[1][3], 1e-12);
    // 0.5 * 2 + 1.0 * 3 = 4.
    EXPECT_NEAR(s->sumLy(0, 3), lm[0][3] * m[0][3] + lm[2][3] * m[2][3], 1e-12);
    EXPECT_NEAR(s->sumlogLpix(0, 0), 0.0, 1e-12);  // the diagonal and a zero cell
    // Cell [1][3] has no length and cell [4][3] has no count, so neither contributes.
    EXPECT_NEAR(s->sumlogLpiy(1, 3), 0.0 + 0.0, 1e-12);
}

TEST_F(StateBlockSums, GammaSumsOfRowsAndColumnsSkipZeroEntries) {
    // Column 0 holds a 0 at row 2 while row 0 copies nothing from row 2 either.
    EXPECT_NEAR(s->sumlogLgammay(0, 0), std::lgamma(3.0), 1e-12);
    // Row 0 copies 3 from itself and 0 from row 2. The zero must be skipped because lgamma(0) is
    // infinite.
    EXPECT_NEAR(s->sumlogLgammax(0, 0), std::lgamma(3.0), 1e-12);
    // Row 1 copies 1 from row 3, whose length is missing: still counted here.
    EXPECT_NEAR(s->sumlogLgammax(1, 2), std::lgamma(1.0), 1e-12);
    EXPECT_NEAR(s->sumlogLgammay(1, 2), std::lgamma(6.0) + std::lgamma(2.0), 1e-12);
}

TEST_F(StateBlockSums, GammaBlockSumReportsEachCountedPair) {
    testing::internal::CaptureStdout();
    const double v = s->calcSumlogLgamma(0, 0);
    // Of the four pairs in the block, (0,2) and (2,0) have count 0 and print nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "R3\nR1\n");
    EXPECT_NEAR(v, std::lgamma(3.0) + std::lgamma(1.0), 1e-12);
}

TEST_F(StateBlockSums, MovesKeepTheLengthBlocksWithTheirSelfTerms) {
    // The three moves lead to {2,4}, {1,3} and {0}. No population empties on the way, so indices 0
    // and 2 are still valid for the merge.
    s->moveInd(0, 2);
    s->moveInd(4, 0);
    s->moveInd(3, 1);
    EXPECT_TRUE(test::cachesCurrent(*s));
    s->merge(0, 2);
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(StateBlockSums, ChunkLengthShapesAndRates) {
    EXPECT_EQ(s->getLalpha(0, 1), 2.0);
    EXPECT_EQ(s->getLalpha(2, 2), 3.0);
    EXPECT_EQ(s->getLbeta(1, 0), 3.0);
    // The expected rates within a population fit 3.0 * (1 + parameter 3): 3.75 at 0.25, and 4.5
    // once it is set to 0.5. Between populations the rate is 3.0.
    EXPECT_EQ(s->getLbeta(1, 1), 3.75);
    EXPECT_EQ(s->getpriorLengthsParam(3), 0.25);
    s->setpriorLengthsParam(3, 0.5);
    EXPECT_EQ(s->getLbeta(1, 1), 4.5);
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { s->getpriorLengthsParam(4); }), "Invalid parameter requested!");
    testing::internal::GetCapturedStderr();
}

TEST_F(StateBlockSums, RatioOfAllCopyingToARow) {
    double total = 0;
    for (const auto& row : m)
        for (double v : row) total += v;
    // The total is 61, diagonal included; 13 is the sum of row 1 and of column 1 alike.
    EXPECT_DOUBLE_EQ(s->calcMu(1), total / 13);
    // Chunk counts are off here, so no ratios are kept.
    EXPECT_EQ(thrownBy([&] { s->mu(1); }), "Incorrect mu entry requested!");
}

TEST_F(StateBlockSums, IndicesAreChecked) {
    // Valid populations are 0 to 2 and valid rows 0 to 4, so 3 and 5 lie just past the end. The
    // wording of the errors is left open.
    EXPECT_NE(thrownBy([&] { s->sumXab(3, 0, true); }), "");
    EXPECT_NE(thrownBy([&] { s->sumX(5, 0, true); }), "");
    EXPECT_NE(thrownBy([&] { s->sumY(-1, 0, true); }), "");
    EXPECT_NE(thrownBy([&] { s->calcSumXab(0, 3, true); }), "");
    EXPECT_NE(thrownBy([&] { s->posteriorSetProb(7); }), "");
}

TEST(StateBlockSumsWithoutLengths, LengthSumsAreRefused) {
    test::seedGenerator(702);
    const Matrix m = test::countMatrix(3, 91);
    auto d = test::matrixData(m);
    // No length data is passed, so sums that need lengths must throw instead of returning a
    // number.
    auto s = test::stateFromText(d.get(), "(0,1)(2)", test::runPrior());
    EXPECT_NE(thrownBy([&] { s->sumLab(0, 0); }).find("keeps no chunk lengths"), std::string::npos);
    EXPECT_NE(thrownBy([&] { s->posteriorLengthSetProb(0); }).find("keeps no chunk lengths"),
              std::string::npos);
    EXPECT_NE(thrownBy([&] { s->calcSumLab(0, 0); }), "");
}

}  // namespace
}  // namespace kiv
