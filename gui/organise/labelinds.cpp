/*
 * Shows a data set's individuals in a grid and keeps their labels and colours in a table beside
 * it, so nothing reaches the data set or the display before Accept. Typed labels land in the grid
 * first; New Colours and Accept therefore end any open cell edit and copy the label column into
 * the table before using it. Handlers change the table and then paint the result back onto the
 * grid. Accept also compares the data set with the snapshot taken at construction, then classifies
 * the rows and stores the outcome.
 */
#include "gui/organise/labelinds.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <vector>

#include "logic/organise/classification.h"
#include "gui/app/errorbox.h"
#include "dataset/inputdata.h"
#include "logic/organise/labelcolours.h"
#include "gui/organise/organiseframe.h"
#include "gui/display/rgbcolour.h"
#include "gui/display/wholedisplay.h"

namespace {

constexpr int kAcceptId = 1;
constexpr int kCancelId = 2;
constexpr int kGuessId = 3;
constexpr int kNewColoursId = 4;
constexpr int kLabelCol = 1;
constexpr int kColourCol = 2;

// Two indices are in play: r is the display position and i the individual found there. Names and
// the merged flag are looked up by i, labels and colours by r. With the order 2, 0, 1, row 0 gets
// the name of individual 2 but the label and colour of position 0. Without a display every row
// starts black.
std::vector<LabelRow> rowsOf(const InputData& data, const LabelColours* display) {
    std::vector<LabelRow> rows;
    const long N = data.getN();
    for (int r = 0; r < N; ++r) {
        const int i = data.getorder(r);
        const Rgb colour = display != nullptr ? display->getLabelCol(r) : kRgbBlack;
        rows.push_back({data.getName(i), data.getLabelWx(r), colour, data.nindiv(i) > 1});
    }
    return rows;
}

}  // namespace

// The cast selects the overload for LabelColours; without it the call would match this constructor
// again and delegate to itself.
LabelWindow::LabelWindow(InputData* inputdata, KivDisplay* kivdisplay, const OpenerLink& parent,
                         int id, const wxString& title)
    : LabelWindow(inputdata, static_cast<LabelColours*>(kivdisplay), parent, id, title) {}

LabelWindow::~LabelWindow() = default;

// Members are initialised in the order of their declaration, so the snapshot in built is taken
// before table reads the rows. Accept relies on it to judge whether the rows still belong to the
// data set.
LabelWindow::LabelWindow(InputData* inputdata, LabelColours* kivdisplay, const OpenerLink& parent,
                         int id, const wxString& title)
    : parent(parent),
      inputdata(inputdata),
      kivdisplay(kivdisplay),
      built(DataSnapshot::ofDisplayOrder(*inputdata)),
      table(rowsOf(*inputdata, kivdisplay)),
      chooser(std::make_unique<ColourDialogChooser>()) {
    createOrganiseFrame(this, parent.window(), id, title, wxSize(520, 600));

    namegrid = new wxGrid(this, wxID_ANY, wxPoint(0, 30), wxSize(520, 600), wxWANTS_CHARS);
    vsizer = new wxFlexGridSizer(2, 1, 0, 0);
    vsizer->AddGrowableRow(1);
    vsizer->AddGrowableCol(0);
    hsizer = new wxFlexGridSizer(1, 4, 0, 0);
    for (int c = 0; c < 4; ++c) hsizer->AddGrowableCol(c);
    toppanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    toppanel->SetMinSize(wxSize(250, 30));
    toppanel->SetSize(250, 30);
    okButton = new wxButton(toppanel, kAcceptId, "Accept");
    cancelButton = new wxButton(toppanel, kCancelId, "Cancel");
    inferButton = new wxButton(toppanel, kGuessId, "Guess");
    newButton = new wxButton(toppanel, kNewColoursId, "New Colours");
    for (wxButton* b : {okButton, cancelButton, inferButton, newButton})
        hsizer->Add(b, 1, wxEXPAND, 0);
    hsizer->SetSizeHints(toppanel);
    toppanel->SetSizer(hsizer);
    toppanel->Fit();

    const int N = static_cast<int>(table.size());
    namegrid->CreateGrid(N, 3, wxGrid::wxGridSelectCells);
    makeColumnReadOnly(namegrid, 0);
    // SetColAttr takes over the attribute, so it must not be deleted here. Colours are changed by
    // clicking, never by typing, hence the read-only column.
    auto* colourColumn = new wxGridCellAttr;
    colourColumn->SetReadOnly();
    namegrid->SetColAttr(kColourCol, colourColumn);
    for (int r = 0; r < N; ++r)
        namegrid->SetCellValue(r, 0, table.row(static_cast<std::size_t>(r)).name);
    showLabels();
    showColours();
    if (N >= 1) {
        namegrid->SetColLabelValue(0, "         Name         ");
        namegrid->SetColLabelValue(1, "         Label        ");
        namegrid->SetColLabelValue(2, "         Colour       ");
    }

    vsizer->Add(toppanel, 1, wxEXPAND, 0);
    vsizer->Add(namegrid, 1, wxEXPAND, 0);
    SetSizer(vsizer);
    vsizer->Fit(this);
    Fit();
    for (int c = 0; c < 3; ++c) namegrid->SetColMinimalWidth(c, 280);
    fitToGrid(this, namegrid);

    // The buttons are children of toppanel, but command events travel up to the frame, where the
    // ids tell them apart. Size events do not travel, so OnSize answers to the frame's own
    // resizing.
    bindGuarded(this, wxEVT_BUTTON, &LabelWindow::OnOkButton, kAcceptId);
    bindGuarded(this, wxEVT_BUTTON, &LabelWindow::OnCancelButton, kCancelId);
    bindGuarded(this, wxEVT_BUTTON, &LabelWindow::OnInferButton, kGuessId);
    bindGuarded(this, wxEVT_BUTTON, &LabelWindow::OnNewButton, kNewColoursId);
    bindGuarded(this, wxEVT_GRID_CELL_LEFT_CLICK, &LabelWindow::OnGridCellClick);
    bindGuarded(this, wxEVT_GRID_CELL_CHANGED, &LabelWindow::OnGridCellChanged);
    bindGuardedQuietly(this, wxEVT_SIZE, &LabelWindow::OnSize);
    inferButton->SetToolTip("Infer labels based on removing all numbers from individual names");
    newButton->SetToolTip("Generate new, random colours for all populations");
    namegrid->SetToolTip(
        "Set labels manually in the label column.  Choose colours for a population by clicking "
        "in the right column.");
}

// The chooser must not be null, since OnGridCellClick uses it without a test.
void LabelWindow::setColourChooser(std::unique_ptr<ColourChooser> c) {
    chooser = std::move(c);
}

bool LabelWindow::validRow(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < table.size();
}

// Text still in an open cell editor is not part of the cell's value, which is why the button
// handlers call commitOpenEdit before this.
void LabelWindow::readLabelsFromGrid() {
    for (int r = 0; r < static_cast<int>(table.size()); ++r)
        table.setLabel(static_cast<std::size_t>(r), namegrid->GetCellValue(r, kLabelCol));
}

void LabelWindow::showLabels() {
    for (int r = 0; r < static_cast<int>(table.size()); ++r)
        namegrid->SetCellValue(r, kLabelCol, table.row(static_cast<std::size_t>(r)).label);
}

// The cell background is the only place the grid shows a colour, and OnGridCellClick also reads it
// back as the chooser's starting colour.
void LabelWindow::showColours() {
    for (int r = 0; r < static_cast<int>(table.size()); ++r)
        namegrid->SetCellBackgroundColour(r, kColourCol,
                                          toColour(table.row(static_cast<std::size_t>(r)).colour));
    namegrid->ForceRefresh();
}

// Rows are matched by label, so the table must first have the labels as they stand in the grid.
// With labels A, B, A, a colour chosen on row 0 also changes row 2, hence the repaint of the whole
// column.
void LabelWindow::UpdateOnColourChange(int row, wxColour newcolour) {
    if (!validRow(row)) return;
    readLabelsFromGrid();
    table.recolourLabel(static_cast<std::size_t>(row), toRgb(newcolour));
    showColours();
    Refresh();
}

// The new label must be in the table before the colour is worked out from it. Just this row can
// change, so one cell is repainted.
void LabelWindow::UpdateOnLabelEdit(int row) {
    if (!validRow(row)) return;
    table.setLabel(static_cast<std::size_t>(row), namegrid->GetCellValue(row, kLabelCol));
    table.colourAfterLabelEdit(static_cast<std::size_t>(row));
    namegrid->SetCellBackgroundColour(row, kColourCol,
                                      toColour(table.row(static_cast<std::size_t>(row)).colour));
    namegrid->ForceRefresh();
}

// Skipping the event leaves other clicks to the grid's own handling, such as selecting a cell or
// starting an edit.
void LabelWindow::OnGridCellClick(wxGridEvent& event) {
    const int row = event.GetRow();
    if (event.GetCol() != kColourCol || !validRow(row)) {
        event.Skip();
        return;
    }
    // The click is consumed whatever the dialog's answer: it neither selects the cell nor
    // starts an edit.
    wxColour chosen;
    if (chooser->choose(this, namegrid->GetCellBackgroundColour(row, kColourCol), &chosen))
        UpdateOnColourChange(row, chosen);
}

// The grid sends this event for edits by the user, not for SetCellValue, so showLabels does not
// lead back here.
void LabelWindow::OnGridCellChanged(wxGridEvent& event) {
    if (event.GetCol() != kLabelCol) {
        event.Skip();
        return;
    }
    UpdateOnLabelEdit(event.GetRow());
}

void LabelWindow::OnNewButton(wxCommandEvent&) {
    commitOpenEdit(namegrid);
    readLabelsFromGrid();
    table.newColours();
    showColours();
    Refresh();
}

// The label column is not read back, because the guesses replace it. The open edit is still ended
// first, or its old text could later be written over the guessed label.
void LabelWindow::OnInferButton(wxCommandEvent&) {
    commitOpenEdit(namegrid);
    table.guessLabels();
    showLabels();
    showColours();
    Refresh();
}

void LabelWindow::OnOkButton(wxCommandEvent&) {
    commitOpenEdit(namegrid);
    // On a refusal the window stays open with the edits intact and nothing stored.
    if (!readyToWrite(parent, inputdata, built)) return;
    readLabelsFromGrid();
    // Without data there is no order to copy, so classifyRows gets an empty list.
    const std::vector<int> positions =
        inputdata->hasData() ? *inputdata->getorder() : std::vector<int>();
    const Classification c = classifyRows(table.labels(), table.colours(), positions);
    inputdata->setAllLabels(c.labels, c.labelOfRow);
    // The strip looks the colours up through the tree order, which a later tree read fills
    // in place; without a tree it is empty and the strip shows data row i at position i,
    // which is the default order. So the colours stay with their individuals.
    if (kivdisplay != nullptr) kivdisplay->setLabelCol(&inputdata->order, c.colourOfRow);
    // Both stores are complete before the opener is redrawn, so it draws the new labels and
    // colours. Close comes last; a frame's destruction is deferred, which lets this handler return
    // normally.
    parent.showEdit();
    Close(true);
}

// There is nothing to undo, since edits live only in the grid and the table, which go with the
// window.
void LabelWindow::OnCancelButton(wxCommandEvent&) {
    Close(true);
}

void LabelWindow::OnSize(wxSizeEvent&) {
    followFrameSize(namegrid, this);
}
