/*
 * Builds the frame in two stages. The constructor makes the two scrolled areas, the button column
 * and the sizers; a derived window then adds its controls and drawing panel and calls
 * finishLayout, which attaches the sizers and remembers the drawing for the image export. The
 * button handlers reach the derived window through its virtual functions for help and table.
 */
#include "gui/plots/plotframe.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "gui/app/errorbox.h"
#include "dataset/inputdata.h"
#include "gui/app/kivgui_xpm.h"
#include "gui/plots/plotexport.h"
#include "gui/plots/plotpanel.h"

PlotFrame::PlotFrame(InputData* inputdata_, InputData* inputdata2_, const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(280, 180)),
      inputdata(inputdata_),
      inputdata2(inputdata2_) {
    SetIcon(wxIcon(kivgui_xpm));
    SetMinSize(wxSize(720, 540));
    panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    fgs = new wxFlexGridSizer(1, 2, 0, 0);

    sidescroller = new wxScrolledWindow(panel, wxID_ANY, wxPoint(0, 0), wxSize(180, -1), wxVSCROLL);
    sidescroller->SetMinSize(wxSize(180, -1));
    sidescroller->SetScrollRate(25, 25);
    panelTop = new wxPanel(sidescroller, wxID_ANY, wxPoint(0, 0), wxSize(160, 800));
    panelTop->SetMinSize(wxSize(160, 800));

    kivscroller = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxHSCROLL | wxVSCROLL);
    kivscroller->SetScrollRate(scrollsize, scrollsize);

    fgsTop = new wxFlexGridSizer(11, 1, 9, 10);
    fgsTop->AddGrowableCol(0);
    closeButton = new wxButton(panelTop, kCloseId, "Close");
    HelpButton = new wxButton(panelTop, kHelpId, "Help");
    ExportButton = new wxButton(panelTop, kExportId, "Export Image");
    CsvButton = new wxButton(panelTop, kCsvId, "Export CSV Data");
    // The buttons enter the sizer here, so whatever a derived window adds later lands below them.
    for (wxButton* b : {closeButton, HelpButton, ExportButton, CsvButton}) fgsTop->Add(b);

    // Button events are command events and climb from the button through its parents, so binding
    // on the frame by id is enough.
    bindGuarded(this, wxEVT_BUTTON, &PlotFrame::OnQuit, kCloseId);
    bindGuarded(this, wxEVT_BUTTON, &PlotFrame::OnHelp, kHelpId);
    bindGuarded(this, wxEVT_BUTTON, &PlotFrame::OnExport, kExportId);
    bindGuarded(this, wxEVT_BUTTON, &PlotFrame::OnExportCsv, kCsvId);
}

PlotFrame::~PlotFrame() {}

// A wheel turned over a box of the control column scrolls the column, as it does between
// the boxes, instead of stepping the box: a component box would otherwise change what the
// plot shows, and may start a long computation, while the user only meant to scroll.
void PlotFrame::wheelScrollsTheColumn() {
    // Only children that exist now get the handler, so all controls must be created before
    // finishLayout runs.
    for (wxWindow* control : panelTop->GetChildren()) {
        control->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
            // The event is not skipped, which keeps it from the box's own wheel handling; a
            // horizontal turn is swallowed as well.
            runGuardedQuietly([&] {
                if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() == 0)
                    return;
                // Positions count scroll units of 25 pixels. A rotation of 120 with a delta of 120
                // is one step; at 3 lines per action a view starting at 10 moves up to 7.
                const int steps = event.GetWheelRotation() / event.GetWheelDelta();
                const wxPoint at = sidescroller->GetViewStart();
                sidescroller->Scroll(at.x, at.y - steps * event.GetLinesPerAction());
            });
        });
    }
}

void PlotFrame::finishLayout(PlotPanel* drawing_) {
    drawing = drawing_;
    wheelScrollsTheColumn();
    auto* side = new wxBoxSizer(wxHORIZONTAL);
    side->Add(panelTop);
    sidescroller->SetSizer(side);
    side->FitInside(sidescroller);
    sidescroller->Scroll(0, 0);

    auto* plot = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 0 leaves the drawing at its own size; when that exceeds the visible area, the
    // scrolled window shows scrollbars instead of squeezing the picture.
    plot->Add(drawing, 0);
    kivscroller->SetSizer(plot);
    plot->FitInside(kivscroller);
    kivscroller->Scroll(0, 0);

    fgs->Add(sidescroller, 1, wxEXPAND | wxALL, 5);
    fgs->Add(kivscroller, 1, wxEXPAND | wxALL, 5);
    // The single row and the plot's column take all extra space, while the control column keeps
    // its width.
    fgs->AddGrowableRow(0);
    fgs->AddGrowableCol(1);
    panelTop->SetSizer(fgsTop);
    fgsTop->Fit(panelTop);
    panel->SetSizer(fgs);
    Centre(wxBOTH);
    Refresh();
}

void PlotFrame::OnQuit(wxCommandEvent&) {
    // True forces the close, so a close handler cannot veto it.
    Close(true);
}

void PlotFrame::OnHelp(wxCommandEvent&) {
    wxMessageBox(helpBody(), helpCaption(), wxOK | wxCENTRE);
}

void PlotFrame::OnExport(wxCommandEvent&) {
    // The drawing stays null until finishLayout has run.
    if (drawing != nullptr) exportPlotImageCommand(this, inputdata->getCopyDir(), drawing);
}

void PlotFrame::OnExportCsv(wxCommandEvent&) {
    exportCsv();
}

void PlotFrame::exportCsv() {
    // Passing a function delays building the table until a file name is chosen, so Cancel costs no
    // computation.
    exportPlotCsvCommand(this, inputdata->getCopyDir(), [this] { return csvTable(); });
}
