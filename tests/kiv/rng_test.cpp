/*
 * Checks the random-number routines against GSL in three ways. Exact tests run a second mt19937
 * generator with the same seed in step with the application's and compare values, which also shows
 * how many draws a routine consumes. Statistical tests compare large samples with the known mean,
 * variance and distribution function. Table tests recompute the stored constants from their
 * formulas. The application's generator is one shared global, so the fixture makes a new one
 * before each test that draws and frees it afterwards.
 */
#include "kiv/rng.h"

#include <gmock/gmock.h>
#include <gsl/gsl_cdf.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_sf_psi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kiv/rng_tables.h"

namespace {

using ::testing::HasSubstr;

// Every test starts from the generator the application makes, with the library's
// default type forced to mt19937 whatever the environment says.
class RngTest : public ::testing::Test {
  protected:
    // The capture has to start before makerng, which prints the seed line that one of the tests
    // compares.
    void SetUp() override {
        unsetenv("GSL_RNG_TYPE");
        unsetenv("GSL_RNG_SEED");
        testing::internal::CaptureStdout();
        kiv::makerng(false);
        seedLine = testing::internal::GetCapturedStdout();
    }
    // Also runs after the test that has already called freerng, so freeing must tolerate a
    // generator that is gone.
    void TearDown() override { kiv::freerng(); }

    std::string seedLine;
};

// A generator of our own, seeded as the application seeds its own.
struct ReferenceStream {
    // Owns the gsl_rng and frees it in the destructor, so an instance is used in place and not
    // copied.
    explicit ReferenceStream(unsigned long seed) : r(gsl_rng_alloc(gsl_rng_mt19937)) {
        gsl_rng_set(r, seed);
    }
    ~ReferenceStream() { gsl_rng_free(r); }
    double uniform() { return gsl_rng_uniform(r); }
    gsl_rng* r;
};

// The process id keeps test processes running side by side from sharing a file; within one process
// the stem must differ.
std::string tempPath(const std::string& stem) {
    return testing::TempDir() + stem + "_" + std::to_string(getpid());
}

// The draws are kept beside their summary because the distribution checks need the individual
// values.
struct Moments {
    double mean = 0;
    double variance = 0;
    std::vector<double> draws;
};

// Takes two passes, first the mean and then the squared deviations from it, and divides by count -
// 1, so count must be at least 2. Draws 1, 2, 3 give mean 2, a sum of squares of 2 and variance 1.
Moments sample(int count, const std::function<double()>& draw) {
    Moments m;
    m.draws.reserve(count);
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        m.draws.push_back(draw());
        sum += m.draws.back();
    }
    m.mean = sum / count;
    double ss = 0;
    for (double x : m.draws) ss += (x - m.mean) * (x - m.mean);
    m.variance = ss / (count - 1);
    return m;
}

// The empirical distribution function, counting values equal to x: for 1, 2, 2, 5 at x = 2 it
// gives 3/4. The list must not be empty, as the division would be 0/0.
double fractionBelow(const std::vector<double>& draws, double x) {
    long below = 0;
    for (double d : draws)
        if (d <= x) ++below;
    return static_cast<double>(below) / draws.size();
}

// Bounds are five standard errors: with a fixed seed the outcome is deterministic, and a
// correct method sits far inside them.
void expectMean(const Moments& m, double mean, double variance) {
    // Uses the theoretical variance, not the sample's, so a wrong spread cannot widen its own
    // bound. With variance 1 and 200000 draws se is about 0.0022 and the bound 0.011.
    double se = std::sqrt(variance / m.draws.size());
    EXPECT_NEAR(m.mean, mean, 5 * se);
}

// The standard error of a sample variance depends on the fourth moment, hence the excess kurtosis.
// For the standard exponential it is 6, so 200000 draws give sqrt(8 / 200000), about 0.0063.
void expectVariance(const Moments& m, double variance, double excessKurtosis) {
    double se = variance * std::sqrt((2.0 + excessKurtosis) / m.draws.size());
    EXPECT_NEAR(m.variance, variance, 5 * se);
}

// The count below x is binomial, so its fraction has variance cdf * (1 - cdf) / n. The added 1e-12
// leaves room for rounding where cdf is so near 0 or 1 that se vanishes.
void expectCdf(const Moments& m, double x, double cdf) {
    double se = std::sqrt(cdf * (1 - cdf) / m.draws.size());
    EXPECT_NEAR(fractionBelow(m.draws, x), cdf, 5 * se + 1e-12) << "at x = " << x;
}

// Equality is exact, without a tolerance, because both sides must be reading the same mt19937
// sequence.
TEST_F(RngTest, MakerngSeedsWithTheFixedSeedAndSaysSo) {
    EXPECT_EQ(seedLine, "Using specified seed 4294967295\n");
    ReferenceStream ref(4294967295UL);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(kiv::rnd(), ref.uniform()) << "draw " << i;
}

TEST_F(RngTest, TwoFreshGeneratorsGiveTheSameSequence) {
    std::vector<double> first;
    for (int i = 0; i < 100; ++i) first.push_back(kiv::rnd());
    testing::internal::CaptureStdout();
    // Called while a generator already exists: it must start the sequence again and not continue
    // the old one.
    EXPECT_EQ(kiv::makerng(false), 4294967295UL);
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(kiv::rnd(), first[i]);
}

TEST_F(RngTest, FastGeneratorUsesTheLibraryDefaultSeed) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(kiv::makerng(true), 0UL);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // GSL's mt19937 replaces a seed of 0 by 4357, so the fast generator, which reports 0, must
    // match a reference seeded with 4357.
    ReferenceStream ref(4357);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(kiv::rnd(), ref.uniform());
}

TEST_F(RngTest, EnvironmentChoosesTheTypeAndAnUnknownTypeFallsBackToMt19937) {
    setenv("GSL_RNG_TYPE", "ranlxd2", 1);
    // GSL reports the environment setting on stderr, and makerng prints its seed on stdout, so
    // both are captured to keep the test log quiet.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    kiv::makerng(false);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(gsl_rng_name(kiv::rng), "ranlxd2");

    setenv("GSL_RNG_TYPE", "no-such-generator", 1);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    kiv::makerng(false);
    testing::internal::GetCapturedStdout();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("not recognized"));
    // Unset before the remaining checks; the generator already made keeps its type.
    unsetenv("GSL_RNG_TYPE");
    EXPECT_STREQ(gsl_rng_name(kiv::rng), "mt19937");
    ReferenceStream ref(4294967295UL);
    EXPECT_EQ(kiv::rnd(), ref.uniform());
}

TEST_F(RngTest, SeedrngPrintsOnlyWhenVerbose) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(kiv::seedrng(17, false), 17UL);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ReferenceStream ref(17);
    EXPECT_EQ(kiv::rnd(), ref.uniform());
}

// Without a generator the drawing and seeding calls throw, while saverng reports the failure by
// returning 1.
TEST_F(RngTest, DrawsWithoutAGeneratorAreRefused) {
    kiv::freerng();
    EXPECT_EQ(kiv::rng, nullptr);
    EXPECT_THROW(kiv::rnd(), std::string);
    EXPECT_THROW(kiv::RandomInteger(0, 3), std::string);
    EXPECT_THROW(kiv::seedrng(5, false), std::string);
    EXPECT_EQ(kiv::saverng(tempPath("kiv_rng_none")), 1);
}

// The result is certain, yet a draw is still used up. The reference advances once per call, so the
// 21st values agree only if exactly one was taken each time.
TEST_F(RngTest, RandomIntegerOfASinglePointRangeConsumesADraw) {
    ReferenceStream ref(4294967295UL);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(kiv::RandomInteger(5, 5), 5);
        ref.uniform();
    }
    EXPECT_EQ(kiv::rnd(), ref.uniform());
}

TEST_F(RngTest, RandomIntegerCoversItsClosedRangeEvenly) {
    std::vector<int> counts(7, 0);
    const int draws = 70000;
    for (int i = 0; i < draws; ++i) {
        int v = kiv::RandomInteger(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        // Shifts -3..3 to the indices 0..6.
        ++counts[v + 3];
    }
    double expected = draws / 7.0;
    // Each count is binomial with p = 1/7: 10000 expected, se about 93, so a count may be off by
    // about 463.
    double se = std::sqrt(draws * (1.0 / 7) * (6.0 / 7));
    for (int c : counts) EXPECT_NEAR(c, expected, 5 * se);
}

TEST_F(RngTest, RandomIntegerRefusesAnEmptyOrTooWideRange) {
    try {
        kiv::RandomInteger(5, 4);
        FAIL() << "no exception";
    } catch (const std::string& e) {
        EXPECT_THAT(e, HasSubstr("RandomInteger"));
    }
    // The full int range holds 2^32 values, more than an int can count. The lower end is written
    // as a subtraction because 2147483648 is not an int literal.
    EXPECT_THROW(kiv::RandomInteger(-2147483647 - 1, 2147483647), std::string);
    // The generator is still usable afterwards.
    EXPECT_EQ(kiv::RandomInteger(2, 2), 2);
}

TEST_F(RngTest, RandomRealStaysInItsHalfOpenRange) {
    for (int i = 0; i < 1000; ++i) {
        double v = kiv::RandomReal(-2.0, 3.0);
        ASSERT_GE(v, -2.0);
        ASSERT_LT(v, 3.0);
    }
}

// Holds a rate, not a scale. GSL's gamma functions take the scale, so calls to them pass 1 / rate.
struct GammaCase {
    double shape;
    double rate;
};

// GoogleTest finds this overload by its argument type and uses it to show the parameters when a
// case fails.
void PrintTo(const GammaCase& c, std::ostream* os) {
    *os << "shape " << c.shape << " rate " << c.rate;
}

// Inheriting from the fixture gives each parameter a freshly seeded generator, so a case does not
// depend on which others ran.
class RGammaShapes : public RngTest, public ::testing::WithParamInterface<GammaCase> {};

TEST_P(RGammaShapes, MatchesTheGammaDistribution) {
    const GammaCase c = GetParam();
    Moments m = sample(200000, [&] { return kiv::RGamma(c.shape, c.rate); });
    double mean = c.shape / c.rate;
    double variance = c.shape / (c.rate * c.rate);
    expectMean(m, mean, variance);
    // A gamma distribution has excess kurtosis 6 / shape. For shape 40 and rate 4 the mean is 10,
    // the variance 2.5 and the excess 0.15.
    expectVariance(m, variance, 6.0 / c.shape);
    // The points are multiples of the mean, so they reach from the far lower tail to the upper
    // tail whatever the shape and rate.
    for (double x : {0.001, 0.1, 0.5, 1.0, 2.0, 4.0})
        expectCdf(m, x * mean, gsl_cdf_gamma_P(x * mean, c.shape, 1.0 / c.rate));
}

// Shapes cover the four methods: GS (< 1), the exponential (= 1), GKM1 (<= 2.5), GKM2.
INSTANTIATE_TEST_SUITE_P(AllMethods, RGammaShapes,
                         ::testing::Values(GammaCase{1.0, 2.0}, GammaCase{0.5, 1.0},
                                           GammaCase{0.1, 3.0}, GammaCase{3.0, 1.0},
                                           GammaCase{2.0, 0.5}, GammaCase{1.5, 1.0},
                                           GammaCase{2.5, 1.0}, GammaCase{40.0, 4.0}));

// The two shapes take different methods and are drawn in turn, so constants kept from one call and
// wrongly reused in the next would distort a distribution.
TEST_F(RngTest, RGammaAlternatingShapesKeepsEachDistribution) {
    std::vector<double> three, two;
    for (int i = 0; i < 100000; ++i) {
        three.push_back(kiv::RGamma(3.0, 1.0));
        two.push_back(kiv::RGamma(2.0, 1.0));
    }
    for (auto [draws, shape] : {std::pair{&three, 3.0}, std::pair{&two, 2.0}}) {
        Moments m;
        m.draws = *draws;
        double sum = 0;
        for (double x : m.draws) sum += x;
        m.mean = sum / m.draws.size();
        double ss = 0;
        for (double x : m.draws) ss += (x - m.mean) * (x - m.mean);
        m.variance = ss / (m.draws.size() - 1);
        // With rate 1 the mean and the variance both equal the shape.
        expectMean(m, shape, shape);
        expectVariance(m, shape, 6.0 / shape);
        // Works from the probability back to the point: Pinv gives the x below which a fraction p
        // should fall.
        for (double p : {0.1, 0.5, 0.9}) expectCdf(m, gsl_cdf_gamma_Pinv(p, shape, 1.0), p);
    }
}

TEST_F(RngTest, RGammaRefusesShapesWithoutADistribution) {
    // NaN needs its own case because it compares false with any bound, so a plain test for
    // negative shapes would let it through.
    for (double shape : {-0.5, -5.0, double(NAN), double(INFINITY)})
        EXPECT_THROW(kiv::RGamma(shape, 1.0), std::string) << shape;
    EXPECT_EQ(kiv::RGamma(0.0, 1.0), 0.0);
}

class LogRGammaShapes : public RngTest, public ::testing::WithParamInterface<double> {};

// E[log X] = digamma(n) and Var[log X] = trigamma(n) for X of shape n and rate 1.
TEST_P(LogRGammaShapes, MatchesTheLogOfAGammaDeviate) {
    const double shape = GetParam();
    Moments m = sample(200000, [&] { return kiv::LogRGamma(shape, 1.0); });
    // At shape 0.001 nearly half of all gamma deviates are smaller than the least positive double.
    // Taking the log of an ordinary deviate would then give minus infinity, so the logarithm must
    // be formed without passing through that value.
    for (double x : m.draws) ASSERT_TRUE(std::isfinite(x));
    double variance = gsl_sf_psi_1(shape);
    expectMean(m, gsl_sf_psi(shape), variance);
    // For shape 0.001 the quantiles themselves underflow: the 0.1 quantile is near 1e-1000, and
    // its log could not be compared. The moments still cover that shape.
    if (shape >= 0.1) {
        for (double p : {0.1, 0.5, 0.9})
            expectCdf(m, std::log(gsl_cdf_gamma_Pinv(p, shape, 1.0)), p);
    }
}

INSTANTIATE_TEST_SUITE_P(SmallAndLargeShapes, LogRGammaShapes,
                         ::testing::Values(0.001, 0.3, 0.9, 1.0, 4.0));

TEST_F(RngTest, LogRGammaRefusesARateOtherThanOne) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(kiv::LogRGamma(2.0, 2.0), std::string);
    // The offending rate is printed to stdout before the exception leaves, which is why the
    // capture surrounds the throwing call.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "lambda=2.000000e+00!\n");
    EXPECT_THROW(kiv::LogRGamma(NAN, 1.0), std::string);
}

TEST_F(RngTest, RDirichletSumsToOneWithTheExpectedMeans) {
    std::vector<double> a = {0.5, 2.0, 7.5};
    std::vector<double> b(3);
    std::vector<double> sums(3, 0.0);
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        kiv::RDirichlet(&a, &b);
        ASSERT_NEAR(b[0] + b[1] + b[2], 1.0, 1e-12);
        for (int k = 0; k < 3; ++k) sums[k] += b[k];
    }
    // The sum of the three parameters. The expected means are a[k] / 10, that is 0.05, 0.2 and
    // 0.75.
    double a0 = 10.0;
    for (int k = 0; k < 3; ++k) {
        double mean = a[k] / a0;
        // A Dirichlet component has variance mean * (1 - mean) / (a0 + 1). For mean 0.2 and 20000
        // draws se is about 0.00085.
        double se = std::sqrt(mean * (1 - mean) / (a0 + 1) / draws);
        EXPECT_NEAR(sums[k] / draws, mean, 5 * se);
    }
}

TEST_F(RngTest, RDirichletRefusesMismatchedSizes) {
    std::vector<double> a = {1.0, 2.0};
    std::vector<double> b(3);
    try {
        kiv::RDirichlet(&a, &b);
        FAIL() << "no exception";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Invalid a and b sizes in RDirichlet!");
    }
}

TEST_F(RngTest, LogRDirichletGivesANormalisedVectorAndItsLogarithms) {
    const double a[3] = {0.2, 1.0, 3.0};
    double sums[3] = {0, 0, 0};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        double b[3], c[3];
        kiv::LogRDirichlet(a, 3, b, c);
        ASSERT_NEAR(b[0] + b[1] + b[2], 1.0, 1e-12);
        for (int k = 0; k < 3; ++k) {
            // The relative part serves large negative logs of tiny components; the absolute part
            // is needed when b[k] is near 1 and its log near 0.
            ASSERT_NEAR(c[k], std::log(b[k]), 1e-9 * std::fabs(c[k]) + 1e-12);
            sums[k] += b[k];
        }
    }
    for (int k = 0; k < 3; ++k) {
        // 4.2 is the sum of a, and the 5.2 below is that sum plus one, from the variance formula.
        double mean = a[k] / 4.2;
        double se = std::sqrt(mean * (1 - mean) / 5.2 / draws);
        EXPECT_NEAR(sums[k] / draws, mean, 5 * se);
    }
}

TEST_F(RngTest, LogRDirichletFallsBackToUniformWhenEveryWeightUnderflows) {
    // A gamma deviate of shape 1e-4 falls below the least double about 93% of the time, so two
    // independent weights both vanish in about 86% of draws and 50 tries are ample.
    const double a[2] = {1e-4, 1e-4};
    double b[2], c[2];
    bool sawFallback = false;
    for (int i = 0; i < 50 && !sawFallback; ++i) {
        kiv::LogRDirichlet(a, 2, b, c);
        // Exact equality is meant: the fallback gives 1/2 to each of two components. The loop
        // stops there, so b and c still hold that draw for the checks below.
        sawFallback = b[0] == 0.5 && b[1] == 0.5;
    }
    ASSERT_TRUE(sawFallback);
    EXPECT_DOUBLE_EQ(c[0], std::log(0.5));
    EXPECT_DOUBLE_EQ(c[1], std::log(0.5));
}

TEST_F(RngTest, LogRDirichletOfNoComponentsTouchesNothing) {
    // Marker values that would show any write. The null array is acceptable because a length of 0
    // means it is not read.
    double b = 7, c = 8;
    kiv::LogRDirichlet(nullptr, 0, &b, &c);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(c, 8);
    ReferenceStream ref(4294967295UL);
    EXPECT_EQ(kiv::rnd(), ref.uniform());
}

TEST_F(RngTest, BinomialCountsOneDrawPerTrial) {
    ReferenceStream ref(4294967295UL);
    // No trials, or a negative number of them, give 0 and must leave the stream alone, or the
    // comparison with ref below would be out of step.
    EXPECT_EQ(kiv::Binomial(0, 0.5), 0);
    EXPECT_EQ(kiv::Binomial(-3, 0.5), 0);
    long expected = 0;
    for (int i = 0; i < 10; ++i)
        if (0.4 > ref.uniform()) ++expected;
    EXPECT_EQ(kiv::Binomial(10, 0.4), expected);
    EXPECT_EQ(kiv::rnd(), ref.uniform());
}

// The order n, p, i follows BinoProb; the GSL density takes the count first and the number of
// trials last.
struct BinoProbCase {
    int n;
    double p;
    int i;
};

void PrintTo(const BinoProbCase& c, std::ostream* os) {
    *os << "n " << c.n << " p " << c.p << " i " << c.i;
}

// Needs no generator, since the density is a plain function of its arguments.
class BinoProbCases : public ::testing::TestWithParam<BinoProbCase> {};

TEST_P(BinoProbCases, AgreesWithTheLibraryDensity) {
    const BinoProbCase c = GetParam();
    double expected = gsl_ran_binomial_pdf(c.i, c.p, c.n);
    double got = kiv::BinoProb(c.n, c.p, c.i);
    // With n = 100000 the binomial coefficient overflows a double while p^i underflows, so a
    // direct product would not be finite.
    ASSERT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, expected, 1e-9 * expected + 1e-300);
}

INSTANTIATE_TEST_SUITE_P(SmallAndLargeN, BinoProbCases,
                         ::testing::Values(BinoProbCase{1000, 0.5, 500}, BinoProbCase{10, 0.3, 0},
                                           BinoProbCase{10, 0.3, 10}, BinoProbCase{10, 0.3, 3},
                                           BinoProbCase{5000, 0.01, 50},
                                           BinoProbCase{100000, 0.3, 30000},
                                           BinoProbCase{100000, 0.3, 29000},
                                           BinoProbCase{1, 0.9, 1}));

TEST(BinoProb, HalfOfAThousandIsAboutOneFortieth) {
    // The normal approximation gives 1 / sqrt(2 * pi * 250), about 0.02523, which confirms the
    // size of the exact figure.
    EXPECT_NEAR(kiv::BinoProb(1000, 0.5, 500), 0.025225, 5e-7);
}

// Counts outside 0..n have probability zero. At p = 0 or 1 the log of p or 1 - p is infinite, so
// these ends need care in a method that works with logs.
TEST(BinoProb, ImpossibleCountsAndCertainOutcomes) {
    EXPECT_EQ(kiv::BinoProb(10, 0.3, -1), 0.0);
    EXPECT_EQ(kiv::BinoProb(10, 0.3, 11), 0.0);
    EXPECT_DOUBLE_EQ(kiv::BinoProb(10, 0.0, 0), 1.0);
    EXPECT_DOUBLE_EQ(kiv::BinoProb(10, 1.0, 10), 1.0);
    EXPECT_EQ(kiv::BinoProb(10, 1.0, 9), 0.0);
}

// Probabilities of 1 or more give n; those of 0 or less, and NaN, give 0.
TEST_F(RngTest, Binomial1DegenerateProbabilities) {
    ReferenceStream ref(4294967295UL);
    EXPECT_EQ(kiv::Binomial1(12, 1.0), 12);
    EXPECT_EQ(kiv::Binomial1(12, 1.5), 12);
    EXPECT_EQ(kiv::Binomial1(12, 0.0), 0);
    EXPECT_EQ(kiv::Binomial1(12, -0.2), 0);
    EXPECT_EQ(kiv::Binomial1(12, NAN), 0);
    EXPECT_EQ(kiv::Binomial1(0, 0.5), 0);
    // None of these draws anything.
    EXPECT_EQ(kiv::rnd(), ref.uniform());
}

TEST_F(RngTest, Binomial1MatchesTheBinomialDistribution) {
    const int n = 20;
    const double p = 0.3;
    std::vector<long> counts(n + 1, 0);
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        long k = kiv::Binomial1(n, p);
        ASSERT_GE(k, 0);
        ASSERT_LE(k, n);
        ++counts[k];
    }
    for (int k = 0; k <= n; ++k) {
        double prob = gsl_ran_binomial_pdf(k, p, n);
        double se = std::sqrt(draws * prob * (1 - prob));
        // The extra 1 matters in the far tail: for k = 20 the expected count is about 0.0000035
        // with a tiny se, and a single such draw should not fail the test.
        EXPECT_NEAR(counts[k], draws * prob, 5 * se + 1) << "k = " << k;
    }
}

TEST_F(RngTest, SexpoIsStandardExponential) {
    Moments m = sample(200000, kiv::sexpo);
    expectMean(m, 1.0, 1.0);
    expectVariance(m, 1.0, 6.0);
    for (double x : {0.05, 0.5, 0.6931472, 1.0, 2.0, 5.0}) expectCdf(m, x, 1 - std::exp(-x));
    // The argument of RExpon is the mean, not the rate, so 2.5 gives variance 6.25.
    Moments scaled = sample(100000, [] { return kiv::RExpon(2.5); });
    expectMean(scaled, 2.5, 6.25);
}

TEST_F(RngTest, SnormIsStandardNormalInTheCentreAndTheTail) {
    Moments m = sample(400000, kiv::snorm);
    expectMean(m, 0.0, 1.0);
    expectVariance(m, 1.0, 0.0);
    // The point -2.153875 is the 1/64 quantile, where the central table snormA ends and the tail
    // begins, so points on both sides of it are included.
    for (double x : {-3.2, -2.6, -2.153875, -1.0, -0.3, 0.0, 0.05, 0.7, 1.8, 2.3, 3.0})
        expectCdf(m, x, gsl_cdf_ugaussian_P(x));
    // The second argument is the standard deviation: 3 gives variance 9.
    Moments shifted = sample(100000, [] { return kiv::RNormal(10.0, 3.0); });
    expectMean(shifted, 10.0, 9.0);
    expectVariance(shifted, 9.0, 0.0);
}

class RPoissonMeans : public RngTest, public ::testing::WithParamInterface<double> {};

TEST_P(RPoissonMeans, MatchesThePoissonDistribution) {
    const double mu = GetParam();
    const int draws = 100000;
    std::vector<long> values;
    for (int i = 0; i < draws; ++i) values.push_back(kiv::RPoisson(mu));
    double sum = 0;
    for (long v : values) sum += v;
    double mean = sum / draws;
    EXPECT_NEAR(mean, mu, 5 * std::sqrt(mu / draws));
    double ss = 0;
    for (long v : values) ss += (v - mean) * (v - mean);
    // A Poisson variable has variance mu and excess kurtosis 1 / mu, which go into the same
    // formula as in expectVariance.
    EXPECT_NEAR(ss / (draws - 1), mu, 5 * mu * std::sqrt((2.0 + 1.0 / mu) / draws));
    // Points below, at and above the mean: mu = 25 gives 17, 25 and 33. For mu = 0.4 they are 0, 0
    // and 1.
    for (unsigned k : {static_cast<unsigned>(mu * 0.7), static_cast<unsigned>(mu),
                       static_cast<unsigned>(mu * 1.3) + 1}) {
        long below = 0;
        for (long v : values)
            if (v <= static_cast<long>(k)) ++below;
        double cdf = gsl_cdf_poisson_P(k, mu);
        EXPECT_NEAR(static_cast<double>(below) / draws, cdf,
                    5 * std::sqrt(cdf * (1 - cdf) / draws) + 1e-12)
            << "k = " << k;
    }
}

// Table look-up below 10, the normal-approximation method from 10 on.
INSTANTIATE_TEST_SUITE_P(BothMethods, RPoissonMeans,
                         ::testing::Values(0.4, 3.5, 9.99, 10.0, 25.0, 1000.0));

// The means cycle between the table method (5) and the normal one (15 and 40), so set-up done for
// one mean must not be used for the next.
TEST_F(RngTest, RPoissonAlternatingMeansKeepsEachDistribution) {
    const int draws = 50000;
    double sums[3] = {0, 0, 0};
    const double mus[3] = {5.0, 15.0, 40.0};
    for (int i = 0; i < draws; ++i)
        for (int j = 0; j < 3; ++j) sums[j] += kiv::RPoisson(mus[j]);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(sums[j] / draws, mus[j], 5 * std::sqrt(mus[j] / draws)) << mus[j];
}

TEST_F(RngTest, RPoissonOfZeroIsZeroAndBadMeansAreRefused) {
    for (int i = 0; i < 10; ++i) EXPECT_EQ(kiv::RPoisson(0.0), 0);
    for (double mu : {-1.0, double(NAN), double(INFINITY)})
        EXPECT_THROW(kiv::RPoisson(mu), std::string) << mu;
}

// The result has the size of the first argument. A zero second argument leaves the first
// unchanged, sign included.
TEST(Fsign, TakesTheSignOfTheSecondArgument) {
    EXPECT_EQ(kiv::fsign(3.0, -1.0), -3.0);
    EXPECT_EQ(kiv::fsign(-3.0, 1.0), 3.0);
    EXPECT_EQ(kiv::fsign(-3.0, -1.0), -3.0);
    EXPECT_EQ(kiv::fsign(3.0, 0.0), 3.0);
    EXPECT_EQ(kiv::fsign(-3.0, 0.0), -3.0);
}

TEST_F(RngTest, AliasesDrawFromTheSameStream) {
    ReferenceStream ref(4294967295UL);
    double u = ref.uniform();
    // Written in this order of operations so that the two doubles agree to the last bit.
    EXPECT_EQ(kiv::genunf(1.0, 3.0), u * 2.0 + 1.0);
    EXPECT_EQ(kiv::ignuin(4, 4), 4);
}

TEST_F(RngTest, SavedStateReplaysTheSameStream) {
    // Moves the stream off its start, so that a load which merely reseeded would not pass.
    for (int i = 0; i < 5; ++i) kiv::rnd();
    std::string path = tempPath("kiv_rng_state");
    ASSERT_EQ(kiv::saverng(path), 0);
    std::vector<double> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(kiv::rnd());
    EXPECT_EQ(kiv::loadrng(path), 0);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(kiv::rnd(), expected[i]);
    std::remove(path.c_str());
}

TEST_F(RngTest, LoadingAMissingOrShortStateLeavesAFreshlySeededGenerator) {
    std::string missing = tempPath("kiv_rng_missing");
    std::remove(missing.c_str());
    std::string shortFile = tempPath("kiv_rng_short");
    {
        std::FILE* f = std::fopen(shortFile.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("not a state", f);
        std::fclose(f);
    }
    for (const std::string& path : {missing, shortFile}) {
        // Advances the stream first, so the match with a new reference proves the failed load
        // reseeded the generator.
        kiv::rnd();
        testing::internal::CaptureStdout();
        EXPECT_NE(kiv::loadrng(path), 0) << path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Using specified seed 4294967295\n");
        ReferenceStream ref(4294967295UL);
        EXPECT_EQ(kiv::rnd(), ref.uniform());
    }
    std::remove(shortFile.c_str());
}

// Entry k - 1 holds the sum of ln(2)^j / j! for j = 1..k: 0.693147, then 0.933374, and so on. The
// whole series adds up to e^ln(2) - 1 = 1, and the last entry must be exactly that limit, not a
// partial sum just short of it.
TEST(RngTables, ExponentialPartialSumsAreThoseOfLnTwo) {
    double term = 1, sum = 0;
    for (int k = 1; k <= 7; ++k) {
        term *= std::log(2.0) / k;
        sum += term;
        EXPECT_NEAR(kiv::rngtables::sexpoQ[k - 1], sum, 6e-8) << k;
    }
    EXPECT_EQ(kiv::rngtables::sexpoQ[7], 1.0);
}

// Published to 7 significant digits (two entries to 5); the bound allows for that.
TEST(RngTables, NormalTablesMatchTheQuantitiesTheyStandFor) {
    using namespace kiv::rngtables;
    // The bound is relative; the small absolute part serves snormA[0], whose exact value is 0.
    auto near = [](double published, double exact) {
        EXPECT_NEAR(published, exact, 1.5e-6 * std::fabs(exact) + 1e-12);
    };
    for (int i = 0; i < 32; ++i) near(snormA[i], gsl_cdf_ugaussian_Pinv((32.0 + i) / 64));
    // Row i belongs to the interval between the quantiles (32 + i) / 64 and (33 + i) / 64. It
    // stops at 30 because the next upper end would be the quantile of 1, which is infinite.
    for (int i = 0; i < 31; ++i) {
        double lo = gsl_cdf_ugaussian_Pinv((32.0 + i) / 64);
        double hi = gsl_cdf_ugaussian_Pinv((33.0 + i) / 64);
        double t = (hi * hi - lo * lo) / 2;
        near(snormT[i], t);
        near(snormH[i], (hi - lo) / (1 - t));
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(snormD[i], 0.0);
    // Each entry is the distance between successive tail quantiles, the tail probability halving
    // each time. For i = 5 that is from 1/64 to 1/128: 2.41756 - 2.15387, about 0.2637.
    for (int i = 5; i < 31; ++i)
        near(snormD[i], gsl_cdf_ugaussian_Pinv(1 - std::ldexp(1.0, -(i + 2))) -
                            gsl_cdf_ugaussian_Pinv(1 - std::ldexp(1.0, -(i + 1))));
}

TEST(RngTables, PoissonPolynomialApproximatesTheLogTerm) {
    for (double v = -0.25; v <= 0.25; v += 1.0 / 512) {
        // The steps of 1/512 are exact in binary, so v does reach 0, where the formula would be
        // 0/0.
        if (std::fabs(v) < 1e-9) continue;
        double poly = 0;
        // Horner's rule, from the highest coefficient down to the constant term.
        for (int k = 7; k >= 0; --k) poly = poly * v + kiv::rngtables::poissonA[k];
        EXPECT_NEAR(poly, (std::log1p(v) - v) / (v * v), 1e-7) << v;
    }
    double f = 1;
    for (int k = 0; k < 10; ++k) {
        if (k > 0) f *= k;
        EXPECT_EQ(kiv::rngtables::poissonFact[k], f);
    }
}

}  // namespace
