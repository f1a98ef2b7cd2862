#ifndef KIV_GUI_SCALECHOOSER_H
#define KIV_GUI_SCALECHOOSER_H

#include <wx/colour.h>
#include <wx/frame.h>

#include <functional>
#include <vector>

#include "logic/display/scaletable.h"

class Heatmap;
class wxButton;
class wxComboBox;
class wxFlexGridSizer;
class wxGrid;
class wxGridEvent;
class wxPanel;
class wxScrolledWindow;

// The colour-scale editor: a table of the heatmap's colour points (order, length, red,
// green and blue from 0 to 255, a swatch) and a blank final row that adds a point; buttons
// apply the edited scale, apply and close, close, or reload the heatmap's scale, and a list
// offers the built-in schemes. The heatmap changes only on Apply and Accept.
class ScaleChooser : public wxFrame {
  public:
    // Asks the user for a colour, starting from initial; false when cancelled. The default
    // opens the toolkit's colour dialog; tests install their own.
    using ColourChooser =
        std::function<bool(wxWindow* parent, const wxColour& initial, wxColour* chosen)>;
    static void setColourChooser(ColourChooser chooser);

    ScaleChooser(Heatmap* heatmap, wxWindow* parent, int id, const wxString& title);
    ~ScaleChooser() override;

    void OnOkButton(wxCommandEvent& event);
    void OnApplyButton(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnInferButton(wxCommandEvent& event);
    void OnDefaultChoice(wxCommandEvent& event);
    void OnGridCellClick(wxGridEvent& event);
    void OnGridCellChanged(wxGridEvent& event);
    void OnGridKeyDown(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);

    void updateGrid(const std::vector<std::vector<int>>& points,
                    const std::vector<double>& lengths);
    void updateGrid(const std::vector<std::vector<double>>& points,
                    const std::vector<double>& lengths);
    void reorderRows(int changedrow);
    void removeRow(int rowrem);
    void assignNewColour(int row, wxString valwx);
    void UpdateOnColourChange(int row, wxColour newcolour);
    void UpdateOnLabelEdit(int) {}
    wxColour getCol(const std::vector<int>& point) const;
    wxString colVecAsString(const std::vector<int>& point) const;

    wxGrid* getGrid() const { return namegrid; }
    wxComboBox* getSchemes() const { return defaultsBox; }
    const ScaleTable& table() const { return edited; }

  private:
    void rebuild();
    void markCustom();

    wxPanel* toppanel;
    wxWindow* parent;
    wxGrid* namegrid;
    wxScrolledWindow* scroller = nullptr;
    wxComboBox* defaultsBox;
    wxButton* okButton;
    wxButton* applyButton;
    wxButton* cancelButton;
    wxButton* inferButton;
    wxButton* newButton = nullptr;
    wxFlexGridSizer* vsizer;
    wxFlexGridSizer* hsizer;
    Heatmap* heatmap;
    ScaleTable edited;
};

#endif
