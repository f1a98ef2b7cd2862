/*
 * Checks when a DataSnapshot still matches a data set and when it has gone stale. A snapshot is
 * taken of one aspect of the data, such as its rows, its populations or its display order, and
 * matches() later compares it with the data as it is then. The main test takes five kinds of
 * snapshot, changes the data set and compares each answer with a table of expected ones. The
 * remaining tests cover unchanged data and data sets with nothing loaded.
 */
#include "logic/organise/datasnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/organise_fixture.h"

namespace kiv {
namespace {

using test::loadOrganiseDataSet;
using test::TempDir;

// The organise data set: continents K1-K3 are populations 4-6 and lead the population
// order 4 5 6 0 1 2 3; P0 = (ABC1,ABC2,DEF3) holds rows 0, 4, 7.
class DataSnapshotTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a half-loaded
    // data set.
    void SetUp() override { ASSERT_TRUE(loadOrganiseDataSet(data, dir)); }
    std::vector<DataSnapshot> all() const {
        return {DataSnapshot::ofRows(data), DataSnapshot::ofPopulations(data),
                DataSnapshot::ofPopulationOrder(data), DataSnapshot::ofDisplayOrder(data),
                DataSnapshot::ofPopulation(data, 0)};
    }
    TempDir dir;
    InputData data;
};

// Guards against a snapshot that never matches, which the expected mismatches further down could
// not reveal.
TEST_F(DataSnapshotTest, ASnapshotMatchesTheDataItWasTakenOf) {
    for (const DataSnapshot& s : all()) EXPECT_TRUE(s.matches(data));
}

struct ChangeCase {
    const char* what;
    // Gets the data set and the directory it was loaded from, so that a change can read other
    // files there.
    std::function<void(InputData&, const TempDir&)> change;
    // rows, populations, population order, display order, population 0
    std::vector<bool> match;
};

TEST_F(DataSnapshotTest, EachKindNoticesTheChangesToWhatItsRowsStandFor) {
    const std::vector<ChangeCase> cases = {
        {"individuals renamed",
         [](InputData& d, const TempDir&) { d.setName(0, "Renamed"); },
         {true, true, true, true, true}},
        {"population renamed",
         [](InputData& d, const TempDir&) { d.setPopName(0, "Other", false); },
         {true, true, true, true, true}},
        {"labels set",
         [](InputData& d, const TempDir&) { d.setAllLabels({"A"}, std::vector<int>(13, 0)); },
         {true, true, true, true, true}},
        {"populations reordered",
         [](InputData& d, const TempDir&) {
             // ASSERT_TRUE leaves only this lambda, so after a failure the snapshots are still
             // compared. The continents 4-6 stay in front here. Each population keeps its members,
             // so only the two order snapshots go stale.
             ASSERT_TRUE(d.reorderAll({5, 4, 6, 3, 2, 1, 0}));
         },
         {true, true, false, false, true}},
        {"individuals of population 0 reordered",
         [](InputData& d, const TempDir&) {
             // The same three rows, reversed. The snapshot of population 0 still matches, so it
             // depends on which rows belong to it and not on their order.
             ASSERT_TRUE(d.reorderPop(0, {7, 4, 0}));
         },
         {true, true, true, false, true}},
        {"another tree read",
         [](InputData& d, const TempDir& dir) {
             ASSERT_TRUE(d.readTree(wxString(dir.file("other.xml"))));
         },
         {true, false, false, false, false}},
        {"the same tree read again",
         [](InputData& d, const TempDir& dir) {
             // Matching goes by content: reading an equal tree again leaves even the tree-based
             // snapshots valid.
             ASSERT_TRUE(d.readTree(wxString(dir.file("tree.xml"))));
         },
         {true, true, true, true, true}},
        {"tree unloaded",
         [](InputData& d, const TempDir&) { d.unloadTreeFile(); },
         {true, false, false, false, false}},
        {"workspace emptied",
         [](InputData& d, const TempDir&) {
             // With the data file gone as well, the snapshot of the rows fails too, which
             // unloading the tree alone does not cause.
             d.unloadTreeFile();
             d.unloadCopyFile();
         },
         {false, false, false, false, false}},
        {"another data file read",
         [](InputData& d, const TempDir&) {
             test::nameCopyFile(d, "inputdata_copy6.csv", "inputdata_fixed6.txt");
             ASSERT_TRUE(d.readCopyFile());
         },
         {false, false, false, false, false}},
    };
    // Each case loads its own data set, since a change would otherwise carry over into the cases
    // after it.
    for (const ChangeCase& c : cases) {
        TempDir fresh;
        InputData d;
        ASSERT_TRUE(loadOrganiseDataSet(d, fresh));
        // Must be taken before the change, and in the order of the columns of ChangeCase::match,
        // because the loop below pairs them by index.
        const std::vector<DataSnapshot> before = {
            DataSnapshot::ofRows(d), DataSnapshot::ofPopulations(d),
            DataSnapshot::ofPopulationOrder(d), DataSnapshot::ofDisplayOrder(d),
            DataSnapshot::ofPopulation(d, 0)};
        c.change(d, fresh);
        for (std::size_t k = 0; k < before.size(); ++k)
            EXPECT_EQ(before[k].matches(d), c.match[k]) << c.what << ", kind " << k;
    }
}

TEST_F(DataSnapshotTest, DataSetsWithoutATreeOrMatrixGiveSnapshotsToo) {
    InputData empty;
    for (const DataSnapshot& s :
         {DataSnapshot::ofRows(empty), DataSnapshot::ofPopulations(empty),
          DataSnapshot::ofPopulationOrder(empty), DataSnapshot::ofDisplayOrder(empty),
          DataSnapshot::ofPopulation(empty, 3)}) {
        // Population 3 does not exist in an empty data set, yet its snapshot can be taken and
        // matches like the others.
        EXPECT_TRUE(s.matches(empty));
        EXPECT_FALSE(s.matches(data));
    }
    EXPECT_FALSE(DataSnapshot::ofPopulation(data, 99).matches(empty));
}

}  // namespace
}  // namespace kiv
