/*
 * Fills a two-column grid with the row names of a data set and, on Accept, copies the second
 * column back. The constructor takes the snapshot and the names first, then lays out the button
 * row and the grid, and binds the handlers last. OnOkButton ends an open cell edit, has
 * readyToWrite compare the data set with the snapshot, and only then stores the names and redraws
 * the opener.
 */
#include "gui/organise/nameswindow.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <vector>

#include "gui/app/errorbox.h"
#include "dataset/inputdata.h"
#include "gui/organise/organiseframe.h"

namespace {

// Such small ids can repeat from window to window because createOrganiseFrame sets
// wxWS_EX_BLOCK_EVENTS, which keeps a button's event from travelling on to the parent.
constexpr int kAcceptId = 1;
constexpr int kCancelId = 2;

std::vector<wxString> currentNames(const InputData& data) {
    std::vector<wxString> names;
    const long N = data.getN();
    for (int r = 0; r < N; ++r) names.push_back(data.getName(r));
    return names;
}

}  // namespace

NamesWindow::NamesWindow(InputData* inputdata, const OpenerLink& parent, int id,
                         const wxString& title)
    : parent(parent), inputdata(inputdata), built(DataSnapshot::ofRows(*inputdata)) {
    const std::vector<wxString> names = currentNames(*inputdata);
    createOrganiseFrame(this, parent.window(), id, title, wxSize(420, 600));

    namegrid = new wxGrid(this, wxID_ANY, wxPoint(0, 30), wxSize(420, 600), wxWANTS_CHARS);
    vsizer = new wxFlexGridSizer(2, 1, 0, 0);
    // Rows count from 0, so row 1 is the grid: it takes the extra height while the button row
    // keeps its own.
    vsizer->AddGrowableRow(1);
    vsizer->AddGrowableCol(0);
    hsizer = new wxFlexGridSizer(1, 2, 0, 0);
    hsizer->AddGrowableCol(0);
    hsizer->AddGrowableCol(1);

    toppanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    toppanel->SetMinSize(wxSize(200, 30));
    toppanel->SetSize(200, 30);
    okButton = new wxButton(toppanel, kAcceptId, "Accept");
    cancelButton = new wxButton(toppanel, kCancelId, "Cancel");
    hsizer->Add(okButton, 1, wxEXPAND, 0);
    hsizer->Add(cancelButton, 1, wxEXPAND, 0);
    hsizer->SetSizeHints(toppanel);
    toppanel->SetSizer(hsizer);
    toppanel->Fit();

    const int N = static_cast<int>(names.size());
    namegrid->CreateGrid(N, 2, wxGrid::wxGridSelectCells);
    makeColumnReadOnly(namegrid, 0);
    for (int r = 0; r < N; ++r) {
        namegrid->SetCellValue(r, 0, names[static_cast<std::size_t>(r)]);
        namegrid->SetCellValue(r, 1, names[static_cast<std::size_t>(r)]);
    }
    if (N > 0) {
        namegrid->SetColLabelValue(0, "     Initial Value     ");
        namegrid->SetColLabelValue(1, "       New Value       ");
    }

    vsizer->Add(toppanel, 1, wxEXPAND, 0);
    vsizer->Add(namegrid, 1, wxEXPAND, 0);
    SetSizer(vsizer);
    vsizer->Fit(this);
    Fit();
    // Set before fitToGrid, whose column autosizing does not go below a column's minimal width:
    // even with short names the two columns take 560 pixels together.
    namegrid->SetColMinimalWidth(0, 280);
    namegrid->SetColMinimalWidth(1, 280);
    fitToGrid(this, namegrid);

    bindGuarded(this, wxEVT_BUTTON, &NamesWindow::OnOkButton, kAcceptId);
    bindGuarded(this, wxEVT_BUTTON, &NamesWindow::OnCancelButton, kCancelId);
    bindGuardedQuietly(this, wxEVT_SIZE, &NamesWindow::OnSize);
}

void NamesWindow::OnOkButton(wxCommandEvent&) {
    // A name still being typed is in the cell editor, not yet in the grid's table, and the loop
    // below would read the previous text.
    commitOpenEdit(namegrid);
    if (!readyToWrite(parent, inputdata, built)) return;
    if (inputdata->hasData()) {
        // Grid row r is data row r, as the constructor filled it, and neither count may be
        // exceeded. A row left unedited gets its own name back, since column 1 began as a copy of
        // column 0.
        for (int r = 0; r < inputdata->getN() && r < namegrid->GetNumberRows(); ++r)
            inputdata->setName(r, namegrid->GetCellValue(r, 1));
    }
    parent.showEdit();
    Close(true);
}

void NamesWindow::OnCancelButton(wxCommandEvent&) {
    Close(true);
}

void NamesWindow::OnSize(wxSizeEvent&) {
    followFrameSize(namegrid, this);
}
