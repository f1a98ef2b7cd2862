/*
 * Checks the prior values of a State: the beta for copying from one population into another under
 * several beta models, and the parameters those betas are made from. Expected betas come from a
 * plain formula on the raw matrix or from sums worked out by hand. Expected random parameters come
 * from seeding the generator, repeating the draws, seeding it again and letting the state draw, so
 * the order of draws is part of what is tested. Other tests cover where each value sits in the
 * prior list and which lists are too short.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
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

// The prior value of copying from b into a in beta model 4, from the matrix itself.
double modelFourBeta(const Matrix& m, const Groups& g, double c, double f, double delta, int a,
                     int b) {
    // The raw sum of the matrix; it is divided by c only where it is used.
    double total = 0;
    for (const auto& row : m)
        for (double v : row) total += v;
    // Row sums of population p over the whole total, both in units of c. The added 1 keeps the
    // denominator above 0 even for a matrix of zeros.
    auto share = [&](int p) {
        double s = 0;
        for (int i : g[p])
            for (double v : m[i]) s += v / c;
        return s / (total / c + 1);
    };
    const double n = static_cast<double>(m.size());
    // Off the diagonal the value depends on the source b alone; a only decides which formula
    // applies. Two populations need at least two rows, so n - 1 is not 0 here.
    if (a != b) return share(b) * n / (n - 1) * (1 - f) / f;
    // The factor (na - 1) / na is 2/3 for three rows and 0 for one row, which makes the diagonal
    // of a single row exactly 0.
    const double na = static_cast<double>(g[a].size());
    return (1 - f) / f * (delta + 1) * share(a) * (na - 1) / na;
}

class StatePriorValues : public ::testing::Test {
  protected:
    void SetUp() override { test::seedGenerator(202); }
};

TEST_F(StatePriorValues, ModelFourFollowsTheFormulaForEveryPair) {
    const Matrix m = test::countMatrix(7, 31);
    auto d = test::matrixData(m, test::letterNames(7));
    const Groups g = {{0, 3, 5}, {1}, {2, 4}, {6}};
    // 1 leaves the counts as they are and 0.35 enlarges them. The added 1 in the denominator does
    // not scale along, so the betas differ between the two.
    for (double c : {1.0, 0.35}) {
        auto s =
            test::stateFromText(d.get(), test::popText(*d, g), test::fixedPrior(0.3, 1.5), 4, c);
        for (int a = 0; a < 4; ++a) {
            double sum = 0;
            for (int b = 0; b < 4; ++b) {
                const double expected = modelFourBeta(m, g, c, 0.3, 1.5, a, b);
                // The tolerance is relative. Where the expected value is 0, on the diagonal of a
                // single row, it shrinks to 0 and demands equality.
                EXPECT_NEAR(s->getBeta(a, b), expected, 1e-12 * std::fabs(expected))
                    << a << "," << b << " c=" << c;
                sum += expected;
            }
            EXPECT_NEAR(s->getSumBeta(a), sum, 1e-12 * sum);
        }
        // A population of one individual has no prior copying from itself.
        EXPECT_EQ(s->getBeta(1, 1), 0.0);
        EXPECT_EQ(s->getBeta(3, 3), 0.0);
    }
}

TEST_F(StatePriorValues, DiagonalOfAPopulationOfThreeAndOne) {
    const Matrix m = test::countMatrix(4, 32);
    auto d = test::matrixData(m, test::letterNames(4));
    auto s = test::stateFromText(d.get(), "(A,B,C)(D)", test::runPrior());
    const double f = s->getBetaF(0);
    const double delta = s->getDelta(0);
    EXPECT_EQ(s->getBeta(1, 1), 0.0);
    // F, delta and the share are read from the state itself, so this tests only how they are put
    // together: three rows give the factor (3 - 1) / 3.
    EXPECT_NEAR(s->getBeta(0, 0), (1 - f) / f * (delta + 1) * s->getBetaV(0) * 2 / 3,
                1e-12 * s->getBeta(0, 0));
}

TEST_F(StatePriorValues, SumBetaOfNoPopulationDoesNotDependOnThePartition) {
    const Matrix m = test::countMatrix(8, 33);
    auto d = test::matrixData(m, test::letterNames(8));
    const std::vector<double> prior = test::fixedPrior(0.15, 0.7);
    double total = 0;
    for (const auto& row : m)
        for (double v : row) total += v;
    const double c = 0.8;
    const double n = 8;
    // Every row is in some population, so the shares add up to T / c / (T / c + 1).
    const double expected = (1 - 0.15) / 0.15 * n / (n - 1) * (total / c) / (total / c + 1);
    for (const char* pops :
         {"(A)(B)(C)(D)(E)(F)(G)(H)", "(A,B,C,D,E,F,G,H)", "(H,A)(B,G,C)(D)(E,F)"}) {
        auto s = test::stateFromText(d.get(), pops, prior, 4, c);
        // With -1 no population is the receiver, so each one counts as another and the formula for
        // a != b is summed over all of them.
        EXPECT_NEAR(s->getSumBeta(-1), expected, 1e-12 * expected) << pops;
        if (s->getP() > 1) {
            // A merge joins two shares without changing their sum, so the value has to stay.
            s->merge(0, s->getP() - 1);
            EXPECT_NEAR(s->getSumBeta(-1), expected, 1e-12 * expected) << pops;
        }
    }
    State singletons(d.get(), -1, prior, 1.0, 4, c, nullptr, -1, 1);
    // Population 0 absorbs its neighbour five times, which takes eight single rows down to three
    // populations.
    for (int k = 0; k < 5; ++k) singletons.merge(0, 1);
    EXPECT_NEAR(singletons.getSumBeta(-1), expected, 1e-12 * expected);
}

TEST_F(StatePriorValues, ModelThreeKeepsOneFAndDeltaPerPopulation) {
    const Matrix m = test::countMatrix(5, 34);
    auto d = test::matrixData(m, test::letterNames(5));
    auto s = test::stateFromText(d.get(), "(A,B)(C)(D,E)", {2, 2, 0.01, 0.01}, 3);
    EXPECT_EQ(s->getHyperParamLength(), 3);
    // Changes population 1 alone; the drawn F of population 0 must not follow.
    s->setBetaF(1, 0.4);
    s->setDelta(1, 2.0);
    EXPECT_EQ(s->getBetaF(1), 0.4);
    EXPECT_EQ(s->getDelta(1), 2.0);
    EXPECT_NE(s->getBetaF(0), 0.4);
    // The F that counts is that of the receiving population 1, not of the source 2. Five rows give
    // n / (n - 1) = 5 / 4.
    const double expected = s->getBetaV(2) * 5.0 / 4.0 * (1 - 0.4) / 0.4;
    EXPECT_NEAR(s->getBeta(1, 2), expected, 1e-12 * expected);
    std::ostringstream out;
    s->printBetaF(&out);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 2);
}

// F from Gamma(2, scale 0.01) redrawn into [0, 1], then delta from Gamma(2, scale 0.01).
std::pair<double, double> drawFThenDelta() {
    double f;
    // Draws outside the interval are discarded, not clipped, so the number of draws used varies.
    // The expected side needs the same loop to stay in step with the generator.
    do {
        // The second argument of RGamma is the inverse of the scale.
        f = RGamma(2, 1 / 0.01);
    } while (f < 0 || f > 1);
    return {f, RGamma(2, 1 / 0.01)};
}

TEST_F(StatePriorValues, ParametersAreDrawnFThenDeltaForEachPopulation) {
    const Matrix m = test::countMatrix(3, 30);
    auto d = test::matrixData(m, test::letterNames(3));
    // Both pairs are drawn up front. Seeding again before a state is built lets its constructor
    // see the same stream of numbers.
    test::seedGenerator(88);
    const auto first = drawFThenDelta();
    const auto second = drawFThenDelta();
    test::seedGenerator(88);
    auto three = test::stateFromText(d.get(), "(A,B)(C)", test::runPrior(), 3);
    EXPECT_EQ(three->getBetaF(0), first.first);
    EXPECT_EQ(three->getDelta(0), first.second);
    EXPECT_EQ(three->getBetaF(1), second.first);
    EXPECT_EQ(three->getDelta(1), second.second);
    test::seedGenerator(88);
    auto four = test::stateFromText(d.get(), "(A,B)(C)", test::runPrior(), 4);
    // Model 4 draws a single pair, so index 1 gives back the values of the first draw.
    EXPECT_EQ(four->getBetaF(1), first.first);
    EXPECT_EQ(four->getDelta(1), first.second);
}

TEST_F(StatePriorValues, ModelFiveSumsThePriorCopyMatrix) {
    const Matrix m = test::countMatrix(3, 35);
    auto d = test::matrixData(m, test::letterNames(3));
    // The 3 x 3 copy matrix row by row: 1, 2, 3 for A, 4, 5, 6 for B and 7, 8, 9 for C.
    const std::vector<double> prior = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto s = test::stateFromText(d.get(), "(A,C)(B)", prior, 5);
    // Rows and columns 0 and 2 meet in the cells 1, 3, 7 and 9; the diagonal cells 1 and 9 count
    // too.
    EXPECT_EQ(s->calcSumPriorXab(0, 0), 1 + 3 + 7 + 9);
    EXPECT_EQ(s->calcSumPriorXab(0, 1), 2 + 8);
    EXPECT_EQ(s->getBeta(1, 0), 4 + 6);
    EXPECT_EQ(s->getSumBeta(0), 1 + 3 + 7 + 9 + 2 + 8);
    EXPECT_EQ(s->sumPriorX(1, 0), 4 + 6);
    // Unlike in model 4, -1 is refused: this sum needs the member list of a real population.
    EXPECT_EQ(thrownBy([&] { s->getSumBeta(-1); }), "Error in getindinp: invalid index!");
}

TEST_F(StatePriorValues, ModelSixAddsThePriorCopyMatrixToTheFormula) {
    const Matrix m = test::countMatrix(3, 36);
    auto d = test::matrixData(m, test::letterNames(3));
    // The first four values are the parameters. A negative one is fixed at its absolute value, so
    // F = 0.2 and delta = 1 as in s4 below. The nine after them are the copy matrix.
    std::vector<double> prior = {-0.2, -1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto s6 = test::stateFromText(d.get(), "(A,C)(B)", prior, 6);
    auto s4 = test::stateFromText(d.get(), "(A,C)(B)", test::fixedPrior(0.2, 1), 4);
    EXPECT_NEAR(s6->getBeta(0, 1), s4->getBeta(0, 1) + 2 + 8, 1e-12);
    EXPECT_NEAR(s6->getSumBeta(0), s6->getBeta(0, 0) + s6->getBeta(0, 1), 1e-12);
}

TEST_F(StatePriorValues, InvalidModelIsReported) {
    const Matrix m = test::countMatrix(3, 37);
    auto d = test::matrixData(m);
    // Building a state with an unknown model succeeds; the error comes with the first request for
    // a beta.
    State s(d.get(), -1, {1}, 1.0, 9, 1.0, nullptr, -1, 1);
    EXPECT_EQ(thrownBy([&] { s.getBeta(0, 1); }), "Error in getBeta: invalid beta model");
    EXPECT_EQ(thrownBy([&] { s.getSumBeta(0); }), "Error in getBeta: invalid beta model");
    State two(d.get(), -1, {1}, 1.0, 2, 1.0, nullptr, -1, 1);
    EXPECT_EQ(thrownBy([&] { two.getBeta(0, -1); }), "Error in getBeta!");
}

class StateParameterDraws : public ::testing::Test {
  protected:
    void SetUp() override { test::seedGenerator(303); }
    Matrix m = test::countMatrix(3, 38);
    std::unique_ptr<Data> d = test::matrixData(m);
};

TEST_F(StateParameterDraws, ShortHyperpriorIsAConstantCharacterString) {
    // The prior holds the shape of F, the shape of delta, the scale of F and the scale of delta,
    // in this order. Three values are enough to draw F, but delta lacks its scale.
    State s(d.get(), -1, {2, 2, 0.01}, 1.0, 1, 1.0, nullptr, -1, 1);
    const double f = s.sampleBetaP(0, 0);
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
    try {
        s.sampleBetaP(1, 0);
        FAIL() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Hyperprior too small for Beta model!");
    }
    // Two values end before the scale of F, so even F cannot be drawn.
    State tiny(d.get(), -1, {2, 2}, 1.0, 1, 1.0, nullptr, -1, 1);
    EXPECT_THROW(tiny.sampleBetaP(0, 0), const char*);
}

TEST_F(StateParameterDraws, FDrawsAreRedrawnIntoTheUnitInterval) {
    // Shape 1.5 and scale 0.5 give a mean of 0.75, so raw draws above 1 are common and the
    // redrawing is really used.
    State s(d.get(), -1, {1.5, 2, 0.5, 0.01}, 1.0, 1, 1.0, nullptr, -1, 1);
    for (int k = 0; k < 200; ++k) {
        const double f = s.sampleBetaP(0, 0);
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 1.0);
    }
    // The first argument is 0 for F and 1 for delta; 2 gives -1 instead of an error.
    EXPECT_EQ(s.sampleBetaP(2, 0), -1);
}

TEST_F(StateParameterDraws, FDrawWithAlmostNoWeightInTheUnitIntervalEnds) {
    const std::string message = thrownBy([&] {
        // Shape 50 and scale 1000 put the mean at 50000, so a value in [0, 1] practically does not
        // occur. The redraws must stop with an error instead of going on without end.
        State(d.get(), -1, {50, 2, 1000, 0.01}, 1.0, 4, 1.0, nullptr, -1, 1);
    });
    EXPECT_NE(message.find("no value of F in [0,1] was drawn in 10000 redraws"), std::string::npos)
        << message;
}

TEST_F(StateParameterDraws, DrawnParametersNeedAPositiveShapeAndScale) {
    struct Case {
        std::vector<double> prior;
        std::string part;
    };
    // One place of the prior is set to 0 per case, and the message must name the parameter and the
    // part at fault.
    for (const Case& c : {Case{{0, 2, 0.01, 0.01}, "of F needs a shape above 0"},
                          Case{{2, 2, 0, 0.01}, "of F needs a scale above 0"},
                          Case{{2, 0, 0.01, 0.01}, "of delta needs a shape above 0"},
                          Case{{2, 2, 0.01, 0}, "of delta needs a scale above 0"}}) {
        const std::string message =
            thrownBy([&] { State(d.get(), -1, c.prior, 1.0, 4, 1.0, nullptr, -1, 1); });
        EXPECT_NE(message.find(c.part), std::string::npos) << message;
    }
    // Fixed values need no prior.
    EXPECT_NO_THROW(State(d.get(), -1, {-0.5, -2, 0, 0}, 1.0, 4, 1.0, nullptr, -1, 1));
}

TEST_F(StateParameterDraws, UnknownModelPartIsRefused) {
    State s(d.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    // Here the second argument is the bad one; the calls that draw values pass 0 for it.
    EXPECT_EQ(thrownBy([&] { s.sampleBetaP(0, 3); }),
              "Unimplemented model requested in samplebetaP");
}

TEST_F(StateParameterDraws, DeltaIsOneGammaDraw) {
    State s(d.get(), -1, {2, 3, 0.01, 0.5}, 1.0, 1, 1.0, nullptr, -1, 1);
    // Seeded after the state is built, so the constructor cannot shift the stream. Delta takes the
    // second and fourth prior values, shape 3 and scale 0.5.
    test::seedGenerator(9);
    const double expected = RGamma(3, 1 / 0.5);
    test::seedGenerator(9);
    EXPECT_EQ(s.sampleBetaP(1, 0), expected);
}

TEST_F(StateParameterDraws, ChunkCountParametersStoreAbsoluteValues) {
    Matrix full = test::countMatrix(3, 39, 0.0);
    auto fd = test::matrixData(full);
    // The last six of the seven values are the chunk-count hyperprior. The check at the end
    // expects them unchanged, although a parameter was set in between.
    State s(fd.get(), -1, {1, 3, 4, 5, 0.5, 0.25, 2}, 1.0, 1, 1.0, nullptr, 3, 1);
    s.setpriorNumChunksParam(1, -2.5);
    EXPECT_EQ(s.getpriorNumChunksParam(1), 2.5);
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { s.getpriorNumChunksParam(3); }), "Invalid parameter requested!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "i=3\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { s.setpriorNumChunksParam(-1, 1); }), "Invalid parameter requested!");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.getTotalChunksHyperPrior(), (std::vector<double>{3, 4, 5, 0.5, 0.25, 2}));
}

TEST_F(StateParameterDraws, LengthHyperpriorPositions) {
    Matrix full = test::countMatrix(3, 40, 0.0);
    auto fd = test::matrixData(full);
    std::vector<double> eleven;
    for (int k = 0; k < 11; ++k) eleven.push_back(k + 1);
    State plain(fd.get(), -1, eleven, 1.0, 1, 1.0, nullptr, -1, 1);
    // Without chunk counts, the eight length values are the last ones, 4 to 11.
    EXPECT_EQ(plain.getLengthHyperPrior(), (std::vector<double>{4, 5, 6, 7, 8, 9, 10, 11}));
    // With chunk counts on, four more values must follow the length values, which asks for twelve.
    // Eleven is one too few; with twelve the length values are 1 to 8.
    State sums(fd.get(), -1, eleven, 1.0, 1, 1.0, nullptr, 3, 1);
    EXPECT_EQ(thrownBy([&] { sums.getLengthHyperPrior(); }),
              "Error in getLengthHyperPrior: too short!");
    std::vector<double> twelve = eleven;
    twelve.push_back(12);
    State sums12(fd.get(), -1, twelve, 1.0, 1, 1.0, nullptr, 3, 1);
    EXPECT_EQ(sums12.getLengthHyperPrior(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    State shortone(fd.get(), -1, {1, 2, 3}, 1.0, 1, 1.0, nullptr, -1, 1);
    // Three values cannot supply the six of the chunk-count hyperprior. The list itself can still
    // be read.
    EXPECT_EQ(thrownBy([&] { shortone.getTotalChunksHyperPrior(); }),
              "Error in getTotalChunksHyperPrior: too short!");
    EXPECT_EQ(shortone.getHyperPrior(), (std::vector<double>{1, 2, 3}));
}

TEST_F(StateParameterDraws, PrintedListsJoinValuesWithCommas) {
    State s(d.get(), -1, {1}, 1.0, 1, 1.0, nullptr, -1, 1);
    std::ostringstream empty;
    // This state was built in model 1 and holds no delta or F, so both calls print nothing, not
    // even a separator.
    s.printDelta(&empty);
    s.printBetaF(&empty);
    EXPECT_EQ(empty.str(), "");
    s.setDeltaFromString("<delta>0.1,0.25,3</delta>");
    std::ostringstream out;
    s.printDelta(&out);
    EXPECT_EQ(out.str(), "0.1,0.25,3");
}

}  // namespace
}  // namespace kiv
