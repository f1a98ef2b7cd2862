#ifndef KIV_GUI_NAMESWINDOW_H
#define KIV_GUI_NAMESWINDOW_H

#include <wx/frame.h>

#include "logic/organise/datasnapshot.h"
#include "gui/organise/openerlink.h"

class InputData;
class wxButton;
class wxFlexGridSizer;
class wxGrid;
class wxPanel;

// The window that gives the individuals (the rows of the loaded matrix) new names: a grid
// of the current names, read-only, beside editable new names. Accept stores every row's new
// name in the data set, redraws the opener and closes; Cancel and the close box write
// nothing. A child of the main window, it closes with it.
class NamesWindow : public wxFrame {
  public:
    // Reads the names from inputdata (a failure is thrown before any window exists), then
    // builds the frame; the caller shows it.
    NamesWindow(InputData* inputdata, const OpenerLink& parent, int id, const wxString& title);

    void OnOkButton(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    wxPanel* toppanel = nullptr;
    wxGrid* namegrid = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxFlexGridSizer* vsizer = nullptr;
    wxFlexGridSizer* hsizer = nullptr;

  private:
    OpenerLink parent;
    InputData* inputdata;
    DataSnapshot built;
};

#endif
