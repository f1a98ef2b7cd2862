#include "gui/progressgate.h"

bool ProgressGate::due(int percent, Clock::time_point now) {
    const bool show = !any || percent != shown || percent >= last || now - shownAt >= kQuietTime;
    if (show) {
        any = true;
        shown = percent;
        shownAt = now;
    }
    return show;
}
