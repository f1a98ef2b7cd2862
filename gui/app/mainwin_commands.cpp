// The Plot and Organise menus of the main window. Each command makes a new window every time.

#include "dataset/inputdata.h"
#include "gui/organise/labelinds.h"
#include "gui/app/mainwin.h"
#include "gui/plots/multiplot.h"
#include "gui/organise/nameswindow.h"
#include "gui/organise/organisecommands.h"
#include "gui/plots/pca.h"
#include "gui/organise/popswindow.h"
#include "gui/organise/reorderall.h"
#include "gui/organise/reorderpop.h"
#include "gui/display/scalechooser.h"
#include "gui/display/wholedisplay.h"

// An organise window opened by opener (this window, or a panel of the display) shows its
// changes through the display: the grid laid out again in the one-cell-per-population view,
// and a redraw while the display is shown.
OpenerLink KivMainWindow::organiseLink(wxWindow* opener) {
    OpenerLink link = linkWithDisplay(opener, kivdisplay);
    link.withRedraw([this] { conditionalRefresh(false); });
    return link;
}

void KivMainWindow::installReorderOpeners() {
    ReorderOpeners openers;
    openers.all = [this](InputData* data, wxWindow* parent, const wxString&) {
        openReorderAll(data, organiseLink(parent));
    };
    openers.pop = [this](int popnumber, InputData* data, wxWindow* parent, const wxString&) {
        openReorderPop(data, popnumber, organiseLink(parent));
    };
    kivdisplay->setReorderOpeners(openers);
}

void KivMainWindow::OnPlotMCMC(wxCommandEvent&) {
    openTracePlot(inputdata, inputdata2);
}

// The plot window says "PCA not ready" itself when data set 1 holds no matrix.
void KivMainWindow::OnPlotPCA(wxCommandEvent&) {
    openPcaPlot(inputdata, inputdata2);
}

void KivMainWindow::OnEditNames(wxCommandEvent&) {
    nameswindow = openNamesWindow(inputdata, organiseLink(this));
}

void KivMainWindow::OnEditPops(wxCommandEvent&) {
    if (PopsWindow* w = openPopsWindow(inputdata, organiseLink(this))) popswindow = w;
}

void KivMainWindow::OnReorderPops(wxCommandEvent&) {
    openReorderAll(inputdata, organiseLink(this));
}

void KivMainWindow::OnLabelInds(wxCommandEvent&) {
    labelwindow = openLabelWindow(inputdata, kivdisplay, organiseLink(this));
}

void KivMainWindow::OnScaleChooser(wxCommandEvent&) {
    scalechooser = new ScaleChooser(kivdisplay->getHeatmap(), this, -1, "Assign Scale Colours");
    scalechooser->Show();
}
