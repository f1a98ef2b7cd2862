/*
 * Runs a reorder window in which the list box and newindex have to describe the same order. Up,
 * Down and the wheel all end in moveSelected, which asks newindex for the move and then repeats it
 * in the list. Accept and Apply share apply, which checks the data set, lets the subclass write
 * through applyOrder, renews the snapshot and shows the result. The constructor only stores state,
 * so a subclass must call build before any widget is used.
 */
#include "gui/organise/reorderframe.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <utility>

#include "gui/app/errorbox.h"
#include "gui/organise/organiseframe.h"

namespace {

constexpr int kAcceptId = 901;
constexpr int kCancelId = 902;
constexpr int kListId = 903;
constexpr int kUpId = 904;
constexpr int kDownId = 905;
constexpr int kApplyId = 906;

const char* const kUpTip =
    "Move selected population up by 1.  Try  holding Ctrl and scrolling the mouse wheel up "
    "instead.";
const char* const kDownTip =
    "Move selected population down by 1.  Try  holding Ctrl and scrolling the mouse wheel "
    "down instead.";

}  // namespace

// order is moved into newindex together with its block size. built is a copy that apply replaces
// after each successful write.
ReorderFrame::ReorderFrame(InputData* inputdata, const OpenerLink& parent, std::vector<int> order,
                           int block, const DataSnapshot& built)
    : inputdata(inputdata), parent(parent), newindex(std::move(order), block), built(built) {}

void ReorderFrame::build(int id, const wxString& title, const std::vector<wxString>& entries,
                         const wxSize& finalSize, const wxString& listTip) {
    // Without a parent the frame is not destroyed along with its opener; the opener is known only
    // through the weak link in parent.
    createOrganiseFrame(this, nullptr, id, title, wxSize(400, 420));

    toppanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    toppanel->SetMinSize(wxSize(400, 30));
    toppanel->SetSize(400, 30);
    okButton = new wxButton(toppanel, kAcceptId, "Accept");
    cancelButton = new wxButton(toppanel, kCancelId, "Cancel");
    applyButton = new wxButton(toppanel, kApplyId, "Apply");
    upButton = new wxButton(toppanel, kUpId, "Up");
    downButton = new wxButton(toppanel, kDownId, "Down");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* b : {okButton, cancelButton, applyButton, upButton, downButton})
        buttons->Add(b, 1, wxEXPAND, 0);
    toppanel->SetSizer(buttons);
    buttons->Fit(toppanel);

    auto* vsizer = new wxBoxSizer(wxVERTICAL);
    vsizer->Add(toppanel, 0, 0, 0);
    neworder =
        new wxListBox(this, kListId, wxPoint(0, 40), wxSize(400, 20), 0, nullptr, wxLB_SINGLE);
    // Entry k goes to list position k, so entries must come in the same order as the vector given
    // to newindex; moveSelected uses one position for both.
    for (std::size_t k = 0; k < entries.size(); ++k)
        neworder->Insert(entries[k], static_cast<unsigned>(k));
    vsizer->Add(neworder, 0, 0, 0);
    vsizer->Fit(this);
    vsizer->SetSizeHints(this);
    SetSizer(vsizer);
    Fit();
    // Fit has just shrunk the frame around a list made 20 pixels high, so the wanted size is set
    // afterwards. For a finalSize of 600 by 420 the list gets 600 by 380.
    SetSize(finalSize);
    const wxSize size = GetSize();
    neworder->SetSize(size.x, size.y - 40);
    SetSize(finalSize);

    // OnSize passes neworder on to be resized, so it is bound only once the list exists.
    bindGuardedQuietly(this, wxEVT_SIZE, &ReorderFrame::OnSize);
    bindGuarded(this, wxEVT_BUTTON, &ReorderFrame::OnOkButton, kAcceptId);
    bindGuarded(this, wxEVT_BUTTON, &ReorderFrame::OnCancelButton, kCancelId);
    bindGuarded(this, wxEVT_BUTTON, &ReorderFrame::OnApplyButton, kApplyId);
    bindGuarded(this, wxEVT_BUTTON, &ReorderFrame::OnUpButton, kUpId);
    bindGuarded(this, wxEVT_BUTTON, &ReorderFrame::OnDownButton, kDownId);
    // Bound to the list too, because a wheel event over the list does not travel up to the frame.
    const auto wheel = guardedHandler<wxMouseEvent>([this](wxMouseEvent& e) { OnMiddleWheel(e); });
    Bind(wxEVT_MOUSEWHEEL, wheel);
    neworder->Bind(wxEVT_MOUSEWHEEL, wheel);

    upButton->SetToolTip(kUpTip);
    downButton->SetToolTip(kDownTip);
    neworder->SetToolTip(listTip);
}

void ReorderFrame::moveSelected(bool up) {
    const int s = neworder->GetSelection();
    if (s == wxNOT_FOUND) return;
    // newindex decides whether the entry may move and gives its new position; a negative answer
    // leaves the list untouched. Moving up from 3 to 2 deletes position 3, inserts at 2 and
    // selects 2.
    const int to = up ? newindex.moveUp(s) : newindex.moveDown(s);
    if (to < 0) return;
    // Copied before Delete, which removes the entry and its text from the list.
    const wxString text = neworder->GetString(static_cast<unsigned>(s));
    neworder->Delete(static_cast<unsigned>(s));
    neworder->Insert(text, static_cast<unsigned>(to));
    // Deleting the entry dropped the selection; restoring it lets the next press or wheel step
    // move the same entry on.
    neworder->SetSelection(to);
}

void ReorderFrame::itemup() {
    moveSelected(true);
}

void ReorderFrame::itemdown() {
    moveSelected(false);
}

bool ReorderFrame::ready() const {
    return readyToWrite(parent, inputdata, built);
}

bool ReorderFrame::apply() {
    // The order matters: ready must pass before applyOrder touches the data set, and either one
    // failing leaves snapshot and opener as they were.
    if (!ready() || !applyOrder()) return false;
    // The write has just changed the data set itself. With the old snapshot, the next Apply would
    // be refused as if something else had changed it.
    built = snapshotNow();
    parent.showReorder();
    return true;
}

void ReorderFrame::OnOkButton(wxCommandEvent&) {
    // After a refusal the window stays open and keeps the order the user has arranged.
    if (apply()) Close(true);
}

void ReorderFrame::OnApplyButton(wxCommandEvent&) {
    apply();
}

// Drops only the moves made since the last Apply; what Apply has written stays in the data set.
void ReorderFrame::OnCancelButton(wxCommandEvent&) {
    Close(true);
}

void ReorderFrame::OnUpButton(wxCommandEvent&) {
    itemup();
}

void ReorderFrame::OnDownButton(wxCommandEvent&) {
    itemdown();
}

void ReorderFrame::OnMiddleWheel(wxMouseEvent& event) {
    switch (wheelAction(event.ControlDown(), event.GetWheelRotation())) {
        case WheelAction::Scroll:
            // Skip passes the event on to the list's own scrolling. The two move cases leave it
            // out, so the list does not scroll while an entry is being moved.
            event.Skip();
            break;
        case WheelAction::MoveUp:
            itemup();
            break;
        case WheelAction::MoveDown:
            itemdown();
            break;
    }
}

void ReorderFrame::OnSize(wxSizeEvent&) {
    followFrameSize(neworder, this);
}
