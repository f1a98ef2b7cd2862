#ifndef KIV_TESTS_GUI_SUPPORT_SCREENSHOT_H
#define KIV_TESTS_GUI_SUPPORT_SCREENSHOT_H

// Pictures of windows as they are on the (virtual) screen, for a person to look at: a test
// that shows a window calls saveScreenshot, which writes a PNG only when the environment
// names a directory in KIV_SCREENSHOT_DIR, so ordinary runs write nothing.

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace kiv::test {

// Runs fn once, ms milliseconds from now, from the event loop. A modal dialog hook's action
// runs before the dialog is on the screen, and from inside the toolkit's own event
// processing, where yielding does nothing: an action that needs the dialog drawn (a
// screenshot, a real click) goes through here.
inline void runLater(int ms, std::function<void()> fn) {
    class OneShot : public wxTimer {
      public:
        explicit OneShot(std::function<void()> fn) : fn(std::move(fn)) {}
        void Notify() override {
            fn();
            delete this;
        }

      private:
        std::function<void()> fn;
    };
    (new OneShot(std::move(fn)))->StartOnce(ms);
}

// The window's pixels (its client area) as they stand on the screen, read from the window itself
// (the root window's image here does not follow the windows drawn over it).
inline wxBitmap grabFromScreen(wxWindow* window) {
    window->Update();
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    wxMemoryDC mem(shot);
    wxWindowDC source(window);
    mem.Blit(0, 0, size.x, size.y, &source, 0, 0);
    mem.SelectObject(wxNullBitmap);
    return shot;
}

// Writes the window as <KIV_SCREENSHOT_DIR>/<name>.png when that variable is set; returns
// the path written, or "" when nothing was written.
inline std::string saveScreenshot(wxWindow* window, const std::string& name) {
    const char* dir = std::getenv("KIV_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') return "";
    const std::string path = std::string(dir) + "/" + name + ".png";
    return grabFromScreen(window).SaveFile(path, wxBITMAP_TYPE_PNG) ? path : "";
}

}  // namespace kiv::test

#endif
