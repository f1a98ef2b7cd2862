#include "gui/progressgate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Clock = ProgressGate::Clock;
using std::chrono::milliseconds;

struct Step {
    int percent;
    int atMs;
    bool shown;
};

// One run reported step by step: which values reach the dialog.
TEST(ProgressGateTest, ShowsChangesTheEndAndAStandingValueAfterTheQuietTime) {
    const std::vector<Step> steps = {
        {0, 0, true},     // the first value
        {0, 1, false},    // the same value again at once
        {0, 99, false},   // still within the quiet time
        {0, 100, true},   // it has stood for the quiet time: shown again
        {0, 150, false},  // the quiet time counts from that showing
        {1, 151, true},   // a change is shown at once
        {1, 152, false},  {2, 153, true}, {1, 154, true},  // a change downwards too
        {100, 155, true},                                  // the end
        {100, 156, true},                                  // and every report of it
    };
    ProgressGate gate;
    const Clock::time_point start = Clock::now();
    for (const Step& s : steps)
        EXPECT_EQ(gate.due(s.percent, start + milliseconds(s.atMs)), s.shown)
            << s.percent << " at " << s.atMs << " ms";
}

// A run of 40,000 steps in 1 s, such as a fast MCMC run: a hundred-odd showings in all.
TEST(ProgressGateTest, AFastRunIsShownOncePerPercentAndQuietTime) {
    ProgressGate gate;
    const Clock::time_point start = Clock::now();
    const long steps = 40000;
    int shown = 0;
    for (long i = 0; i < steps; ++i) {
        const int percent = static_cast<int>(i * 100 / steps);
        if (gate.due(percent, start + std::chrono::microseconds(i * 25))) ++shown;
    }
    EXPECT_GE(shown, 100);
    EXPECT_LE(shown, 100 + 10 + 1);
}

}  // namespace
