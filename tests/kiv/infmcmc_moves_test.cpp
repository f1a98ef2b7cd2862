// The partition moves of the sampler: what each does to the state, and that each samples
// the exact posterior of a five-row data set, found by enumerating its 52 partitions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/infmcmc.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "kiv/support/enumerate_partitions.h"
#include "kiv/support/sampler_fixture.h"
#include "kiv/support/state_fixture.h"

namespace kiv {
namespace {

using test::ExactPosterior;

class SamplerExactness : public ::testing::Test {
  protected:
    void SetUp() override {
        test::seedGenerator(20240);
        data = test::matrixData(test::exactnessMatrix(), test::letterNames(5));
        exact = std::make_unique<ExactPosterior>(data.get(), test::exactnessPrior(), 4, 1.0);
    }
    // Every fast path on, the row sums kept in tables even for five rows.
    std::unique_ptr<InfMCMC> sampler(const std::string& pops) {
        auto mc = test::samplerOn(data.get(), pops, test::exactnessPrior());
        mc->setFastPaths(allFastPaths());
        return mc;
    }
    static FastPathOptions allFastPaths() {
        FastPathOptions o;
        o.tables = FastPathOptions::Tables::Always;
        return o;
    }
    double visitDistance(InfMCMC& mc, long steps, const std::function<void()>& step,
                         const std::vector<double>& target) {
        const double tv = test::totalVariation(test::visitShares(mc, *exact, steps, step), target);
        RecordProperty("total_variation", std::to_string(tv));
        return tv;
    }

    std::unique_ptr<Data> data;
    std::unique_ptr<ExactPosterior> exact;
};

// The bounds: at these lengths a correct chain's visit shares lie about 0.006 (whole
// sampler, split-merge alone) and 0.008 (merge-then-split alone) in total variation from
// the posterior; the sampler without its proposal ratios lies 0.02 and 0.09 away.
constexpr double kWholeBound = 0.014;
constexpr double kFixedKBound = 0.03;

TEST_F(SamplerExactness, EnumerationCoversEveryPartitionOnce) {
    ASSERT_EQ(exact->partitions().size(), 52u);
    double total = 0;
    for (double p : exact->probabilities()) total += p;
    EXPECT_NEAR(total, 1.0, 1e-12);
    // Spread: no partition takes most of the mass, and among two populations both shapes
    // (one row beside four, two beside three) hold a good share, so that a rule that
    // favours one shape shows.
    for (double p : exact->probabilities()) EXPECT_LT(p, 0.5);
    const std::vector<double> two = exact->restrictedTo(2);
    double single = 0;
    for (std::size_t k = 0; k < two.size(); ++k) {
        const test::Blocks& b = exact->partitions()[k];
        int first = 0;
        for (int v : b) first += v == 0;
        if (two[k] > 0 && (first == 1 || first == 4)) single += two[k];
    }
    EXPECT_GT(single, 0.2);
    EXPECT_LT(single, 0.8);
}

struct WholeSamplerCase {
    const char* name;
    bool literal;
    bool kernel;
    FastPathOptions::Tables tables;
    bool vector;
    bool counts;
};

class WholeSampler : public SamplerExactness,
                     public ::testing::WithParamInterface<WholeSamplerCase> {};

TEST_P(WholeSampler, VisitsPartitionsAsThePosteriorWeighsThem) {
    const WholeSamplerCase& c = GetParam();
    auto mc = sampler("(A)(B)(C)(D)(E)");
    FastPathOptions o;
    o.kernel = c.kernel;
    o.tables = c.tables;
    o.vectorLgamma = c.vector;
    o.donorCounts = c.counts;
    mc->setFastPaths(o);
    mc->setLiteralScoring(c.literal);
    long iter = 0;
    const double tv = visitDistance(
        *mc, 300000, [&] { mc->runone(iter++, 1, nullptr); }, exact->probabilities());
    EXPECT_LT(tv, kWholeBound);
    if (c.literal) return;
    // Merges refused by the bound on their reverse split took part, and the fast moves
    // scored the proposals when they were on.
    EXPECT_GT(mc->getEarlyRejections(), 500);
    if (c.kernel) {
        EXPECT_GT(mc->getFastProposals(), 150000);
    } else {
        EXPECT_EQ(mc->getFastProposals(), 0);
    }
}

using Tables = FastPathOptions::Tables;
INSTANTIATE_TEST_SUITE_P(
    Scoring, WholeSampler,
    ::testing::Values(
        WholeSamplerCase{"FastMovesAllPaths", false, true, Tables::Always, true, true},
        WholeSamplerCase{"FastMovesScansScalar", false, true, Tables::Never, false, false},
        WholeSamplerCase{"InPlace", false, false, Tables::Never, true, true},
        WholeSamplerCase{"Literal", true, false, Tables::Never, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SamplerExactness, WholeSamplerWithoutProposalRatiosMissesThePosterior) {
    auto mc = sampler("(A)(B)(C)(D)(E)");
    mc->setUncorrectedRules(true);
    long iter = 0;
    const double tv = visitDistance(
        *mc, 300000, [&] { mc->runone(iter++, 1, nullptr); }, exact->probabilities());
    EXPECT_GT(tv, kWholeBound);
}

TEST_F(SamplerExactness, SplitMergeMoveAloneSamplesThePosterior) {
    auto mc = sampler("(A)(B)(C)(D)(E)");
    const double tv = visitDistance(
        *mc, 200000, [&] { mc->moveSAMS(false); }, exact->probabilities());
    EXPECT_LT(tv, kWholeBound);
    EXPECT_GT(mc->getEarlyRejections(), 100);
}

TEST_F(SamplerExactness, MergeThenSplitMoveAloneSamplesTheTwoPopulationPosterior) {
    auto mc = sampler("(A,B)(C,D,E)");
    mc->fixK();
    const double tv = visitDistance(
        *mc, 100000, [&] { mc->moveMergeAndSplit(false); }, exact->restrictedTo(2));
    EXPECT_LT(tv, kFixedKBound);
    EXPECT_GT(mc->getEarlyRejections(), 1000);
}

TEST_F(SamplerExactness, MergeThenSplitWithoutThePairRatioMissesThePosterior) {
    auto mc = sampler("(A,B)(C,D,E)");
    mc->fixK();
    mc->setUncorrectedRules(true);
    const double tv = visitDistance(
        *mc, 100000, [&] { mc->moveMergeAndSplit(false); }, exact->restrictedTo(2));
    EXPECT_GT(tv, 2 * kFixedKBound);
}

TEST_F(SamplerExactness, SingleIndividualMoveAloneSamplesTheFixedKPosterior) {
    for (const char* start : {"(A,B)(C,D,E)", "(A,B)(C)(D,E)"}) {
        SCOPED_TRACE(start);
        auto mc = sampler(start);
        const int k = mc->getState()->getP();
        const double tv = visitDistance(
            *mc, 200000, [&] { mc->moveIndiv(false); }, exact->restrictedTo(k));
        EXPECT_LT(tv, kWholeBound);
    }
}

// ---- what the moves do to the state --------------------------------------------------

class PartitionMoves : public ::testing::Test {
  protected:
    void SetUp() override {
        test::seedGenerator(77);
        data = test::matrixData(test::exactnessMatrix(), test::letterNames(5));
    }
    std::unique_ptr<InfMCMC> sampler(const std::string& pops) {
        return test::samplerOn(data.get(), pops, test::exactnessPrior());
    }
    std::unique_ptr<Data> data;
};

TEST_F(PartitionMoves, OnePopulationRefusesMergeSplitAndSingleMovesWithoutDrawing) {
    auto mc = sampler("(A,B,C,D,E)");
    const std::vector<double> expected = [] {
        test::seedGenerator(5);
        return test::nextDraws(3);
    }();
    test::seedGenerator(5);
    EXPECT_FALSE(mc->moveMergeAndSplit(false));
    EXPECT_FALSE(mc->moveIndiv(false));
    EXPECT_FALSE(mc->moveMergeAndSplit(true));
    EXPECT_FALSE(mc->moveIndiv(true));
    EXPECT_EQ(test::nextDraws(3), expected);
    EXPECT_EQ(mc->getState()->getP(), 1);
}

TEST_F(PartitionMoves, OneRowRefusesTheSplitMergeMove) {
    // Without data terms: one row alone has no copy-count term to score.
    auto one = test::matrixData({{0}}, {"A"});
    auto mc = test::samplerOn(one.get(), "(A)", test::exactnessPrior(), 4, 1.0, 0, 1, nullptr, -1);
    EXPECT_FALSE(mc->moveSAMS(false));
    EXPECT_FALSE(mc->moveSAMS(true));
    EXPECT_EQ(mc->getState()->getP(), 1);
}

TEST_F(PartitionMoves, TwoSingleRowPopulationsAreNeverMergedAndSplit) {
    auto pair = test::matrixData({{0, 2}, {1, 0}}, {"A", "B"});
    auto mc = test::samplerOn(pair.get(), "(A)(B)", test::exactnessPrior());
    for (int k = 0; k < 50; ++k) EXPECT_FALSE(mc->moveMergeAndSplit(false));
    EXPECT_EQ(test::canonical(*mc->getState()), (test::Groups{{0}, {1}}));
}

TEST_F(PartitionMoves, SingleRowBesideALargerPopulationIsMergedAndSplit) {
    auto mc = sampler("(A)(B,C,D,E)");
    int accepted = 0;
    for (int k = 0; k < 200; ++k) accepted += mc->moveMergeAndSplit(false);
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(mc->getState()->getP(), 2);
}

TEST_F(PartitionMoves, SingleIndividualMoveNeverTakesTheLastRowOfAPopulation) {
    auto mc = sampler("(A)(B)(C,D,E)");
    for (int k = 0; k < 300; ++k) {
        mc->moveIndiv(false);
        ASSERT_EQ(mc->getState()->getP(), 3);
        for (int a = 0; a < 3; ++a) ASSERT_GE(mc->getState()->getPlength(a), 1);
    }
}

// A rejected proposal is undone in place: the partition as sets and the cached sums are
// those of before, and the log posterior still matches them.
TEST_F(PartitionMoves, RejectedProposalsLeaveThePartitionAsItWas) {
    auto mc = sampler("(A,B)(C)(D,E)");
    int rejected = 0;
    for (int k = 0; k < 400; ++k) {
        const test::Groups before = test::canonical(*mc->getState());
        const double lp = mc->getLogStateProb();
        bool accepted;
        switch (k % 3) {
            case 0:
                accepted = mc->moveSAMS(false);
                break;
            case 1:
                accepted = mc->moveMergeAndSplit(false);
                break;
            default:
                accepted = mc->moveIndiv(false);
                break;
        }
        ASSERT_TRUE(test::cachesCurrent(*mc->getState()));
        ASSERT_NEAR(mc->getLogStateProb(), mc->getState()->posteriorProb(nullptr), 1e-9);
        if (accepted) continue;
        ++rejected;
        ASSERT_EQ(test::canonical(*mc->getState()), before);
        ASSERT_EQ(mc->getLogStateProb(), lp);
    }
    EXPECT_GT(rejected, 100);
}

TEST_F(PartitionMoves, GreedyMovesNeverLowerTheLogPosterior) {
    auto mc = sampler("(A)(B)(C)(D)(E)");
    for (int k = 0; k < 600; ++k) {
        const double before = mc->getLogStateProb();
        switch (k % 3) {
            case 0:
                mc->moveSAMS(true);
                break;
            case 1:
                mc->moveMergeAndSplit(true);
                break;
            default:
                mc->moveIndiv(true);
                break;
        }
        ASSERT_GE(mc->getLogStateProb(), before);
    }
}

// The earlier merge rule passed greedy merges by the random test as well, so that a
// hill climb could go down.
TEST_F(PartitionMoves, GreedyMergesOnceWentDownhill) {
    auto mc = sampler("(A)(B)(C)(D)(E)");
    mc->setUncorrectedRules(true);
    bool wentDown = false;
    for (int k = 0; k < 2000 && !wentDown; ++k) {
        const double before = mc->getLogStateProb();
        mc->moveSAMS(true);
        wentDown = mc->getLogStateProb() < before;
    }
    EXPECT_TRUE(wentDown);
}

// In beta model 3 F and delta follow the populations; a rejected proposal must give every
// population its own values back, or the stored log posterior would be stale.
TEST_F(PartitionMoves, RejectionKeepsEachPopulationsParametersInBetaModel3) {
    auto mc = test::samplerOn(data.get(), "(A,B)(C)(D,E)", {2, 2, 0.1, 0.5}, 3);
    for (int k = 0; k < 300; ++k) {
        switch (k % 3) {
            case 0:
                mc->moveSAMS(false);
                break;
            case 1:
                mc->moveMergeAndSplit(false);
                break;
            default:
                mc->moveIndiv(false);
                break;
        }
        ASSERT_NEAR(mc->getLogStateProb(), mc->getState()->posteriorProb(nullptr), 1e-9)
            << "after move " << k;
    }
}

TEST_F(PartitionMoves, VerboseMovesTraceTheirProposals) {
    State* s = new State(data.get(), "(A,B)(C,D,E)", test::exactnessPrior(), 1.0, 4, false, 1.0,
                         nullptr, -1, 1);
    InfMCMC mc(data.get(), s, nullptr, -1, 0.0, true);
    test::CapturedCout out;
    for (int k = 0; k < 20; ++k) {
        mc.moveSAMS(false);
        mc.moveMergeAndSplit(false);
        mc.moveIndiv(false);
    }
    const std::string text = out.text();
    EXPECT_NE(text.find("BEFORE MOVE\n<Pop>"), std::string::npos);
    EXPECT_NE(text.find("PROPOSED STATE:\n<Pop>"), std::string::npos);
    EXPECT_NE(text.find("MergeAndSplit: INITIAL STATE:\n<Pop>"), std::string::npos);
    EXPECT_NE(text.find("PROPOSED MERGE&SPLIT LOG PROB="), std::string::npos);
    EXPECT_NE(text.find("MOVEINDIV: BEFORE <Pop>"), std::string::npos);
    EXPECT_NE(text.find("MOVEINDIV: PROPOSED <Pop>"), std::string::npos);
    EXPECT_NE(text.find("MOVEINDIV: log(p) = "), std::string::npos);
    const bool split = text.find("PROPOSED SPLIT WITH LOG PROB=") != std::string::npos;
    const bool merge = text.find("PROPOSED MERGE WITH split LOG PROB=") != std::string::npos;
    EXPECT_TRUE(split || merge);
    EXPECT_TRUE(text.find("LL=") != std::string::npos &&
                text.find(" versus oldLL=") != std::string::npos);
}

}  // namespace
}  // namespace kiv
