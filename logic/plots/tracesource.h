#ifndef KIV_GUI_TRACESOURCE_H
#define KIV_GUI_TRACESOURCE_H

#include <string>

#include "logic/plots/plotcsv.h"

class InputData;

// The trace window's view of one data set's MCMC traces: the traces are read again
// whenever those the data set holds do not belong to its MCMC file in force (a new run, a
// file of another name, New Session), and only traces of the file in force are shown.

namespace kiv {

class TraceSource {
  public:
    enum class Outcome {
        Current,  // the data set's traces belong to its file in force
        Read,     // they did not, and were read again
        Absent,   // none to show: nothing to read from, or not asked to read
        Failed,   // a read was made and failed; reported once per file
    };

    // mayRead: whether this data set's traces may be read (data set 2's only once it has a
    // pairwise coincidence matrix, that is a result file read with its matrix).
    Outcome update(InputData& data, bool mayRead);

    // The traces to show: a copy of the data set's when they belong to its file in force,
    // none otherwise.
    static TraceSet shown(const InputData& data);

    // The message of a failed read of data set `which` (1 or 2), with the reason the read
    // gave (InputData::lastFailure) below it.
    static std::string failureMessage(const InputData& data, int which);

  private:
    // The file whose read failed (or found no samples) last, so that the same file is not
    // read and reported again on every choice.
    std::string failedKey;
};

}  // namespace kiv

#endif
