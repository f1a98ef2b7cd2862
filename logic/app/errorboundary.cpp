/*
 * Writes each report to standard error and, for reportError, passes it on to the one installed
 * reporter, with a flag that keeps reports from nesting.
 */
#include "logic/app/errorboundary.h"

#include <exception>
#include <iostream>

namespace {

ErrorReporter* installedReporter = nullptr;
bool reporterBusy = false;

}  // namespace

ErrorReporter* setErrorReporter(ErrorReporter* reporter) {
    ErrorReporter* previous = installedReporter;
    installedReporter = reporter;
    return previous;
}

void reportQuietly(const std::string& message) {
    std::cerr << "Error: " << message << std::endl;
}

void reportError(const std::string& message) {
    reportQuietly(message);
    if (installedReporter == nullptr || reporterBusy) return;
    reporterBusy = true;
    try {
        installedReporter->showError(message);
    } catch (...) {
        std::cerr << "Error: the message could not be shown" << std::endl;
    }
    // Reached even when showError throws, since the catch above ends the exception; a flag left
    // set would silence the reporter for good.
    reporterBusy = false;
}

std::string currentExceptionMessage() {
    try {
        // Rethrows the exception being handled to sort it by type; with none active, this would
        // end the program through std::terminate.
        throw;
    } catch (const std::string& e) {
        return e;
    } catch (const char* e) {
        return e != nullptr ? std::string(e) : std::string("unknown error");
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}
