/*
 * Keeps the traces shown in step with a data set's current MCMC file: update reads them when they
 * are out of date, and shown copies them only when they are current. failedKey carries over
 * between calls to update, so a file that failed or held no samples is not read again on the next
 * call.
 */
#include "logic/plots/tracesource.h"

#include "dataset/inputdata.h"

namespace kiv {

TraceSource::Outcome TraceSource::update(InputData& data, bool mayRead) {
    if (data.tracesCurrent()) return Outcome::Current;
    if (!mayRead || !data.hasData() || data.getMcmcName().empty()) return Outcome::Absent;
    const std::string key = data.mcmcFileKey();
    // Only the last such key is held, so a different key is tried anew.
    if (key == failedKey) return Outcome::Absent;
    if (!data.readMCMCtraces()) {
        failedKey = key;
        return Outcome::Failed;
    }
    if (data.tracesCurrent()) return Outcome::Read;
    failedKey = key;  // a file without samples
    return Outcome::Absent;
}

TraceSet TraceSource::shown(const InputData& data) {
    TraceSet t;
    if (!data.tracesCurrent()) return t;
    t.populations = data.populations;
    t.alpha = data.alpha;
    t.beta = data.beta;
    t.delta = data.delta;
    t.F = data.F;
    return t;
}

std::string TraceSource::failureMessage(const InputData& data, int which) {
    std::string message = "The MCMC traces of data set " + std::to_string(which) +
                          " could not be read from " + data.getMcmcName().ToStdString() +
                          "; none are shown for it.";
    if (!data.lastFailure().empty()) message += "\n\n" + data.lastFailure();
    return message;
}

}  // namespace kiv
