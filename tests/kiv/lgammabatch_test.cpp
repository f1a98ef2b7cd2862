// The batched log-gamma at every instruction-set level the processor has, against the
// scalar formula of State::mylgamma.
#include "kiv/lgammabatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kiv/state.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

// Arguments from 1e-8 to 1e9 in small steps, and whole and half values with neighbours a
// little off them, where the value is near 0 (1 and 2) or the terms nearly cancel.
std::vector<double> arguments() {
    std::vector<double> z;
    for (double v = 1e-8; v < 1e9; v *= 1.003) z.push_back(v);
    for (int k = 1; k <= 300; ++k)
        for (double d : {-1e-7, -1e-12, 0.0, 1e-12, 1e-7, 0.5}) z.push_back(k + d);
    return z;
}

TEST(LgammaBatch, EveryLevelAgreesWithTheScalarFormula) {
    const std::vector<double> z = arguments();
    std::vector<double> want(z.size());
    lgammaBatchScalar(z.data(), want.data(), z.size());
    const std::vector<int> levels = lgammaLevels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), 0);
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<double> got(z.size());
        lgammaBatchAt(level, z.data(), got.data(), z.size());
        double worst = 0;
        for (std::size_t k = 0; k < z.size(); ++k) {
            const double scale = std::max(1.0, std::fabs(want[k]));
            worst = std::max(worst, std::fabs(got[k] - want[k]) / scale);
            ASSERT_LE(std::fabs(got[k] - want[k]), 1e-14 * scale) << "z = " << z[k];
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", worst);
        RecordProperty("worst_relative_difference_level_" + std::to_string(level), text);
    }
    std::vector<double> chosen(z.size());
    lgammaBatch(z.data(), chosen.data(), z.size());
    std::vector<double> widest(z.size());
    lgammaBatchAt(levels.back(), z.data(), widest.data(), z.size());
    EXPECT_EQ(chosen, widest);
}

// Every length, so that the ends the vector loop leaves to single steps are right too.
TEST(LgammaBatch, EveryLengthUpToThreeVectorsIsFilledWhole) {
    std::vector<double> z;
    for (int k = 0; k < 25; ++k) z.push_back(0.3 + 1.7 * k);
    for (int level : lgammaLevels())
        for (std::size_t n = 0; n <= z.size(); ++n) {
            std::vector<double> out(z.size() + 1, -7.0);
            lgammaBatchAt(level, z.data(), out.data(), n);
            for (std::size_t k = 0; k < n; ++k)
                ASSERT_NEAR(out[k], State::mylgamma(z[k]), 1e-13) << level << " " << n << " " << k;
            for (std::size_t k = n; k < out.size(); ++k) ASSERT_EQ(out[k], -7.0);
        }
}

TEST(LgammaBatch, RefusesALevelItDoesNotKnow) {
    double z = 1, out = 0;
    EXPECT_NE(test::thrownBy([&] { lgammaBatchAt(2, &z, &out, 1); }).find("level 2"),
              std::string::npos);
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// The approximation the merge scoring allows for: within 1e-14 of the larger of 1 and
// State::mylgamma's value, below 10 (where the series is taken ten places up), on both
// sides of 10, around the zeros at 1 and 2, and far beyond; also for the form meant for
// values mostly below 10, on sets where most are and where most are not.
TEST(LgammaApprox, StaysWithinItsBoundOfTheScalarFormula) {
    std::vector<std::vector<double>> sets(3);
    for (double v = 1e-6; v < 1e7; v *= 1.37) sets[0].push_back(v);
    for (double v = 9.5; v < 10.5; v += 0.01) sets[1].push_back(v);
    for (double v = 0.01; v < 12; v += 0.0007) sets[2].push_back(v);
    using Approx = void (*)(const double*, double*, std::size_t);
    for (Approx approx : {&lgammaApprox, &lgammaApproxMostlySmall})
        for (const std::vector<double>& z : sets) {
            std::vector<double> out(z.size());
            approx(z.data(), out.data(), z.size());
            for (std::size_t k = 0; k < z.size(); ++k) {
                const double exact = State::mylgamma(z[k]);
                EXPECT_LE(std::fabs(out[k] - exact), 1e-14 * std::max(1.0, std::fabs(exact)))
                    << z[k];
            }
        }
}

// Values below 10 are gathered for Lanczos' formula eight at a time and one at a time at
// the end: each result must land in its own place whatever the length and the pattern.
TEST(LgammaApprox, EveryValueLandsInItsPlaceWhateverTheLengthAndPattern) {
    for (std::size_t n = 0; n <= 27; ++n)
        for (unsigned pattern : {0u, 1u, 0x55u, 0xf0u, 0xffu, 0x81u}) {
            std::vector<double> z(n);
            for (std::size_t k = 0; k < n; ++k)
                z[k] = (pattern >> (k % 8)) & 1u ? 0.5 + 0.37 * k : 12.0 + 3.1 * k;
            std::vector<double> out(n + 1, -7.0);
            lgammaApprox(z.data(), out.data(), n);
            for (std::size_t k = 0; k < n; ++k) {
                double one = 0;
                lgammaApprox(&z[k], &one, 1);
                ASSERT_EQ(out[k], one) << n << " " << pattern << " " << k;
            }
            ASSERT_EQ(out[n], -7.0);
        }
}

}  // namespace
}  // namespace kiv
