// The hyperparameter updates: the folded F proposal and its density, the sweep, and that
// each update alone samples its parameter's posterior (the gamma prior itself where the
// likelihood does not depend on the parameter).
#include <gsl/gsl_sf_gamma.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/infmcmc.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "kiv/support/sampler_fixture.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::thrownBy;

// ---- the folded proposal -------------------------------------------------------------

TEST(FoldIntoUnit, FoldsValuesBackIntoTheOpenInterval) {
    test::seedGenerator(3);
    EXPECT_DOUBLE_EQ(InfMCMC::foldIntoUnit(0.25), 0.25);
    EXPECT_NEAR(InfMCMC::foldIntoUnit(1.3), 0.7, 1e-15);
    EXPECT_NEAR(InfMCMC::foldIntoUnit(2.4), 0.4, 1e-15);
    EXPECT_NEAR(InfMCMC::foldIntoUnit(-0.2), 0.2, 1e-15);
    for (double edge : {0.0, 1.0, 2.0}) {
        const double f = InfMCMC::foldIntoUnit(edge);
        EXPECT_GT(f, 0);
        EXPECT_LT(f, 0.001);
    }
}

// A value far outside (0, 1) folds in one step to its distance from the nearest even
// number (a step by reflections never ended on 1e300 or an infinity); a value that is not
// finite is refused.
TEST(FoldIntoUnit, EndsForEveryFiniteValueAndRefusesTheRest) {
    test::seedGenerator(3);
    EXPECT_NEAR(InfMCMC::foldIntoUnit(7.25), 0.75, 1e-15);
    EXPECT_NEAR(InfMCMC::foldIntoUnit(-1e6 - 0.5), 0.5, 1e-9);
    for (double huge : {1e300, -1e300, std::numeric_limits<double>::max(), 1e17 + 0.0}) {
        const double f = InfMCMC::foldIntoUnit(huge);  // even numbers: replaced near 0
        EXPECT_GT(f, 0) << huge;
        EXPECT_LT(f, 0.001) << huge;
    }
    for (double bad :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(thrownBy([&] { InfMCMC::foldIntoUnit(bad); }),
                  "F update: the proposed value is not a finite number!");
    // A step is never taken from beyond (0, 1), so no density is summed there.
    EXPECT_EQ(InfMCMC::logFoldedStepDensity(1e300, 0.5), -std::numeric_limits<double>::infinity());
}

// Integral of exp(logFoldedStepDensity(from, .)) over (0, 1).
double foldedMass(double from) {
    const int steps = 200000;
    double sum = 0;
    for (int k = 0; k < steps; ++k) {
        const double to = (k + 0.5) / steps;
        sum += std::exp(InfMCMC::logFoldedStepDensity(from, to));
    }
    return sum / steps;
}

TEST(FoldedStepDensity, IsADensityOverTheUnitInterval) {
    for (double from : {0.05, 0.3, 0.5, 0.8, 0.99}) {
        SCOPED_TRACE(from);
        EXPECT_NEAR(foldedMass(from), 1.0, 1e-4);
    }
}

TEST(FoldedStepDensity, IsTheLogStepDensityWhereNothingFolds) {
    // From 0.2 the step reaches (0.074, 0.54): no fold, density 1 / (2 x).
    EXPECT_NEAR(InfMCMC::logFoldedStepDensity(0.2, 0.3), std::log(1 / 0.6), 1e-12);
    // From 0.9, 0.8 is reached directly and by folding 1.2.
    EXPECT_NEAR(InfMCMC::logFoldedStepDensity(0.9, 0.8), std::log(1 / 1.6 + 1 / 2.4), 1e-12);
    // From 0.1 nothing beyond 0.1 e can be proposed.
    EXPECT_EQ(InfMCMC::logFoldedStepDensity(0.1, 0.8), -std::numeric_limits<double>::infinity());
}

// The proposals drawn by the update follow the density: share of folded proposals from
// F = 0.9 that land below 0.5.
TEST(FoldedStepDensity, MatchesTheProposalsOfTheUpdate) {
    test::seedGenerator(8);
    const int draws = 200000;
    int below = 0;
    for (int k = 0; k < draws; ++k) {
        const double x1 = std::fabs(std::exp(std::log(0.9) - 1 + 2 * rnd()));
        below += InfMCMC::foldIntoUnit(x1) < 0.5;
    }
    double mass = 0;
    const int steps = 100000;
    for (int k = 0; k < steps; ++k)
        mass += std::exp(InfMCMC::logFoldedStepDensity(0.9, 0.5 * (k + 0.5) / steps)) * 0.5 / steps;
    EXPECT_NEAR(static_cast<double>(below) / draws, mass, 0.005);
}

// ---- each update alone samples its parameter's posterior -----------------------------

enum class Param { Delta, F, Length, TotLength };

struct HyperCase {
    const char* name;
    Param param;
    int index;
    int datainference;    // of the state: which data terms the posterior holds
    bool zeroData;        // all-zero copy and length matrices: a flat length likelihood
    double shape, scale;  // the parameter's gamma prior
};

double valueOf(const State& s, Param p, int index) {
    switch (p) {
        case Param::Delta:
            return s.getDelta(index);
        case Param::F:
            return s.getBetaF(index);
        case Param::Length:
            return s.getpriorLengthsParam(index);
        case Param::TotLength:
            return s.getpriorNumChunksParam(index);
    }
    return 0;
}

void store(State* s, Param p, int index, double v) {
    switch (p) {
        case Param::Delta:
            s->setDelta(index, v);
            break;
        case Param::F:
            s->setBetaF(index, v);
            break;
        case Param::Length:
            s->setpriorLengthsParam(index, v);
            break;
        case Param::TotLength:
            s->setpriorNumChunksParam(index, v);
            break;
    }
}

// The hyperparameter vector of a case: F and delta fixed unless one of them is the
// parameter; for the chunk terms, their shapes and scales with the case's prior at index.
std::vector<double> priorOf(const HyperCase& c) {
    std::vector<double> h = {-0.3, -1.5, 1, 1};
    if (c.param == Param::F) h = {c.shape, -1.5, c.scale, 1};
    if (c.param == Param::Delta) h = {-0.3, c.shape, 1, c.scale};
    if (c.param == Param::Length) {
        std::vector<double> shapes = {2, 2, 2, 2}, scales = {1, 1, 1, 1};
        shapes[c.index] = c.shape;
        scales[c.index] = c.scale;
        h.insert(h.end(), shapes.begin(), shapes.end());
        h.insert(h.end(), scales.begin(), scales.end());
    }
    if (c.param == Param::TotLength) {
        std::vector<double> shapes = {2, 2, 2}, scales = {0.5, 0.5, 0.5};
        shapes[c.index] = c.shape;
        scales[c.index] = c.scale;
        h.insert(h.end(), shapes.begin(), shapes.end());
        h.insert(h.end(), scales.begin(), scales.end());
    }
    return h;
}

// Mean of the density proportional to exp(logTarget(x)) on (0, upper), by the midpoint
// rule in log x (upper infinite) or in x.
double targetMean(const std::function<double(double)>& logTarget, double centre, double upper) {
    const int steps = 40000;
    std::vector<double> xs, logw;
    for (int k = 0; k < steps; ++k) {
        double x, logjac;
        if (std::isfinite(upper)) {
            x = upper * (k + 0.5) / steps;
            logjac = 0;
        } else {
            const double t = std::log(centre) - 12 + 24.0 * (k + 0.5) / steps;
            x = std::exp(t);
            logjac = t;
        }
        xs.push_back(x);
        logw.push_back(logTarget(x) + logjac);
    }
    double top = -std::numeric_limits<double>::infinity();
    for (double l : logw) top = std::max(top, l);
    double mass = 0, first = 0;
    for (int k = 0; k < steps; ++k) {
        const double w = std::exp(logw[k] - top);
        mass += w;
        first += w * xs[k];
    }
    return first / mass;
}

class HyperUpdate : public ::testing::TestWithParam<HyperCase> {
  protected:
    void SetUp() override {
        test::seedGenerator(4242);
        const HyperCase& c = GetParam();
        std::vector<std::vector<double>> m = test::exactnessMatrix();
        if (c.zeroData)
            for (auto& row : m)
                for (double& v : row) v = 0;
        data = test::matrixData(m, test::letterNames(5));
        lengths = test::matrixData(std::vector<std::vector<double>>(5, std::vector<double>(5, 0)),
                                   test::letterNames(5));
        const bool withLengths = c.datainference == 1 || c.datainference == 2;
        // The sampler always updates the parameter's group, also where the state's
        // posterior leaves it out.
        const int samplerInference = c.param == Param::Length      ? 1
                                     : c.param == Param::TotLength ? 3
                                                                   : -1;
        mc = test::samplerOn(data.get(), "(A,B)(C)(D,E)", priorOf(c), 4, 1.0, c.datainference, 1,
                             withLengths ? lengths.get() : nullptr, samplerInference);
    }
    bool update() {
        const HyperCase& c = GetParam();
        switch (c.param) {
            case Param::Delta:
                return mc->moveDelta(c.index, false);
            case Param::F:
                return mc->moveF(c.index, false);
            case Param::Length:
                return mc->moveHyperParamLength(c.index, false);
            case Param::TotLength:
                return mc->moveHyperParamTotLength(c.index, false);
        }
        return false;
    }
    double chainMean(long steps) {
        double sum = 0;
        for (long k = 0; k < steps; ++k) {
            update();
            sum += valueOf(*mc->getState(), GetParam().param, GetParam().index);
        }
        RecordProperty("chain_mean", std::to_string(sum / steps));
        return sum / steps;
    }
    // The posterior mean of the parameter with everything else held, by quadrature over the
    // whole posterior of the state.
    double exactMean() {
        const HyperCase& c = GetParam();
        State probe(mc->getState());
        auto logTarget = [&](double x) {
            store(&probe, c.param, c.index, x);
            return probe.posteriorProb(nullptr) + State::LGammaDistProb(c.shape, c.scale, x);
        };
        const double upper = c.param == Param::F ? 1.0 : std::numeric_limits<double>::infinity();
        const double mean = targetMean(logTarget, c.shape * c.scale, upper);
        RecordProperty("target_mean", std::to_string(mean));
        return mean;
    }

    std::unique_ptr<Data> data, lengths;
    std::unique_ptr<InfMCMC> mc;
};

TEST_P(HyperUpdate, AloneSamplesItsParametersPosterior) {
    const double target = exactMean();
    const double mean = chainMean(100000);
    EXPECT_NEAR(mean, target, 0.03 * target);
    // Every accepted update leaves the stored log posterior equal to the whole one.
    EXPECT_NEAR(mc->getLogStateProb(), mc->getState()->posteriorProb(nullptr), 1e-9);
}

// Without the proposal ratio the chain settles on the target divided by x, far off.
TEST_P(HyperUpdate, WithoutTheProposalRatioMissesIt) {
    const double target = exactMean();
    mc->setUncorrectedRules(true);
    EXPECT_GT(std::fabs(chainMean(100000) - target), 0.1 * target);
}

// Gamma(k, s) truncated to (0, 1).
double truncatedGammaMean(double k, double s) {
    return k * s * gsl_sf_gamma_inc_P(k + 1, 1 / s) / gsl_sf_gamma_inc_P(k, 1 / s);
}

class FlatHyperUpdate : public HyperUpdate {};

TEST_P(FlatHyperUpdate, RecoversThePriorMean) {
    const HyperCase& c = GetParam();
    const double prior =
        c.param == Param::F ? truncatedGammaMean(c.shape, c.scale) : c.shape * c.scale;
    EXPECT_NEAR(exactMean(), prior, 1e-3 * prior);
    EXPECT_NEAR(chainMean(100000), prior, 0.03 * prior);
}

// Flat: a state without data terms, and chunk lengths over all-zero matrices.
const HyperCase kFlatCases[] = {
    {"DeltaFlat", Param::Delta, 0, 0, false, 2, 0.5},
    {"FFlat", Param::F, 0, 0, false, 3, 0.25},
    {"Length0Flat", Param::Length, 0, 1, true, 2, 0.5},
    {"Length3Flat", Param::Length, 3, 1, true, 3, 1.5},
};

INSTANTIATE_TEST_SUITE_P(Parameters, FlatHyperUpdate, ::testing::ValuesIn(kFlatCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(FlatParameters, HyperUpdate, ::testing::ValuesIn(kFlatCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Parameters, HyperUpdate,
                         ::testing::Values(
                             // With the copy counts and chunk counts of the five-row data set.
                             HyperCase{"DeltaCounts", Param::Delta, 0, -1, false, 2, 0.5},
                             HyperCase{"FCounts", Param::F, 0, -1, false, 3, 0.25},
                             HyperCase{"TotLength0", Param::TotLength, 0, 3, false, 2, 0.5},
                             HyperCase{"TotLength1", Param::TotLength, 1, 3, false, 3, 0.5},
                             HyperCase{"TotLength2", Param::TotLength, 2, 3, false, 2, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the sweep -----------------------------------------------------------------------

class HyperSweep : public ::testing::Test {
  protected:
    void SetUp() override {
        test::seedGenerator(99);
        data = test::matrixData(test::exactnessMatrix(), test::letterNames(5));
    }
    std::unique_ptr<InfMCMC> sampler(const std::vector<double>& prior) {
        return test::samplerOn(data.get(), "(A,B)(C)(D,E)", prior);
    }
    std::unique_ptr<Data> data;
};

TEST_F(HyperSweep, ReturnsTheAcceptedShareOfTheUpdatesTried) {
    auto both = sampler(test::runPrior());
    auto deltaOnly = sampler({-0.3, 2, 1, 0.5});
    bool seen[3] = {false, false, false};
    for (int k = 0; k < 400; ++k) {
        const double f = both->moveHyper(false);
        ASSERT_TRUE(f == 0 || f == 0.5 || f == 1) << f;
        seen[static_cast<int>(2 * f)] = true;
        const double g = deltaOnly->moveHyper(false);
        ASSERT_TRUE(g == 0 || g == 1) << g;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(HyperSweep, FixedParametersStayAndCostNoDraws) {
    auto fixedBoth = sampler(test::exactnessPrior());
    const std::vector<double> expected = [] {
        test::seedGenerator(6);
        return test::nextDraws(2);
    }();
    test::seedGenerator(6);
    EXPECT_EQ(fixedBoth->moveHyper(false), 0.0);
    EXPECT_EQ(test::nextDraws(2), expected);

    auto fixedDelta = sampler({2, -1.5, 0.1, 1});
    bool fMoved = false;
    for (int k = 0; k < 50; ++k) {
        const double f0 = fixedDelta->getState()->getBetaF(0);
        fixedDelta->moveHyper(false);
        EXPECT_EQ(fixedDelta->getState()->getDelta(0), 1.5);
        fMoved = fMoved || fixedDelta->getState()->getBetaF(0) != f0;
    }
    EXPECT_TRUE(fMoved);

    auto fixedF = sampler({-0.3, 2, 1, 0.5});
    bool deltaMoved = false;
    for (int k = 0; k < 50; ++k) {
        const double d0 = fixedF->getState()->getDelta(0);
        fixedF->moveHyper(true);
        EXPECT_EQ(fixedF->getState()->getBetaF(0), 0.3);
        deltaMoved = deltaMoved || fixedF->getState()->getDelta(0) != d0;
    }
    EXPECT_TRUE(deltaMoved);
}

TEST_F(HyperSweep, AcceptedDeltaUpdateStoresTheNewLogPosterior) {
    auto mc = sampler(test::runPrior());
    int accepted = 0;
    for (int k = 0; k < 200 && accepted < 5; ++k) {
        const double before = mc->getLogStateProb();
        if (!mc->moveDelta(0, false)) {
            EXPECT_EQ(mc->getLogStateProb(), before);
            continue;
        }
        ++accepted;
        EXPECT_NEAR(mc->getLogStateProb(), mc->getState()->posteriorProb(nullptr), 1e-10);
    }
    EXPECT_EQ(accepted, 5);
}

TEST_F(HyperSweep, ChunkCountParameterOutsideTheThreeIsRefused) {
    State* s = new State(data.get(), "(A,B)(C)(D,E)", {-0.3, -1.5, 1, 1, 2, 2, 2, 0.5, 0.5, 0.5},
                         1.0, 4, false, 1.0, nullptr, 3, 1);
    InfMCMC mc(data.get(), s, nullptr, 3, 0.0, false);
    EXPECT_EQ(thrownBy([&] { mc.moveHyperParamTotLength(3, false); }),
              "Invalid parameter requested!");
    EXPECT_EQ(thrownBy([&] { mc.moveHyperParamTotLength(-1, false); }),
              "Invalid parameter requested!");
}

TEST_F(HyperSweep, VerboseUpdatesTraceTheirOutcome) {
    State* s = new State(data.get(), "(A,B)(C)(D,E)", test::runPrior(), 1.0, 4, false, 1.0, nullptr,
                         -1, 1);
    InfMCMC mc(data.get(), s, nullptr, -1, 0.0, true);
    test::CapturedCout out;
    for (int k = 0; k < 40; ++k) mc.moveHyper(false);
    const std::string text = out.text();
    EXPECT_TRUE(text.find("MOVEDELTA ACCEPTED: from ") != std::string::npos ||
                text.find("MOVEDELTA REJECTED\n") != std::string::npos);
    EXPECT_TRUE(text.find("MOVEF ACCEPTED: from ") != std::string::npos ||
                text.find("MOVEF REJECTED\n") != std::string::npos);
    const auto at = text.find("MOVEDELTA ACCEPTED: from ");
    if (at != std::string::npos) {
        EXPECT_NE(text.find(" to ", at), std::string::npos);
    }
}

TEST(HyperTrace, ChunkUpdatesNameTheirParameter) {
    test::seedGenerator(12);
    auto data = test::matrixData(test::exactnessMatrix(), test::letterNames(5));
    State* s = new State(data.get(), "(A,B)(C)(D,E)", {-0.3, -1.5, 1, 1, 2, 2, 2, 0.5, 0.5, 0.5},
                         1.0, 4, false, 1.0, nullptr, 3, 1);
    InfMCMC mc(data.get(), s, nullptr, 3, 0.0, true);
    test::CapturedCout out;
    for (int k = 0; k < 30; ++k) mc.moveHyperParamTotLength(1, false);
    EXPECT_NE(out.text().find("MOVEHYPERPARAMTOTLENGTH 1 "), std::string::npos);
}

}  // namespace
}  // namespace kiv
