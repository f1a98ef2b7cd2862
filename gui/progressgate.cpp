/*
 * Passes a percentage on when it is the first, reaches last, has moved enough or has waited long
 * enough, and remembers it.
 */
#include "gui/progressgate.h"

bool ProgressGate::due(int percent, Clock::time_point now) {
    const auto stood = now - shownAt;
    const int gap = percent > shown ? percent - shown : shown - percent;
    const bool show = !any || percent >= last || stood >= kQuietTime || gap >= kStep ||
                      (gap > 0 && stood >= kChangeTime);
    if (show) {
        any = true;
        shown = percent;
        shownAt = now;
    }
    return show;
}
