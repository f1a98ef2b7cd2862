#ifndef KIV_GUI_REORDERFRAME_H
#define KIV_GUI_REORDERFRAME_H

#include <wx/frame.h>

#include <vector>

#include "logic/organise/datasnapshot.h"
#include "gui/organise/openerlink.h"
#include "logic/organise/reorderlist.h"

class InputData;
class wxButton;
class wxListBox;
class wxPanel;

// The frame both reorder windows are made of: a free frame without parent window, the
// buttons Accept, Cancel, Apply, Up and Down on a borderless panel above a list whose
// entries move one place at a time (also with Ctrl and the mouse wheel). Apply writes the
// edited order into the data set and shows it; Accept does the same, then closes; Cancel
// closes. Apply refuses, with a message, once the window's opener is gone or the data set
// no longer holds what the window was built from.
class ReorderFrame : public wxFrame {
  public:
    // A copy of the edited order.
    std::vector<int> getFullIndex() const { return newindex.values(); }
    void itemup();
    void itemdown();

    void OnOkButton(wxCommandEvent& event);
    void OnApplyButton(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnUpButton(wxCommandEvent& event);
    void OnDownButton(wxCommandEvent& event);
    void OnMiddleWheel(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    wxPanel* toppanel = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* applyButton = nullptr;
    wxButton* upButton = nullptr;
    wxButton* downButton = nullptr;
    wxListBox* neworder = nullptr;

  protected:
    // Holds the order and its snapshot; the window itself is made by build, once the
    // derived constructor has read everything it needs from the data set, so that a
    // failure there leaves no window behind.
    ReorderFrame(InputData* inputdata, const OpenerLink& parent, std::vector<int> order, int block,
                 const DataSnapshot& built);
    void build(int id, const wxString& title, const std::vector<wxString>& entries,
               const wxSize& finalSize, const wxString& listTip);

    // Writes the edited order into the data set; false when it was refused (and said so).
    virtual bool applyOrder() = 0;
    // What the snapshot is taken of again after the window's own Apply.
    virtual DataSnapshot snapshotNow() const = 0;
    // readyToWrite for this window.
    bool ready() const;

    InputData* inputdata;
    OpenerLink parent;
    ReorderList newindex;
    DataSnapshot built;

  private:
    bool apply();
    void moveSelected(bool up);
};

#endif
