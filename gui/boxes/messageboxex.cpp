/*
 * Builds message boxes with a sign, a text, an optional check box and a choice of buttons, and a
 * help box that puts a large picture above the same controls. The style bits decide which sign and
 * buttons appear. A click ends the modal loop with a window id, which messageBoxExResult turns
 * into the matching style bit for the caller. The message box is built whole by its constructor;
 * the help box is built in two steps, since its picture panel needs the dialog as parent before
 * the layout can be made.
 */
#include "gui/boxes/messageboxex.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

#include "logic/app/errorboundary.h"
#include "gui/boxes/bitmaps/datawin.xpm"
#include "gui/boxes/bitmaps/exclamation.xpm"
#include "gui/boxes/bitmaps/info.xpm"
#include "gui/boxes/bitmaps/question.xpm"

namespace {

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
const wxSize kSignSize(32, 32);
const wxSize kHelpPictureSize(700, 670);

// Ties a style bit to the id its button sends; the event table and messageBoxExResult must know
// the same ids.
struct ButtonSpec {
    int bit;
    int id;
    const char* label;
};

// Left to right.
const ButtonSpec kButtons[] = {
    {wxYES, wxID_YES, "&Yes"}, {wxYES_TO_ALL, wxID_YESTOALL, "Yes to &All"},
    {wxNO, wxID_NO, "&No"},    {wxNO_TO_ALL, wxID_NOTOALL, "No &to All"},
    {wxOK, wxID_OK, "&OK"},    {wxCANCEL, wxID_CANCEL, "&Cancel"},
};

// The first match wins: a style with both the question and the exclamation bit gets the question
// sign, and one with no icon bit gets the info sign.
wxString signName(int style) {
    if (style & wxICON_QUESTION) return "question.xpm";
    if (style & (wxICON_EXCLAMATION | wxICON_HAND)) return "exclamation.xpm";
    return "info.xpm";
}

// A panel of the help dialog: sunken, 300 x 65 until fitted.
wxPanel* helpPanel(wxWindow* dialog) {
    return new wxPanel(dialog, wxID_ANY, wxDefaultPosition, wxSize(300, 65), wxSUNKEN_BORDER,
                       "panel");
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(wxMessageDialogEx, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(wxMessageDialogEx, wxDialog)
    EVT_BUTTON(wxID_YES, wxMessageDialogEx::OnYesClick)
    EVT_BUTTON(wxID_YESTOALL, wxMessageDialogEx::OnYestoallClick)
    EVT_BUTTON(wxID_NO, wxMessageDialogEx::OnNoClick)
    EVT_BUTTON(wxID_NOTOALL, wxMessageDialogEx::OnNotoallClick)
    EVT_BUTTON(wxID_OK, wxMessageDialogEx::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, wxMessageDialogEx::OnCancelClick)
    EVT_CLOSE(wxMessageDialogEx::OnCloseWindow)
wxEND_EVENT_TABLE()
    // clang-format on

    wxMessageDialogEx::wxMessageDialogEx() = default;

wxMessageDialogEx::wxMessageDialogEx(wxWindow* parent, const wxString& message,
                                     const wxString& caption, int style, const wxPoint& pos) {
    Create(parent, message, caption, style, pos);
}

void wxMessageDialogEx::createWindow(wxWindow* parent, const wxString& caption,
                                     const wxPoint& pos) {
    // Keeps command events, such as button clicks, from travelling on to the parent window's
    // handlers.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, wxID_ANY, caption, pos, wxDefaultSize, kDialogStyle, "dialog");
}

bool wxMessageDialogEx::Create(wxWindow* parent, const wxString& message, const wxString& caption,
                               int style, const wxPoint& pos) {
    // Style and message must be stored before CreateControls, which reads them from the members.
    m_messageDialogStyle = style;
    m_message = message;
    createWindow(parent, caption, pos);
    CreateControls(this);
    GetSizer()->SetSizeHints(this);  // fits the dialog and makes that its minimum
    // Centred last, because the fitting before it changes the size.
    Centre(wxBOTH);
    return true;
}

// Fills par, which is the dialog itself for a message box and the lower panel for a help box, and
// gives it a sizer. The callers then fetch that sizer to fit the window. The controls are children
// of par and are destroyed with it.
void wxMessageDialogEx::CreateControls(wxWindow* par) {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    par->SetSizer(outer);
    auto* column = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(messageRow, 0, wxEXPAND, 0);
    m_staticBitmap =
        new wxStaticBitmap(par, wxID_STATIC, GetBitmapResource(signName(m_messageDialogStyle)),
                           wxDefaultPosition, kSignSize, 0);
    // Equal minimum and maximum hold the sign at 32 x 32 whatever the layout would give it.
    m_staticBitmap->SetMinSize(kSignSize);
    m_staticBitmap->SetMaxSize(kSignSize);
    messageRow->Add(m_staticBitmap, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    messageRow->Add(10, 10);
    messageRow->Add(new wxStaticText(par, wxID_STATIC, m_message, wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_LEFT),
                    0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    column->Add(10, 10);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    if (m_messageDialogStyle & wxDISPLAY_NEXT_TIME) {
        // The validator ties the box to m_displayNextTime, which must outlive it; the tick reaches
        // the member only when data is transferred from the window.
        auto* box =
            new wxCheckBox(par, wxID_ANY, wxGetTranslation("&Display next time"), wxDefaultPosition,
                           wxDefaultSize, 0, wxGenericValidator(&m_displayNextTime));
        buttonRow->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        buttonRow->AddStretchSpacer(1);
    }
    for (const ButtonSpec& b : kButtons) {
        // The table's order counts, not the caller's: wxCANCEL | wxNO | wxYES gives Yes, No,
        // Cancel. A style with none of the bits gives no buttons, leaving the close box as the way
        // out.
        if ((m_messageDialogStyle & b.bit) == 0) continue;
        buttonRow->Add(new wxButton(par, b.id, wxGetTranslation(b.label)), 0,
                       wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
}

// The pictures are compiled in, so no file is read; an unknown name gives the null bitmap.
wxBitmap wxMessageDialogEx::GetBitmapResource(const wxString& name) {
    if (name == "info.xpm") return wxBitmap(info_xpm);
    if (name == "question.xpm") return wxBitmap(question_xpm);
    if (name == "exclamation.xpm") return wxBitmap(exclamation_xpm);
    return wxNullBitmap;
}

wxIcon wxMessageDialogEx::GetIconResource(const wxString&) {
    return wxNullIcon;
}

bool wxMessageDialogEx::ShowToolTips() {
    return true;
}

// Stores the check box's state before the modal loop ends, so that it is in the member when
// ShowModal returns. The result of the transfer is not looked at, so the dialog closes either way.
void wxMessageDialogEx::endKeeping(int id) {
    TransferDataFromWindow();
    EndModal(id);
}

void wxMessageDialogEx::OnYesClick(wxCommandEvent&) {
    runGuarded([&] { endKeeping(wxID_YES); });
}

void wxMessageDialogEx::OnYestoallClick(wxCommandEvent&) {
    runGuarded([&] { endKeeping(wxID_YESTOALL); });
}

void wxMessageDialogEx::OnNoClick(wxCommandEvent&) {
    runGuarded([&] { endKeeping(wxID_NO); });
}

void wxMessageDialogEx::OnNotoallClick(wxCommandEvent&) {
    runGuarded([&] { endKeeping(wxID_NOTOALL); });
}

void wxMessageDialogEx::OnOkClick(wxCommandEvent&) {
    runGuarded([&] { endKeeping(wxID_OK); });
}

void wxMessageDialogEx::OnCancelClick(wxCommandEvent&) {
    // Does not go through endKeeping: after Cancel a changed tick is not stored.
    runGuarded([&] { EndModal(wxID_CANCEL); });
}

// The toolkit would turn the close box into a click of the affirmative button when there
// is no Cancel button (an OK-only box would say OK); closing always means Cancel here.
void wxMessageDialogEx::OnCloseWindow(wxCloseEvent& event) {
    runGuarded([&] {
        // EndModal may be called only while the dialog is shown modally; otherwise the event is
        // passed on to the default handling.
        if (IsModal())
            EndModal(wxID_CANCEL);
        else
            event.Skip();
    });
}

// Makes the bare window only. Create must follow before the dialog is shown, once the caller has
// made the top panel as a child of it.
wxHelpDialogEx::wxHelpDialogEx(wxWindow* parent, const wxString& message, const wxString& caption,
                               int style, const wxPoint& pos) {
    m_displayNextTime = true;
    m_staticBitmap = nullptr;
    m_messageDialogStyle = style;
    m_message = message;
    createWindow(parent, caption, pos);
}

wxHelpDialogEx::~wxHelpDialogEx() = default;

// Only paneltop is used; the other arguments repeat what the constructor has already stored or
// applied. A null paneltop leaves just the message and buttons.
bool wxHelpDialogEx::Create(wxWindow*, const wxString&, const wxString&, int, const wxPoint&,
                            wxPanel* paneltop) {
    wxPanel* panelbottom = helpPanel(this);
    auto* mainsizer = new wxBoxSizer(wxVERTICAL);
    if (paneltop != nullptr) mainsizer->Add(paneltop, 0, wxEXPAND, 0);
    mainsizer->Add(panelbottom, 0, wxEXPAND, 0);
    SetSizer(mainsizer);
    // The buttons sit in the panel, yet their clicks reach the dialog's event table because
    // command events climb from child to parent.
    CreateControls(panelbottom);
    // The panel is fitted before the dialog, whose own size is worked out from its panels.
    panelbottom->GetSizer()->SetSizeHints(panelbottom);
    mainsizer->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

// Lets callers test the answer against the bits they passed in, for instance wxYES rather than
// wxID_YES. Any id not listed counts as Cancel.
int messageBoxExResult(int endedWith) {
    switch (endedWith) {
        case wxID_YES:
            return wxYES;
        case wxID_NO:
            return wxNO;
        case wxID_YESTOALL:
            return wxYES_TO_ALL;
        case wxID_NOTOALL:
            return wxNO_TO_ALL;
        case wxID_OK:
            return wxOK;
        default:
            return wxCANCEL;
    }
}

int wxMessageBoxEx(const wxString& msg, const wxString& caption, int style, wxWindow* parent) {
    wxMessageDialogEx dialog(parent, msg, caption, style);
    return messageBoxExResult(dialog.ShowModal());
}

int wxHelpBoxEx(const wxString& msg, const wxString& caption, int style, wxWindow* parent) {
    wxHelpDialogEx dialog(parent, msg, caption, style);
    wxPanel* paneltop = helpPanel(&dialog);
    auto* topsizer = new wxBoxSizer(wxVERTICAL);
    // With the border of 5 on each side, the 700 x 670 picture asks for 710 x 680 inside the
    // panel.
    topsizer->Add(new wxStaticBitmap(paneltop, wxID_STATIC, wxBitmap(datawin_xpm),
                                     wxDefaultPosition, kHelpPictureSize, 0),
                  0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    paneltop->SetSizer(topsizer);
    // Replaces the panel's starting size of 300 x 65 before Create measures it for the dialog.
    topsizer->SetSizeHints(paneltop);
    dialog.Create(parent, msg, caption, style, wxDefaultPosition, paneltop);
    return messageBoxExResult(dialog.ShowModal());
}
