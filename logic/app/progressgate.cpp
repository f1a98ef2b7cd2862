/*
 * Measures gap and quiet time from the last value shown, not the last asked about, so small steps
 * add up.
 */
#include "logic/app/progressgate.h"

bool ProgressGate::due(int percent, Clock::time_point now) {
    const int gap = percent > shown ? percent - shown : shown - percent;
    const bool show = !any || percent >= last || gap >= kStep || now - shownAt >= kQuietTime;
    if (show) {
        any = true;
        shown = percent;
        shownAt = now;
    }
    return show;
}
