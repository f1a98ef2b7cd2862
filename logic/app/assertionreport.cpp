/*
 * Hooks a handler into the toolkit that turns a failed check into text through assertionMessage
 * and picks reportError or reportQuietly by thread and by the places already seen.
 */
#include "logic/app/assertionreport.h"

#include <wx/thread.h>

#include <set>

#include "logic/app/errorboundary.h"

namespace {

std::set<std::string>& placesReported() {
    static std::set<std::string> places;
    return places;
}

void reportAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg) {
    const std::string text = assertionMessage(file, line, func, cond, msg);
    const std::string place = file.utf8_string() + ":" + std::to_string(line);
    // The thread test comes first, so another thread neither touches the unlocked set nor uses up
    // a place's one loud report.
    if (wxIsMainThread() && placesReported().insert(place).second)
        reportError(text);
    else
        reportQuietly(text);
}

}  // namespace

wxAssertHandler_t installAssertionReport() {
    return wxSetAssertHandler(reportAssertion);
}

std::string assertionMessage(const wxString& file, int line, const wxString& func,
                             const wxString& cond, const wxString& msg) {
    std::string text = "The program met a state it did not expect and went on";
    if (!msg.empty()) text += ": " + msg.utf8_string();
    text += "\n\n(the toolkit's check " + cond.utf8_string();
    // With func "Draw" the line reads "... in Draw, a.cpp:12)"; an empty func leaves no gap.
    if (!func.empty()) text += " in " + func.utf8_string();
    text += ", " + file.utf8_string() + ":" + std::to_string(line) + ")";
    return text;
}
