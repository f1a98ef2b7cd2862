// The super-individual rule carried across merges gives what working it out over the whole
// matrix after every merge gives, bit for bit: the capped matrix, the block sums and the
// posterior.
#include "kiv/inf1_superrule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"
#include "tools/simdata.h"

namespace kiv {
namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Simulated rows, the first members of every group merged into super individuals, spread
// over populations that mix the groups.
struct Mixed {
    std::unique_ptr<Data> data;
    std::string pops;
};

Mixed mixed(bool supers) {
    test::seedGenerator(3);
    kivsim::SimOptions opts;
    opts.n = 90;
    opts.k = 4;
    opts.seed = 11;
    opts.within = 14;
    opts.between = 3;
    const kivsim::SimData sim = kivsim::simulate(opts);
    Mixed s;
    s.data = std::make_unique<Data>(&sim.matrix, sim.names);
    if (supers) {
        std::ostringstream fixed;
        kivsim::writeFixedFile(fixed, sim, 4);
        std::istringstream in(fixed.str());
        testing::internal::CaptureStdout();
        s.data->makeSuperFromStream(in, "fixed");
        testing::internal::GetCapturedStdout();
    }
    std::vector<std::string> groups(17);
    for (int i = 0; i < s.data->getDim(); ++i) {
        std::string& g = groups[static_cast<size_t>(i * 5 % 17)];
        g += (g.empty() ? "" : ",") + s.data->getnames(i);
    }
    s.pops = "<Pop>";
    for (const std::string& g : groups)
        if (!g.empty()) s.pops += "(" + g + ")";
    s.pops += "</Pop>";
    return s;
}

void expectSame(const State& whole, const Data& wd, const State& carried, const Data& cd) {
    ASSERT_EQ(whole.getP(), carried.getP());
    for (int i = 0; i < wd.getDim(); ++i)
        for (int j = 0; j < wd.getDim(); ++j)
            ASSERT_TRUE(sameBits(wd.get(i, j), cd.get(i, j))) << i << "," << j;
    EXPECT_TRUE(sameBits(wd.allsum(), cd.allsum()));
    for (int a = 0; a < whole.getP(); ++a) {
        EXPECT_TRUE(sameBits(whole.sumXa(a), carried.sumXa(a))) << a;
        for (int b = 0; b < whole.getP(); ++b)
            ASSERT_TRUE(sameBits(whole.sumXab(a, b, true), carried.sumXab(a, b, true)))
                << a << "," << b;
    }
    EXPECT_TRUE(sameBits(whole.posteriorProb(nullptr), carried.posteriorProb(nullptr)));
    EXPECT_EQ(whole.getDiagMod(), carried.getDiagMod());
    EXPECT_EQ(whole.getEpopSize(), carried.getEpopSize());
}

class SuperRule : public ::testing::TestWithParam<bool> {};

TEST_P(SuperRule, CarriedAcrossMergesItCapsWhatTheWholeRuleCaps) {
    const Mixed s = mixed(GetParam());
    Data wd(s.data.get()), cd(s.data.get());
    const std::vector<double> prior = {2.0, 2.0, 0.01, 0.01};
    State whole(&wd, s.pops, prior, 1.0, 4, false, 1.0, nullptr, -1, 1);
    State carried(whole);  // the same parameters
    carried.setData(&cd);
    SuperRuleRates rates;
    rates.build(carried);
    whole.setSuperIndivRule(true);
    rates.apply(&carried);
    expectSame(whole, wd, carried, cd);
    int capped = 0;
    // Merges of near and far populations, down to two; the rule twice after some of them,
    // as the climb switches it on after a merge and again at the next step.
    for (int step = 0; whole.getP() > 2; ++step) {
        const int P = whole.getP();
        const int a = step % 3 == 0 ? 0 : (step * 7) % (P - 1);
        const int b = step % 3 == 0 ? P - 1 : a + 1 + (step % (P - 1 - a));
        whole.merge(a, b);
        carried.merge(a, b);
        rates.merged(std::min(a, b), std::max(a, b));
        const double before = wd.allsum();
        whole.setSuperIndivRule(true);
        rates.apply(&carried);
        if (wd.allsum() != before) ++capped;
        if (step % 2 == 0) {
            whole.setSuperIndivRule(true);
            rates.apply(&carried);
        }
        expectSame(whole, wd, carried, cd);
    }
    EXPECT_GT(capped, 0);  // the rule did cap something on the way
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutSuperIndividuals, SuperRule, ::testing::Bool());

TEST(SuperRuleRates, RefusesAMergeOutsideItsTable) {
    const Mixed s = mixed(false);
    State st(s.data.get(), s.pops, {2.0, 2.0, 0.01, 0.01}, 1.0, 4, false, 1.0, nullptr, -1, 1);
    SuperRuleRates rates;
    rates.build(st);
    EXPECT_THROW(rates.merged(3, 3), std::string);
    EXPECT_THROW(rates.merged(0, st.getP()), std::string);
    st.merge(0, 1);
    EXPECT_THROW(rates.apply(&st), std::string);  // the table was not told of the merge
}

}  // namespace
}  // namespace kiv
