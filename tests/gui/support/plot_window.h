#ifndef KIV_TESTS_GUI_SUPPORT_PLOT_WINDOW_H
#define KIV_TESTS_GUI_SUPPORT_PLOT_WINDOW_H

// Driving the plot windows as a user would, through the toolkit's own events, and reading
// what their panels draw.

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gui/plots/plotexport.h"
#include "gui/display/virtualpanel.h"

namespace kiv::test {

inline bool isOpen(wxWindow* w) {
    return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), w) !=
           wxTopLevelWindows.end();
}

template <class T>
T* child(wxWindow* w, int id) {
    return dynamic_cast<T*>(w->FindWindow(id));
}

// Chooses value in the read-only combo box id, as a selection does.
inline void choose(wxWindow* window, int id, const wxString& value) {
    auto* box = child<wxComboBox>(window, id);
    box->SetValue(value);
    wxCommandEvent ev(wxEVT_COMBOBOX, id);
    ev.SetEventObject(box);
    ev.SetString(value);
    box->GetEventHandler()->ProcessEvent(ev);
}

inline void typeAndEnter(wxWindow* window, int id, const wxString& text) {
    auto* box = child<wxTextCtrl>(window, id);
    box->ChangeValue(text);
    wxCommandEvent ev(wxEVT_TEXT_ENTER, id);
    ev.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(ev);
}

inline void click(wxWindow* window, int id) {
    wxWindow* button = window->FindWindow(id);
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(ev);
}

// What the panel's show() draws, at the panel's size.
inline wxImage render(wxVirtualPanel* panel) {
    const wxSize size = panel->GetSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        panel->show(dc);
    }
    return bitmap.ConvertToImage();
}

// The whole panel as an image beside the screenshots, when KIV_SCREENSHOT_DIR asks for them.
inline void savePanel(wxVirtualPanel* panel, const std::string& name) {
    const char* dir = std::getenv("KIV_SCREENSHOT_DIR");
    if (dir != nullptr && *dir != '\0') exportPlotImage(panel, std::string(dir) + "/" + name);
}

}  // namespace kiv::test

#endif
