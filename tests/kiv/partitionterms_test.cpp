#include "kiv/partitionterms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1_climbterms.h"
#include "kiv/inf1_superrule.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"

namespace kiv {
namespace {

using test::Groups;

std::uint64_t bitsOf(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// The posteriors the terms give must be State::posteriorProb's to the last bit: the tree
// builder's choices and the heights of its nodes are made from them.
#define EXPECT_SAME_BITS(a, b) EXPECT_EQ(bitsOf(a), bitsOf(b)) << (a) << " vs " << (b)

struct Case {
    const char* name;
    int n;         // rows
    int pops;      // populations at the start
    double zeros;  // share of zero cells, so that pairs with nothing copied occur
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PartitionTermsTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        test::seedGenerator(5);
        const Case& c = GetParam();
        data = test::matrixData(test::countMatrix(c.n, 17, c.zeros));
        Groups g(static_cast<size_t>(c.pops));
        for (int i = 0; i < c.n; ++i) g[(i * 7) % c.pops].push_back(i);
        state = test::stateFromText(data.get(), test::popText(*data, g), test::runPrior());
    }
    std::unique_ptr<Data> data;
    std::unique_ptr<State> state;
};

// Merges scored from the terms of the partition before, the kept copy becoming the
// partition, as a climb makes them; most terms are taken over, never a wrong one.
TEST_P(PartitionTermsTest, MergedCopiesScoreAsTheirWholePosteriorsFromThePartitionBefore) {
    PartitionTerms now, next;
    EXPECT_SAME_BITS(now.score(*state, nullptr, -1), state->posteriorProb(nullptr));
    EXPECT_EQ(now.taken(), 0);
    for (int step = 0; state->getP() > 2 && step < 12; ++step) {
        const int K = state->getP();
        const int a = (step * 5) % K, b = (step * 11 + 3) % K;
        if (a == b) continue;
        State trial(*state);
        trial.merge(a, b);
        const long before = next.taken();
        EXPECT_SAME_BITS(next.score(trial, &now, std::max(a, b)), trial.posteriorProb(nullptr));
        EXPECT_GT(next.taken() - before, static_cast<long>(K - 2) * (K - 2) / 2) << step;
        *state = trial;
        std::swap(now, next);
    }
}

// A change of every donor's prior value (here F) leaves no term that can be taken over.
TEST_P(PartitionTermsTest, NewPriorValuesAreWorkedOutAnew) {
    PartitionTerms before, after;
    before.score(*state, nullptr, -1);
    state->setBetaF(-1, state->getBetaF(-1) * 1.5);
    EXPECT_SAME_BITS(after.score(*state, &before, -1), state->posteriorProb(nullptr));
    EXPECT_EQ(after.taken(), 0);
}

// The super-individual rule caps copying inside populations and so moves the copy total
// and with it every prior value; the partition scored again takes only what still holds.
TEST_P(PartitionTermsTest, APartitionCappedByTheRuleScoresAsItsWholePosterior) {
    PartitionTerms before, after;
    before.score(*state, nullptr, -1);
    SuperRuleRates rule;
    rule.build(*state);
    rule.apply(state.get());
    EXPECT_SAME_BITS(after.score(*state, &before, -1), state->posteriorProb(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Partitions, PartitionTermsTest,
                         ::testing::Values(Case{"few", 30, 6, 0.1}, Case{"many", 120, 60, 0.1},
                                           Case{"sparse", 80, 40, 0.6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PartitionTerms, AppliesToTheApplicationsModelOnly) {
    test::seedGenerator(5);
    auto data = test::matrixData(test::countMatrix(12, 3));
    const std::string pops =
        test::popText(*data, Groups{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}});
    EXPECT_TRUE(PartitionTerms::applies(*test::stateFromText(data.get(), pops, test::runPrior())));
    EXPECT_FALSE(PartitionTerms::applies(
        *test::stateFromText(data.get(), pops, test::runPrior(), 4, 1.0, -1, 2)));
}

// The copy a step keeps becomes the partition only when it is the merge that was made.
TEST(ClimbTerms, KeepsTheTermsOfTheMergeMadeOnly) {
    test::seedGenerator(5);
    auto data = test::matrixData(test::countMatrix(40, 9));
    Groups g(10);
    for (int i = 0; i < 40; ++i) g[i % 10].push_back(i);
    auto s = test::stateFromText(data.get(), test::popText(*data, g), test::runPrior());
    ClimbTerms terms;
    EXPECT_SAME_BITS(terms.scorePartition(*s), s->posteriorProb(nullptr));
    ASSERT_TRUE(terms.kept());
    double best = -1e300;
    int keep = -1, lost = -1;
    for (auto [a, b] : {std::pair{0, 3}, std::pair{2, 7}, std::pair{4, 5}}) {
        State trial(*s);
        trial.merge(a, b);
        const double p = terms.scoreMerged(trial, a, b);
        EXPECT_SAME_BITS(p, trial.posteriorProb(nullptr));
        if (p > best) {
            best = p;
            keep = a;
            lost = b;
        }
    }
    s->merge(keep, lost);
    terms.merged(keep, lost);
    ASSERT_TRUE(terms.kept());
    State next(*s);
    next.merge(0, 1);
    EXPECT_SAME_BITS(terms.scoreMerged(next, 0, 1), next.posteriorProb(nullptr));
    terms.merged(1, 2);  // not the copy remembered
    EXPECT_FALSE(terms.kept());
}

}  // namespace
}  // namespace kiv
