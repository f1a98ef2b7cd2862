#include "kiv/inf1_mergescore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1_superrule.h"
#include "kiv/partitionterms.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"
#include "tools/simdata.h"

namespace kiv {
namespace {

using test::Groups;

// A simulated matrix of n rows in four planted groups, its rows scattered over pops
// populations (row i in population 7 i mod pops), with the super-individual rule applied.
struct Scattered {
    kivsim::SimData sim;
    std::unique_ptr<Data> data;
    std::unique_ptr<State> s;
    SuperRuleRates rule;
};

std::unique_ptr<Scattered> scattered(unsigned long generatorSeed, int n, unsigned simSeed,
                                     int pops) {
    test::seedGenerator(generatorSeed);
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = 4;
    opts.seed = simSeed;
    opts.within = 12;
    opts.between = 2;
    auto out = std::make_unique<Scattered>();
    out->sim = kivsim::simulate(opts);
    out->data = std::make_unique<Data>(&out->sim.matrix, out->sim.names);
    Groups g(static_cast<std::size_t>(pops));
    for (int i = 0; i < n; ++i) g[(i * 7) % pops].push_back(i);
    out->s = std::make_unique<State>(out->data.get(), test::popText(*out->data, g),
                                     test::runPrior(), 1.0, 4, false, 1.0, nullptr, -1, 1);
    out->rule.build(*out->s);
    out->rule.apply(out->s.get());
    return out;
}

// Scores carried from step to step must lie within their stated bounds of the scores
// worked out afresh on the same partition, also after the super-individual rule capped
// the merged population and so changed every donor's prior value.
void carriedWithinBounds();
TEST(MergeCache, CarriedScoresLieWithinTheirBoundsOfFreshOnes) {
    try {
        carriedWithinBounds();
    } catch (const std::string& e) {
        FAIL() << e;
    }
}

void carriedWithinBounds() {
    const auto start = scattered(31, 160, 23, 60);
    const kivsim::SimData& sim = start->sim;
    State& s = *start->s;
    SuperRuleRates& rule = start->rule;
    MergeCache carried;
    long capped = 0, checked = 0, outside = 0;
    std::string first;
    double widest = 0;
    for (int step = 0; step < 55; ++step) {
        ASSERT_TRUE(carried.begin(s));
        MergeCache fresh;
        ASSERT_TRUE(fresh.begin(s));
        const int K = s.getP();
        for (int a = 0; a < K; ++a)
            for (int b = a + 1; b < K; ++b) {
                double c = 0, ct = 0, f = 0, ft = 0;
                ASSERT_TRUE(carried.change(a, b, &c, &ct));
                ASSERT_TRUE(fresh.change(a, b, &f, &ft));
                if (std::fabs(c - f) > ct + ft && outside++ == 0)
                    first = "step " + std::to_string(step) + ", pair " + std::to_string(a) + "," +
                            std::to_string(b) + ": " + std::to_string(c - f);
                widest = std::max(widest, ct);
                ++checked;
            }
        // Merge the two populations that share a planted group, first found.
        int keep = 0, lost = 1;
        for (int a = 0; a < K && keep == 0 && lost == 1; ++a)
            for (int b = a + 1; b < K; ++b)
                if (sim.group[s.getIndInPop(a)[0]] == sim.group[s.getIndInPop(b)[0]]) {
                    keep = a;
                    lost = b;
                    break;
                }
        s.merge(keep, lost);
        rule.merged(keep, lost);
        carried.merged(s, keep, lost);
        if (rule.apply(&s)) ++capped;
    }
    EXPECT_EQ(outside, 0) << first;
    EXPECT_GT(checked, 20000);
    EXPECT_GE(capped, 3);  // the rule changed the copy total at many steps
    EXPECT_GE(carried.carriedAcrossChanges(), 3);
    EXPECT_GT(widest, 0);
}

// The change of every pair, worked out one pair at a time, for all pairs at once and for a
// list of pairs, on tables made from the state or from the exact terms of its posterior,
// must lie within its bound of the difference of the two whole posteriors: only then is
// the merge chosen the one that scoring every merged copy would choose.
void changesWithinBoundsOfExactOnes();
TEST(MergeCache, EveryWayOfWorkingOutAChangeLiesWithinItsBoundOfTheExactOne) {
    try {
        changesWithinBoundsOfExactOnes();
    } catch (const std::string& e) {
        FAIL() << e;
    }
}

void changesWithinBoundsOfExactOnes() {
    const auto start = scattered(7, 120, 29, 40);
    State& s = *start->s;
    SuperRuleRates& rule = start->rule;
    MergeCache bytables, byterms;
    long checked = 0, outside = 0;
    std::string first;
    auto check = [&](const char* way, int a, int b, double got, double tol, double exact) {
        ++checked;
        if (std::fabs(got - exact) > tol && outside++ == 0)
            first = std::string(way) + ", pair " + std::to_string(a) + "," + std::to_string(b) +
                    ": off by " + std::to_string(got - exact) + ", bound " + std::to_string(tol);
    };
    for (int step = 0; step < 6; ++step) {
        PartitionTerms terms;
        const double post = terms.score(s, nullptr, -1);
        ASSERT_TRUE(bytables.begin(s));
        ASSERT_TRUE(byterms.begin(s, &terms));
        const int K = s.getP();
        std::vector<double> all, alltol;
        std::vector<char> good;
        byterms.changeAll(&all, &alltol, &good);
        std::vector<int> as, bs;
        for (int a = 0; a < K; ++a)
            for (int b = a + 1; b < K; b += 3) {
                as.push_back(a);
                bs.push_back(b);
            }
        std::vector<double> listed(as.size()), listedtol(as.size());
        ASSERT_TRUE(
            bytables.changes(as.data(), bs.data(), as.size(), listed.data(), listedtol.data()));
        size_t u = 0;
        for (int a = 0; a < K; ++a)
            for (int b = a + 1; b < K; ++b) {
                State trial(s);
                trial.merge(a, b);
                const double exact = trial.posteriorProb(nullptr) - post;
                double c = 0, ct = 0;
                ASSERT_TRUE(bytables.change(a, b, &c, &ct));
                check("one pair", a, b, c, ct, exact);
                const size_t k = static_cast<size_t>(a) * K + b;
                ASSERT_TRUE(good[k]);
                check("all pairs", a, b, all[k], alltol[k], exact);
                if (u < as.size() && as[u] == a && bs[u] == b) {
                    check("listed", a, b, listed[u], listedtol[u], exact);
                    ++u;
                }
            }
        const int keep = step % (K - 1), lost = K - 1 - step;
        s.merge(keep, lost);
        rule.merged(keep, lost);
        bytables.merged(s, keep, lost);
        byterms.merged(s, keep, lost);
        rule.apply(&s);
    }
    EXPECT_EQ(outside, 0) << first;
    EXPECT_GT(checked, 8000);
}

}  // namespace
}  // namespace kiv
