/*
 * Computes a principal component analysis and draws two chosen components against each other, one
 * disc for each individual in its population's colour. The constructor computes only the leading
 * components; choosing a later one makes computeChosen extend the analysis before setPlot hands
 * the new rows to the panel. The CSV export computes all components separately and does not keep
 * them. A data set that cannot be analysed, or a cancelled first computation, marks the window as
 * refused and destroys it, which openPcaPlot checks before showing it.
 */
#include "gui/plots/pca.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dc.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "gui/app/errorbox.h"
#include "dataset/inputdata.h"
#include "gui/plots/pcaprogress.h"
#include "logic/plots/plotcontrols.h"
#include "gui/plots/plotexport.h"
#include "gui/display/rgbcolour.h"

namespace {

wxArrayString toArray(const std::vector<std::string>& texts) {
    wxArrayString out;
    for (const std::string& t : texts) out.Add(wxString(t));
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// PlotSpacePCA

PlotSpacePCA::PlotSpacePCA(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxString& name)
    : PlotPanel(parent, id, pos, size, style, name) {}

PlotSpacePCA::~PlotSpacePCA() {}

// Keeps at most two values, the horizontal axis's first and the vertical one's second. A shorter
// list is taken as it is, and drawLabels puts 0 for what is absent.
void PlotSpacePCA::setEvals(const std::vector<double>& values) {
    eval.assign(values.begin(), values.begin() + std::min<std::size_t>(2, values.size()));
}

wxString PlotSpacePCA::getPtSize() const {
    return wxString::Format("%d", ptsize);
}

wxString PlotSpacePCA::getLegSize() const {
    return wxString::Format("%d", legfontsize);
}

wxColour PlotSpacePCA::getColNorm(double v) const {
    return toColour(kiv::getColNorm(v));
}

// The colour depends on the number of populations as well as on i, so setNumPops must have been
// called with the matching count.
wxColour PlotSpacePCA::getCol(int i) const {
    return toColour(kiv::getCol(i, numpops));
}

// The order decides what covers what: points go over the axes and labels, and the legend goes over
// the points. Without points nothing but the white background is drawn.
void PlotSpacePCA::show(wxDC& dc) {
    clearToWhite(dc);
    const wxSize size = GetSize();
    const kiv::PcaScatterGeometry g(size.x, size.y, dataX, dataY, borderx, bordery);
    if (!g.hasPoints()) return;
    drawAxes(dc, g);
    drawLabels(dc, g);
    drawPoints(dc, g);
    drawLegend(dc, g);
}

void PlotSpacePCA::drawAxes(wxDC& dc, const kiv::PcaScatterGeometry& g) {
    useColour(dc, *wxBLACK);
    const kiv::PlotPoint c = g.centre(), r = g.rightEnd(), l = g.leftEnd(), t = g.topEnd(),
                         b = g.bottomEnd();
    // Each half axis is a line from the centre to one end, and the four lines below add a tick of
    // 5 pixels at each end: downwards on the horizontal axis, to the left on the vertical one.
    for (const kiv::PlotPoint& end : {r, l, t, b}) dc.DrawLine(c.x, c.y, end.x, end.y);
    dc.DrawLine(r.x, r.y, r.x, r.y + 5);
    dc.DrawLine(l.x, l.y, l.x, l.y + 5);
    dc.DrawLine(t.x, t.y, t.x - 5, t.y);
    dc.DrawLine(b.x, b.y, b.x - 5, b.y);
}

void PlotSpacePCA::drawLabels(wxDC& dc, const kiv::PcaScatterGeometry& g) {
    dc.SetFont(plotFont(10));
    dc.SetTextForeground(*wxBLACK);
    const double evalX = eval.size() > 0 ? eval[0] : 0, evalY = eval.size() > 1 ? eval[1] : 0;
    using L = kiv::PcaLabel;
    for (L label :
         {L::Zero, L::XMax, L::XMin, L::YMax, L::YMin, L::XName, L::XEigenvalue, L::YName}) {
        const wxString text(
            g.labelText(label, nameX.ToStdString(), nameY.ToStdString(), evalX, evalY));
        wxCoord w = 0, h = 0;
        // The extent depends on the font set above, and labelAt needs it to place the text.
        dc.GetTextExtent(text, &w, &h);
        const kiv::PlotPoint at = g.labelAt(label, w, h);
        dc.DrawText(text, at.x, at.y);
    }
}

void PlotSpacePCA::drawPoints(wxDC& dc, const kiv::PcaScatterGeometry& g) {
    // An individual without a population entry counts as population 0 instead of reading past the
    // end of pops.
    auto popOf = [&](std::size_t i) { return i < pops.size() ? pops[i] : 0; };
    for (std::size_t i = 0; i < dataX.size(); ++i) {
        useColour(dc, getCol(popOf(i)));
        const kiv::PlotPoint p = g.pointOf(i);
        // DrawEllipse takes the top left corner and the full size, so ptsize is a radius: a point
        // at (100, 80) with ptsize 4 starts at (96, 76) and is 8 wide and high.
        dc.DrawEllipse(p.x - ptsize, p.y - ptsize, 2 * ptsize, 2 * ptsize);
    }
    // The centre marks need a second pass after all discs; drawn in the first one, they would be
    // covered by later discs too.
    if (secondsymbol != 0) return;
    // Where a later disc covers an earlier individual, its centre still shows.
    for (std::size_t i = 0; i < dataX.size(); ++i) {
        useColour(dc, getCol(popOf(i)));
        kiv::PlotPoint from, to;
        kiv::PcaScatterGeometry::centreMark(g.pointOf(i), ptsize, &from, &to);
        dc.DrawLine(from.x, from.y, to.x, to.y);
    }
}

// Works in two passes, since placing any row needs the width of the widest name and the total
// height of all of them. The names must be measured in the legend's font, which is therefore set
// first.
void PlotSpacePCA::drawLegend(wxDC& dc, const kiv::PcaScatterGeometry& g) {
    // Limits the rows to names that exist; the names may be fewer than numpops, or absent, and
    // then there is no legend.
    const int rows = std::min(numpops, static_cast<int>(popnames.size()));
    if (rows <= 0) return;
    dc.SetFont(plotFont(legfontsize));
    dc.SetTextForeground(*wxBLACK);
    std::vector<wxString> names;
    wxCoord widest = 0, height = 0, firstHeight = 0;
    for (int k = 0; k < rows; ++k) {
        names.push_back(wxString(popnames[static_cast<std::size_t>(k)]));
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(names.back(), &w, &h);
        widest = std::max(widest, w);
        height += h;
        if (k == 0) firstHeight = h;
    }
    for (int k = 0; k < rows; ++k) {
        // The 20 extra pixels widen the block beyond its longest name. The first row's height is
        // passed apart from the total.
        const auto row = g.legendRow(legloc, widest + 20, height, k, firstHeight, ptsize);
        dc.DrawText(names[static_cast<std::size_t>(k)], row.name.x, row.name.y);
        useColour(dc, getCol(k));
        dc.DrawEllipse(row.discTopLeft.x, row.discTopLeft.y, 2 * ptsize, 2 * ptsize);
    }
}

// ---------------------------------------------------------------------------------------
// PcaPlot

PcaPlot::PcaPlot(InputData* inputdata_, InputData* inputdata2_, const wxString& title)
    : PlotFrame(inputdata_, inputdata2_, title) {
    // Must exist before buildControls, which fills the size boxes from the panel's current values.
    drawdisplay = new PlotSpacePCA(kivscroller, wxID_ANY, wxDefaultPosition, wxSize(1000, 1000),
                                   wxSUNKEN_BORDER, "panel");
    buildControls();
    finishLayout(drawdisplay);
    bindHandlers();

    // Checked before computing, so that unsuitable data gives its own message rather than a failed
    // computation.
    const std::string refusal = kiv::pcaRefusal(*inputdata);
    if (!refusal.empty()) {
        refuse(refusal);
        return;
    }
    try {
        svdOfData(1);
    } catch (const kiv::PcaStopped&) {
        // Reached when the user cancels, so no message is shown; the flag alone tells openPcaPlot
        // that there is no plot.
        refusedData = true;
        Destroy();
        return;
    } catch (...) {
        refuse(currentExceptionMessage());
        return;
    }
    // Needs the finished analysis; before it there are no components to index.
    setPlot();
    ExportButton->SetToolTip("Export the currently visible figure to an image file.");
    CsvButton->SetToolTip(
        "Export the entire PCA eigenvalues and eigenvectors to a CSV file for professional "
        "plotting.");
    plotComp1->SetToolTip(
        "Choose the Eigevector to display on the horizontal axis (may respond to mouse wheel "
        "scrolling).");
    plotComp2->SetToolTip(
        "Choose the Eigevector to display on the vertical axis (may respond to mouse wheel "
        "scrolling).");
    ptsizectrl->SetToolTip("Size of the points, in pixels");
    legsizectrl->SetToolTip("Size of the legend text, in pixels");
    legloc->SetToolTip("Move the legend to the most convenient place");
}

PcaPlot::~PcaPlot() {}

void PcaPlot::buildControls() {
    // Spin boxes cost the same at any number of components; a list of N names grows the
    // toolkit's work with N squared.
    const int n = static_cast<int>(inputdata->getMsize(false, DATAVIS_DATA));
    // Keeps the range of the spin boxes valid when the data set reports no individuals.
    const int last = std::max(n, 1);
    plotComp1 = new wxSpinCtrl(panelTop, kComp1Id, wxEmptyString, wxDefaultPosition,
                               wxSize(150, -1), wxSP_ARROW_KEYS, 1, last, 1);
    // Starts at component 2, so the first plot shows 1 against 2. With a single individual last is
    // 1, and both boxes show component 1.
    plotComp2 = new wxSpinCtrl(panelTop, kComp2Id, wxEmptyString, wxDefaultPosition,
                               wxSize(150, -1), wxSP_ARROW_KEYS, 1, last, std::min(2, last));
    // Without wxTE_PROCESS_ENTER the box would not send the wxEVT_TEXT_ENTER event that its
    // handler is bound to.
    ptsizectrl = new wxTextCtrl(panelTop, kPtSizeId, drawdisplay->getPtSize(), wxDefaultPosition,
                                wxSize(50, -1), wxTE_PROCESS_ENTER);
    legsizectrl = new wxTextCtrl(panelTop, kLegSizeId, drawdisplay->getLegSize(), wxDefaultPosition,
                                 wxSize(50, -1), wxTE_PROCESS_ENTER);
    const wxArrayString locations = toArray(kiv::legendLocationChoices());
    legloc = new wxComboBox(panelTop, kLegLocId, locations[0], wxDefaultPosition, wxSize(150, -1),
                            locations, wxCB_READONLY);

    auto* sizes = new wxFlexGridSizer(2, 2, 0, 0);
    sizes->Add(new wxStaticText(panelTop, wxID_ANY, "Point Size:"));
    sizes->Add(ptsizectrl);
    sizes->Add(new wxStaticText(panelTop, wxID_ANY, "Legend Size:"));
    sizes->Add(legsizectrl);

    fgsTop->Add(new wxStaticText(panelTop, wxID_ANY, "Select Axes"));
    fgsTop->Add(plotComp1);
    fgsTop->Add(plotComp2);
    fgsTop->Add(sizes);
    fgsTop->Add(new wxStaticText(panelTop, wxID_ANY, "Legend Location:"));
    fgsTop->Add(legloc);
}

void PcaPlot::bindHandlers() {
    bindGuarded(this, wxEVT_SPINCTRL, &PcaPlot::OnChoice, kComp1Id);
    bindGuarded(this, wxEVT_SPINCTRL, &PcaPlot::OnChoice, kComp2Id);
    bindGuarded(this, wxEVT_TEXT_ENTER, &PcaPlot::OnPtSize, kPtSizeId);
    bindGuarded(this, wxEVT_TEXT_ENTER, &PcaPlot::OnLegSize, kLegSizeId);
    bindGuarded(this, wxEVT_COMBOBOX, &PcaPlot::OnLegLoc, kLegLocId);
}

// The toolkit deletes a destroyed frame later, in idle time, not inside Destroy. That is why
// openPcaPlot can still ask the object whether it was refused.
void PcaPlot::refuse(const std::string& message) {
    refusedData = true;
    wxMessageBox(wxString(message), "PCA needs data", wxOK | wxCENTRE);
    Destroy();
}

// Takes data set 2 when matnum is 2 and data set 1 for any other value. It replaces the whole
// analysis, and what computePca throws goes on to the caller.
void PcaPlot::svdOfData(int matnum) {
    // Restores the normal cursor when the scope ends, also when an exception leaves it.
    wxBusyCursor busy;
    PcaProgressDialog progress("Computing the leading principal components");
    analysis = kiv::computePca(matnum == 2 ? *inputdata2 : *inputdata, kiv::kPcaLeadingComponents,
                               progress.whole());
}

// The boxes count components from 1 and the analysis rows from 0. Any n other than 1 means the
// vertical axis.
int PcaPlot::getChoice(int n) const {
    const wxSpinCtrl* box = n == 1 ? plotComp1 : plotComp2;
    return box->GetValue() - 1;
}

// Makes sure both chosen components are computed, and answers false when the user cancelled. After
// a cancel or a failure the boxes go back to the components on screen, so that they agree with the
// plot; a failure is then thrown on.
bool PcaPlot::computeChosen() {
    // The larger index plus one is the number of components needed: boxes showing 3 and 12 need
    // 12.
    const int wanted = std::max(getChoice(1), getChoice(2)) + 1;
    // With 12 wanted and 10 computed, the count below is the larger of 17 and 20, so 20, or
    // analysis.size() if that is smaller.
    if (wanted <= analysis.computed()) return true;
    // Room to step through a few more without waiting again.
    const int count = std::min(analysis.size(), std::max(wanted + 5, 2 * analysis.computed()));
    try {
        wxBusyCursor busy;
        PcaProgressDialog progress("Computing more principal components");
        kiv::computeMoreComponents(&analysis, *inputdata, count, progress.whole());
    } catch (const kiv::PcaStopped&) {
        showChosenAgain();
        return false;
    } catch (...) {
        showChosenAgain();
        throw;
    }
    return true;
}

// shownX and shownY are indexes from 0, as setPlot stored them, and the boxes count from 1.
void PcaPlot::showChosenAgain() {
    plotComp1->SetValue(shownX + 1);
    plotComp2->SetValue(shownY + 1);
}

// Hands the panel everything it draws from one analysis, so coordinates, colours and names belong
// together. It computes nothing itself: call computeChosen first when the boxes may name a
// component not yet computed.
void PcaPlot::setPlot() {
    const int c1 = getChoice(1), c2 = getChoice(2);
    const int n = analysis.computed();
    // A choice outside the computed rows leaves the old plot and the remembered choice as they
    // are, so shownX and shownY always name components that could be shown.
    if (c1 < 0 || c2 < 0 || c1 >= n || c2 >= n) return;
    const std::size_t x = static_cast<std::size_t>(c1), y = static_cast<std::size_t>(c2);
    shownX = c1;
    shownY = c2;
    drawdisplay->setXData(&analysis.svdM[x]);
    drawdisplay->setYData(&analysis.svdM[y]);
    drawdisplay->setPopNames(analysis.popnames);
    // The order matters: the panel labels the horizontal axis with the first value.
    drawdisplay->setEvals({analysis.eval[x], analysis.eval[y]});
    drawdisplay->setXName(kiv::componentName(c1 + 1));
    drawdisplay->setYName(kiv::componentName(c2 + 1));
    drawdisplay->setPops(&analysis.pops);
    drawdisplay->setNumPops(analysis.numpops);
    drawdisplay->Refresh();
}

std::string PcaPlot::csvTable() {
    return analysis.csvText(kiv::allComponents(analysis, *inputdata));
}

// The components not yet computed have to come from the same matrix as the analysis, so the export
// stops with a message when the data set no longer holds it.
void PcaPlot::exportCsv() {
    if (!kiv::holdsMatrixOf(*inputdata, analysis)) throw kiv::pcaMatrixGoneMessage();
    // The computation runs inside the writer, when the export command calls it with the open
    // stream; its false result reports a cancel.
    exportPlotCsvStreamCommand(this, inputdata->getCopyDir(),
                               [this](std::ostream& out) { return writeCsv(out); });
}

// All components are computed for the table and dropped once it is written.
bool PcaPlot::writeCsv(std::ostream& out) {
    wxBusyCursor busy;
    PcaProgressDialog progress("Computing all principal components for the table");
    try {
        // Computing fills the gauge up to 90 percent and writing the rest: halfway through the
        // writing the gauge stands at 95.
        const kiv::PcaComponents all =
            kiv::allComponents(analysis, *inputdata, progress.part(0, 90));
        // Cancelling can also happen while the table is being written, as this part reports
        // progress too.
        return analysis.writeCsv(out, all, progress.part(90, 100));
    } catch (const kiv::PcaStopped&) {
        return false;
    }
}

wxString PcaPlot::helpText() {
    return "The PCA plot facility is not complete and is inflexible.  It is best for exploratory "
           "analysis.\n"
           "\n"
           "  1) Choose the pairs of components to plot under 'Select Axes'.\n"
           "\n"
           "  2) You can export the current image (displayed on screen) via 'Export Image'.\n"
           "\n"
           "  3) You can export the whole matrix of eigenvalues and vectors via 'Export CSV "
           "Data'. This produces a CSV file where the first column is the individual name and "
           "the rest are components.  The first row is the eigenvalue, and the rest are the "
           "eigenvector components.  Therefore you can plot columns of this data (excluding the "
           "first row) to obtain the picture presented.\n"
           "\n"
           "  4) Individuals are coloured according to the population assignment.  Population "
           "labels are shown.\n"
           "  \t4a) By default therefore, you will see clusters of colour according to how "
           "Kivra has assigned individuals.\n"
           "\n"
           "  \t4b) You can instead plot labelled populations by writing a custom tree file "
           "where individuals are clustered according to their label.  The easiest way to do "
           "this is to take a MCMC iteration from your current data and create a MCMC file "
           "containing just a single iteration, for which you modify the <Pop> tag.  Then you "
           "generate a tree based on this file, using the observed populations.";
}

void PcaPlot::OnChoice(wxSpinEvent&) {
    // After a cancelled computation the plot is left alone, since the boxes have already been set
    // back to it.
    if (computeChosen()) setPlot();
}

void PcaPlot::OnPtSize(wxCommandEvent&) {
    readSizeBox(ptsizectrl, &PlotSpacePCA::setPtSize, &PlotSpacePCA::getPtSize);
}

void PcaPlot::OnLegSize(wxCommandEvent&) {
    readSizeBox(legsizectrl, &PlotSpacePCA::setLegSize, &PlotSpacePCA::getLegSize);
}

// Serves both size boxes, with member pointers saying which size of the panel is meant. A text
// that does not give a size changes nothing, and the box is refilled with the value in force.
void PcaPlot::readSizeBox(wxTextCtrl* box, void (PlotSpacePCA::*set)(int),
                          wxString (PlotSpacePCA::*get)() const) {
    if (const auto size = kiv::readSizeBox(box->GetValue().ToStdString()))
        (drawdisplay->*set)(*size);
    else
        box->ChangeValue((drawdisplay->*get)());
    drawdisplay->Refresh();
}

void PcaPlot::OnLegLoc(wxCommandEvent&) {
    const int index =
        kiv::choiceIndex(kiv::legendLocationChoices(), legloc->GetValue().ToStdString());
    // The legend stays where it is when the text matches no entry of the list.
    if (index >= 0) drawdisplay->setLegLoc(index);
    drawdisplay->Refresh();
}

PcaPlot* openPcaPlot(InputData* inputdata, InputData* inputdata2) {
    if (!inputdata->hasData()) {
        wxMessageBox("Cannot plot PCA data without first loading some data.", "PCA not ready",
                     wxOK | wxCENTRE);
        return nullptr;
    }
    auto* plot = new PcaPlot(inputdata, inputdata2, "PCA plot");
    // A refused window is already on its way to being deleted, so it must not be shown or handed
    // to the caller, who gets null as in the case without data.
    if (plot->refused()) return nullptr;
    plot->Show(true);
    return plot;
}
