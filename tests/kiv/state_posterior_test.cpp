/*
 * Compares the log posterior of a State with the same model written out plainly. Reference works
 * from the raw matrix and the partition, keeps no running sums and uses std::lgamma, so it shares
 * no code with the state's own scoring. A score is the prior of the partition plus one term per
 * population, and the tests look at single terms as well as the total, since errors in two terms
 * could cancel. Later tests cover the form that is relative to a merged state and the terms for
 * chunk lengths and chunk counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::Groups;
using test::Matrix;

using test::thrownBy;

// ---- the model written out from its definition, with the library's lgamma ----------

struct Reference {
    // Held by reference, so the matrix must outlive this object; the groups are copied.
    const Matrix& m;
    Groups g;
    // Counts are divided by c before they enter the model, which can take them below 1.
    double c = 1;
    double f = 0.3;
    double delta = 1;
    // Weight per population in the prior of the partition: larger values favour more populations.
    double alpha = 1;

    // Not divided by c, unlike x, rowTotal and r; beta does the division itself.
    double total() const {
        double t = 0;
        for (const auto& row : m)
            for (double v : row) t += v;
        return t;
    }
    double n(int a) const { return static_cast<double>(g[a].size()); }
    // Scaled count copied from the rows of b into the rows of a. The order of arguments matters,
    // as the matrix need not be symmetric.
    double x(int a, int b) const {
        double s = 0;
        for (int i : g[a])
            for (int j : g[b]) s += m[i][j] / c;
        return s;
    }
    double rowTotal(int i) const {
        double s = 0;
        for (double v : m[i]) s += v;
        return s / c;
    }
    double r(int a) const {
        double s = 0;
        for (int i : g[a]) s += rowTotal(i);
        return s;
    }
    // Off the diagonal only b matters. On it, n(a) - 1 makes the value 0 for a single row, which
    // has no other member to copy from.
    double beta(int a, int b) const {
        const double share = r(b) / (total() / c + 1);
        const double rows = static_cast<double>(m.size());
        if (a != b) return share * rows / (rows - 1) * (1 - f) / f;
        return (1 - f) / f * (delta + 1) * share * (n(a) - 1) / n(a);
    }
    double sumBeta(int a) const {
        double s = 0;
        for (std::size_t b = 0; b < g.size(); ++b) s += beta(a, static_cast<int>(b));
        return s;
    }
    // Rows that one row of a can copy from in b. It cannot copy from itself, so its own population
    // offers one fewer: 2 in a population of three, 0 for a row alone.
    double donors(int a, int b) const { return n(b) - (a == b ? 1 : 0); }

    // Marginal of counts under a Dirichlet prior with the betas as weights. The count from b is
    // spread evenly over its donors, which costs x ln(md).
    double countTerm(int a) const {
        double logp = std::lgamma(sumBeta(a)) - std::lgamma(sumBeta(a) + r(a));
        for (std::size_t bb = 0; bb < g.size(); ++bb) {
            const int b = static_cast<int>(bb);
            const double md = donors(a, b);
            // A row alone has beta 0 towards its own population, and lgamma(0) is infinite, so the
            // cell is left out.
            if (md <= 0) continue;
            logp += std::lgamma(x(a, b) + beta(a, b)) - std::lgamma(beta(a, b)) -
                    x(a, b) * std::log(md);
        }
        return logp;
    }
    // The same marginal taken row by row. Each row gets an equal part of the population's betas: a
    // sum of 6 in a population of two gives 3 per row.
    double individualTerm(int a) const {
        double logp = 0;
        const double s = sumBeta(a) / n(a);
        for (int i : g[a]) {
            logp += std::lgamma(s) - std::lgamma(rowTotal(i) + s);
            for (std::size_t bb = 0; bb < g.size(); ++bb) {
                const int b = static_cast<int>(bb);
                const double md = donors(a, b);
                if (md <= 0) continue;
                double xi = 0;
                for (int j : g[b]) xi += m[i][j] / c;
                const double share = beta(a, b) / n(a);
                logp += std::lgamma(xi + share) - std::lgamma(share) - xi * std::log(md);
            }
        }
        return logp;
    }
    // Adds ln(alpha) per population and ln((n - 1)!) for its size. Sizes 2, 3, 1 and 1 give 4
    // ln(alpha) + ln(2).
    double partitionPrior() const {
        double logp = static_cast<double>(g.size()) * std::log(alpha);
        for (std::size_t a = 0; a < g.size(); ++a) logp += std::lgamma(n(static_cast<int>(a)));
        return logp;
    }
    double posterior() const {
        double logp = partitionPrior();
        for (std::size_t a = 0; a < g.size(); ++a) logp += countTerm(static_cast<int>(a));
        return logp;
    }
    double individualPosterior() const {
        double logp = partitionPrior();
        for (std::size_t a = 0; a < g.size(); ++a) logp += individualTerm(static_cast<int>(a));
        return logp;
    }
};

// Builds the state from the parameters of ref, so both sides share F, delta, alpha and c. F and
// delta are fixed, so no random draw enters. Model type 1 scores whole populations, 4 scores rows,
// and 2 and 3 are used for the relative form.
std::unique_ptr<State> modelFour(Data* d, const Groups& g, const Reference& ref,
                                 int modeltype = 1) {
    auto s = std::make_unique<State>(d, test::popText(*d, g), test::fixedPrior(ref.f, ref.delta),
                                     ref.alpha, 4, false, ref.c, nullptr, -1, modeltype);
    return s;
}

// ---- numerical routines --------------------------------------------------------------

TEST(StateLogGamma, KnownValues) {
    EXPECT_NEAR(State::mylgamma(1), 0.0, 1e-12);
    EXPECT_NEAR(State::mylgamma(2), 0.0, 1e-12);
    // Gamma(1/2) is the square root of pi, and acos(-1) is pi.
    EXPECT_NEAR(State::mylgamma(0.5), std::log(std::sqrt(std::acos(-1.0))), 1e-12);
    // The tolerance grows with large results but never falls under 1e-10. The floor is needed
    // because lgamma can be negative, about -0.12 at 1.5.
    for (double z : {1e-6, 0.01, 0.3, 1.5, 3.7, 10.0, 123.25, 1e4, 3e6})
        EXPECT_NEAR(State::mylgamma(z), std::lgamma(z), 1e-10 * std::max(1.0, std::lgamma(z))) << z;
}

TEST(StateLogGamma, RefusesArgumentsAtOrBelowZero) {
    for (double z : {0.0, -1.0, -0.5}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(thrownBy([&] { State::mylgamma(z); }), "lgamma function failed with wrong input");
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves open how z is printed.
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Lgamma error: z=", 0), 0u);
    }
    // NaN compares false with 0, so it is not refused like the values above but passed on as NaN.
    EXPECT_TRUE(std::isnan(State::mylgamma(std::nan(""))));
}

TEST(StateLogGamma, GammaDensity) {
    // With shape 1 and scale 1 the density is e^(-y), so its logarithm is -y.
    for (double y : {0.1, 1.0, 2.5}) EXPECT_NEAR(State::LGammaDistProb(1, 1, y), -y, 1e-12);
    // Shape 3, scale 0.5: y^2 e^(-2y) / (Gamma(3) 0.5^3).
    const double y = 0.8;
    EXPECT_NEAR(State::LGammaDistProb(3, 0.5, y),
                2 * std::log(y) - 2 * y - std::log(2.0) - 3 * std::log(0.5), 1e-12);
}

TEST(StateLogGamma, DirichletDensity) {
    // Dirichlet(2, 3, 1) at (0.2, 0.5, 0.3): Gamma(6) / (Gamma(2) Gamma(3)) 0.2 0.5^2.
    EXPECT_NEAR(State::LDirichletProb({2, 3, 1}, {0.2, 0.5, 0.3}),
                std::log(120.0 / 2.0 * 0.2 * 0.25), 1e-12);
    // Three weights but only two proportions: lists of different length are refused.
    EXPECT_NE(thrownBy([&] { State::LDirichletProb({2, 3, 1}, {0.5, 0.5}); }), "");
}

// ---- the whole log posterior ---------------------------------------------------------

struct PartitionCase {
    Groups g;
    double c;
    double alpha;
    // Passed to countMatrix; a higher value leaves more cells empty.
    double zeros;
};

// gtest finds this function through the type of its argument and uses it to describe the parameter
// in messages.
void PrintTo(const PartitionCase& c, std::ostream* os) {
    *os << c.g.size() << " populations, c=" << c.c << ", alpha=" << c.alpha;
}

class StateLogPosterior : public ::testing::TestWithParam<PartitionCase> {};

TEST_P(StateLogPosterior, EqualsTheModelWrittenOut) {
    const PartitionCase& pc = GetParam();
    const Matrix m = test::countMatrix(7, 51, pc.zeros);
    auto d = test::matrixData(m, test::letterNames(7));
    // Filled in declaration order: matrix, groups, c, then F = 0.27 and delta = 1.4, and alpha
    // last.
    Reference ref{m, pc.g, pc.c, 0.27, 1.4, pc.alpha};
    auto s = modelFour(d.get(), pc.g, ref);
    const double expected = ref.posterior();
    EXPECT_NEAR(s->posteriorProb(nullptr), expected, 1e-9 * std::fabs(expected));
    double partial = 0;
    for (std::size_t a = 0; a < pc.g.size(); ++a) {
        const int pop = static_cast<int>(a);
        // Checks each population on its own, so a failure points at one. The tolerance has a floor
        // of 1e-9 for terms near 0.
        EXPECT_NEAR(s->posteriorSetProb(pop), ref.countTerm(pop),
                    1e-9 * std::max(1.0, std::fabs(ref.countTerm(pop))));
        // Counts are the only data scored here and no state to compare with is given, so the
        // partial value must be the very same number.
        EXPECT_EQ(s->posteriorSetProbPartial(pop, nullptr), s->posteriorSetProb(pop));
        partial += s->posteriorSetProb(pop);
    }
    EXPECT_NEAR(s->posteriorProb(nullptr), ref.partitionPrior() + partial,
                1e-12 * std::fabs(expected));

    // Same partition and parameters, but model type 4, which scores each row with its part of the
    // betas.
    auto ind = modelFour(d.get(), pc.g, ref, 4);
    const double indexpected = ref.individualPosterior();
    EXPECT_NEAR(ind->posteriorProb(nullptr), indexpected, 1e-9 * std::fabs(indexpected));
}

// The first two cases are the extremes: one population has no other to copy from, and seven single
// rows have no diagonal cell. The others mix sizes, list rows out of order and vary c and alpha.
INSTANTIATE_TEST_SUITE_P(
    Partitions, StateLogPosterior,
    ::testing::Values(PartitionCase{{{0, 1, 2, 3, 4, 5, 6}}, 1.0, 1.0, 0.1},
                      PartitionCase{{{0}, {1}, {2}, {3}, {4}, {5}, {6}}, 1.0, 1.0, 0.1},
                      PartitionCase{{{0, 3}, {1, 4, 5}, {2}, {6}}, 0.4, 2.5, 0.1},
                      PartitionCase{{{6, 0}, {5, 4, 3, 2, 1}}, 2.0, 0.3, 0.0},
                      // Many empty cells: pairs copying nothing.
                      PartitionCase{{{0, 1}, {2, 3}, {4}, {5, 6}}, 1.0, 1.0, 0.7},
                      // Copying below one after the factor c.
                      PartitionCase{{{0}, {1}, {2}, {3, 4}, {5}, {6}}, 4.0, 1.0, 0.5}),
    [](const ::testing::TestParamInfo<PartitionCase>& info) {
        return test::paramName(info.index, std::to_string(info.param.g.size()) + "pops");
    });

TEST(StateLogPosteriorCases, TwoSingletonsCountOnlyTheOtherPopulation) {
    const Matrix m = {{0, 4}, {7, 0}};
    auto d = test::matrixData(m, test::letterNames(2));
    Reference ref{m, {{0}, {1}}, 1.0, 0.4, 2.0, 1.0};
    auto s = modelFour(d.get(), ref.g, ref);
    // One counted pair per population, with one donor: no X ln m penalty.
    const double b01 = ref.beta(0, 1);
    // The diagonal beta is 0, so the sum of betas is b01 and the four terms cancel to 0: with one
    // possible donor, nothing about the copying is uncertain.
    const double expected0 =
        std::lgamma(b01) - std::lgamma(b01 + 4) + std::lgamma(4 + b01) - std::lgamma(b01);
    // An absolute tolerance, because the expected value is 0 and a relative one would vanish.
    EXPECT_NEAR(s->posteriorSetProb(0), expected0, 1e-9);
    EXPECT_NEAR(s->posteriorProb(nullptr), ref.posterior(), 1e-9);
}

TEST(StateLogPosteriorCases, OneIndividualAloneHasNoPriorMass) {
    const Matrix one = {{3}};
    auto d = test::matrixData(one, {"A"});
    // The only beta is the diagonal of a single row, which is 0, so the sum of betas is 0 and
    // lgamma is asked for a value it refuses.
    auto s = test::stateFromText(d.get(), "(A)", test::fixedPrior(0.3, 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { s->posteriorProb(nullptr); }),
              "lgamma function failed with wrong input");
    testing::internal::GetCapturedStderr();

    const Matrix two = {{0, 2}, {5, 0}};
    auto d2 = test::matrixData(two, {"A", "B"});
    // Two rows in one population give the diagonal factor 1/2, so the sum of betas is above 0 and
    // the score is finite.
    auto s2 = test::stateFromText(d2.get(), "(A,B)", test::fixedPrior(0.3, 1));
    EXPECT_TRUE(std::isfinite(s2->posteriorProb(nullptr)));
}

TEST(StateLogPosteriorCases, RelabellingPopulationsChangesOnlyRounding) {
    const Matrix m = test::countMatrix(9, 52, 0.2);
    auto d = test::matrixData(m, test::letterNames(9));
    // One partition written four ways, with populations and rows in different order. Sums then run
    // in another order, so the scores may differ by rounding and are not compared for equality.
    const std::vector<std::string> texts = {"(A,B,C)(D,E)(F)(G,H,I)", "(G,H,I)(F)(D,E)(A,B,C)",
                                            "(I,G,H)(E,D)(C,A,B)(F)", "(F)(H,I,G)(B,C,A)(E,D)"};
    auto first = test::stateFromText(d.get(), texts[0], test::fixedPrior(0.2, 0.8));
    const double expected = first->posteriorProb(nullptr);
    for (const std::string& t : texts) {
        auto s = test::stateFromText(d.get(), t, test::fixedPrior(0.2, 0.8));
        EXPECT_NEAR(s->posteriorProb(nullptr), expected, 1e-10 * std::fabs(expected)) << t;
    }
}

TEST(StateLogPosteriorCases, IgnoredSuperIndividualMayOnlyStandAlone) {
    const Matrix m = test::countMatrix(5, 53, 0.0);
    auto d = test::matrixData(m, test::letterNames(5));
    // The star marks a super individual that is to be ignored; it is not part of the name, which
    // is Cont.
    d->makeSuper("*Cont(A,C)");  // rows: Cont, B, D, E
    auto alone = test::stateFromText(d.get(), "(Cont)(B,D)(E)", test::fixedPrior(0.3, 1));
    EXPECT_TRUE(std::isfinite(alone->posteriorProb(nullptr)));
    EXPECT_FALSE(alone->checkPopForIgnoredSuper(0));
    auto mixed = test::stateFromText(d.get(), "(Cont,B)(D,E)", test::fixedPrior(0.3, 1));
    EXPECT_TRUE(mixed->checkPopForIgnoredSuper(0));
    EXPECT_FALSE(mixed->checkPopForIgnoredSuper(1));
    // Mixing it with other rows gives probability zero, reported as minus infinity and not as an
    // exception.
    EXPECT_EQ(mixed->posteriorProb(nullptr), -std::numeric_limits<double>::infinity());
}

TEST(StateLogPosteriorCases, EmptyPopulationAddsNothingButTheWholeFails) {
    const Matrix m = test::countMatrix(4, 54, 0.0);
    auto d = test::matrixData(m, test::letterNames(4));
    auto s = test::stateFromText(d.get(), "(A,B)(C)(D)", test::fixedPrior(0.3, 1));
    // Takes C out of its population and leaves population 1 empty, since moveInd does not remove
    // it.
    s->moveInd(2, 0);
    EXPECT_EQ(s->getPsize(1), 0);
    EXPECT_EQ(s->posteriorSetProb(1), 0.0);
    EXPECT_EQ(s->posteriorIndSetProb(1), 0.0);
    testing::internal::CaptureStderr();
    // The prior of the partition needs lgamma of each size, and the size here is 0. An emptied
    // population must therefore be removed before the whole state is scored.
    EXPECT_EQ(thrownBy([&] { s->posteriorProb(nullptr); }),
              "lgamma function failed with wrong input");
    testing::internal::GetCapturedStderr();
}

TEST(StateLogPosteriorCases, ModelsOneTwoAndFiveUseTheirOwnPriorValues) {
    const Matrix m = test::countMatrix(5, 55, 0.3);
    auto d = test::matrixData(m, test::letterNames(5));
    const Groups g = {{0, 4}, {1, 2}, {3}};
    Reference ref{m, g};
    // The same term as countTerm, but with the betas and their sum passed in, so that one formula
    // serves three beta models.
    auto plainTerm = [&](int a, const std::function<double(int, int)>& beta, double sa) {
        double logp = std::lgamma(sa) - std::lgamma(sa + ref.r(a));
        for (int b = 0; b < 3; ++b) {
            const double md = ref.donors(a, b);
            if (md <= 0) continue;
            logp += std::lgamma(ref.x(a, b) + beta(a, b)) - std::lgamma(beta(a, b)) -
                    ref.x(a, b) * std::log(md);
        }
        return logp;
    };
    // Model 1 gives each of the three populations 1/3, so the sum is 1; the 7 does not enter the
    // expected value.
    auto one = test::stateFromText(d.get(), test::popText(*d, g), {7}, 1);
    // The negative value fixes beta at 1.5 for each population, which makes the sum 4.5.
    auto two = test::stateFromText(d.get(), test::popText(*d, g), {-1.5}, 2);
    std::vector<double> prior;
    // A full 5 x 5 copy matrix, row by row, with values from 0.1 to 1.3, so that each sum of cells
    // is above 0 as lgamma needs.
    for (int k = 0; k < 25; ++k) prior.push_back(0.1 + 0.05 * k);
    auto five = test::stateFromText(d.get(), test::popText(*d, g), prior, 5);
    auto copyprior = [&](int a, int b) {
        double s = 0;
        for (int i : g[a])
            for (int j : g[b]) s += prior[i * 5 + j];
        return s;
    };
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(one->posteriorSetProb(a),
                    plainTerm(
                        a, [](int, int) { return 1.0 / 3; }, 1.0),
                    1e-9);
        EXPECT_NEAR(two->posteriorSetProb(a),
                    plainTerm(
                        a, [](int, int) { return 1.5; }, 4.5),
                    1e-9);
        // The sum includes the diagonal even for population 2, a single row whose own cell
        // plainTerm skips.
        double sa = 0;
        for (int b = 0; b < 3; ++b) sa += copyprior(a, b);
        EXPECT_NEAR(five->posteriorSetProb(a), plainTerm(a, copyprior, sa), 1e-9);
    }
    EXPECT_NEAR(one->posteriorProb(nullptr),
                ref.partitionPrior() + one->posteriorSetProb(0) + one->posteriorSetProb(1) +
                    one->posteriorSetProb(2),
                1e-9);
}

// ---- the relative copy-count form ----------------------------------------------------

TEST(StateRelativeForm, FallsBackToThePlainFormWithoutARecordedMerge) {
    const Matrix m = test::countMatrix(5, 56);
    auto d = test::matrixData(m, test::letterNames(5));
    auto s = test::stateFromText(d.get(), "(A,B)(C,D)(E)", test::fixedPrior(0.3, 1), 4, 1.0, -1, 2);
    // Neither the state nor this copy has gone through a merge, so there is no pair to correct
    // for. A null pointer and the copy must both give exactly the plain value.
    State fresh(s.get());
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(s->posteriorSetProb(a, nullptr), s->posteriorSetProb(a));
        EXPECT_EQ(s->posteriorSetProb(a, &fresh), s->posteriorSetProb(a));
    }
}

// Relative term of population a, written out for a state without super individuals.
double relativeTerm(const Reference& split, const Reference& merged, int a, int pA, int pB, int r,
                    int modeltype) {
    // Finds the population that holds a row, or -1 if none does.
    auto popOf = [](const Groups& g, int row) {
        for (std::size_t p = 0; p < g.size(); ++p)
            for (int x : g[p])
                if (x == row) return static_cast<int>(p);
        return -1;
    };
    const double C = merged.n(r);
    double sbeta = 0, sxa = 0, logp = 0;
    for (std::size_t bb = 0; bb < split.g.size(); ++bb) {
        const int b = static_cast<int>(bb);
        // mb is the number of donors for one row of a, and ma the number of rows in a that can
        // copy from one row of b. A cell without possible pairs is skipped.
        const double mb = split.donors(a, b);
        const double ma = split.n(a) - (a == b ? 1 : 0);
        if (!(mb > 0 && ma > 0)) continue;
        // Looking up the first row is enough: a merge joins whole populations, so the rows of a
        // stay together in the merged partition.
        int ra = popOf(merged.g, split.g[a][0]);
        int rb = popOf(merged.g, split.g[b][0]);
        // Model type 2 counts all cells; model type 3 counts only those with both sides inside the
        // merged population r.
        const bool counted = modeltype == 2 || (ra == r && rb == r);
        const bool ain = a == pA || a == pB, bin = b == pA || b == pB;
        // ua and ub are the receivers and donors on the merged side, and uab the pairs between
        // them. Inside the merged population a row cannot copy from itself, hence C - 1. If
        // neither side belongs to the pair, all three stay 0 and nothing is corrected.
        double ua = 0, ub = 0, uab = 0;
        if (ain && bin) {
            ua = ub = C - 1;
            uab = C * (C - 1);
            ra = rb = r;
        } else if (ain) {
            ua = C;
            ub = merged.n(rb);
            uab = ua * ub;
            ra = r;
        } else if (bin) {
            ua = merged.n(ra);
            ub = C;
            uab = ua * ub;
            rb = r;
        }
        // Adds twice the count expected from the merged average, then takes off what the rows of a
        // and the donors of b lead one to expect. Uniform copying cancels: sizes 3 and 2 merged
        // into 5, with 1 per pair, give 2 x 2 x 3 x 20 / 20 = 12, less 3 x 4 x 2/4 = 6 and 2 x 4 x
        // 3/4 = 6.
        double smod = uab > 0 ? 2 * mb * split.n(a) * merged.x(ra, rb) / uab : 0;
        for (int i : split.g[a]) {
            double toRb = 0;
            for (int j : merged.g[rb]) toRb += split.m[i][j] / split.c;
            if (ub > 0) smod -= toRb * mb / ub;
        }
        for (int j : split.g[b]) {
            double fromRa = 0;
            for (int i : merged.g[ra]) fromRa += split.m[i][j] / split.c;
            if (ua > 0) smod -= fromRa * ma / ua;
        }
        // A cell that is not counted must stay out of both sums below as well, or the normalising
        // term would cover cells that the product leaves out.
        if (!counted) continue;
        const double x = split.x(a, b);
        const double beta = split.beta(a, b);
        logp += std::lgamma(beta + x + smod) - std::lgamma(beta) - std::log(mb) * (x + smod);
        sbeta += beta;
        sxa += x + smod;
    }
    // With no counted cell the sum of betas is 0, where lgamma is infinite; the term is then 0.
    if (sbeta > 0) logp += std::lgamma(sbeta) - std::lgamma(sbeta + sxa);
    return logp;
}

TEST(StateRelativeForm, CorrectsTheCopyingOfTheSplitPair) {
    const Matrix m = test::countMatrix(7, 57, 0.0);
    auto d = test::matrixData(m, test::letterNames(7));
    const Groups split = {{0, 1, 5}, {2, 3}, {4, 6}};
    const Groups merged = {{0, 1, 5, 2, 3}, {4, 6}};
    for (int modeltype : {2, 3}) {
        Reference rs{m, split, 1.0, 0.3, 1.0, 1.0};
        Reference rm{m, merged, 1.0, 0.3, 1.0, 1.0};
        auto s = modelFour(d.get(), split, rs, modeltype);
        // The merge is done on a copy. It records the anchors of the joined pair, while s keeps
        // the split partition that is being scored.
        State rel(s.get());
        rel.merge(0, 1);
        // The expected values are worked out from merged, so they would describe another state if
        // the merge numbered or ordered the groups differently.
        ASSERT_EQ(test::groupsOf(rel), merged);
        for (int a = 0; a < 3; ++a) {
            const double expected = relativeTerm(rs, rm, a, 0, 1, 0, modeltype);
            EXPECT_NEAR(s->posteriorSetProb(a, &rel), expected,
                        1e-9 * std::max(1.0, std::fabs(expected)))
                << "population " << a << " modeltype " << modeltype;
        }
        double total = rs.partitionPrior();
        for (int a = 0; a < 3; ++a) total += relativeTerm(rs, rm, a, 0, 1, 0, modeltype);
        EXPECT_NEAR(s->posteriorProb(&rel), total, 1e-9 * std::fabs(total));
    }
    // Outside the merged population nothing counts in model type 3.
    Reference rs{m, split, 1.0, 0.3, 1.0, 1.0};
    auto s = modelFour(d.get(), split, rs, 3);
    State rel(s.get());
    rel.merge(0, 1);
    // Population 2 holds rows 4 and 6, which are not in the merged population, so none of its
    // cells is counted.
    EXPECT_EQ(s->posteriorSetProb(2, &rel), 0.0);
}

// ---- chunk lengths and chunk counts --------------------------------------------------

TEST(StateLengthTerm, EqualsTheGammaExponentialMarginal) {
    const Matrix m = test::countMatrix(5, 58, 0.2);
    Matrix lm(5, std::vector<double>(5));
    // Lengths from 0.5 to 1.5, above 0 for each pair because their logarithm is taken.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) lm[i][j] = 0.5 + 0.1 * ((i * 7 + j * 3) % 11);
    auto d = test::matrixData(m, test::letterNames(5));
    auto l = test::matrixData(lm);
    // Shapes fixed at 2 and 3 (off and on the diagonal factors 0.5 and 0.25).
    const std::vector<double> prior = {1, -2, -3, -0.5, -0.25, 1, 1, 1, 1};
    const Groups g = {{0, 2}, {1, 3, 4}};
    testing::internal::CaptureStdout();
    auto s = test::stateFromText(d.get(), test::popText(*d, g), prior, 1, 1.0, 1, 1, l.get());
    testing::internal::GetCapturedStdout();
    EXPECT_DOUBLE_EQ(s->getLalpha(0, 1), 2);
    EXPECT_DOUBLE_EQ(s->getLalpha(1, 1), 3);
    // In numbers, 2 x (1 + 0.5) = 3 off the diagonal and 3 x (1 + 0.25) = 3.75 on it.
    EXPECT_DOUBLE_EQ(s->getLbeta(0, 1), 3);
    EXPECT_DOUBLE_EQ(s->getLbeta(0, 0), 3.75);

    Reference ref{m, g};
    double expected = ref.partitionPrior();
    for (int a = 0; a < 2; ++a) {
        double term = 0;
        for (int b = 0; b < 2; ++b) {
            const double shape = a == b ? 3 : 2, rate = a == b ? 3.75 : 3;
            double chunks = 0, length = 0, logdens = 0;
            for (int i : g[a])
                for (int j : g[b]) {
                    // The length matrix holds the mean per chunk, so the total of a cell is that
                    // mean times its number of chunks.
                    const double len = lm[i][j] * m[i][j];
                    chunks += m[i][j];
                    length += len;
                    // Log density of the total length of m[i][j] exponential chunks, without the
                    // rate, which is integrated out below. An empty cell has length 0 and is
                    // skipped, as its logarithm would be infinite.
                    if (len > 0) logdens += (m[i][j] - 1) * std::log(len) - std::lgamma(m[i][j]);
                }
            // Integrates a Gamma prior over the chunk rate: the number of chunks adds to the shape
            // and the total length to the rate.
            term += shape * std::log(rate) - std::lgamma(shape) + logdens +
                    std::lgamma(shape + chunks) - (shape + chunks) * std::log(rate + length);
        }
        EXPECT_NEAR(s->posteriorLengthSetProb(a), term, 1e-9 * std::fabs(term));
        // This state scores lengths and not counts, so the partial value is the length term alone.
        EXPECT_NEAR(s->posteriorSetProbPartial(a, nullptr), term, 1e-9 * std::fabs(term));
        expected += term;
    }
    EXPECT_NEAR(s->posteriorProb(nullptr), expected, 1e-9 * std::fabs(expected));
}

TEST(StateChunkCountTerm, FollowsItsFormula) {
    const Matrix m = test::countMatrix(4, 59, 0.0);
    auto d = test::matrixData(m, test::letterNames(4));
    // s0 = 2, r0 = 3, e = 0.5, all fixed.
    const std::vector<double> prior = {1, -2, -3, -0.5, 1, 1, 1};
    auto s = test::stateFromText(d.get(), "(A,D)(B)(C)", prior, 1, 1.0, 3);
    double total = 0;
    for (const auto& row : m)
        for (double v : row) total += v;
    auto rowsum = [&](int i) {
        double r = 0;
        for (double v : m[i]) r += v;
        return r;
    };
    const Groups g = {{0, 3}, {1}, {2}};
    for (int a = 0; a < 3; ++a) {
        double summu = 0, lg = 0, lpi = 0, dat = 0;
        for (int i : g[a]) {
            // The total over the row's own sum: a row with a quarter of all chunks gets 4. The
            // state's mu must return the same value.
            const double u = total / rowsum(i);
            const double t = 0.5 * rowsum(i);
            summu += u;
            lg += std::lgamma(t);
            lpi += (t - 1) * std::log(u);
            dat += t;
        }
        // Each u has a Gamma density with shape t and a rate shared by the population. Integrating
        // that rate over its prior with shape 2 and rate 3 adds the t values to the shape and the
        // u values to the rate.
        const double expected = lpi - lg + std::lgamma(dat + 2) - std::lgamma(2.0) +
                                2 * std::log(3.0) - (dat + 2) * std::log(summu + 3);
        EXPECT_NEAR(s->posteriorNumChunksSetProb(a), expected, 1e-9 * std::fabs(expected));
        EXPECT_NEAR(s->mu(g[a][0]), total / rowsum(g[a][0]), 1e-12);
    }
    // Row 1 was alone in population 1, which is now empty and must give 0 instead of an error.
    s->moveInd(1, 0);
    EXPECT_EQ(s->posteriorNumChunksSetProb(1), 0.0);
    // Rows run from 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ(thrownBy([&] { s->mu(4); }), "Incorrect mu entry requested!");
    EXPECT_EQ(thrownBy([&] { s->mu(-1); }), "Incorrect mu entry requested!");
}

}  // namespace
}  // namespace kiv
