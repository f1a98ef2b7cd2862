// The sampler's iteration, sampling loop and hill climb: counters, thinning, progress
// marks, fixed K and ownership of the state.
#include "kiv/infmcmc.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "kiv/support/sampler_fixture.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::thrownBy;

// The numbers of the iteration blocks in a result text.
std::vector<int> blockNumbers(const std::string& text) {
    std::vector<int> out;
    std::istringstream lines(text);
    std::string line;
    // Eight is the length of the tag itself, so stoi starts at the digits and stops at the "<" of
    // the end tag. The match is at the line start, so an indented tag would not count.
    while (std::getline(lines, line))
        if (line.rfind("<Number>", 0) == 0) out.push_back(std::stoi(line.substr(8)));
    return out;
}

// The generator is seeded before the data are simulated, so each test starts from the same draws.
// The matrix belongs to the fixture and outlives the samplers, which are locals of the test bodies
// and keep working on the raw pointer.
class Sampler : public ::testing::Test {
  protected:
    void SetUp() override {
        test::seedGenerator(2718);
        data = test::simulatedData(12, 3, 5);
    }
    std::unique_ptr<InfMCMC> sampler(const std::vector<double>& prior = test::runPrior()) {
        State* s = new State(data.get(), -1, prior, 1.0, 4, 1.0, nullptr, -1, 1);
        return std::make_unique<InfMCMC>(data.get(), s, nullptr, -1, 0.0, false);
    }
    std::unique_ptr<Data> data;
};

TEST_F(Sampler, StartsFromTheStatesLogPosteriorWithZeroCounters) {
    auto mc = sampler();
    // Compared exactly, without a tolerance: at the start the sampler must hold the very number
    // its state gives.
    EXPECT_EQ(mc->getLogStateProb(), mc->getState()->posteriorProb(nullptr));
    EXPECT_EQ(mc->getNumSAMS() + mc->getNumMergeSplit() + mc->getNumIndiv() + mc->getNumHyper(), 0);
    EXPECT_EQ(mc->getAccSAMS() + mc->getAccMergeSplit() + mc->getAccIndiv() + mc->getAccHyper(), 0);
    EXPECT_FALSE(mc->getLiteralScoring());
}

TEST_F(Sampler, RefusesAMissingStateOrMatrix) {
    EXPECT_EQ(thrownBy([&] { InfMCMC(data.get(), nullptr, nullptr, -1, 0.0, false); }),
              "InfMCMC: no starting state was given!");
    // The state passes to the sampler even when it refuses to start (no leak).
    State* s = new State(data.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    // The test must not delete s afterwards, since that would free the state twice.
    EXPECT_EQ(thrownBy([&] { InfMCMC(nullptr, s, nullptr, -1, 0.0, false); }),
              "InfMCMC: no copy matrix was given!");
}

TEST_F(Sampler, EveryIterationTriesOneMoveAndCountsIt) {
    auto mc = sampler();
    const long n = 2000;
    for (long i = 0; i < n; ++i) mc->runone(i, 1, nullptr);
    EXPECT_EQ(mc->getNumSAMS() + mc->getNumMergeSplit() + mc->getNumIndiv() + mc->getNumHyper(), n);
    // Shares 0.31, 0.31, 0.31 and 0.07.
    EXPECT_NEAR(mc->getNumSAMS() / double(n), 0.31, 0.04);
    // With 2000 draws a share of 0.31 has a standard deviation of about 0.010, so 0.04 is nearly
    // four of them. For 0.07 it is about 0.006, hence the narrower 0.02.
    EXPECT_NEAR(mc->getNumMergeSplit() / double(n), 0.31, 0.04);
    EXPECT_NEAR(mc->getNumIndiv() / double(n), 0.31, 0.04);
    EXPECT_NEAR(mc->getNumHyper() / double(n), 0.07, 0.02);
    EXPECT_LE(mc->getAccSAMS(), mc->getNumSAMS());
    EXPECT_LE(mc->getAccMergeSplit(), mc->getNumMergeSplit());
    EXPECT_LE(mc->getAccIndiv(), mc->getNumIndiv());
    EXPECT_LE(mc->getAccHyper(), mc->getNumHyper());
    EXPECT_GT(mc->getAccSAMS(), 0);
    mc->resetCounters();
    EXPECT_EQ(mc->getNumSAMS() + mc->getNumMergeSplit() + mc->getNumIndiv() + mc->getNumHyper(), 0);
    EXPECT_EQ(mc->getAccSAMS() + mc->getAccMergeSplit() + mc->getAccIndiv() + mc->getAccHyper(), 0);
}

TEST_F(Sampler, FixKNeverChangesTheNumberOfPopulations) {
    auto mc = sampler();
    // These free iterations let the number of populations move away from its start before it is
    // read and fixed.
    for (long i = 0; i < 300; ++i) mc->runone(i, 1, nullptr);
    const int k = mc->getState()->getP();
    mc->fixK();
    for (long i = 0; i < 3000; ++i) {
        mc->runone(i, 1, nullptr);
        ASSERT_EQ(mc->getState()->getP(), k);
    }
    // Merge-then-split, single-individual and sweeps with shares 31/99, 31/99 and 37/99.
    mc->resetCounters();
    for (long i = 0; i < 3000; ++i) mc->runone(i, 1, nullptr);
    // The SAMS count must stay at zero once the number is fixed, and its share goes to the other
    // moves.
    EXPECT_EQ(mc->getNumSAMS(), 0);
    EXPECT_NEAR(mc->getNumHyper() / 3000.0, 37.0 / 99, 0.03);
}

TEST_F(Sampler, ThinTenOverAHundredIterationsWritesEveryTenth) {
    auto mc = sampler();
    std::ostringstream out;
    for (long i = 0; i < 100; ++i) mc->runone(i, 10, &out);
    // Iteration i is written when i is a multiple of 10, so the last block is 90; iteration 100 is
    // never reached.
    EXPECT_EQ(blockNumbers(out.str()), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));

    std::ostringstream loop;
    test::CapturedCout quiet;
    // The sampler goes on from where the first loop left it, so just the block numbers can be
    // compared, not the whole texts.
    mc->metropolis(0, 100, 10, &loop, -1);
    EXPECT_EQ(blockNumbers(loop.str()), blockNumbers(out.str()));
}

TEST_F(Sampler, HillClimbNumbersItsBlocksFromPrevints) {
    auto mc = sampler();
    std::ostringstream out;
    test::CapturedCout quiet;
    // Thirty steps numbered from 500 with thin 10 give 500, 510 and 520. The counters still count
    // the 30 steps, not the offset.
    mc->hillClimb(500, 30, 10, &out);
    EXPECT_EQ(blockNumbers(out.str()), (std::vector<int>{500, 510, 520}));
    EXPECT_EQ(mc->getNumSAMS() + mc->getNumMergeSplit() + mc->getNumIndiv() + mc->getNumHyper(),
              30);
}

TEST_F(Sampler, HillClimbWithFixedParametersOnlyClimbs) {
    auto mc = sampler(test::fixedPrior(0.2, 1.0));
    double previous = mc->getLogStateProb();
    test::CapturedCout quiet;
    // One step per call, so that each value is compared with the one just before it. A drop that
    // later steps make up for would stay hidden in one long climb. Equal values pass, as a step
    // may leave the state alone.
    for (int k = 0; k < 400; ++k) {
        mc->hillClimb(0, 1, 1, nullptr);
        ASSERT_GE(mc->getLogStateProb(), previous);
        previous = mc->getLogStateProb();
    }
}

TEST_F(Sampler, ThinBelowOneWithAStreamIsRefusedBeforeAnythingRuns) {
    auto mc = sampler();
    const std::string message =
        "Invalid thinning interval 0: one iteration in every thin is written, so thin must be "
        "at least 1!";
    // The two draws that follow seed 44. The seed is set again below, after the sampler was built,
    // so the refused calls must leave the generator exactly there.
    const std::vector<double> expected = [] {
        test::seedGenerator(44);
        return test::nextDraws(2);
    }();
    test::seedGenerator(44);
    std::ostringstream out;
    EXPECT_EQ(thrownBy([&] { mc->runone(0, 0, &out); }), message);
    EXPECT_EQ(thrownBy([&] { mc->metropolis(0, 10, 0, &out, -1); }), message);
    EXPECT_EQ(thrownBy([&] { mc->hillClimb(0, 10, 0, &out); }), message);
    // Another bad value changes the number in the message, so here it is enough that something was
    // thrown.
    EXPECT_NE(thrownBy([&] { mc->runone(0, -3, &out); }), "");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(mc->getNumSAMS() + mc->getNumMergeSplit() + mc->getNumIndiv() + mc->getNumHyper(), 0);
    EXPECT_EQ(test::nextDraws(2), expected);
    // Without a stream nothing is written, so any thin will do.
    EXPECT_NO_THROW(mc->runone(0, 0, nullptr));
}

TEST_F(Sampler, ProgressBarSpansOneIterationPerCall) {
    auto mc = sampler();
    std::string bar;
    {
        test::CapturedCout out;
        for (long i = 0; i < 1000; ++i) mc->metropolis(i, 1, 1, nullptr, 1000);
        bar = out.text();
    }
    std::string expected = "#  0%";
    // Each mark goes back four places over the old percentage, adds a "#" and writes the new one,
    // padded to four characters: "  8%", then " 10%". With 1000 iterations a mark stands for 20 of
    // them.
    for (int p = 2; p <= 98; p += 2)
        expected += std::string("\b\b\b\b#") + (p < 10 ? "  " : " ") + std::to_string(p) + "%";
    expected += "\b\b\b\b# 100%\n";
    EXPECT_EQ(bar, expected);
}

TEST_F(Sampler, ShortRunsPrintOnlyTheEndOfTheBar) {
    auto mc = sampler();
    test::CapturedCout out;
    // Two percent of 40 iterations is less than one iteration. No marks are expected on the way,
    // and the closing piece still begins with its four backspaces.
    mc->metropolis(0, 40, 1, nullptr, -1);
    EXPECT_EQ(out.text(), "\b\b\b\b# 100%\n");
}

TEST_F(Sampler, LiteralScoringReplacesTheStateButKeepsItConsistent) {
    auto mc = sampler();
    mc->setLiteralScoring(true);
    EXPECT_TRUE(mc->getLiteralScoring());
    for (long i = 0; i < 500; ++i) {
        mc->runone(i, 1, nullptr);
        // Checked after each step, so a stored value that drifts from the state's own result shows
        // up at the iteration that caused it.
        ASSERT_NEAR(mc->getLogStateProb(), mc->getState()->posteriorProb(nullptr), 1e-9);
    }
    EXPECT_TRUE(test::cachesCurrent(*mc->getState()));
}

}  // namespace
}  // namespace kiv
