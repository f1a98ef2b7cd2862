#ifndef KIV_GUI_MESSAGEBOXEX_MESSAGEBOXEX_H
#define KIV_GUI_MESSAGEBOXEX_MESSAGEBOXEX_H

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>

class wxPanel;
class wxStaticBitmap;

// Style bits beyond the toolkit's message-box bits (wxYES, wxOK, wxNO, wxCANCEL and the
// icon bits): two more buttons and a check box.
constexpr int wxYES_TO_ALL = 0x100000;
constexpr int wxNO_TO_ALL = 0x200000;
constexpr int wxDISPLAY_NEXT_TIME = 0x400000;

// A modal message box with the buttons Yes, Yes to All, No, No to All, OK and Cancel, each
// present when its style bit is set, an optional "Display next time" check box and a sign
// (information, question or exclamation). Its button clicks end at the dialog and never
// reach the parent. The close box ends it as Cancel does, with or without a Cancel button.
class wxMessageDialogEx : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(wxMessageDialogEx);
    wxDECLARE_EVENT_TABLE();

  public:
    wxMessageDialogEx();
    wxMessageDialogEx(wxWindow* parent, const wxString& message, const wxString& caption,
                      int style = wxOK, const wxPoint& pos = wxDefaultPosition);

    // Makes the window and its controls; always true.
    bool Create(wxWindow* parent, const wxString& message, const wxString& caption,
                int style = wxOK, const wxPoint& pos = wxDefaultPosition);
    // Builds the sign, the message, the check box and the buttons into par (the dialog, or
    // the lower panel of the help dialog).
    void CreateControls(wxWindow* par);

    // The compiled-in sign "info.xpm", "question.xpm" or "exclamation.xpm" as a new bitmap
    // (names compared exactly); the null bitmap for any other name.
    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);
    static bool ShowToolTips();

    wxString GetMessage() const { return m_message; }
    void SetMessage(wxString value) { m_message = value; }
    int GetMessageDialogStyle() const { return m_messageDialogStyle; }
    void SetMessageDialogStyle(int value) { m_messageDialogStyle = value; }
    // The state of the "Display next time" box, stored when a button other than Cancel
    // ends the dialog.
    bool GetDisplayNextTime() const { return m_displayNextTime; }
    void SetDisplayNextTime(bool value) { m_displayNextTime = value; }

    void OnYesClick(wxCommandEvent& event);
    void OnYestoallClick(wxCommandEvent& event);
    void OnNoClick(wxCommandEvent& event);
    void OnNotoallClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

  protected:
    // The dialog window itself, without controls: no resize border, blocks its events.
    void createWindow(wxWindow* parent, const wxString& caption, const wxPoint& pos);

    wxStaticBitmap* m_staticBitmap = nullptr;
    wxString m_message;
    int m_messageDialogStyle = wxOK;
    bool m_displayNextTime = true;

  private:
    // Stores the check box's state, then ends the modal loop with id.
    void endKeeping(int id);
};

// The message box with a large picture above the message, the sign, message and buttons
// lying in a sunken panel below it.
class wxHelpDialogEx : public wxMessageDialogEx {
  public:
    // Stores message and style and makes the dialog window, without controls.
    wxHelpDialogEx(wxWindow* parent, const wxString& message, const wxString& caption,
                   int style = wxOK, const wxPoint& pos = wxDefaultPosition);
    ~wxHelpDialogEx() override;

    // Builds the controls under paneltop (shown above them when not null). Of the other
    // arguments none is used: the constructor's stand.
    bool Create(wxWindow* parent, const wxString& message, const wxString& caption, int style,
                const wxPoint& pos, wxPanel* paneltop);
};

// The toolkit message-box result (wxYES, wxNO, wxYES_TO_ALL, wxNO_TO_ALL, wxOK) of the id
// a box ended with; wxCANCEL for any other id (Cancel, the close box).
int messageBoxExResult(int endedWith);

// Shows a wxMessageDialogEx modally and returns the style bit of the button that ended it.
int wxMessageBoxEx(const wxString& msg, const wxString& caption, int style = wxOK,
                   wxWindow* parent = nullptr);
// Shows a wxHelpDialogEx with the input-format picture modally and returns the style bit
// of the button that ended it.
int wxHelpBoxEx(const wxString& msg, const wxString& caption, int style = wxOK,
                wxWindow* parent = nullptr);

#endif
