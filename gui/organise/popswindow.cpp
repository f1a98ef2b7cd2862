/*
 * Shows the populations as grid rows and lets the user type new names or have them guessed.
 * populationRows gathers names, member lists and guesses while the window is being built; the
 * guesses then wait in the window until OnInferButton copies them into column 1. OnOkButton reads
 * that column alone, so typed and guessed names are stored by the same path. Row r stands for
 * place r of the population order throughout, which is why the snapshot compared before writing is
 * one of that order.
 */
#include "gui/organise/popswindow.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "gui/app/errorbox.h"
#include "dataset/inputdata.h"
#include "logic/organise/nameguess.h"
#include "gui/organise/organiseframe.h"

namespace {

constexpr int kAcceptId = 1;
constexpr int kCancelId = 2;
constexpr int kGuessId = 3;

// What one grid row needs: name fills columns 0 and 1, members fills column 2, and guess stays out
// of the grid until Guess is pressed.
struct PopulationRow {
    wxString name;
    wxString members;
    std::optional<wxString> guess;
};

std::vector<PopulationRow> populationRows(const InputData& data) {
    std::vector<PopulationRow> rows;
    for (long place = 0; place < data.getNumPops(); ++place) {
        std::vector<MemberName> members;
        // Each member goes in with a flag telling whether it counts as exactly one individual: a
        // row whose nindiv is 1 gives true, one of 5 gives false, and guessFromMembers can tell
        // them apart.
        for (int row : data.getIndInPopIndexes(place, true))
            members.push_back({data.getName(row), data.nindiv(row) == 1});
        rows.push_back({data.getPopName(place, true), data.getIndsInPop(place, true),
                        guessFromMembers(members)});
    }
    return rows;
}

}  // namespace

// The leading :: is needed: without it the name would find this member function, which would then
// call itself without end.
wxString PopsWindow::guessPopString(const wxString& tmp) {
    return ::guessPopString(tmp);
}

PopsWindow::PopsWindow(InputData* inputdata, const OpenerLink& parent, int id,
                       const wxString& title)
    : parent(parent), inputdata(inputdata), built(DataSnapshot::ofPopulationOrder(*inputdata)) {
    const std::vector<PopulationRow> rows = populationRows(*inputdata);
    createOrganiseFrame(this, parent.window(), id, title, wxSize(200, 300));

    namegrid = new wxGrid(this, wxID_ANY, wxPoint(0, 30), wxSize(120, 120), wxWANTS_CHARS);
    toppanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    toppanel->SetMinSize(wxSize(200, 30));
    toppanel->SetSize(200, 30);
    vsizer = new wxFlexGridSizer(2, 1, 0, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    okButton = new wxButton(toppanel, kAcceptId, "Accept");
    cancelButton = new wxButton(toppanel, kCancelId, "Cancel");
    inferButton = new wxButton(toppanel, kGuessId, "Guess");
    for (wxButton* b : {okButton, cancelButton, inferButton}) buttons->Add(b, 1, wxEXPAND, 0);
    toppanel->SetSizer(buttons);
    toppanel->Fit();

    const int P = static_cast<int>(rows.size());
    namegrid->CreateGrid(P, 3, wxGrid::wxGridSelectCells);
    makeColumnReadOnly(namegrid, 0);
    makeColumnReadOnly(namegrid, 2);
    for (int r = 0; r < P; ++r) {
        const PopulationRow& row = rows[static_cast<std::size_t>(r)];
        namegrid->SetCellValue(r, 0, row.name);
        namegrid->SetCellValue(r, 1, row.name);
        namegrid->SetCellValue(r, 2, row.members);
        // Pushed in row order, so that guesses[r] belongs to grid row r and there are as many
        // guesses as rows; OnInferButton indexes by row without a further check.
        guesses.push_back(row.guess);
    }
    namegrid->SetColLabelValue(0, "     Initial Value     ");
    namegrid->SetColLabelValue(1, "       New Value       ");
    namegrid->SetColLabelValue(2, "Constituent Individuals");

    vsizer->Add(toppanel, 0, 0, 0);
    vsizer->Add(namegrid, 0, 0, 0);
    SetSizer(vsizer);
    vsizer->Fit(this);
    vsizer->AddGrowableRow(1);
    vsizer->AddGrowableCol(0);
    vsizer->SetSizeHints(this);
    buttons->SetSizeHints(toppanel);
    namegrid->Fit();
    Fit();
    namegrid->ForceRefresh();
    SetSize(400, 420);
    // The grid's height is taken from the frame's actual size: at 400 by 420 the grid gets 400 by
    // 380, which leaves 40 pixels for the buttons above it.
    const wxSize size = GetSize();
    namegrid->SetSize(size.x, size.y - 40);
    SetSize(400, 420);

    // Bound after the grid and the guesses are filled, since the handlers use both.
    bindGuarded(this, wxEVT_BUTTON, &PopsWindow::OnOkButton, kAcceptId);
    bindGuarded(this, wxEVT_BUTTON, &PopsWindow::OnCancelButton, kCancelId);
    bindGuarded(this, wxEVT_BUTTON, &PopsWindow::OnInferButton, kGuessId);
    bindGuardedQuietly(this, wxEVT_SIZE, &PopsWindow::OnSize);
    inferButton->SetToolTip(
        "Infer populations based on keeping unique values after removing all numbers from "
        "individual names.");
    namegrid->SetToolTip(
        "Enter the new population labels.  The individuals are shown on the right for "
        "reference.");
}

void PopsWindow::OnOkButton(wxCommandEvent&) {
    commitOpenEdit(namegrid);
    // A refusal returns before Close, so the window stays open with the new names still in its
    // grid.
    if (!readyToWrite(parent, inputdata, built)) return;
    // The last argument of setPopName is true, as it was for getPopName in populationRows, so a
    // name goes back to the place it was read from. The second bound keeps r within the grid.
    for (int r = 0; r < inputdata->getNumPops() && r < namegrid->GetNumberRows(); ++r)
        inputdata->setPopName(r, namegrid->GetCellValue(r, 1), true);
    parent.showEdit();
    Close(true);
}

void PopsWindow::OnCancelButton(wxCommandEvent&) {
    Close(true);
}

// Only the grid changes; the members are those shown in the window. Without a matrix
// there is nothing to guess from.
void PopsWindow::OnInferButton(wxCommandEvent&) {
    // An editor left open would later write its own text over the guess, so it is ended first.
    commitOpenEdit(namegrid);
    if (!inputdata->hasData()) return;
    for (int r = 0; r < namegrid->GetNumberRows(); ++r) {
        const std::optional<wxString>& guess = guesses[static_cast<std::size_t>(r)];
        // A guess replaces whatever column 1 holds, a name typed by hand included. A row without a
        // guess is left as it stands. Nothing reaches the data set before Accept.
        if (guess) namegrid->SetCellValue(r, 1, *guess);
    }
}

void PopsWindow::OnSize(wxSizeEvent&) {
    followFrameSize(namegrid, this);
}
