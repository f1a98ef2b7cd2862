/*
 * Runs the colour-scale editor around one working copy, the ScaleTable in edited. Grid events
 * change that table first and then write the result back to the cells, either one row at a time or
 * through rebuild, which lays out the whole grid from it. The heatmap is read when the window
 * opens and on Reset, and written in OnApplyButton, which Accept also goes through. Edits made in
 * the grid set the scheme list back to "Custom".
 */
#include "gui/display/scalechooser.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/icon.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <iostream>

#include "dataset/inputdata_format.h"
#include "gui/app/errorbox.h"
#include "gui/app/kivgui_xpm.h"
#include "gui/display/colourchooser.h"
#include "gui/display/heatmap.h"

namespace {

// The combo box is told there are 3 entries, so its count must change along with this list.
// "Custom" must stay in it, because markCustom selects it by name.
const wxString kChoices[] = {"Custom", "Simple", "High Contrast 1"};

const char* const kTableTip =
    "Choose a new colour by clicking in the coloured column, or by specifying RGB values from 0 "
    "to 255.  Add a new colour by clicking in the final row.  Delete the current row with the "
    "\"Delete\" key.  The \"Length\" controls how much slowly the scale changes from this "
    "colour; the final value is ignored.";

// The toolkit's colour dialog, as the classify window asks through it.
bool askWithDialog(wxWindow* parent, const wxColour& initial, wxColour* chosen) {
    return ColourDialogChooser().choose(parent, initial, chosen);
}

// The chooser lives in a function-local static, so it is built on first use and shared by every
// ScaleChooser window.
ScaleChooser::ColourChooser& colourChooser() {
    static ScaleChooser::ColourChooser chooser = askWithDialog;
    return chooser;
}

}  // namespace

void ScaleChooser::setColourChooser(ColourChooser chooser) {
    // An empty function restores the toolkit's dialog, so the stored chooser can always be called.
    colourChooser() = chooser ? std::move(chooser) : ColourChooser(askWithDialog);
}

ScaleChooser::ScaleChooser(Heatmap* hm, wxWindow* owner, int id, const wxString& title)
    : wxFrame(owner, id, title), parent(owner), heatmap(hm) {
    SetIcon(wxIcon(kivgui_xpm));
    SetSize(520, 300);
    namegrid = new wxGrid(this, -1, wxPoint(0, 30), wxSize(520, 300), wxWANTS_CHARS, "panel");
    vsizer = new wxFlexGridSizer(2, 1, 0, 0);
    vsizer->AddGrowableRow(1);
    vsizer->AddGrowableCol(0);
    hsizer = new wxFlexGridSizer(1, 5, 0, 0);
    for (int c = 0; c < 4; ++c) hsizer->AddGrowableCol(c);
    toppanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(250, 30), wxBORDER_NONE);
    toppanel->SetMinSize(wxSize(250, 30));
    // The ids given here (1, 5, 2, 3, and 6 for the list) are the ones the handlers are bound to
    // at the end of the constructor; change them in both places.
    okButton = new wxButton(toppanel, 1, "Accept");
    applyButton = new wxButton(toppanel, 5, "Apply");
    cancelButton = new wxButton(toppanel, 2, "Cancel");
    inferButton = new wxButton(toppanel, 3, "Reset");
    defaultsBox = new wxComboBox(toppanel, 6, "Custom", wxDefaultPosition, wxSize(200, 30), 3,
                                 kChoices, wxCB_READONLY);
    for (wxWindow* w : std::initializer_list<wxWindow*>{okButton, applyButton, cancelButton,
                                                        inferButton, defaultsBox})
        hsizer->Add(w, 1, wxEXPAND);
    toppanel->SetSizer(hsizer);
    hsizer->Fit(toppanel);
    vsizer->Add(toppanel, 1, wxEXPAND);
    vsizer->Add(namegrid, 1, wxEXPAND);
    SetSizer(vsizer);
    vsizer->Fit(this);
    Fit();
    // The grid must exist before updateGrid, which adds rows and writes cells. One row is enough
    // to start with, as rebuild adjusts the count.
    namegrid->CreateGrid(1, 4);
    updateGrid(heatmap->getScaleColours(), heatmap->getScaleTimes());
    const int widths[] = {180, 180, 280, 280};
    for (int c = 0; c < 4; ++c) namegrid->SetColMinimalWidth(c, widths[c]);
    namegrid->Fit();
    namegrid->Refresh();

    // Bound last, once the widgets exist: the size handler uses namegrid, and the window has
    // already been resized several times above.
    bindGuarded(this, wxEVT_BUTTON, &ScaleChooser::OnOkButton, 1);
    bindGuarded(this, wxEVT_BUTTON, &ScaleChooser::OnApplyButton, 5);
    bindGuarded(this, wxEVT_BUTTON, &ScaleChooser::OnCancelButton, 2);
    bindGuarded(this, wxEVT_BUTTON, &ScaleChooser::OnInferButton, 3);
    bindGuarded(this, wxEVT_COMBOBOX, &ScaleChooser::OnDefaultChoice, 6);
    bindGuarded(this, wxEVT_GRID_CELL_LEFT_CLICK, &ScaleChooser::OnGridCellClick);
    bindGuarded(this, wxEVT_KEY_DOWN, &ScaleChooser::OnGridKeyDown);
    bindGuarded(this, wxEVT_GRID_CELL_CHANGED, &ScaleChooser::OnGridCellChanged);
    bindGuardedQuietly(this, wxEVT_SIZE, &ScaleChooser::OnSize);

    okButton->SetToolTip("Apply the current colours to the heatmap and close this window");
    applyButton->SetToolTip("Apply the current colours to the heatmap");
    cancelButton->SetToolTip("Close this window without changing the colour scheme");
    inferButton->SetToolTip("Reset colours to how they were before this dialog was loaded");
    defaultsBox->SetToolTip("Use one of the Kivra defaults");
    namegrid->GetGridWindow()->SetToolTip(kTableTip);
}

ScaleChooser::~ScaleChooser() {}

// Channels are expected in 0 to 255, since the cast keeps just the low byte. A point with fewer
// than three channels shows as black.
wxColour ScaleChooser::getCol(const std::vector<int>& p) const {
    if (p.size() < 3) return *wxBLACK;
    return wxColour(static_cast<unsigned char>(p[0]), static_cast<unsigned char>(p[1]),
                    static_cast<unsigned char>(p[2]));
}

wxString ScaleChooser::colVecAsString(const std::vector<int>& p) const {
    return ScaleTable::colourText(p);
}

void ScaleChooser::updateGrid(const std::vector<std::vector<double>>& points,
                              const std::vector<double>& lengths) {
    // An empty scale leaves the table and the grid as they were.
    if (points.empty()) return;
    // ScaleTable turns the heatmap's fractional channels into whole ones, and the other overload
    // then stores them, so both ways in end in rebuild.
    const ScaleTable t(points, lengths);
    updateGrid(t.colours(), t.lengths());
}

void ScaleChooser::updateGrid(const std::vector<std::vector<int>>& points,
                              const std::vector<double>& lengths) {
    edited = ScaleTable::fromChannels(points, lengths);
    rebuild();
}

// Makes the grid match edited: one row per point and a blank one after them. With 3 points there
// are 4 rows, and row 3 is the blank one. Writing cells from code raises no cell-changed event, so
// this does not call back into OnGridCellChanged.
void ScaleChooser::rebuild() {
    const int n = static_cast<int>(edited.size());
    while (namegrid->GetNumberRows() < n + 1) namegrid->AppendRows(1);
    while (namegrid->GetNumberRows() > n + 1) namegrid->DeleteRows(namegrid->GetNumberRows() - 1);
    for (int k = 0; k < n; ++k) {
        const std::vector<int>& p = edited.colours()[static_cast<std::size_t>(k)];
        namegrid->SetCellValue(k, 0, kiv::formatC("%u", static_cast<unsigned>(k)));
        namegrid->SetCellValue(k, 1,
                               kiv::formatC("%g", edited.lengths()[static_cast<std::size_t>(k)]));
        namegrid->SetCellValue(k, 2, colVecAsString(p));
        namegrid->SetCellValue(k, 3, "");
        // The swatch cannot be typed in; a click on it opens the colour chooser instead.
        namegrid->SetReadOnly(k, 3);
        namegrid->SetCellBackgroundColour(k, 3, getCol(p));
    }
    for (int c = 0; c < 3; ++c) namegrid->SetCellValue(n, c, "");
    // After a removal this row may have held a point's swatch, so its colour is reset. White is
    // also the colour the chooser starts from when a point is added.
    namegrid->SetCellBackgroundColour(n, 3, *wxWHITE);
    namegrid->SetReadOnly(n, 3);
    if (n > 0) {
        namegrid->SetColLabelValue(0, "Order");
        namegrid->SetColLabelValue(1, "Length");
        namegrid->SetColLabelValue(2, "          RGB         ");
        namegrid->SetColLabelValue(3, "         Colour       ");
    }
    namegrid->ForceRefresh();
}

void ScaleChooser::markCustom() {
    defaultsBox->SetValue("Custom");
}

void ScaleChooser::OnGridCellClick(wxGridEvent& event) {
    const int row = event.GetRow(), col = event.GetCol();
    const int n = static_cast<int>(edited.size());
    const bool swatch = col == 3 && row >= 0 && row < n;
    // In the final row a click in any column adds a point; in the other rows just the swatch
    // reacts. Other clicks are passed on so that the grid can select and edit as usual.
    if (!swatch && row != n) {
        event.Skip();
        return;
    }
    wxColour chosen;
    // Asked before the table is touched, so cancelling on the final row adds no point.
    if (!colourChooser()(this, namegrid->GetCellBackgroundColour(row, 3), &chosen)) return;
    // The point must be added before UpdateOnColourChange, which ignores a row that is not yet in
    // the table: with 3 points, row 3 is accepted once the size is 4.
    if (row == n) edited.appendPoint();
    UpdateOnColourChange(row, chosen);
    rebuild();
    markCustom();
}

void ScaleChooser::UpdateOnColourChange(int row, wxColour c) {
    if (row < 0 || static_cast<std::size_t>(row) >= edited.size()) return;
    edited.setColour(static_cast<std::size_t>(row), c.Red(), c.Green(), c.Blue());
    namegrid->SetCellValue(row, 2, colVecAsString(edited.colours()[static_cast<std::size_t>(row)]));
    namegrid->SetCellBackgroundColour(row, 3, c);
    Refresh();
}

void ScaleChooser::OnGridCellChanged(wxGridEvent& event) {
    const int row = event.GetRow(), col = event.GetCol();
    // Text typed into the blank final row belongs to no point and is not stored.
    if (row < 0 || static_cast<std::size_t>(row) >= edited.size()) {
        event.Skip();
        return;
    }
    const wxString typed = namegrid->GetCellValue(row, col);
    if (col == 1) {
        // The cell is given the text setLength returns, so it shows what the table answered rather
        // than what was typed.
        namegrid->SetCellValue(row, 1, edited.setLength(static_cast<std::size_t>(row), typed));
    } else if (col == 2) {
        assignNewColour(row, typed);
    } else if (col == 0) {
        reorderRows(row);
    }
    markCustom();
    event.Skip();
}

void ScaleChooser::assignNewColour(int row, wxString valwx) {
    if (row < 0 || static_cast<std::size_t>(row) >= edited.size()) return;
    // Text and swatch are both taken from the table after the change, so they agree with each
    // other whatever was typed.
    namegrid->SetCellValue(row, 2, edited.setColourText(static_cast<std::size_t>(row), valwx));
    namegrid->SetCellBackgroundColour(row, 3,
                                      getCol(edited.colours()[static_cast<std::size_t>(row)]));
}

void ScaleChooser::reorderRows(int changedrow) {
    if (changedrow < 0 || static_cast<std::size_t>(changedrow) >= edited.size()) return;
    // The typed order must be read before rebuild, which overwrites the column with fresh numbers
    // from 0.
    edited.moveTo(static_cast<std::size_t>(changedrow), namegrid->GetCellValue(changedrow, 0));
    rebuild();
    markCustom();
}

// Changes the table alone; the caller must rebuild the grid, or its rows no longer match the
// points.
void ScaleChooser::removeRow(int rowrem) {
    if (rowrem < 0 || static_cast<std::size_t>(rowrem) >= edited.size()) return;
    edited.remove(static_cast<std::size_t>(rowrem));
}

void ScaleChooser::OnGridKeyDown(wxKeyEvent& event) {
    // Other keys are skipped so that the grid still handles moving and typing.
    if (event.GetKeyCode() != WXK_DELETE) {
        event.Skip();
        return;
    }
    const int row = namegrid->GetGridCursorRow();
    // Delete on the blank final row, or with no current cell, does nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= edited.size()) return;
    std::cout << " deleting " << row << std::endl;
    removeRow(row);
    rebuild();
    markCustom();
}

void ScaleChooser::OnApplyButton(wxCommandEvent&) {
    // With every point deleted there is no scale to apply, and the heatmap keeps its colours.
    // Accept still closes the window in that case.
    if (edited.size() == 0) return;
    heatmap->setColours(edited.unitColours(), edited.unitLengths());
    // The owner is repainted as well as the heatmap, since the owner may be null while the heatmap
    // may not.
    if (parent != nullptr) parent->Refresh();
    heatmap->Refresh();
}

void ScaleChooser::OnOkButton(wxCommandEvent& event) {
    OnApplyButton(event);
    Close();
}

void ScaleChooser::OnCancelButton(wxCommandEvent&) {
    Close();
}

// Fills the table from the heatmap again, dropping edits that were not applied.
void ScaleChooser::OnInferButton(wxCommandEvent&) {
    namegrid->ClearGrid();
    updateGrid(heatmap->getScaleColours(), heatmap->getScaleTimes());
    Refresh();
}

void ScaleChooser::OnDefaultChoice(wxCommandEvent&) {
    std::vector<std::vector<double>> points;
    std::vector<double> lengths;
    // A name that builtInScheme has no scheme for leaves the table alone.
    if (!builtInScheme(defaultsBox->GetValue(), &points, &lengths)) return;
    // Changes the table but not the heatmap, and does not call markCustom, so the list goes on
    // showing the chosen scheme.
    updateGrid(points, lengths);
    Refresh();
}

void ScaleChooser::OnSize(wxSizeEvent& event) {
    const wxSize s = GetClientSize();
    namegrid->SetSize(s.x - 10, s.y - 50);
    event.Skip();
}
