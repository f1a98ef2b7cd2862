#ifndef KIV_GUI_RUNPROGRESS_H
#define KIV_GUI_RUNPROGRESS_H

#include <vector>

// How a long run of a data set reports how far it has come, and learns whether to go on.
// The application answers with a progress dialog; tests answer with PlainRunProgress.
class RunProgress {
  public:
    virtual ~RunProgress() = default;
    // percent runs from 0 to 100; the result is false once the user has asked to stop.
    virtual bool update(int percent) = 0;
};

// Records every value it is given and never shows anything. It asks the run to stop from
// update number stopAt on (counted from 0), or never when stopAt is negative.
class PlainRunProgress : public RunProgress {
  public:
    explicit PlainRunProgress(long stopAt = -1) : stopAt(stopAt) {}
    bool update(int percent) override;
    const std::vector<int>& values() const { return seen; }

  private:
    long stopAt;
    std::vector<int> seen;
};

#endif
