/*
 * Draws the traces of two data sets over each other and keeps them in step with the files in
 * force. Opening the window, changing the plot type, bringing the window to the front and
 * exporting the table all go through setPlot, which first refreshes both trace sets and then hands
 * the chosen quantity of each to the panel. The panel works from its own copies, so a repaint
 * never touches the data sets. The position in the plot type list links the combo box, the trace
 * and the name shown.
 */
#include "gui/plots/multiplot.h"

#include <wx/combobox.h>
#include <wx/dc.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/app/errorbox.h"
#include "dataset/inputdata.h"
#include "logic/plots/plotcontrols.h"
#include "logic/plots/traceplot.h"

namespace {

// The geometry needs the text's width and height to place a label, so the position comes as a
// member function that is called once the text is measured. The font must be set on dc beforehand,
// or the measured size would not match the drawn one.
void drawText(wxDC& dc, const std::string& text,
              kiv::PlotPoint (kiv::TracePlotGeometry::*at)(double, double) const,
              const kiv::TracePlotGeometry& g) {
    wxCoord w = 0, h = 0;
    const wxString t(text);
    dc.GetTextExtent(t, &w, &h);
    const kiv::PlotPoint p = (g.*at)(w, h);
    dc.DrawText(t, p.x, p.y);
}

void drawTrace(wxDC& dc, const kiv::TracePlotGeometry& g, const std::vector<double>& values) {
    for (const auto& s : g.segments(values)) dc.DrawLine(s.from.x, s.from.y, s.to.x, s.to.y);
}

// The trace of a plot type (populations, f, delta, beta) in a data set's traces.
const std::vector<double>& traceOf(const kiv::TraceSet& t, int choice) {
    // The case numbers are positions in kiv::tracePlotChoices(), so the two must change together:
    // choice 2 gives delta, and 0 falls to the default. The result refers into t and is valid only
    // as long as t is.
    switch (choice) {
        case 1:
            return t.F;
        case 2:
            return t.delta;
        case 3:
            return t.beta;
        default:
            return t.populations;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// PlotSpace

PlotSpace::PlotSpace(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style, const wxString& name)
    : PlotPanel(parent, id, pos, size, style, name) {}

PlotSpace::~PlotSpace() {}

int PlotSpace::getformatscale(double difference) {
    return kiv::getformatscale(difference);
}

void PlotSpace::show(wxDC& dc) {
    clearToWhite(dc);
    const wxSize size = GetSize();
    // Both traces go into one geometry, which gives them common axes. The size is the panel's even
    // when dc belongs to something else, such as an image.
    const kiv::TracePlotGeometry g(size.x, size.y, data, data2, borderx, bordery);
    if (!g.hasPlot()) return;

    useColour(dc, *wxBLACK);
    const kiv::PlotPoint o = g.origin(), h = g.horizontalEnd(), v = g.verticalEnd();
    dc.DrawLine(o.x, o.y, h.x, h.y);
    dc.DrawLine(o.x, o.y, v.x, v.y);

    dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, ""));
    dc.SetTextForeground(*wxBLACK);
    using G = kiv::TracePlotGeometry;
    drawText(dc, g.firstStepLabel(), &G::firstStepLabelAt, g);
    drawText(dc, g.lastStepLabel(), &G::lastStepLabelAt, g);
    drawText(dc, g.lowLabel(), &G::lowLabelAt, g);
    drawText(dc, g.highLabel(), &G::highLabelAt, g);

    // Data set 1 is drawn first, so where the lines meet the green one covers the red.
    useColour(dc, wxColour(255, 0, 0));
    drawTrace(dc, g, data);
    useColour(dc, wxColour(0, 255, 0));
    if (!data2.empty()) drawTrace(dc, g, data2);
}

// ---------------------------------------------------------------------------------------
// MultiPlot

MultiPlot::MultiPlot(InputData* inputdata_, InputData* inputdata2_, const wxString& title)
    : PlotFrame(inputdata_, inputdata2_, title) {
    // The base constructor has already made kivscroller, panelTop and fgsTop, which the panel and
    // the controls are placed in.
    drawdisplay = new PlotSpace(kivscroller, wxID_ANY, wxDefaultPosition, wxSize(1000, 1000),
                                wxSUNKEN_BORDER, "panel");
    wxArrayString choices;
    for (const std::string& name : kiv::tracePlotChoices()) choices.Add(wxString(name));
    plotData = new wxComboBox(panelTop, kChoiceId, choices[0], wxDefaultPosition, wxSize(150, -1),
                              choices, wxCB_READONLY);
    fgsTop->Add(new wxStaticText(panelTop, wxID_ANY, "Plot Type"));
    fgsTop->Add(plotData);
    finishLayout(drawdisplay);
    bindGuarded(this, wxEVT_COMBOBOX, &MultiPlot::OnChoice, kChoiceId);
    bindGuarded(this, wxEVT_ACTIVATE, &MultiPlot::OnActivate);
    // Comes last because it reads plotData and writes to drawdisplay, which must both exist.
    setPlot();
}

MultiPlot::~MultiPlot() {}

// Updates both sources before taking the traces to show. A failed read is reported but does not
// end the function, so the other data set is still brought up to date.
void MultiPlot::refreshTraces() {
    using Outcome = kiv::TraceSource::Outcome;
    // Data set 2's traces are read only once it has a result file read with its matrix.
    if (source1.update(*inputdata, true) == Outcome::Failed)
        reportError(kiv::TraceSource::failureMessage(*inputdata, 1));
    if (source2.update(*inputdata2, inputdata2->hasPCM()) == Outcome::Failed)
        reportError(kiv::TraceSource::failureMessage(*inputdata2, 2));
    traces1 = kiv::TraceSource::shown(*inputdata);
    traces2 = kiv::TraceSource::shown(*inputdata2);
}

void MultiPlot::setPlot() {
    refreshTraces();
    // A text that is not in the list gives a negative index; the first plot type stands in for it,
    // as the index is cast to an unsigned type below.
    int choice = getChoice();
    if (choice < 0) choice = 0;
    // Data set 2's line goes when it has no traces of its file in force.
    drawdisplay->setData(&traceOf(traces1, choice));
    drawdisplay->setData2(&traceOf(traces2, choice));
    drawdisplay->setDataName(wxString(kiv::tracePlotChoices()[static_cast<std::size_t>(choice)]));
    drawdisplay->Refresh();
}

int MultiPlot::getChoice() const {
    return kiv::choiceIndex(kiv::tracePlotChoices(), plotData->GetValue().ToStdString());
}

// Goes through setPlot rather than refreshTraces alone, so the plot on screen is renewed together
// with the table.
std::string MultiPlot::csvTable() {
    setPlot();
    return csvText();
}

// Uses the traces as last refreshed and reads nothing anew; csvTable is the way to get current
// ones.
std::string MultiPlot::csvText() const {
    return kiv::traceCsvText(traces1, traces2);
}

wxString MultiPlot::helpText() {
    return "Traceplot functionality is currently very limited.\n\n  1) Choose a 'Plot Type', "
           "i.e. which MCMC variable you want to plot.\n\n  2) You can export an image (i.e. "
           "the plot you are looking at) to a PNG/BMP/JPG file with 'Export Image'.\n\n  3) You "
           "can export the MCMC traces to a comma separated file with 'Export CSV data'.  This "
           "exports all quantities that can be plotted, and is how you should produce "
           "publication quality plots.\n\n  Note that there is a 'feature' that when you "
           "generate non-standard Kivra samples using the command line, e.g. if you are using a "
           "non-standard prior model, it will not be displayed correctly here.  It is instead "
           "interpreted as a standard prior.  If you do this, you will need to extract the "
           "trace data directly from the MCMC xml file.";
}

void MultiPlot::OnChoice(wxCommandEvent&) {
    setPlot();
}

void MultiPlot::OnActivate(wxActivateEvent& event) {
    // Lets the toolkit's own handling of the activation run as well, such as giving the focus back
    // to a child window.
    event.Skip();
    // The event also comes when the window loses the front; only gaining it refreshes the traces.
    if (event.GetActive()) setPlot();
}

MultiPlot* openTracePlot(InputData* inputdata, InputData* inputdata2) {
    auto* plot = new MultiPlot(inputdata, inputdata2, "MCMC Trace plot");
    plot->Show(true);
    return plot;
}
