#ifndef KIV_GUI_LABELINDS_H
#define KIV_GUI_LABELINDS_H

#include <wx/colour.h>
#include <wx/frame.h>

#include <memory>

#include "gui/display/colourchooser.h"
#include "logic/organise/datasnapshot.h"
#include "logic/organise/labeltable.h"
#include "gui/organise/openerlink.h"

class InputData;
class KivDisplay;
class LabelColours;
class wxButton;
class wxFlexGridSizer;
class wxGrid;
class wxGridEvent;
class wxPanel;

// The window that classifies the individuals of a data set: one grid row per display
// position with the individual's name, an editable label and its colour. A click in the
// colour column chooses the colour of every row with that label; editing a label gives the
// row the colour of that label. Guess takes the labels from the names; New Colours draws a
// colour for each label. Accept stores the labels in the data set and the colours in the
// display, redraws the opener and closes; Cancel and the close box write nothing. A child
// of the main window, it closes with it.
class LabelWindow : public wxFrame {
  public:
    // Reads the rows from inputdata and their colours from the display (a failure is thrown
    // before any window exists), then builds the frame; the caller shows it.
    LabelWindow(InputData* inputdata, KivDisplay* kivdisplay, const OpenerLink& parent, int id,
                const wxString& title);
    // The same over any keeper of the label colours (not owned).
    LabelWindow(InputData* inputdata, LabelColours* kivdisplay, const OpenerLink& parent, int id,
                const wxString& title);
    ~LabelWindow() override;

    // Replaces the colour dialog (tests answer without one).
    void setColourChooser(std::unique_ptr<ColourChooser> chooser);

    void OnOkButton(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnInferButton(wxCommandEvent& event);
    void OnNewButton(wxCommandEvent& event);
    void OnGridCellClick(wxGridEvent& event);
    void OnGridCellChanged(wxGridEvent& event);
    void OnSize(wxSizeEvent& event);

    // Gives newcolour to every row with the label of row.
    void UpdateOnColourChange(int row, wxColour newcolour);
    // Gives row the colour its new label calls for.
    void UpdateOnLabelEdit(int row);

    wxPanel* toppanel = nullptr;
    wxGrid* namegrid = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* inferButton = nullptr;
    wxButton* newButton = nullptr;
    wxFlexGridSizer* vsizer = nullptr;
    wxFlexGridSizer* hsizer = nullptr;

  private:
    void readLabelsFromGrid();
    void showLabels();
    void showColours();
    bool validRow(int row) const;

    OpenerLink parent;
    InputData* inputdata;
    LabelColours* kivdisplay;
    DataSnapshot built;
    LabelTable table;
    std::unique_ptr<ColourChooser> chooser;
};

#endif
