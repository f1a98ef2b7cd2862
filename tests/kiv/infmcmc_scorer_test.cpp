// The log posterior the sampler keeps by adding up the changes of the terms each proposal
// touches, against the whole log posterior of its state, over long runs of every model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/fastmoves.h"
#include "kiv/infmcmc.h"
#include "kiv/state.h"
#include "kiv/support/sampler_fixture.h"
#include "kiv/support/state_fixture.h"
#include "tools/simdata.h"

namespace kiv {
namespace {

struct ModelCase {
    const char* name;
    int betamodel;
    int datainference;
    int modeltype;
    int rows;
    std::vector<double> prior;  // without the copy prior of beta models 5 and 6
};

std::vector<double> withTail(std::vector<double> head, int values, double first) {
    for (int k = 0; k < values; ++k) head.push_back(first + 0.1 * k);
    return head;
}

class IncrementalScoring : public ::testing::TestWithParam<ModelCase> {
  protected:
    void SetUp() override {
        const ModelCase& c = GetParam();
        test::seedGenerator(1618);
        data = test::simulatedData(c.rows, 3, 21);
        std::vector<std::vector<double>> len(c.rows, std::vector<double>(c.rows));
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.rows; ++j) len[i][j] = 0.5 + 0.1 * ((i * 7 + j * 3) % 11);
        lengths = test::matrixData(len, {});
        prior = c.prior;
        if (c.betamodel == 5 || c.betamodel == 6)
            for (int i = 0; i < c.rows * c.rows; ++i) prior.push_back(0.02 + 0.01 * (i % 5));
        const bool withLengths = c.datainference == 1 || c.datainference == 2;
        State* s = new State(data.get(), -1, prior, 1.0, c.betamodel, 1.0,
                             withLengths ? lengths.get() : nullptr, c.datainference, c.modeltype);
        mc = std::make_unique<InfMCMC>(data.get(), s, withLengths ? lengths.get() : nullptr,
                                       c.datainference, 0.0, false);
    }
    std::unique_ptr<Data> data, lengths;
    std::vector<double> prior;
    std::unique_ptr<InfMCMC> mc;
};

TEST_P(IncrementalScoring, StoredLogPosteriorFollowsTheWholeOne) {
    double worst = 0;
    int accepted = 0;
    long previousAcc = 0;
    for (long i = 0; i < 4000; ++i) {
        mc->runone(i, 1, nullptr);
        const double whole = mc->getState()->posteriorProb(nullptr);
        const double diff = std::fabs(mc->getLogStateProb() - whole);
        worst = std::max(worst, diff / std::max(1.0, std::fabs(whole)));
        ASSERT_LT(diff, 1e-9 * std::max(1.0, std::fabs(whole))) << "iteration " << i;
        const long acc = mc->getAccSAMS() + mc->getAccMergeSplit() + mc->getAccIndiv();
        accepted += acc > previousAcc;
        previousAcc = acc;
    }
    char worstText[32];
    std::snprintf(worstText, sizeof worstText, "%.3g", worst);
    RecordProperty("worst_relative_difference", worstText);
    EXPECT_TRUE(test::cachesCurrent(*mc->getState()));
    std::string why;
    EXPECT_TRUE(FastMoves::cachesCurrent(*mc->getState(), 1e-9, &why)) << why;
    // The run went somewhere: partition moves were accepted along the way.
    EXPECT_GT(accepted, 10);
    // Hyperparameter sweeps keep it too.
    for (int k = 0; k < 50; ++k) {
        mc->moveHyper(false);
        ASSERT_NEAR(mc->getLogStateProb(), mc->getState()->posteriorProb(nullptr),
                    1e-9 * std::max(1.0, std::fabs(mc->getLogStateProb())));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, IncrementalScoring,
    ::testing::Values(
        // The application's settings.
        ModelCase{"CountsModel4", 4, -1, 1, 30, {2, 2, 0.01, 0.01}},
        ModelCase{"CountsModel3", 3, -1, 1, 24, {2, 2, 0.05, 0.5}},
        ModelCase{"CountsModel6", 6, -1, 1, 14, {2, 2, 0.05, 0.5}},
        ModelCase{"Lengths", 4, 1, 1, 20, withTail({2, 2, 0.05, 0.5}, 8, 1.0)},
        ModelCase{"CountsLengthsAndChunks", 4, 2, 1, 20, withTail({2, 2, 0.05, 0.5}, 12, 1.0)},
        ModelCase{"Chunks", 4, 3, 1, 20, withTail({2, 2, 0.05, 0.5}, 6, 1.0)},
        ModelCase{"CountsAndChunks", 4, 4, 1, 20, withTail({2, 2, 0.05, 0.5}, 6, 1.0)},
        ModelCase{"NoDataTerms", 4, 0, 1, 12, {2, 2, 0.05, 0.5}},
        // Scored on the whole posterior: prior values that depend on the number of
        // populations, and the per-individual form.
        ModelCase{"CountsModel1", 1, -1, 1, 16, {2}}, ModelCase{"CountsModel2", 2, -1, 1, 16, {2}},
        ModelCase{"CountsModel5", 5, -1, 1, 12, {}},
        ModelCase{"PerIndividualForm", 4, -1, 4, 16, {2, 2, 0.05, 0.5}}),
    [](const auto& info) { return std::string(info.param.name); });

// The application's run from one population per individual to its plateau, with every
// fast path on and the row sums taken into tables once the populations are few: each
// written block holds the whole log posterior of its state to 1e-9, and the caches match
// the matrix at the end.
TEST(FastRun, WrittenPosteriorsAreThoseOfTheirStates) {
    test::seedGenerator(4294967295UL);
    kivsim::SimOptions opts;
    opts.n = 160;
    opts.k = 10;
    opts.seed = 7;
    opts.within = 4;
    opts.between = 1;
    const kivsim::SimData sim = kivsim::simulate(opts);
    Data d(&sim.matrix, sim.names);
    State* s = new State(&d, -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    InfMCMC mc(&d, s, nullptr, -1, 0.0, false);
    std::ostringstream file;
    const long thin = 50;
    int blocks = 0;
    double worst = 0;
    bool hadTables = false;
    for (long i = 0; i < 40000; ++i) {
        mc.runone(i, thin, &file);
        hadTables = hadTables || FastMoves::keepsRowSums(*mc.getState());
        if (i % thin != 0) continue;
        const std::string text = file.str();
        const std::size_t at = text.rfind("<Posterior>");
        ASSERT_NE(at, std::string::npos);
        const double written = std::stod(text.substr(at + 11));
        const double whole = mc.getState()->posteriorProb(nullptr);
        const double rel = std::fabs(written - whole) / std::fabs(whole);
        worst = std::max(worst, rel);
        ASSERT_LT(rel, 1e-9) << "block " << i;
        ++blocks;
    }
    char worstText[32];
    std::snprintf(worstText, sizeof worstText, "%.3g", worst);
    RecordProperty("worst_relative_difference", worstText);
    EXPECT_EQ(blocks, 800);
    EXPECT_GT(mc.getFastProposals(), 30000);
    EXPECT_TRUE(hadTables);
    // The run reached the planted populations or close to them.
    EXPECT_LE(mc.getState()->getP(), 20);
    std::string why;
    EXPECT_TRUE(FastMoves::cachesCurrent(*mc.getState(), 1e-9, &why)) << why;
    EXPECT_TRUE(test::cachesCurrent(*mc.getState()));
}

}  // namespace
}  // namespace kiv
