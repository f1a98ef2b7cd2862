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
TEST(ProgressGateTest, ShowsChangesTheEndAndAStandingValueInTime) {
    const std::vector<Step> steps = {
        {0, 0, true},      // the first value
        {0, 1, false},     // the same value again at once
        {1, 2, false},     // a small change within the change time waits
        {4, 29, false},    //
        {4, 30, true},     // and shows once the value on show has stood for it
        {5, 31, false},    //
        {9, 32, true},     // a change of kStep shows at once
        {9, 131, false},   // the same value within the quiet time
        {9, 132, true},    // it has stood for the quiet time: shown again
        {8, 162, true},    // a change downwards too
        {100, 163, true},  // the end at once
        {100, 164, true},  // and every report of it
    };
    ProgressGate gate;
    const Clock::time_point start = Clock::now();
    for (const Step& s : steps)
        EXPECT_EQ(gate.due(s.percent, start + milliseconds(s.atMs)), s.shown)
            << s.percent << " at " << s.atMs << " ms";
}

// Runs of 40,000 steps: a fast one of 1 s moves the gauge every kStep percent and change
// time; a
// slow one of 400 s shows every percent, and between them a standing value every quiet
// time, so that a Cancel is heard.
TEST(ProgressGateTest, AFastRunIsShownAtTheChangeTimeASlowOneAtEveryPercent) {
    struct Case {
        const char* what;
        long stepMicros;
        int fewest, most;
    };
    const std::vector<Case> cases = {
        {"1 s", 25, 100 / ProgressGate::kStep, 100 / ProgressGate::kStep + 1000 / 30 + 2},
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
