/*
 * Checks a simulator that plants groups of individuals and fills a matrix with larger values
 * within groups than between them. The first tests call it directly and examine the matrix, names
 * and group labels, then write its text outputs to a stream and read them back through kiv::Data
 * and kiv::State, so writer and reader are held to one format. The last ones run the command-line
 * program through the shell and look at its exit status, its error text and the files it leaves.
 */
#include "tools/simdata.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "kiv/data.h"
#include "kiv/state.h"

namespace {

// A valid base that the other tests vary one field at a time: 30 individuals in 3 groups, with
// mean 20 within a group and 2 between groups.
kivsim::SimOptions smallOptions() {
    kivsim::SimOptions opts;
    opts.n = 30;
    opts.k = 3;
    opts.seed = 11;
    opts.within = 20;
    opts.between = 2;
    return opts;
}

// The population string reads back as the planted groups.
TEST(Simulate, PlantedPopulationsReadBackAsThePlantedGroups) {
    const kivsim::SimData sim = kivsim::simulate(smallOptions());
    kiv::Data d(&sim.matrix, sim.names);
    kiv::State s(&d, kivsim::plantedPopulations(sim), {-0.3, -1.5, 1, 1}, 1.0, 4, false, 1.0,
                 nullptr, -1, 1);
    ASSERT_EQ(s.getP(), 3);
    // Compares who shares a group with whom, not the labels, because the state may number the same
    // groups differently.
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j)
            EXPECT_EQ(s.getPop(i) == s.getPop(j), sim.group[i] == sim.group[j]) << i << "," << j;
}

TEST(Simulate, PlantsContiguousGroupsWithZeroDiagonal) {
    const kivsim::SimData sim = kivsim::simulate(smallOptions());
    ASSERT_EQ(sim.matrix.size(), 30u);
    ASSERT_EQ(sim.names.size(), 30u);
    ASSERT_EQ(sim.group.size(), 30u);
    EXPECT_EQ(sim.names.front(), "IND1");
    EXPECT_EQ(sim.names.back(), "IND30");
    EXPECT_EQ(std::set<int>(sim.group.begin(), sim.group.end()), (std::set<int>{0, 1, 2}));
    // Labels that never decrease along the list, together with the exact set 0, 1, 2 above, mean
    // each group is one unbroken run.
    for (int i = 1; i < 30; ++i) EXPECT_LE(sim.group[i - 1], sim.group[i]);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(sim.matrix[i].size(), 30u);
        EXPECT_EQ(sim.matrix[i][i], 0);
        for (double v : sim.matrix[i]) EXPECT_GE(v, 0);
    }
}

TEST(Simulate, SameSeedSameMatrixOtherSeedOtherMatrix) {
    kivsim::SimOptions opts = smallOptions();
    const kivsim::SimData a = kivsim::simulate(opts);
    EXPECT_EQ(kivsim::simulate(opts).matrix, a.matrix);
    opts.seed = 12;
    EXPECT_NE(kivsim::simulate(opts).matrix, a.matrix);
}

TEST(Simulate, CopiesMoreWithinGroupsThanBetween) {
    const kivsim::SimData sim = kivsim::simulate(smallOptions());
    double within = 0, between = 0;
    int nWithin = 0, nBetween = 0;
    for (int i = 0; i < 30; ++i) {
        for (int j = 0; j < 30; ++j) {
            // The diagonal is zero by construction and would pull the mean within groups down.
            if (i == j) continue;
            if (sim.group[i] == sim.group[j]) {
                within += sim.matrix[i][j];
                ++nWithin;
            } else {
                between += sim.matrix[i][j];
                ++nBetween;
            }
        }
    }
    // Means 20 and 2 over 270 and 600 pairs: far apart for any seed.
    EXPECT_NEAR(within / nWithin, 20, 3);
    EXPECT_NEAR(between / nBetween, 2, 0.5);
}

TEST(Simulate, RefusesImpossibleSettings) {
    kivsim::SimOptions opts = smallOptions();
    opts.k = 31;
    EXPECT_THROW(kivsim::simulate(opts), std::string);
    // Starts again from valid options, so that each refusal can come only from the one field
    // changed next.
    opts = smallOptions();
    opts.n = 0;
    EXPECT_THROW(kivsim::simulate(opts), std::string);
    opts = smallOptions();
    opts.within = -1;
    EXPECT_THROW(kivsim::simulate(opts), std::string);
}

TEST(Simulate, CopyFileReadsBackWithNamesAndFactor) {
    const kivsim::SimData sim = kivsim::simulate(smallOptions());
    std::stringstream file;
    kivsim::writeCopyFile(file, sim, 0.2853);
    const kiv::Data d(file, "sim.csv", 0, true, true);
    ASSERT_EQ(d.getDim(), 30);
    EXPECT_DOUBLE_EQ(d.getCfactor(), 0.2853);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(d.getnames(i), sim.names[i]);
        // Compares whole rows for equality, so the values must survive being written as text and
        // parsed again without loss.
        EXPECT_EQ(d.row(i), sim.matrix[i]);
    }
}

TEST(Simulate, FixedFileMergesTheFirstMembersOfEachGroup) {
    const kivsim::SimData sim = kivsim::simulate(smallOptions());
    kiv::Data d(&sim.matrix, sim.names);
    std::stringstream fixed;
    kivsim::writeFixedFile(fixed, sim, 4);
    d.makeSuperFromStream(fixed, "sim.fixed");
    // Merging 4 members into one row removes 3 rows per group, so three groups leave 30 - 9 = 21.
    EXPECT_EQ(d.getDim(), 30 - 3 * 3);
    for (const char* name : {"Pop1", "Pop2", "Pop3"}) {
        const int row = d.getIndex(name);
        ASSERT_GE(row, 0) << name;
        EXPECT_EQ(d.nindiv(row), 4);
    }
    // A merged individual can no longer be found under its own name, and getIndex reports that as
    // -1.
    EXPECT_EQ(d.getIndex("IND1"), -1);
    // IND1 to IND4 have become one row at the front, so IND5 follows at index 1.
    EXPECT_EQ(d.getIndex("IND5"), 1);
}

// The command-line program, run as a user would.
class SimulateProgram : public testing::Test {
  protected:
    // ctest runs tests in parallel, so each test writes files of its own name.
    std::string base = testing::TempDir() + "kiv_sim_" +
                       testing::UnitTest::GetInstance()->current_test_info()->name();
    // Members are initialised in the order they are declared, so base has to stand before the
    // paths built from it.
    std::string out = base + ".csv";
    std::string fixed = base + ".fixed";
    std::string err = base + ".err";

    // Returns the status from std::system, which is 0 when the program succeeds. The shell splits
    // args at spaces, so the paths in it must contain none. Each run overwrites the error file, so
    // errors() speaks of the latest run only.
    int run(const std::string& args) {
        const std::string command =
            std::string(KIV_SIMULATE_BIN) + " " + args + " 2>" + err + " >/dev/null";
        return std::system(command.c_str());
    }
    std::string errors() const {
        std::ifstream in(err);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Removes all three files whether or not the test made them; std::remove on a missing file
    // merely returns an error.
    void TearDown() override {
        std::remove(out.c_str());
        std::remove(fixed.c_str());
        std::remove(err.c_str());
    }
};

TEST_F(SimulateProgram, WritesCopyAndFixedFiles) {
    if (std::string(KIV_SIMULATE_BIN).empty()) GTEST_SKIP() << "simulator not built";
    ASSERT_EQ(run("--n 12 --k 3 --seed 5 --cfactor 0.5 --fixed " + fixed + " --per-group 2 " + out),
              0)
        << errors();
    kiv::Data d(out, 0, true, true);
    EXPECT_EQ(d.getDim(), 12);
    EXPECT_DOUBLE_EQ(d.getCfactor(), 0.5);
    d.makeSuperFromFile(fixed);
    // Two members merged in each of three groups remove one row apiece: 12 - 3 = 9.
    EXPECT_EQ(d.getDim(), 9);
}

TEST_F(SimulateProgram, BadArgumentsPrintUsageAndFail) {
    if (std::string(KIV_SIMULATE_BIN).empty()) GTEST_SKIP() << "simulator not built";
    // Each line breaks one rule and is otherwise well formed, so a failure points to the check
    // concerned.
    const std::string cases[] = {
        "--n 10 --k 2 " + out,                                 // no seed
        "--n 10 --k 2 --seed 1",                               // no output file
        "--n 10x --k 2 --seed 1 " + out,                       // not a number
        "--n 3 --k 4 --seed 1 " + out,                         // more groups than individuals
        "--n 10 --k 2 --seed 1 --fixed " + fixed + " " + out,  // fixed file without its size
        "--n 10 --k 2 --seed 1 --colour red " + out,           // unknown option
    };
    for (const std::string& args : cases) {
        EXPECT_NE(run(args), 0) << args;
        // The exit status alone could come from a crash or a program that did not start; the usage
        // text shows the arguments were examined and refused.
        EXPECT_NE(errors().find("usage: kiv_simulate"), std::string::npos) << args;
    }
}

}  // namespace
