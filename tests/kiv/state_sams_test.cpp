/*
 * Checks how State shuffles rows, splits a population around two seed rows, and works out the log
 * probability of such a split afterwards. Where chance matters, a test seeds the generator,
 * records or predicts the draws, reseeds with the same value and runs the State call, so both the
 * result and the number of draws can be compared. The third argument of splitSAMS picks a random
 * or a greedy split. probOfSplitSAMS goes the other way: it takes the populations of two rows,
 * scores the allocation that would part them and keeps the partition, though not the population
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::Groups;
using test::Matrix;

using test::thrownBy;

// The list is taken by value, so the caller's copy stays intact, and remove_if keeps the survivors
// in order. Both seeds are passed for either half, although a half holds just one of them.
std::vector<int> without(std::vector<int> v, int a, int b) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](int x) { return x == a || x == b; }), v.end());
    return v;
}

// ---- permutations --------------------------------------------------------------------

TEST(StatePermute, OneElementDrawsNothing) {
    test::seedGenerator(601);
    // The coming draws are recorded and the generator is then put back to the same seed, so
    // equality at the end shows that neither the one-element nor the empty vector used up a draw.
    const std::vector<double> expected = test::nextDraws(2);
    test::seedGenerator(601);
    std::vector<int> one = {7};
    State::rpermute(&one);
    std::vector<int> empty;
    State::rpermute(&empty);
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_EQ(test::nextDraws(2), expected);
}

TEST(StatePermute, ShufflesFromTheEndWithOneDrawPerPlace) {
    for (unsigned long seed = 1; seed <= 20; ++seed) {
        test::seedGenerator(seed);
        std::vector<int> expected = {10, 11, 12, 13, 14};
        // Place k is swapped with a place from 0 to k, itself included, for k = 4, 3, 2, 1. Five
        // elements thus take four draws, and place 0 needs none. Another direction or range would
        // give other orders for the same seed.
        for (int k = 4; k >= 1; --k) std::swap(expected[k], expected[RandomInteger(0, k)]);
        const double after = rnd();
        test::seedGenerator(seed);
        std::vector<int> v = {10, 11, 12, 13, 14};
        State::rpermute(&v);
        EXPECT_EQ(v, expected);
        // Equal orders alone would not reveal a surplus draw; the next value of the generator
        // does.
        EXPECT_EQ(rnd(), after);
    }
    // Two elements: exchanged exactly when the one draw is 0.
    for (unsigned long seed = 1; seed <= 10; ++seed) {
        test::seedGenerator(seed);
        const int draw = RandomInteger(0, 1);
        test::seedGenerator(seed);
        std::vector<int> v = {1, 2};
        State::rpermute(&v);
        EXPECT_EQ(v, draw == 0 ? (std::vector<int>{2, 1}) : (std::vector<int>{1, 2}));
    }
}

TEST(StatePermute, TwoVectorsGetTheSamePermutation) {
    test::seedGenerator(602);
    std::vector<int> a, b;
    for (int k = 0; k < 12; ++k) {
        a.push_back(k);
        b.push_back(100 + k);
    }
    State::rpermute(&a, &b);
    // b starts as a plus 100, so this still holds only if both vectors were rearranged alike.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(b[k], a[k] + 100);
    std::vector<int> shorter = {1};
    EXPECT_EQ(thrownBy([&] { State::rpermute(&a, &shorter); }),
              "Error in rpermute: Cannot idenitcally permute vectors of different length");
}

// ---- the split and its reverse -------------------------------------------------------

class StateSplit : public ::testing::Test {
  protected:
    // SetUp runs after the members below are initialised, so this seed governs the draws in the
    // test bodies, not the building of m and d.
    void SetUp() override { test::seedGenerator(603); }
    Matrix m = test::countMatrix(10, 81, 0.1);
    // Built from m, so it must stay declared after it. The letters A to J stand for rows 0 to 9,
    // which links the population strings to the row numbers in the tests.
    std::unique_ptr<Data> d = test::matrixData(m, test::letterNames(10));
    std::unique_ptr<State> make(const std::string& pops) {
        return test::stateFromText(d.get(), pops, test::fixedPrior(0.3, 1.2));
    }
};

TEST_F(StateSplit, RefusesASingleRowOrTwoPopulationsWithAWarning) {
    auto s = make("(A,B,C)(D,E)(F,G,H,I,J)");
    const Groups before = test::groupsOf(*s);
    testing::internal::CaptureStderr();
    // A refusal returns 0.0, which is also the log probability of a certain split, so the warning
    // and the unchanged groups are what tell the two apart.
    EXPECT_EQ(s->splitSAMS(1, 1, false, nullptr, nullptr), 0.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: Tried to split a single individual!\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(s->splitSAMS(0, 3, false, nullptr, nullptr), 0.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: Tried to split individuals in different populations!\n");
    EXPECT_EQ(test::groupsOf(*s), before);
}

TEST_F(StateSplit, PopulationOfTheTwoSeedsSplitsWithoutDrawing) {
    auto s = make("(A,B,C)(D,E)(F,G,H,I,J)");
    test::seedGenerator(9);
    const std::vector<double> expected = test::nextDraws(3);
    test::seedGenerator(9);
    // With E and D as seeds no row is left to allocate. One outcome is possible, so its log
    // probability is 0 and no draw is needed.
    EXPECT_EQ(s->splitSAMS(4, 3, false, nullptr, nullptr), 0.0);
    EXPECT_EQ(test::nextDraws(3), expected);
    // Population 1 is taken out, (F,G,H,I,J) slides from index 2 to 1, and the halves are
    // appended: the first seed's at 2, the second's at 3. Population indices noted before a split
    // may therefore be stale after it.
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 1, 2}, {5, 6, 7, 8, 9}, {4}, {3}}));
    EXPECT_EQ(s->getMergePrevA(), 4);
    EXPECT_EQ(s->getMergePrevB(), 3);
    EXPECT_EQ(s->getMergeNewAB(), -1);
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(StateSplit, RandomSplitDrawsThePermutationThenOneUniformPerRow) {
    auto s = make("(A,B)(C,D,E,F,G,H)(I,J)");
    State twin(s.get());
    test::seedGenerator(31);
    s->splitSAMS(3, 6, false, nullptr, nullptr);
    const double after = rnd();

    test::seedGenerator(31);
    // Rows 2 to 7 without the seeds 3 and 6, in population order, which is the list the split
    // permutes.
    std::vector<int> order = {2, 4, 5, 7};
    State::rpermute(&order);
    // Permuting four rows takes three draws and allocating them takes four more, so the generator
    // must stand seven draws on.
    test::nextDraws(4);
    EXPECT_EQ(rnd(), after);

    // The other populations keep their order; the halves come last, each led by its seed.
    const Groups g = test::groupsOf(*s);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0], (std::vector<int>{0, 1}));
    EXPECT_EQ(g[1], (std::vector<int>{8, 9}));
    EXPECT_EQ(g[2][0], 3);
    EXPECT_EQ(g[3][0], 6);
    EXPECT_EQ(g[2].size() + g[3].size(), 6u);
    // Each half lists its rows in the order they were allocated.
    std::vector<int> halfi, halfj;
    for (int r : order) (s->getPop(r) == 2 ? halfi : halfj).push_back(r);
    EXPECT_EQ(std::vector<int>(g[2].begin() + 1, g[2].end()), halfi);
    EXPECT_EQ(std::vector<int>(g[3].begin() + 1, g[3].end()), halfj);
    EXPECT_TRUE(test::cachesCurrent(*s));
}

// With A and B as seeds only C is left to place, so the two outcomes are exhaustive and their
// probabilities add up to 1. A single row also has a single order, so forward and reverse values
// can be compared without matching permutations.
TEST_F(StateSplit, ProbabilitiesOfTheOutcomesOfThreeRowsSumToOne) {
    // Row C joins A's side or B's side.
    const std::vector<std::string> rests = {"(D,E)(F,G,H,I,J)", "(D,E,F,G,H,I,J)"};
    for (const std::string& rest : rests) {
        auto withi = make("(A,C)(B)" + rest);
        auto withj = make("(A)(B,C)" + rest);
        const double pi = withi->probOfSplitSAMS(0, 1, nullptr, nullptr);
        const double pj = withj->probOfSplitSAMS(0, 1, nullptr, nullptr);
        EXPECT_NEAR(std::exp(pi) + std::exp(pj), 1.0, 1e-12) << rest;
        EXPECT_LT(pi, 0.0);
        EXPECT_LT(pj, 0.0);

        // The split itself: its log probability is that of the outcome it made.
        for (unsigned long seed = 1; seed <= 6; ++seed) {
            test::seedGenerator(seed);
            auto s = make("(A,B,C)" + rest);
            const double q = s->splitSAMS(0, 1, false, nullptr, nullptr);
            const bool cWithA = s->getPop(2) == s->getPop(0);
            EXPECT_NEAR(q, cWithA ? pi : pj, 1e-10);
            State reverse(s.get());
            EXPECT_NEAR(reverse.probOfSplitSAMS(0, 1, nullptr, nullptr), q, 1e-10);
        }
    }
}

// Rows are allocated one after another, so the log probability depends on their order as well as
// on the final halves. The reverse draws an order of its own, and the two values are comparable
// only when it equals the one the split used.
TEST_F(StateSplit, ReverseOfASplitGivesItsLogProbabilityInTheSameOrder) {
    auto s = make("(A,B,C,D,E,F,G)(H,I,J)");
    test::seedGenerator(41);
    const double q = s->splitSAMS(1, 5, false, nullptr, nullptr);
    test::seedGenerator(41);
    std::vector<int> order = {0, 2, 3, 4, 6};
    State::rpermute(&order);

    // Find a seed with which the reverse permutes the halves into the allocation order.
    const std::vector<int> halfi = without(s->getIndInPop(s->getPop(1)), 1, 5);
    const std::vector<int> halfj = without(s->getIndInPop(s->getPop(5)), 1, 5);
    // 0 means not found, which is why the search starts at seed 1. Five rows have 120 orders, so
    // 4999 seeds are very likely to hit the wanted one.
    unsigned long found = 0;
    for (unsigned long seed = 1; seed < 5000 && found == 0; ++seed) {
        // The first seed's half must come first, because a given seed permutes places, not row
        // numbers.
        std::vector<int> both = halfi;
        both.insert(both.end(), halfj.begin(), halfj.end());
        std::vector<int> from(both.size(), 0);
        test::seedGenerator(seed);
        State::rpermute(&both, &from);
        if (both == order) found = seed;
    }
    ASSERT_NE(found, 0u);
    State reverse(s.get());
    test::seedGenerator(found);
    // The reverse runs on a copy, so s keeps the split partition for the comparison below.
    EXPECT_NEAR(reverse.probOfSplitSAMS(1, 5, nullptr, nullptr), q, 1e-9 * std::fabs(q));
    EXPECT_EQ(test::canonical(reverse), test::canonical(*s));
}

TEST_F(StateSplit, ReverseKeepsThePartitionAndMovesBothPopulationsToTheEnd) {
    auto s = make("(A,B,C)(D,E,F)(G,H)(I,J)");
    const Groups sets = test::canonical(*s);
    // Rows 1 and 6 name populations 0 and 2. Those two go to the end, so (D,E,F) moves from index
    // 1 to 0 and (I,J) from 3 to 1.
    s->probOfSplitSAMS(1, 6, nullptr, nullptr);
    EXPECT_EQ(test::canonical(*s), sets);
    ASSERT_EQ(s->getP(), 4);
    EXPECT_EQ(s->getIndInPop(0), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(s->getIndInPop(1), (std::vector<int>{8, 9}));
    // Just the leading seed is fixed here; the rows behind it follow the random permutation.
    EXPECT_EQ(s->getIndInPop(2)[0], 1);
    EXPECT_EQ(s->getIndInPop(3)[0], 6);
    EXPECT_EQ(s->getPop(1), 2);
    EXPECT_EQ(s->getPop(6), 3);
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(StateSplit, ReverseOfTwoSingleRowsReturnsZeroWithoutDrawing) {
    auto s = make("(A)(B,C,D)(E)(F,G,H,I,J)");
    test::seedGenerator(5);
    const std::vector<double> expected = test::nextDraws(2);
    test::seedGenerator(5);
    // Neither population has a row besides its seed, so nothing is scored, yet both still move to
    // the end.
    EXPECT_EQ(s->probOfSplitSAMS(0, 4, nullptr, nullptr), 0.0);
    EXPECT_EQ(test::nextDraws(2), expected);
    EXPECT_EQ(test::groupsOf(*s), (Groups{{1, 2, 3}, {5, 6, 7, 8, 9}, {0}, {4}}));
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(StateSplit, ReverseWithinOnePopulationIsRefusedBeforeAnyChange) {
    auto s = make("(A,B,C)(D,E,F,G,H,I,J)");
    const Groups before = test::groupsOf(*s);
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { s->probOfSplitSAMS(0, 2, nullptr, nullptr); }),
              "Merging identical populations!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error in state:merge - merging identical populations!\n");
    EXPECT_EQ(test::groupsOf(*s), before);
    EXPECT_EQ(s->getP(), 2);
}

TEST_F(StateSplit, TracesWhenVerbose) {
    auto s = make("(A,B,C)(D,E,F,G,H,I,J)");
    s->setVerbose(true);
    testing::internal::CaptureStdout();
    s->splitSAMS(0, 1, false, nullptr, nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Splitting pop 0 containing:A,B,C,"), std::string::npos) << out;
    EXPECT_NE(out.find("SEEDING WITH A and B\n"), std::string::npos);
    // Once population 0 is split, (D,E,F,G,H,I,J) becomes population 0 and the halves are 1 and 2,
    // the same pair that the reverse reports below.
    EXPECT_NE(out.find("trying to move C to pop 2: 2 + log "), std::string::npos);
    EXPECT_NE(out.find("Prob of pop 2="), std::string::npos);
    // No population number is checked, since the half that C joins depends on the draw.
    EXPECT_NE(out.find("Moved to "), std::string::npos);
    testing::internal::CaptureStdout();
    s->probOfSplitSAMS(0, 1, nullptr, nullptr);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Merging pops of individuals 0,1 in populations 1,2; testing the split "
                       "probability.\n"),
              std::string::npos)
        << out;
}

// ---- greedy allocation ---------------------------------------------------------------

// Rows 0 and 1 are mirror images of each other, and row 2 is drawn to both alike, unless
// pullA or pullB adds copying between row 2 and row 0 or row 1.
Matrix mirrorMatrix(double pullA, double pullB) {
    // A pull is added in both directions: pullA = 40 makes cell [0][2] 45 and cell [2][0] 44.
    return {{0, 3, 5 + pullA, 2, 1},
            {3, 0, 5 + pullB, 2, 1},
            {4 + pullA, 4 + pullB, 0, 1, 6},
            {2, 2, 3, 0, 4},
            {1, 1, 2, 5, 0}};
}

TEST(StateGreedySplit, ATieIsDecidedByOneFairDraw) {
    const Matrix m = mirrorMatrix(0, 0);
    auto d = test::matrixData(m, test::letterNames(5));
    int below = 0, above = 0;
    for (unsigned long seed = 1; seed <= 12; ++seed) {
        test::seedGenerator(seed);
        const double r = rnd();
        const double next = rnd();
        // Built before the generator is reseeded, so that draws made while building it cannot
        // count towards the split.
        auto s = test::stateFromText(d.get(), "(A,B,C)(D,E)", test::fixedPrior(0.3, 1));
        test::seedGenerator(seed);
        // The greedy form returns 0.0 here even though a draw broke the tie.
        EXPECT_EQ(s->splitSAMS(0, 1, true, nullptr, nullptr), 0.0);
        EXPECT_EQ(rnd(), next) << "exactly one draw";
        const bool withA = s->getPop(2) == s->getPop(0);
        EXPECT_EQ(withA, r < 0.5) << seed;
        (withA ? below : above)++;
    }
    // Without these two checks, seeds that all fell on one side of 0.5 would leave the other
    // branch untested.
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
}

TEST(StateGreedySplit, AClearPreferenceNeedsNoDraw) {
    for (double pull : {40.0, -40.0}) {
        // The sign picks the side: 40 ties C to A, and -40 becomes a pull of 40 towards B.
        const Matrix m = pull > 0 ? mirrorMatrix(pull, 0) : mirrorMatrix(0, -pull);
        auto d = test::matrixData(m, test::letterNames(5));
        auto s = test::stateFromText(d.get(), "(A,B,C)(D,E)", test::fixedPrior(0.3, 1));
        test::seedGenerator(3);
        const std::vector<double> expected = test::nextDraws(2);
        test::seedGenerator(3);
        EXPECT_EQ(s->splitSAMS(0, 1, true, nullptr, nullptr), 0.0);
        EXPECT_EQ(test::nextDraws(2), expected);
        EXPECT_EQ(s->getPop(2) == s->getPop(0), pull > 0) << pull;
    }
}

}  // namespace
}  // namespace kiv
