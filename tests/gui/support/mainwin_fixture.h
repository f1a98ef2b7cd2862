#ifndef KIV_TESTS_GUI_SUPPORT_MAINWIN_FIXTURE_H
#define KIV_TESTS_GUI_SUPPORT_MAINWIN_FIXTURE_H

// Driving the main window as a user and the file manager would: menu commands and control
// events through the toolkit's event machinery, and data read into data set 1 followed by
// what the file manager does to the window after a read (the file manager is not part of
// the program yet, so the tests stand in for it here).

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <string>

#include "dataset/inputdata.h"
#include "gui/app/mainwin.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/display/wholedisplay.h"

namespace kiv::test {

inline std::string exampleFile(const std::string& name) {
    return std::string(KIV_TEST_DATA_DIR) + "/../../examples/" + name;
}

// A menu command as the toolkit delivers a click: a check item is toggled first and the
// event carries its new tick. A disabled item cannot be clicked: false, nothing sent.
inline bool choose(KivMainWindow* window, int id) {
    wxMenuItem* item = window->GetMenuBar()->FindItem(id);
    if (item == nullptr) {
        ADD_FAILURE() << "no menu item " << id;
        return false;
    }
    if (!item->IsEnabled()) return false;
    wxMenuBar* bar = window->GetMenuBar();
    for (std::size_t top = 0; top < bar->GetMenuCount(); ++top)
        if (bar->GetMenu(top) == item->GetMenu() && !bar->IsEnabledTop(top)) return false;
    wxCommandEvent click(wxEVT_MENU, id);
    if (item->IsCheckable()) {
        item->Check(!item->IsChecked());
        click.SetInt(item->IsChecked());
    }
    click.SetEventObject(window);
    window->ProcessWindowEvent(click);
    return true;
}

// A click on a check box: its tick changes, then the event goes up to the frame.
inline void click(wxCheckBox* box) {
    box->SetValue(!box->GetValue());
    wxCommandEvent ev(wxEVT_CHECKBOX, box->GetId());
    ev.SetEventObject(box);
    ev.SetInt(box->GetValue());
    box->ProcessWindowEvent(ev);
}

// Typing text into a box and pressing Enter.
inline void enter(wxTextCtrl* box, const wxString& text) {
    box->ChangeValue(text);
    wxCommandEvent ev(wxEVT_TEXT_ENTER, box->GetId());
    ev.SetEventObject(box);
    ev.SetString(text);
    box->ProcessWindowEvent(ev);
}

// Counts the paint events a window gets while it lives: pushed in front of the window's own
// handlers, it sees each one first and passes it on.
class PaintCounter : public wxEvtHandler {
  public:
    explicit PaintCounter(wxWindow* window) : window(window) {
        Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++count;
            e.Skip();
        });
        window->PushEventHandler(this);
    }
    ~PaintCounter() override { window->RemoveEventHandler(this); }
    int count = 0;

  private:
    wxWindow* window;
};

inline bool enabled(KivMainWindow* w, int id) {
    return w->GetMenuBar()->FindItem(id)->IsEnabled();
}
inline bool ticked(KivMainWindow* w, int id) {
    return w->GetMenuBar()->FindItem(id)->IsChecked();
}

// What the file manager of data set 1 does to the main window after its data file was read.
inline void showReadMatrix(KivMainWindow* w) {
    KivDisplay* display = w->getKivDisplay();
    display->setHeatmapAsCopy();
    display->refreshGrid();
    w->checkXlabels(true, true);
    w->checkYlabels(true, true);
    w->enableViewRawData(true);
    w->checkViewRawData(true);
    w->conditionalRefresh(true);
}

// ... after an MCMC file was read.
inline void showReadCoincidence(KivMainWindow* w) {
    w->enableViewPairwiseCoincidence(true);
    w->checkViewPairwiseCoincidence(true);
    w->getKivDisplay()->setHeatmapAsPCM();
    w->conditionalRefresh(true);
}

// ... after a tree was read: the aggregated view with both trees.
inline void showReadTree(KivMainWindow* w) {
    w->enableViewAggregatedData(true);
    w->checkViewAggregatedData(true);
    w->getKivDisplay()->setHeatmapAsAggCopy();
    w->checkXtree(true, true);
    w->checkYtree(true, true);
}

// The shipped example (60 individuals, 12 of them in four continents) read into data set 1.
inline bool loadExample(KivMainWindow* w) {
    InputData* d = w->getInputData();
    w->setCopyFile(exampleFile("example.csv"));
    w->setFixedFile(exampleFile("example_fixed.txt"));
    if (!d->readCopyFile()) return false;
    showReadMatrix(w);
    return true;
}

// The six rows A to D and the continent Cont, with the tree ((A,B),(C,D)), in data set 1.
inline bool loadTree(KivMainWindow* w) {
    if (!loadTreeDataSet(*w->getInputData())) return false;
    showReadMatrix(w);
    showReadTree(w);
    return true;
}

// The four rows A to D with their coincidence matrix, in data set 1.
inline bool loadCoincidence(KivMainWindow* w) {
    InputData* d = w->getInputData();
    if (!loadFourRows(*d) || !d->readPairwiseCoincidence()) return false;
    showReadMatrix(w);
    showReadCoincidence(w);
    return true;
}

}  // namespace kiv::test

#endif
