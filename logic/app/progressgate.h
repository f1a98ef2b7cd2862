#ifndef KIV_GUI_PROGRESSGATE_H
#define KIV_GUI_PROGRESSGATE_H

#include <chrono>

// Decides which of a run's progress values are worth showing. Redrawing a progress dialog
// and letting it answer its buttons costs a quarter to a whole millisecond, far more than
// one step of a fast run. A value is shown when it lies kStep or more from the one on show,
// or when the one on show has stood for the quiet time (so the gauge follows a run ten
// times a second, never more than kStep - 1 behind, and a Cancel pressed meanwhile is heard
// within the quiet time); and the end of the run is always shown. Between a run's steps a
// redraw costs about a millisecond, so the step is a quarter: a run of half a second is
// shown four or five times, a slow one ten times a second.
class ProgressGate {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kStep = 25;
    static constexpr std::chrono::milliseconds kQuietTime{100};

    explicit ProgressGate(int last = 100) : last(last) {}

    // Whether percent, reached at now, is to be shown; when it is, it counts as on show.
    bool due(int percent, Clock::time_point now);
    bool due(int percent) { return due(percent, Clock::now()); }

  private:
    int last;
    bool any = false;
    int shown = 0;
    Clock::time_point shownAt{};
};

#endif
