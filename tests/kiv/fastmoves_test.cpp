// The fast moves against the state's own operations: every change of the log posterior
// against two whole posteriors, every allocation against State::splitSAMS and
// State::probOfSplitSAMS drawing the same random numbers, and the caches against their
// values from the matrix after long runs of moves.
#include "kiv/fastmoves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "kiv/support/sampler_fixture.h"
#include "kiv/support/state_fixture.h"

namespace kiv {
namespace {

using Tables = FastPathOptions::Tables;

// One path through the fast moves. The default of the last member lets the cases that read a
// narrow copy leave it out; only the two Wide cases set it to false.
struct Case {
    const char* name;
    Tables tables;
    bool vector;
    bool counts;
    double c;            // the factor c: 1 keeps block sums whole, 0.7 does not
    bool super;          // some rows stand for several individuals
    bool narrow = true;  // the allocations read a narrow copy of the matrix
};

class FastMovesTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        test::seedGenerator(4242);
        data = test::simulatedData(40, 4, 17);
        // Rows are joined before the State is built, because that changes the number of rows the
        // state is made for.
        if (GetParam().super) {
            // Rows 0-2, and 10-11 (8-9 once 0-2 are one), become two super individuals: 37
            // rows for 40 individuals.
            data->applySuper("S1", {0, 1, 2});
            data->applySuper("S2", {8, 9});
        }
        // Seven populations drawn at random, F and delta drawn from their priors.
        state = std::make_unique<State>(data.get(), 7, test::runPrior(), 1.3, 4, GetParam().c,
                                        nullptr, -1, 1);
        FastPathOptions o;
        o.tables = GetParam().tables;
        o.vectorLgamma = GetParam().vector;
        o.donorCounts = GetParam().counts;
        o.narrowCopies = GetParam().narrow;
        // Options go in before prepare, so that the caches are made for the path under test. The
        // tests then start with caches that match the state.
        fast.setOptions(o);
        fast.prepare(*state);
    }
    double whole(const State& s) const { return s.posteriorProb(nullptr); }
    // The tolerance is relative for large values and absolute for small ones: a change of -5000
    // may be off by 5e-6, a change of 0.2 by 1e-9.
    void expectClose(double got, double want) const {
        EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want)));
    }
    // Members are destroyed from last to first, so the data outlives the state that was built on a
    // pointer to it.
    std::unique_ptr<Data> data;
    std::unique_ptr<State> state;
    FastMoves fast;
};

// The fixture's state must be accepted. The two others are refused: one passes 3 where the fixture
// passes 4, the other passes 4 as the last argument where the fixture passes 1.
TEST_P(FastMovesTest, TheModelOfTheApplicationIsHandled) {
    EXPECT_TRUE(FastMoves::applies(*state));
    State model3(data.get(), 3, {2, 2, 0.05, 0.5}, 1.0, 3, 1.0, nullptr, -1, 1);
    EXPECT_FALSE(FastMoves::applies(model3));
    State perIndividual(data.get(), 3, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 4);
    EXPECT_FALSE(FastMoves::applies(perIndividual));
}

TEST_P(FastMovesTest, MergeChangeIsTheChangeOfTheWholePosterior) {
    const double before = whole(*state);
    for (int a = 0; a < state->getP(); ++a)
        for (int b = 0; b < state->getP(); ++b) {
            if (a == b) continue;
            // The merge is done on a copy, so the state and the caches prepared for it serve every
            // pair. Both orders of a pair are tried, 7 * 6 = 42 in all for seven populations.
            State merged(*state);
            merged.merge(a, b);
            expectClose(fast.mergeChange(*state, a, b), whole(merged) - before);
        }
}

TEST_P(FastMovesTest, MoveChangeIsTheChangeOfTheWholePosterior) {
    const double before = whole(*state);
    for (int i = 0; i < state->getDim(); i += 3)
        for (int to = 0; to < state->getP(); ++to) {
            // Skips the move that goes nowhere and any move that would leave the row's old
            // population empty.
            if (to == state->getPop(i) || state->getPlength(state->getPop(i)) < 2) continue;
            State moved(*state);
            moved.moveInd(i, to);
            expectClose(fast.moveChange(*state, i, to), whole(moved) - before);
        }
}

TEST_P(FastMovesTest, HyperparameterChangesAreTheChangesOfTheWholePosterior) {
    const double before = whole(*state);
    for (double f : {0.001, 0.02, 0.3, 0.97}) {
        State changed(*state);
        changed.setBetaF(0, f);
        expectClose(fast.fChange(*state, f), whole(changed) - before);
    }
    // Zero is included as the edge of the range for delta.
    for (double d : {0.0, 0.5, 7.0}) {
        State changed(*state);
        changed.setDelta(0, d);
        expectClose(fast.deltaChange(*state, d), whole(changed) - before);
    }
}

// Splits of each population (the first row seeding i's side, the last j's) and of the
// union of two, each drawing the random numbers that State::splitSAMS draws.
TEST_P(FastMovesTest, ProposedSplitsAreTheSplitsOfTheStateWithTheSameDraws) {
    // The change of a split is counted from the partition as it stands, so for two populations it
    // covers the merge and the new split together.
    const double before = whole(*state);
    int tried = 0;
    // Starting b at a covers each population by itself and each unordered pair once: 7 + 21 = 28
    // for seven populations.
    for (int a = 0; a < state->getP(); ++a)
        for (int b = a; b < state->getP(); ++b) {
            const std::vector<int> ma = state->getIndInPop(a), mb = state->getIndInPop(b);
            // The two seeds must be different rows, which a population of one row cannot give.
            if (a == b && ma.size() < 2) continue;
            const int i = ma.front(), j = a == b ? ma.back() : mb.back();
            test::seedGenerator(900 + a * 31 + b);
            FastMoves::Split split;
            fast.proposeSplit(*state, i, j, &split);
            // One further draw after the proposal marks where the generator stands. If the literal
            // split leaves it at the same place, both have used equally many numbers.
            const double next = rnd();

            test::seedGenerator(900 + a * 31 + b);
            State literal(*state);
            // splitSAMS divides one population, so rows from two populations are first brought
            // together.
            if (a != b) literal.merge(literal.getPop(i), literal.getPop(j));
            const double q = literal.splitSAMS(i, j, false, nullptr, nullptr);
            EXPECT_EQ(rnd(), next) << "the split drew other numbers";
            expectClose(split.q, q);
            expectClose(split.change, whole(literal) - before);
            // The sides are compared as sets: the order in which rows were allocated may differ
            // from the state's member order.
            std::vector<int> si = split.sidei, li = literal.getIndInPop(literal.getPop(i));
            std::sort(si.begin(), si.end());
            std::sort(li.begin(), li.end());
            EXPECT_EQ(si, li);
            ++tried;
        }
    // Guards against a loop that skips nearly everything. The 21 unions of seven populations are
    // enough to pass, since only single populations can be skipped.
    EXPECT_GT(tried, 20);
}

TEST_P(FastMovesTest, ReverseSplitsAreThoseOfTheStateWithTheSameDraws) {
    for (int a = 0; a < state->getP(); ++a)
        for (int b = 0; b < state->getP(); ++b) {
            if (a == b) continue;
            const int i = state->getIndInPop(a).back(), j = state->getIndInPop(b).front();
            test::seedGenerator(77 + a * 13 + b);
            // The last argument is false, so the allocation is started afresh and does not rely on
            // an earlier proposal.
            const double q = fast.reverseSplit(*state, i, j, false);
            const double next = rnd();
            test::seedGenerator(77 + a * 13 + b);
            State literal(*state);
            const double want = literal.probOfSplitSAMS(i, j, nullptr, nullptr);
            EXPECT_EQ(rnd(), next);
            expectClose(q, want);
        }
}

// A merge-then-split proposal scores the reverse split from the allocation it started.
TEST_P(FastMovesTest, AReverseSplitAfterAProposalReusesItsStart) {
    const int i = state->getIndInPop(1).front(), j = state->getIndInPop(4).back();
    FastMoves::Split split;
    // This proposal has to come first and for the same i and j, because the call with true below
    // takes over the start it left in fast. Reseeding before each reverse split gives both the
    // same draws.
    fast.proposeSplit(*state, i, j, &split);
    test::seedGenerator(5);
    const double reused = fast.reverseSplit(*state, i, j, true);
    test::seedGenerator(5);
    expectClose(reused, fast.reverseSplit(*state, i, j, false));
}

// Random merges, moves, splits and removals of emptied populations, each made through
// the state's operations or by applySplit: the caches follow every one.
TEST_P(FastMovesTest, CachesFollowLongRunsOfMoves) {
    test::seedGenerator(31337);
    std::string why;
    for (int step = 0; step < 600; ++step) {
        const int N = state->getDim();
        const int P = state->getP();
        // Kind 0 merges, 1 moves a row, and 2 and 3 split. A merge drawn with two or fewer
        // populations left becomes a split, so the run does not collapse into one population
        // through merges.
        const int kind = RandomInteger(0, 3);
        if (kind == 0 && P > 2) {
            const int a = RandomInteger(0, P - 1);
            int b = RandomInteger(0, P - 1);
            // A repeated draw is replaced by the next population, wrapping at the end: with P = 5
            // and both draws 4, b becomes 0.
            if (b == a) b = (a + 1) % P;
            state->merge(a, b);
        } else if (kind == 1) {
            const int r = RandomInteger(0, N - 1);
            // The old population is noted before the move, since afterwards getPop gives the new
            // one and the emptied population could not be found for removal.
            const int from = state->getPop(r);
            state->moveInd(r, RandomInteger(0, P - 1));
            if (state->getPlength(from) == 0) state->removePop(from, -1);
        } else {
            const int i = RandomInteger(0, N - 1);
            int j = RandomInteger(0, N - 1);
            if (j == i) j = (i + 1) % N;
            FastMoves::Split split;
            fast.proposeSplit(*state, i, j, &split);
            fast.applySplit(*state, i, j, split);
        }
        // The caches are brought up to date after every step, because the next proposal reads
        // them.
        fast.prepare(*state);
        if (step % 25 == 0 || step == 599) {
            ASSERT_TRUE(FastMoves::cachesCurrent(*state, 1e-12, &why)) << why << " at " << step;
            ASSERT_TRUE(test::cachesCurrent(*state)) << "at " << step;
        }
    }
}

TEST_P(FastMovesTest, AnAppliedSplitIsTheProposedPartition) {
    for (int pair = 0; pair < 12; ++pair) {
        const int i = (pair * 5) % state->getDim();
        const int j = (pair * 11 + 3) % state->getDim();
        if (i == j) continue;
        // Taken anew for each pair, as every applied split changes the state the next one starts
        // from.
        const double before = whole(*state);
        FastMoves::Split split;
        fast.proposeSplit(*state, i, j, &split);
        fast.applySplit(*state, i, j, split);
        std::vector<int> si = split.sidei, got = state->getIndInPop(state->getPop(i));
        std::sort(si.begin(), si.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(si, got);
        expectClose(whole(*state) - before, split.change);
        std::string why;
        // Checked before prepare is called, so applySplit itself must leave the caches current.
        EXPECT_TRUE(FastMoves::cachesCurrent(*state, 1e-12, &why)) << why;
        fast.prepare(*state);
    }
}

// The first four cases cross tables with scans and vector with scalar evaluation, with whole and
// fractional block sums spread over them. The others add joined rows and reading without the
// narrow copy.
INSTANTIATE_TEST_SUITE_P(
    Paths, FastMovesTest,
    ::testing::Values(Case{"TablesVector", Tables::Always, true, true, 1.0, false},
                      Case{"ScansScalar", Tables::Never, false, false, 1.0, false},
                      Case{"TablesScalarFractional", Tables::Always, false, true, 0.7, false},
                      Case{"ScansVectorFractional", Tables::Never, true, true, 0.7, false},
                      Case{"SuperIndividuals", Tables::Always, true, true, 1.0, true},
                      Case{"TablesVectorWide", Tables::Always, true, true, 1.0, false, false},
                      Case{"ScansScalarFractionalWide", Tables::Never, false, false, 0.7, false,
                           false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kiv
