#ifndef KIV_GUI_ERRORBOX_H
#define KIV_GUI_ERRORBOX_H

#include <wx/event.h>

#include "logic/app/errorboundary.h"

// The error boundary's reporter in the application: a modal message box captioned "Error"
// over the active window.
class MessageBoxReporter : public ErrorReporter {
  public:
    void showError(const std::string& message) override;
};

// Binds a member handler of window through the error boundary, for one control id (or every
// id).
template <class Window, class EventTag, class Class, class EventArg>
void bindGuarded(Window* window, const EventTag& type, void (Class::*method)(EventArg&),
                 int id = wxID_ANY) {
    window->Bind(
        type, [window, method](EventArg& event) { runGuarded([&] { (window->*method)(event); }); },
        id);
}

// As bindGuarded, for paint, size and erase handlers: failures go to the standard error
// stream only, since a box would bring the same failure back on every repaint.
template <class Window, class EventTag, class Class, class EventArg>
void bindGuardedQuietly(Window* window, const EventTag& type, void (Class::*method)(EventArg&),
                        int id = wxID_ANY) {
    window->Bind(
        type,
        [window, method](EventArg& event) { runGuardedQuietly([&] { (window->*method)(event); }); },
        id);
}

#endif
