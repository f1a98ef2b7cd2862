#ifndef KIV_GUI_POPSWINDOW_H
#define KIV_GUI_POPSWINDOW_H

#include <wx/frame.h>

#include <optional>
#include <vector>

#include "logic/organise/datasnapshot.h"
#include "gui/organise/openerlink.h"

class InputData;
class wxBoxSizer;
class wxButton;
class wxFlexGridSizer;
class wxGrid;
class wxPanel;

// The window that gives the populations new names: one grid row per population in the
// population order, with its current name (read-only), an editable new name and, for
// reference, its individuals. Guess fills the new names from the individuals' names.
// Accept stores every row's new name, redraws the opener and closes; Cancel and the close
// box write nothing. A child of the main window, it closes with it.
class PopsWindow : public wxFrame {
  public:
    // Reads the populations from inputdata (a failure is thrown before any window exists),
    // then builds the frame; the caller shows it.
    PopsWindow(InputData* inputdata, const OpenerLink& parent, int id, const wxString& title);

    // The name guessed for a population from its individuals' names joined by ",".
    static wxString guessPopString(const wxString& tmp);

    void OnOkButton(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnInferButton(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    wxFlexGridSizer* vsizer = nullptr;
    wxPanel* toppanel = nullptr;
    wxGrid* namegrid = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* inferButton = nullptr;

  private:
    OpenerLink parent;
    InputData* inputdata;
    DataSnapshot built;
    // Per row: the name Guess gives it, read from the members that stand for one
    // individual; none for a population of super individuals alone (a continent), which
    // keeps its name.
    std::vector<std::optional<wxString>> guesses;
};

#endif
