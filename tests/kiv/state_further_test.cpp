/*
 * Exercises the parts of State that rearrange a partition of rows: building from a coincidence
 * matrix, moves that lower a loss, splits, reordering of populations and members, and the side
 * test in component space. Tests of the partition write it as text such as (A,B)(C), run an
 * operation on it, then compare the groups and check that the cached sums still agree with them.
 * Expected values are worked by hand on tiny matrices or reached by a second route, such as
 * recomputing the loss or repeating the trials on copies. Random draws come from one global
 * generator, so the shared fixture seeds it before each test, and a test that compares two runs
 * must seed it again between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/pcadata.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {

// Sets per-population values that the state only fills in special cases.
struct StateTestPeer {
    // Returned by reference, so that a test can assign a whole vector in place. The new vector
    // should have one entry per population.
    static std::vector<double>& diagmod(State& s) { return s.diagmod; }
    static std::vector<double>& epopsize(State& s) { return s.epopsize; }
    static std::vector<double>& beta(State& s) { return s.beta; }
};

namespace {

using test::Groups;
using test::Matrix;

using test::thrownBy;

// The squared loss that minDistanceMove lowers: for every pair of rows, (1 - b)^2 when
// they share a population and b^2 when they do not, b being the coincidence.
double squaredLoss(const State& s, const Matrix& m) {
    double loss = 0;
    for (int i = 0; i < static_cast<int>(m.size()); ++i)
        for (int j = i + 1; j < static_cast<int>(m.size()); ++j) {
            // Only entries with j > i are read, so each unordered pair counts once and the
            // diagonal never enters.
            const double b = m[i][j];
            loss += s.getPop(i) == s.getPop(j) ? (1 - b) * (1 - b) : b * b;
        }
    return loss;
}

// A symmetric coincidence matrix with unit diagonal, made without the global generator.
Matrix coincidenceMatrix(int n, unsigned seed) {
    const Matrix counts = test::countMatrix(n, seed, 0.0);
    Matrix m(n, std::vector<double>(n, 1.0));
    // A count of 1 maps to 0 and a count of 20 to 1, so 10.5 would be the neutral 0.5. Each value
    // is written to both halves, which makes the result symmetric whatever the counts are.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) m[i][j] = m[j][i] = (counts[i][j] - 1) / 19.0;
    return m;
}

// The fixture owns the data and the states receive only a raw pointer to it, so the data outlives
// every state a test makes from it as a local variable.
class StateFurther : public ::testing::Test {
  protected:
    // Runs after the member initialisers, so the matrix and data below are built before this
    // seeding, while everything in a test body draws from the seeded stream.
    void SetUp() override { test::seedGenerator(1111); }
    std::unique_ptr<State> make(Data* data, const std::string& pops) {
        return test::stateFromText(data, pops, test::runPrior());
    }
    std::unique_ptr<State> make(const std::string& pops) { return make(d.get(), pops); }
    // Must stay declared before d: members are initialised in declaration order and d is built
    // from m.
    Matrix m = test::countMatrix(6, 17, 0.15, true);
    std::unique_ptr<Data> d = test::matrixData(m, test::letterNames(6));
};

// ---- constructor from a coincidence matrix and threshold merging ---------------------

class CoincidenceConstructor : public StateFurther {
  protected:
    // The only inputs that vary are the matrix, whether the merge rule applies, and its threshold;
    // the other arguments are fixed so that differences between the tests come from these three.
    std::unique_ptr<State> build(const Matrix& vecin, bool mergerule, double mergeval) {
        return std::make_unique<State>(d3.get(), &vecin, mergerule, mergeval, test::runPrior(), 1.0,
                                       4, 1.0, nullptr, -1, 1);
    }
    std::unique_ptr<Data> d3 =
        test::matrixData({{0, 4, 1}, {2, 0, 3}, {5, 1, 0}}, test::letterNames(3));
    // Rows 0 and 2 together in 90% of samples, row 1 apart from both.
    Matrix vecin = {{1, 0.1, 0.9}, {0.1, 1, 0.2}, {0.9, 0.2, 1}};
};

TEST_F(CoincidenceConstructor, WithoutTheRuleGivesOnePopulationPerRow) {
    // The pair (0, 2) at 0.9 is above 0.5 and would merge if the rule were on, so three
    // populations show that the flag alone decides.
    auto s = build(vecin, false, 0.5);
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0}, {1}, {2}}));
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(CoincidenceConstructor, MergesRowsAboveTheThreshold) {
    // Of the three pairs only (0, 2) at 0.9 exceeds 0.5; 0.1 and 0.2 stay below, so exactly one
    // merge takes place.
    auto s = build(vecin, true, 0.5);
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 2}, {1}}));
    EXPECT_EQ(s->getPsize(0), 2);
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(CoincidenceConstructor, NeverMergesOnAnEntryEqualToTheThreshold) {
    // The threshold and the entry are the same literal and hence the same double, so this tests
    // strict comparison without rounding getting in the way.
    auto s = build(vecin, true, 0.9);
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0}, {1}, {2}}));
}

TEST_F(CoincidenceConstructor, RefusesAMatrixLargerThanTheData) {
    // The one pair above the threshold is (0, 3), and the data has rows 0 to 2 only. The merge
    // therefore has to look up the population of row 3, and that lookup is what fails.
    const Matrix big = {{1, 0, 0, 0.9}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.9, 0, 0, 1}};
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { build(big, true, 0.5); }), "Invalid individual requested in getPop");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Individual 3 not recognised in getPop!\n");
}

TEST_F(StateFurther, MergeOnCoincidenceLinksChainsAndNumbersAsTheMergesLeaveThem) {
    auto s = make("(A)(B)(C)(D)(E)(F)");
    // Entries not set below stay 0, including the one for rows 4 and 5. Those two can end up
    // together only through their separate links to row 1.
    Matrix vecin(6, std::vector<double>(6, 0.0));
    // Single linkage joins 1, 4 and 5 through row 1.
    vecin[1][4] = vecin[1][5] = 0.8;
    vecin[0][3] = 0.7;
    // At 0.2 this contradicts the 0.7 above the diagonal. Averaging the two would give 0.45, under
    // the threshold, and rows 0 and 3 would stay apart.
    vecin[3][0] = 0.2;  // only the upper triangle is read
    s->mergeOnCoincidence(&vecin, true, 0.5);
    // 0-3 first: (A,D)(B)(C)(E)(F); then 1-4: (A,D)(B,E)(C)(F); then 1-5: (B,E,F).
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 3}, {1, 4, 5}, {2}}));
    EXPECT_TRUE(test::cachesCurrent(*s));
    EXPECT_FALSE(thrownBy([&] { s->mergeOnCoincidence(nullptr, true, 0.5); }).empty());
    s->mergeOnCoincidence(nullptr, false, 0.5);  // no rule: the matrix is not read
}

// ---- the loss terms ------------------------------------------------------------------

TEST_F(StateFurther, DistanceSqSumsPlainDifferences) {
    auto s = make("(A,B)(C)(D,E,F)");
    const Matrix zeros(6, std::vector<double>(6, 0.0));
    const Matrix ones(6, std::vector<double>(6, 1.0));
    // Pairs together: 1 + 3; pairs apart: 15 - 4.
    EXPECT_DOUBLE_EQ(s->getDistanceSq(&zeros), 4);
    // With b = 1 the four pairs together give 1 - 1 = 0 and the eleven pairs apart give 0 - 1
    // each. The result can be negative because the differences are not squared.
    EXPECT_DOUBLE_EQ(s->getDistanceSq(&ones), -11);
    const Matrix empty;
    EXPECT_DOUBLE_EQ(s->getDistanceSq(&empty), 0);

    auto d3 = test::matrixData({{0, 1, 1}, {1, 0, 1}, {1, 1, 0}});
    auto three = make(d3.get(), "(0,1)(2)");
    const Matrix mixed = {{1, 0.8, 0.1}, {0.8, 1, 0.3}, {0.1, 0.3, 1}};
    // (1 - 0.8) + (0 - 0.1) + (0 - 0.3); squared it would be 0.14.
    EXPECT_NEAR(three->getDistanceSq(&mixed), -0.2, 1e-12);
}

TEST_F(StateFurther, PopDistIsTheLossApartMinusTheLossTogether) {
    auto s = make("(A,B,C)(D,E,F)");
    // At 0.5 a pair costs 0.25 whether together or apart, so it cancels out. Only the two entries
    // changed below can contribute to the sums.
    Matrix meanX(6, std::vector<double>(6, 0.5));
    meanX[0][1] = 0.8;
    meanX[0][2] = 0.1;
    // Member 1: 0.64 - 0.04; member 2: 0.01 - 0.81. Row 0 itself is left out.
    EXPECT_NEAR(s->popDist(&meanX, 0, 0, 1.0), -0.2, 1e-12);
    // Raised to the power 2 first: 0.64 and 0.01.
    EXPECT_NEAR(s->popDist(&meanX, 0, 0, 2.0), (0.4096 - 0.1296) + (0.0001 - 0.9801), 1e-12);
    // Row 0 against the other population: three members at 0.5 give 0 each.
    EXPECT_NEAR(s->popDist(&meanX, 1, 0, 1.0), 0.0, 1e-12);

    // Row 4 fails on the row lookup, while row 0 exists and fails only on reaching member 2. Both
    // must throw instead of reading past the end of the table.
    const Matrix shortRows(2, std::vector<double>(2, 0.5));
    EXPECT_THROW(s->popDist(&shortRows, 0, 4, 1.0), std::out_of_range);
    EXPECT_THROW(s->popDist(&shortRows, 0, 0, 1.0), std::out_of_range);  // column 2 missing
    EXPECT_EQ(thrownBy([&] { s->popDist(&meanX, 2, 0, 1.0); }),
              "Error in getindinp: invalid index!");
}

// ---- minDistanceMove -----------------------------------------------------------------

class MinDistanceMove : public StateFurther {
  protected:
    std::unique_ptr<Data> d3 =
        test::matrixData({{0, 4, 1}, {2, 0, 3}, {5, 1, 0}}, test::letterNames(3));
};

TEST_F(MinDistanceMove, ChangesNothingAtAMinimum) {
    auto s = make(d3.get(), "(A,B)(C)");
    const Matrix meanX = {{1, 0.9, 0.1}, {0.9, 1, 0.1}, {0.1, 0.1, 1}};
    // The loss here is 3 x 0.01 = 0.03. Parting A and B would raise their pair from 0.01 to 0.81,
    // and adding C to them would do so for two pairs, so no move helps and the return value is 0.
    EXPECT_EQ(s->minDistanceMove(&meanX, 1.0), 0);
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 1}, {2}}));
    const Matrix empty;
    EXPECT_EQ(s->minDistanceMove(&empty, 1.0), 0);
}

TEST_F(MinDistanceMove, GivesARowAPopulationOfItsOwn) {
    auto s = make(d3.get(), "(A,B,C)");
    // Isolating A instead would gain nothing: A-B rises from 0.01 to 0.81 while A-C falls by the
    // same 0.8. The same holds for B, so taking C out is the only improving move.
    const Matrix meanX = {{1, 0.9, 0.1}, {0.9, 1, 0.1}, {0.1, 0.1, 1}};
    // Row C alone: 2 x (0.01 - 0.81).
    EXPECT_NEAR(s->minDistanceMove(&meanX, 1.0), -1.6, 1e-12);
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 1}, {2}}));
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(MinDistanceMove, RemovesThePopulationARowLeavesEmpty) {
    // C sits in the first slot, so its move to A and B empties population 0, and removing that
    // slot shifts the target from index 1 to 0. Moving A or B over to C would change the loss by
    // 0.
    auto s = make(d3.get(), "(C)(A,B)");
    const Matrix meanX = {{1, 0.9, 0.9}, {0.9, 1, 0.9}, {0.9, 0.9, 1}};
    EXPECT_NEAR(s->minDistanceMove(&meanX, 1.0), -1.6, 1e-12);
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 1, 2}}));
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(MinDistanceMove, EachMoveLowersTheLossByWhatItReports) {
    for (unsigned seed : {3u, 8u, 21u}) {
        SCOPED_TRACE(seed);
        const Matrix meanX = coincidenceMatrix(6, seed);
        auto s = make("(A,B,C,D,E,F)");
        double loss = squaredLoss(*s, meanX);
        int moves = 0;
        // A negative return means that one move was made and the state has changed; 0 means that
        // none was found, which ends the loop.
        for (double change = s->minDistanceMove(&meanX, 1.0); change < 0;
             change = s->minDistanceMove(&meanX, 1.0)) {
            // Recomputed from the membership alone, so an error in the method's own running
            // difference cannot hide.
            const double after = squaredLoss(*s, meanX);
            EXPECT_NEAR(after - loss, change, 1e-9);
            loss = after;
            ASSERT_TRUE(test::cachesCurrent(*s));
            // The increment inside the assertion is what counts the moves. The cap stops the test
            // if the method keeps reporting improvements without settling.
            ASSERT_LT(++moves, 100);
        }
        // Without this the loop could be skipped entirely and the checks inside it would pass
        // without having run.
        EXPECT_GT(moves, 0);
        // At the end no single-row move lowers the loss.
        for (int r = 0; r < 6; ++r)
            for (int to = 0; to <= s->getP(); ++to) {
                // The row's own population is no move. The extra value to == getP() stands for a
                // new population, so leaving to be alone is tried as well.
                if (to == s->getPop(r)) continue;
                // Each candidate move starts from a fresh copy, so the trials do not build on one
                // another. A population left empty in the copy does no harm, since squaredLoss
                // looks only at which rows share one.
                State probe(*s);
                probe.moveInd(r, to == probe.getP() ? probe.addEmptyPop() : to);
                EXPECT_GE(squaredLoss(probe, meanX), loss - 1e-9) << r << " to " << to;
            }
    }
}

// ---- greedy and random splits of one population --------------------------------------

class SplitOnePopulation : public StateFurther {
  protected:
    // Rows 0-2 copy among themselves, rows 3-5 among themselves.
    Matrix blocks = {{0, 30, 30, 1, 1, 1}, {30, 0, 30, 1, 1, 1}, {30, 30, 0, 1, 1, 1},
                     {1, 1, 1, 0, 30, 30}, {1, 1, 1, 30, 0, 30}, {1, 1, 1, 30, 30, 0}};
    std::unique_ptr<Data> bd = test::matrixData(blocks, test::letterNames(6));
};

TEST_F(SplitOnePopulation, GreedyOnASingleRowWarnsAndChangesNothing) {
    auto s = make("(A,B,C,D,E)(F)");
    testing::internal::CaptureStderr();
    s->splitSAMSgreedy(1, 10, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: splitting population of size 1!\n");
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 1, 2, 3, 4}, {5}}));
    // A negative limit counts as unset and is refused before anything is split, unlike a limit of
    // 0, which is accepted and makes no trial.
    EXPECT_EQ(thrownBy([&] { s->splitSAMSgreedy(0, -1, nullptr); }), "Need cmax to be set!");
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 1, 2, 3, 4}, {5}}));
}

TEST_F(SplitOnePopulation, GreedyKeepsTheBestOfEveryPairOfSeeds) {
    auto s = make(bd.get(), "(A,B,C,D,E,F)");
    const std::vector<int> pop = s->getIndInPop(0);
    // The same trials one by one, on the same random stream.
    test::seedGenerator(77);
    // Low enough for the first trial to replace it, so bestgroups is filled from a real split.
    double best = -1e31;
    Groups bestgroups;
    for (std::size_t i = 0; i < pop.size(); ++i)
        for (std::size_t j = i + 1; j < pop.size(); ++j) {
            // Every trial splits a copy of the untouched state, as each pair of seeds must start
            // from the same single population.
            State trial(*s);
            trial.splitSAMS(pop[i], pop[j], true, nullptr, nullptr);
            const double p = trial.posteriorProb(nullptr);
            // On equal posteriors the later pair wins. The tie rule matters because the groups are
            // compared in slot order below, and two equally good trials may order theirs
            // differently.
            if (p >= best) {
                best = p;
                bestgroups = test::groupsOf(trial);
            }
        }
    // Rewinds the stream so that the greedy run sees the draws the loop above used. Six rows make
    // 15 pairs, well under the limit of 1000, so both go through all the pairs in the same order.
    test::seedGenerator(77);
    s->splitSAMSgreedy(0, 1000, nullptr);
    EXPECT_EQ(test::groupsOf(*s), bestgroups);
    EXPECT_DOUBLE_EQ(s->posteriorProb(nullptr), best);
    // Checks the answer itself and not just agreement with the loop: rows copy 30 from each other
    // inside a block and 1 across, so the best split is the two blocks.
    EXPECT_EQ(test::canonical(*s), (Groups{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(SplitOnePopulation, GreedyWithAZeroPairLimitMakesNoTrial) {
    auto s = make(bd.get(), "(A,B,C,D,E,F)");
    s->splitSAMSgreedy(0, 0, nullptr);
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 1, 2, 3, 4, 5}}));
    // A small limit draws its seeds at random and still splits.
    s->splitSAMSgreedy(0, 4, nullptr);
    // Four is less than the 15 possible pairs, so which seeds are tried depends on chance. Only
    // the number of populations is checked, not who is in them.
    EXPECT_EQ(s->getP(), 2);
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(SplitOnePopulation, RandomSplitAppendsTwoPopulations) {
    auto s = make(bd.get(), "(A)(B,C,D,E,F)");
    s->splitSAMS(1, nullptr, nullptr);
    ASSERT_EQ(s->getP(), 3);
    EXPECT_EQ(test::groupsOf(*s)[0], (std::vector<int>{0}));
    // No row may be lost or duplicated: the five rows of the split population are shared between
    // the last two slots, and neither may be empty.
    EXPECT_EQ(s->getPlength(1) + s->getPlength(2), 5);
    EXPECT_GT(s->getPlength(1), 0);
    EXPECT_GT(s->getPlength(2), 0);
    EXPECT_TRUE(test::cachesCurrent(*s));

    testing::internal::CaptureStderr();
    s->splitSAMS(0, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: splitting population of size 1!\n");
    const int empty = s->addEmptyPop();
    testing::internal::CaptureStderr();
    s->splitSAMS(empty, nullptr, nullptr);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    // Three populations from the first split plus the empty one just added. The two splits that
    // only warned have added nothing.
    EXPECT_EQ(s->getP(), 4);
    EXPECT_EQ(thrownBy([&] { s->splitSAMS(9, nullptr, nullptr); }),
              "Error in getindinp: invalid index!");
}

// ---- reordering populations ----------------------------------------------------------

struct ReorderCase {
    // The moved population goes in front of the one that stood at to, counted before the move.
    // Going back it lands on to itself; going forward it lands at to - 1, so 1 to 3 gives 0, 2, 1,
    // 3 and 0 to 1 changes nothing.
    int from, to;
    std::vector<int> order;  // entry k: the old population that ends at k
};

// Google Test finds this by argument-dependent lookup when it describes a failing case, so it has
// to stay in the same namespace as ReorderCase.
void PrintTo(const ReorderCase& c, std::ostream* os) {
    *os << "from " << c.from << " to " << c.to;
}

// StateFurther already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ReorderPop : public StateFurther, public ::testing::WithParamInterface<ReorderCase> {};

// Populations A = [0], B = [1, 2], C = [3], D = [4, 5] of distinct sizes and sums.
TEST_P(ReorderPop, MovesEveryPerPopulationTableAndTheRowAssignments) {
    const ReorderCase& c = GetParam();
    auto s = make("(A)(B,C)(D)(E,F)");
    StateTestPeer::diagmod(*s) = {1, 2, 3, 4};
    StateTestPeer::epopsize(*s) = {10, 20, 30, 40};
    StateTestPeer::beta(*s) = {0.1, 0.2, 0.3, 0.4};
    // The copy is taken after the tables are filled, so it holds the old order of every value
    // compared below.
    const State before(*s);
    s->reorderPop(c.from, c.to);
    ASSERT_EQ(s->getP(), 4);
    for (int k = 0; k < 4; ++k) {
        const int old = c.order[k];
        EXPECT_EQ(s->getIndInPop(k), before.getIndInPop(old)) << k;
        EXPECT_EQ(s->getPsize(k), before.getPsize(old));
        EXPECT_EQ(s->sumXa(k), before.sumXa(old));
        EXPECT_EQ(s->getDiagMod()[k], before.getDiagMod()[old]);
        EXPECT_EQ(s->getEpopSize()[k], before.getEpopSize()[old]);
        // Compared with a tolerance of a few units in the last place, since 0.1 * 3 is not the
        // same double as the literal 0.3.
        EXPECT_DOUBLE_EQ(StateTestPeer::beta(*s)[k], 0.1 * (old + 1));
        // Both indices go through the order, because a reordering must permute the rows and the
        // columns of the sums alike. Permuting one of them only would pass the per-population
        // checks above and fail here.
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(s->sumXab(k, l, true), before.sumXab(old, c.order[l], true)) << k << l;
    }
    EXPECT_TRUE(test::cachesCurrent(*s));
    EXPECT_NEAR(s->posteriorProb(nullptr), before.posteriorProb(nullptr), 1e-9);
    // The slots stay usable: later moves keep the sums current.
    s->moveInd(0, 3);
    s->merge(1, 2);
    EXPECT_TRUE(test::cachesCurrent(*s));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ReorderPop,
    ::testing::Values(ReorderCase{3, 1, {0, 3, 1, 2}}, ReorderCase{1, 3, {0, 2, 1, 3}},
                      ReorderCase{2, 2, {0, 1, 2, 3}}, ReorderCase{0, 3, {1, 2, 0, 3}},
                      ReorderCase{3, 0, {3, 0, 1, 2}}, ReorderCase{0, 1, {0, 1, 2, 3}}),
    [](const auto& info) {
        // Test names must be unique and alphanumeric, so a new case needs a from and to pair not
        // already in the list.
        return "from" + std::to_string(info.param.from) + "to" + std::to_string(info.param.to);
    });

TEST_F(StateFurther, ReorderPopMovesPerPopulationParametersAndLengthSums) {
    std::vector<std::vector<double>> lm(6, std::vector<double>(6));
    // Values run from 0.5 to 1.25 and are not symmetric: entry (1, 0) is 0.75 and entry (0, 1) is
    // 1.25. Sums with the two populations swapped would therefore tend to show.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) lm[i][j] = 0.5 + 0.25 * ((i + 3 * j) % 4);
    auto l = test::matrixData(lm);
    // Beta model 3 draws an F and a delta for each population.
    const std::vector<double> prior = {2, 2, 1, 1, -2, -3, -0.5, -0.25, 1, 1, 1, 1};
    testing::internal::CaptureStdout();
    auto s = test::stateFromText(d.get(), "(A)(B,C)(D)(E,F)", prior, 3, 1.0, 1, 1, l.get());
    const State before(*s);
    s->reorderPop(3, 1);
    // Google Test allows one stdout capture at a time, so this one has to be closed before the
    // next is opened further down.
    testing::internal::GetCapturedStdout();
    const std::vector<int> order = {0, 3, 1, 2};
    for (int k = 0; k < 4; ++k) {
        // Exact equality is intended: the drawn parameters must travel with their population and
        // not be drawn again.
        EXPECT_EQ(s->getBetaF(k), before.getBetaF(order[k]));
        EXPECT_EQ(s->getDelta(k), before.getDelta(order[k]));
        for (int l2 = 0; l2 < 4; ++l2)
            EXPECT_EQ(s->sumLab(k, l2), before.sumLab(order[k], order[l2]));
    }
    testing::internal::CaptureStdout();
    EXPECT_TRUE(test::cachesCurrent(*s));
    EXPECT_NEAR(s->posteriorProb(nullptr), before.posteriorProb(nullptr), 1e-9);
    testing::internal::GetCapturedStdout();
}

TEST_F(StateFurther, ReorderPopRefusesPositionsOutsideThePopulations) {
    auto s = make("(A)(B,C)(D)(E,F)");
    EXPECT_EQ(thrownBy([&] { s->reorderPop(-1, 0); }), "reorderPop:from invalid!");
    // Both positions are invalid here, and the message shows that from is checked first.
    EXPECT_EQ(thrownBy([&] { s->reorderPop(4, 9); }), "reorderPop:from invalid!");
    EXPECT_EQ(thrownBy([&] { s->reorderPop(0, 4); }), "reorderPop:to invalid!");
    EXPECT_EQ(thrownBy([&] { s->reorderPop(0, -1); }), "reorderPop:to invalid!");
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0}, {1, 2}, {3}, {4, 5}}));
}

// ---- reordering the members of a population ------------------------------------------

TEST_F(StateFurther, ReorderIndivMovesOneMemberOnly) {
    auto s = make("(A,B,C,D)(E,F)");
    const State before(*s);
    // More members than populations: positions up to 3 are valid.
    s->reorderIndiv(0, 3, 0);
    EXPECT_EQ(s->getIndInPop(0), (std::vector<int>{3, 0, 1, 2}));
    // Row 3 leaves position 0 and goes in front of row 1, which stood at position 2, so it ends at
    // position 1. This is the insertion rule of reorderPop.
    s->reorderIndiv(0, 0, 2);
    EXPECT_EQ(s->getIndInPop(0), (std::vector<int>{0, 3, 1, 2}));
    s->reorderIndiv(0, 1, 1);
    EXPECT_EQ(s->getIndInPop(0), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(s->getIndInPop(1), (std::vector<int>{4, 5}));
    // The order of members carries no weight in the sums, so they must equal the earlier ones
    // exactly.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) EXPECT_EQ(s->sumXab(a, b, true), before.sumXab(a, b, true));
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(StateFurther, ReorderIndivRefusesPositionsBeyondTheMemberList) {
    auto s = make("(A,B,C)(D)(E,F)");
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { s->reorderIndiv(0, 5, 0); }), "reorderIndiv:from invalid!");
    // The upper bound printed is the member count and is itself not valid: with three members the
    // positions are 0 to 2.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "From=5; valid is(0,3)\n");
    // Population 2 has two members although there are three populations.
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { s->reorderIndiv(2, 0, 2); }), "reorderIndiv:to invalid!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "To=2; valid is(0,2)\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { s->reorderIndiv(1, -1, 0); }), "reorderIndiv:from invalid!");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(thrownBy([&] { s->reorderIndiv(3, 0, 0); }), "reorderIndiv:pop invalid!");
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 1, 2}, {3}, {4, 5}}));
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(StateFurther, SetIndInPopKeepsTheSumsCurrent) {
    auto s = make("(A,B,C)(D,E,F)");
    // Same three rows in another order, so the sums must not change. Handing the result of
    // getIndInPop straight back would reverse the list.
    s->setIndInPop({2, 0, 1}, 0);
    // The given order is stored from the back.
    EXPECT_EQ(s->getIndInPop(0), (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(test::cachesCurrent(*s));
}

// ---- side test in component space ----------------------------------------------------

struct AngleCase {
    // The angle lies between sides d1 and d2, opposite d3, with cosine (d1^2 + d2^2 - d3^2) / (2
    // d1 d2).
    double d1, d2, d3;
    bool obtuse;
};

class ObtuseAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(ObtuseAngle, WideAngleAndShorterFirstSide) {
    const AngleCase& c = GetParam();
    EXPECT_EQ(State::isObtuseAngle(c.d1, c.d2, c.d3), c.obtuse);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// For 1, 2, 2.5 the cosine is (1 + 4 - 6.25) / 4 = -0.3125. Swapping the first two sides leaves it
// unchanged, so the second case fails on side length alone. A cosine of exactly 0 counts as wide,
// and a NaN makes the answer false because comparisons with it are false.
INSTANTIATE_TEST_SUITE_P(Triangles, ObtuseAngle,
                         ::testing::Values(AngleCase{1, 2, 2.5, true},   // cosine -0.3125
                                           AngleCase{2, 1, 2.5, false},  // first side longer
                                           AngleCase{3, 4, 5, true},     // right angle
                                           AngleCase{1, 2, 2, false},    // cosine 0.25
                                           AngleCase{0, 0, 0, false},    // cosine NaN
                                           AngleCase{kNaN, 2, 1, false}));

TEST(MovePcaAutoInd, TellsWhichSeedTheRowLiesBeyond) {
    // This test has no fixture to seed the generator, so it does so itself before building
    // anything.
    test::seedGenerator(5);
    auto d = test::matrixData(test::countMatrix(4, 2), test::letterNames(4));
    auto s = test::stateFromText(d.get(), "(A,B,C,D)", test::runPrior());
    // Without component data there is no side to tell, and the answer is 0, the same as for a row
    // between the seeds.
    EXPECT_EQ(s->movePcaAutoInd(2, 0, 1, nullptr), 0);

    // Rows on a line: 0 at 0, 1 at 2, 2 at -1, 3 at 3.
    const std::vector<double> x = {0, 2, -1, 3};
    PcaData pca;
    pca.distances.assign(4, std::vector<double>(4));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) pca.distances[i][j] = std::fabs(x[i] - x[j]);
    // Row 2 is 1 from seed 0 and 3 from seed 1, and the seeds are 2 apart. The angle at seed 0 has
    // cosine (1 + 4 - 9) / 4 = -1, so the row lies beyond the first seed. Row 3 mirrors this at
    // seed 1.
    EXPECT_EQ(s->movePcaAutoInd(2, 0, 1, &pca), 1);
    EXPECT_EQ(s->movePcaAutoInd(3, 0, 1, &pca), 2);
    // Both halves are updated to keep the table symmetric. The distance from row 2 to row 3 is
    // left as it was, since only the triangle of the row and its two seeds matters here.
    pca.distances[0][2] = pca.distances[2][0] = 1;  // row 2 now at 1, between the seeds
    pca.distances[1][2] = pca.distances[2][1] = 1;
    EXPECT_EQ(s->movePcaAutoInd(2, 0, 1, &pca), 0);
    EXPECT_EQ(thrownBy([&] { s->movePcaAutoInd(2, 0, 7, &pca); }),
              "Error: attempting to get illegal j element of distances matrix");
    EXPECT_EQ(thrownBy([&] { s->movePcaAutoInd(-1, 0, 1, &pca); }),
              "Error: attempting to get illegal i element of distances matrix");
}

}  // namespace
}  // namespace kiv
