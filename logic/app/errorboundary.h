#ifndef KIV_GUI_ERRORBOUNDARY_H
#define KIV_GUI_ERRORBOUNDARY_H

#include <string>

// The one error boundary of the windows. Every event handler runs its body through
// runGuarded (or, bound with Bind, through guardedHandler), so that a failure thrown
// anywhere below it (a std::string from the model and readers, a constant character
// string, a std::exception) is reported and the program goes on.
//
// A report goes to the standard error stream and to the installed ErrorReporter: the
// application installs one that opens a message box, tests install one that records.

class ErrorReporter {
  public:
    virtual ~ErrorReporter() = default;
    virtual void showError(const std::string& message) = 0;
};

// Installs reporter (not owned; nullptr reports on the standard error stream only) and
// returns the one it replaces.
ErrorReporter* setErrorReporter(ErrorReporter* reporter);

// Writes message on the standard error stream and hands it to the installed reporter.
// A report made while the reporter is still showing an earlier one (a message box runs
// its own event loop) goes to the standard error stream only.
void reportError(const std::string& message);

// Writes message on the standard error stream only.
void reportQuietly(const std::string& message);

// The message of the exception being handled; call it only inside a catch block.
std::string currentExceptionMessage();

// Runs body; an exception it throws goes to report, as its message, and no further. True
// when body ended normally.
template <class Body, class Report>
bool runCatching(Body&& body, Report report) {
    try {
        body();
        return true;
    } catch (...) {
        report(currentExceptionMessage());
        return false;
    }
}

// Runs body; an exception it throws is reported and goes no further.
template <class Body>
bool runGuarded(Body&& body) {
    return runCatching(body, reportError);
}

// As runGuarded, but reports on the standard error stream only: for paint and size
// handlers, where a message box would cover the window and bring the same failure back on
// every repaint.
template <class Body>
bool runGuardedQuietly(Body&& body) {
    return runCatching(body, reportQuietly);
}

// A handler for Bind that runs h through the boundary.
template <class Event, class Handler>
auto guardedHandler(Handler h) {
    return [h](Event& event) { runGuarded([&] { h(event); }); };
}

#endif
