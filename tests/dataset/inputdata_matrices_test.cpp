#include <gtest/gtest.h>

#include <cmath>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"
#include "kiv/data.h"

namespace kiv {
namespace {

using test::loadFourRows;
using test::loadTreeDataSet;
using test::TempDir;
using test::writeWhole;

// Two rows A and B under the tree (A,B), partitioned as pops.
class TwoRows : public ::testing::Test {
  protected:
    bool load(const std::string& pops) {
        writeWhole(dir.file("two.csv"), "RECIPIENT,A,B\nA,3,6\nB,4,5\n");
        writeWhole(dir.file("tree.xml"),
                   "<Pop>" + pops +
                       "</Pop>\n<Tree>(A:1.000000e-05,B:1.000000e-05):0.000000e+00;</Tree>\n");
        data.setCopyDir(dir.path());
        data.setCopyName("two.csv");
        return data.readCopyFile() && data.readTree(wxString(dir.file("tree.xml")));
    }
    TempDir dir;
    InputData data;
};

TEST_F(TwoRows, OnePopulationEachKeepsTheSumsOnTheDiagonal) {
    ASSERT_TRUE(load("(A)(B)"));
    EXPECT_EQ(data.popaverages, (std::vector<std::vector<double>>{{3, 6}, {4, 5}}));
}

TEST_F(TwoRows, OnePopulationAveragesOverOrderedPairsOfDistinctIndividuals) {
    ASSERT_TRUE(load("(A,B)"));
    // (3 + 6 + 4 + 5) over the 2 ordered pairs (A,B) and (B,A).
    EXPECT_EQ(data.popaverages, (std::vector<std::vector<double>>{{9}}));
}

TEST(ContinentRescaling, WithoutSuperRowsTheMatrixIsUnchangedAndRangesAreKept) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    data.setSepContScale(true, 0.2, 0.8);
    EXPECT_EQ(data.modifiedData[0], (std::vector<double>{0, 6, 2, 4}));
    EXPECT_EQ(data.modifiedData[2], (std::vector<double>{3, 1, 0, 8}));
    EXPECT_EQ(data.contScaleRawMin[0], 1);  // column A off the diagonal: 6, 3, 1
    EXPECT_EQ(data.contScaleRawMax[0], 6);
    EXPECT_EQ(data.contScaleRowRawMin[3], 1);  // row D: 1, 3, 8
    EXPECT_EQ(data.contScaleRowRawMax[3], 8);
}

// Rows A, B, Cont (= C + D). Column Cont holds (2 + 4) / 2 = 3 for A and (4 + 2) / 2 = 3 for
// B, a range of a single value; so does row Cont, with 2 and 2. Such cells go to the low
// end of the ordinary individuals' range instead of being divided by zero.
TEST(ContinentRescaling, ARangeOfOneValueMapsToTheLowEnd) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data, true));
    data.setSepContScale(true, -1, -1);
    for (const auto& row : data.modifiedData)
        for (double v : row) EXPECT_FALSE(std::isnan(v));
    EXPECT_EQ(data.modifiedData[0][2], 2);  // lowest ordinary column minimum (column A: 6, 2)
    EXPECT_EQ(data.modifiedData[2][0], 3);  // lowest ordinary row minimum (row A: 6, 3)
    EXPECT_EQ(data.modifiedData[2][2], 0);  // both super
    EXPECT_EQ(data.modifiedData[0][1], 6);
    data.calcModifierRaw(0.2, 0.8);
    EXPECT_EQ(data.modifiedData[0][2], 0.2);
    EXPECT_EQ(data.modifiedData[2][1], 0.2);
    EXPECT_EQ(data.getContRangeWx(2, DATAVIS_DATA, true, "%0.1f"), "(3.0-3.0)");
    EXPECT_EQ(data.getContRangeWx(2, DATAVIS_DATA, false, "%0.2f"), "(2.00-2.00)");
}

// Raw column Cont holds 2, 1, 1, 2 for A, B, C, D: its minimum maps to 0.2, its maximum to
// 0.8; the row Cont holds 3, 2, 3, 1.
TEST(ContinentRescaling, GivenLimitsMapEachContinentsRangeOntoThem) {
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    data.setSepContScale(true, 0.2, 0.8);
    EXPECT_DOUBLE_EQ(data.modifiedData[0][4], 0.8);
    EXPECT_DOUBLE_EQ(data.modifiedData[1][4], 0.2);
    EXPECT_DOUBLE_EQ(data.modifiedData[4][3], 0.2);
    EXPECT_DOUBLE_EQ(data.modifiedData[4][0], 0.8);
    EXPECT_DOUBLE_EQ(data.modifiedData[4][1], 0.2 + 0.6 / 2);
    EXPECT_EQ(data.modifiedData[4][4], 0);
    EXPECT_EQ(data.getContRangeWx(4, DATAVIS_DATA, true, "%0.1f"), "(1.0-2.0)");
    EXPECT_EQ(data.getContRangeWx(4, DATAVIS_DATA, false, "%g"), "(1-3)");
    // Aggregated: the continent's row holds 2.5 (from AB) and 2 (from CD).
    EXPECT_EQ(data.getContRangeWx(4, DATAVIS_AGDATA, false, "%g"), "(2-2.5)");
    EXPECT_EQ(data.getContRangeWx(4, DATAVIS_AGDATASIMPLE, true, "%g"), "(1.5-1.5)");
}

// The rescaled copies are as large as the copy matrix: kept only while the continents are
// scaled separately, while their ranges, which the labels show, are always kept.
TEST(ContinentRescaling, TheRescaledCopiesAreKeptOnlyWhileTheContinentsAreScaledApart) {
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    EXPECT_TRUE(data.modifiedData.empty());
    EXPECT_TRUE(data.modifiedData2.empty());
    EXPECT_EQ(data.getContRangeWx(4, DATAVIS_DATA, true, "%0.1f"), "(1.0-2.0)");
    EXPECT_EQ(data.getContRangeWx(4, DATAVIS_AGDATA, false, "%g"), "(2-2.5)");
    const double plain = data.getM(0, 4, DATAVIS_DATA, &data.defaultorder);
    data.setSepContScale(true, 0.2, 0.8);
    EXPECT_EQ(data.modifiedData.size(), 5u);
    EXPECT_EQ(data.modifiedData2.size(), 5u);
    EXPECT_DOUBLE_EQ(data.getM(4, 0, DATAVIS_DATA, &data.defaultorder), 0.8);
    data.setSepContScale(false, 0.2, 0.8);
    EXPECT_TRUE(data.modifiedData.empty());
    EXPECT_TRUE(data.modifiedData2.empty());
    EXPECT_EQ(data.getM(0, 4, DATAVIS_DATA, &data.defaultorder), plain);
    EXPECT_EQ(data.getContRangeWx(4, DATAVIS_DATA, true, "%0.1f"), "(1.0-2.0)");
}

TEST(ContinentRange, OtherViewsBadIndicesAndBadFormats) {
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    EXPECT_EQ(data.getContRangeWx(4, DATAVIS_PC, true, "%0.1f"), "");
    EXPECT_EQ(data.getContRangeWx(5, DATAVIS_DATA, true, "%0.1f"), "");
    EXPECT_EQ(data.getContRangeWx(-1, DATAVIS_DATA, true, "%0.1f"), "");
    // A format printf could misuse is never handed to it: the default is used instead.
    EXPECT_EQ(data.getContRangeWx(4, DATAVIS_DATA, true, "%s%n"), "(1.0-2.0)");
}

TEST(AggregatedRescaling, NeedsThePopulationAverages) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    data.calcModifierAgg(-1, -1);
    EXPECT_TRUE(data.modifiedData2.empty());
    EXPECT_TRUE(data.contScaleAggMin.empty());
    data.calcCopyAverages();
    EXPECT_TRUE(data.popaverages.empty());  // no populations yet
}

}  // namespace
}  // namespace kiv
