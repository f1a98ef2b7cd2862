#include "logic/app/progressgate.h"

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
TEST(ProgressGateTest, ShowsAStepTheEndAndAnyValueOnceTheShownOneHasStood) {
    const int quiet = static_cast<int>(ProgressGate::kQuietTime.count());
    const int step = ProgressGate::kStep;
    const std::vector<Step> steps = {
        {0, 0, true},                          // the first value
        {0, 1, false},                         // the same value again at once
        {1, 2, false},                         // a change smaller than a step waits
        {step - 1, quiet - 1, false},          //
        {step - 1, quiet, true},               // shown once 0 has stood for the quiet time
        {step, quiet + 1, false},              //
        {2 * step - 1, quiet + 2, true},       // a change of a whole step at once
        {2 * step - 1, 2 * quiet + 1, false},  // the same value, not yet quiet
        {2 * step - 1, 2 * quiet + 2, true},   // quiet: shown again
        {step - 1, 2 * quiet + 3, true},       // a step downwards too
        {100, 2 * quiet + 4, true},            // the end at once
        {100, 2 * quiet + 5, true},            // and every report of it
    };
    ProgressGate gate;
    const Clock::time_point start = Clock::now();
    for (const Step& s : steps)
        EXPECT_EQ(gate.due(s.percent, start + milliseconds(s.atMs)), s.shown)
            << s.percent << " at " << s.atMs << " ms";
}

// Runs of 40,000 steps: a fast one of 1 s moves the gauge every kStep percent and quiet
// time; a slow one of 400 s shows what it has reached every quiet time, so that every
// percent shows and a Cancel is heard.
TEST(ProgressGateTest, AFastRunIsShownByStepsASlowOneEveryQuietTime) {
    struct Case {
        const char* what;
        long stepMicros;
        int fewest, most;
    };
    const std::vector<Case> cases = {
        {"1 s", 25, 100 / ProgressGate::kStep,
         100 / ProgressGate::kStep + 1000 / static_cast<int>(ProgressGate::kQuietTime.count()) + 2},
        {"400 s", 10000, 4000 - 100, 4000 + 100},
    };
    for (const Case& c : cases) {
        ProgressGate gate;
        const Clock::time_point start = Clock::now();
        const long steps = 40000;
        int shown = 0;
        for (long i = 0; i < steps; ++i) {
            const int percent = static_cast<int>(i * 100 / steps);
            if (gate.due(percent, start + std::chrono::microseconds(i * c.stepMicros))) ++shown;
        }
        EXPECT_GE(shown, c.fewest) << c.what;
        EXPECT_LE(shown, c.most) << c.what;
    }
}

}  // namespace
