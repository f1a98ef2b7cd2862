/*
 * Carries view settings between the main window and the records of the settings file. For saving,
 * the getters collect the state in force, mostly from the display and the window's controls, and
 * turn it into file text. For loading, the setters mostly go through the main window's own check
 * and box handlers, so a value from a file meets the same rules as one the user enters. Refused
 * colours and sizes that do not fit together are written to a report stream, and the load carries
 * on. Label colours need data set 1 to be loaded first, because they are laid out in its order.
 */
#include "gui/files/settings_io_window.h"

#include <wx/checkbox.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/menuitem.h>
#include <wx/textctrl.h>

#include <cmath>
#include <ostream>

#include "dataset/inputdata.h"
#include "gui/app/mainwin.h"
#include "logic/files/settings_io_dataset.h"
#include "gui/display/wholedisplay.h"

using settingsfile::fileText;
using settingsfile::programText;

namespace {

// A label colour as labelColours() writes it. Names come from the toolkit's colour
// database, so they are looked up there first: wxColour::Set asks GTK first, which gives
// some of the same names other colours ("medium sea green", "light grey").
bool readLabelColour(const wxString& text, wxColour& colour) {
    // A name found in the database is settled here. Other text, such as the rgb(...) form written
    // for a colour without a name, falls through to wxColour::Set.
    const wxColour named = wxTheColourDatabase->Find(text);
    if (named.IsOk()) {
        colour = named;
        return true;
    }
    return colour.Set(text) && colour.IsOk();
}

}  // namespace

// The display is fetched once, here, so the main window must have made it before this object is
// built and must keep the same one while this object is in use.
MainWindowSettings::MainWindowSettings(KivMainWindow* mainwin)
    : mainwin(mainwin), display(mainwin->getKivDisplay()) {}

long MainWindowSettings::mainView() const {
    return display->getDataVis();
}

long MainWindowSettings::secondView() const {
    return display->getSecondVis();
}

bool MainWindowSettings::view2Enabled() const {
    return mainwin->view2Enable->IsChecked();
}

bool MainWindowSettings::useSecondData() const {
    return mainwin->getViewState().usedata2();
}

double MainWindowSettings::popSizeScale() const {
    return mainwin->getPopSizeScale();
}

// Each colour is written by name if the toolkit has one for it, otherwise in CSS form;
// readLabelColour takes both back.
std::vector<std::string> MainWindowSettings::labelColours() const {
    std::vector<std::string> out;
    for (const wxColour& c : display->getLabelColUnordered())
        out.push_back(fileText(c.GetAsString(wxC2S_NAME | wxC2S_CSS_SYNTAX)));
    return out;
}

// Collects every option as it stands now. Switches come from their controls, sizes and formats
// from the display, and the two continent scale values from data set 1.
settingsfile::SettingsView MainWindowSettings::viewOptions() const {
    const KivMainWindow& w = *mainwin;
    settingsfile::SettingsView v;
    v.showXtree = w.showXtree->GetValue();
    v.showYtree = w.showYtree->GetValue();
    v.showXlab = w.showXlab->GetValue();
    v.showYlab = w.showYlab->GetValue();
    v.showScale = w.showScale->GetValue();
    // The values in force, which the file must bring back, not what a box may hold typed
    // but not entered.
    v.wholeXsize = fileText(kiv::sizeText(display->size.x));
    v.wholeYsize = fileText(kiv::sizeText(display->size.y));
    v.treeXsize = fileText(display->getXtreeSizeWx());
    v.treeYsize = fileText(display->getYtreeSizeWx());
    v.treePenWidth = fileText(display->getTreeWidthWx());
    v.labelXsize = fileText(display->getXlabelSizeWx());
    v.labelYsize = fileText(display->getYlabelSizeWx());
    v.fontSize = fileText(display->getFontSizeWx());
    v.usePopLabels = w.usePopLabels->GetValue();
    v.perpPopLabels = w.perpPopLabels->GetValue();
    v.scaleWidth = fileText(display->getScaleSizeWx());
    v.scaleBarSize = fileText(display->getScaleBarSizeWx());
    v.scaleTextSize = fileText(display->getScaleTextSizeWx());
    v.scaleFormat = fileText(display->getScaleFormat());
    v.scaleMax = fileText(display->getScaleMaxWx());
    v.sepcontscale = w.getInputData()->getUseMod();
    v.contsize = w.getInputData()->getContSize();
    v.showContinentRows = w.showContinentRows->GetValue();
    v.showContinentCols = w.showContinentCols->GetValue();
    v.showClassification = w.useClassifyLabels->GetValue();
    v.classificationSize = fileText(display->getClassificationSizeWx());
    std::vector<settingsfile::Rgb> points;
    for (const std::vector<double>& p : display->getScaleColours()) {
        settingsfile::Rgb rgb{0, 0, 0};
        // Copies at most three components: a shorter point is filled up with zeros and a longer
        // one is cut. {0.5, 1} becomes {0.5, 1, 0}.
        for (std::size_t k = 0; k < rgb.size() && k < p.size(); ++k) rgb[k] = p[k];
        points.push_back(rgb);
    }
    v.scalecolours = points;
    v.scaletimes = display->getScaleTimes();
    return v;
}

void MainWindowSettings::unloadAllFiles() {
    mainwin->unloadAllFiles();
}

// Only enables views, for the files that were read. A file that was not read leaves its view as it
// was and does not disable it.
void MainWindowSettings::enableLoadedViews(const settingsfile::DataSetLoad& load) {
    if (load.copyRead) mainwin->enableViewRawData(true);
    if (load.pcmRead) mainwin->enableViewPairwiseCoincidence(true);
    if (load.treeRead) mainwin->enableViewAggregatedData(true);
}

void MainWindowSettings::applyPopSizeScale(double scale) {
    mainwin->applyPopSizeScale(scale, true);
}

// Marks the view as chosen in the main window, then switches the display to it. The code comes
// from a file, so an unknown one returns early, with the current view kept and no refresh.
void MainWindowSettings::showMainView(long code) {
    switch (code) {
        case DATAVIS_DATA:
            mainwin->checkViewRawData(true);
            display->setHeatmapAsCopy();
            break;
        case DATAVIS_PC:
            mainwin->checkViewPairwiseCoincidence(true);
            display->setHeatmapAsPCM();
            break;
        case DATAVIS_AGDATA:
            mainwin->checkViewAggregatedData(true);
            display->setHeatmapAsAggCopy();
            break;
        case DATAVIS_AGDATASIMPLE:
            mainwin->checkViewAggregatedDataSimple(true);
            display->setHeatmapAsAggCopySimple();
            break;
        default:
            return;
    }
    mainwin->conditionalRefresh(true);
}

// All or nothing: every entry is parsed before the display is touched. If the third of five
// colours is unknown, the report names entry 3 (counted from 1) and the present label colours
// stay.
void MainWindowSettings::setLabelColours(const std::vector<std::string>& colours,
                                         std::ostream& report) {
    std::vector<wxColour> parsed;
    for (std::size_t k = 0; k < colours.size(); ++k) {
        wxColour c;
        if (!readLabelColour(programText(colours[k]), c)) {
            report << "classificationcolours: entry " << k + 1 << " \"" << colours[k]
                   << "\" is no colour the toolkit knows; label colours not used\n";
            return;
        }
        parsed.push_back(c);
    }
    InputData* one = mainwin->getInputData();
    // The colours are matched to the tree's order if data set 1 has a tree, and to the default
    // order otherwise. A tree must therefore be loaded before this call, or the default order is
    // used.
    display->setLabelCol(one->hasTree() ? &one->order : &one->defaultorder, parsed);
}

void MainWindowSettings::setView2Enabled(bool enabled) {
    mainwin->checkView2Enable(enabled);
}

void MainWindowSettings::setUseSecondData(bool use) {
    mainwin->checkView2AltData(use);
}

// Works as showMainView does, with two differences: DATAVIS_SAME makes the second view follow the
// main one and checks no view of its own, and DATAVIS_AGDATASIMPLE is not accepted here, so it
// changes nothing.
void MainWindowSettings::showSecondView(long code) {
    switch (code) {
        case DATAVIS_SAME:
            display->setHeatmap2AsHeatmap();
            break;
        case DATAVIS_DATA:
            mainwin->checkView2RawData(true);
            display->setHeatmap2AsCopy();
            break;
        case DATAVIS_PC:
            mainwin->checkView2PairwiseCoincidence(true);
            display->setHeatmap2AsPCM();
            break;
        case DATAVIS_AGDATA:
            mainwin->checkView2AggregatedData(true);
            display->setHeatmap2AsAggCopy();
            break;
        default:
            return;
    }
    mainwin->conditionalRefresh(true);
}

void MainWindowSettings::secondDataPrepared() {
    mainwin->data2inuse = true;
}

void MainWindowSettings::enter(wxTextCtrl* box, const std::optional<std::string>& text,
                               Handler handler) {
    // An option missing from the file leaves the box and the value in force alone.
    if (!text) return;
    // ChangeValue raises no text event, so the handler is called by hand, exactly once. The event
    // passed is empty: a handler used here has to take its value from the box, not from the event.
    box->ChangeValue(programText(*text));
    wxCommandEvent none;
    (mainwin->*handler)(none);
}

// The display's size and the sizes of its panels bound one another, so they are put in
// force together: a file written by the program always holds a set that fits, in whichever
// order its values come. A set that does not fit goes box by box, each refused value said.
void MainWindowSettings::applySizes(const settingsfile::SettingsView& v, std::ostream& report) {
    KivMainWindow& w = *mainwin;
    // Starts from the sizes now in force, so one the file lacks keeps its current value. With only
    // treeXsize given, treeX changes and the check weighs it against the six current sizes.
    kiv::PanelSizes sizes = w.panelSizes();
    const std::pair<const std::optional<std::string>*, long*> read[] = {
        {&v.wholeXsize, &sizes.width},      {&v.wholeYsize, &sizes.height},
        {&v.treeXsize, &sizes.treeX},       {&v.treeYsize, &sizes.treeY},
        {&v.labelXsize, &sizes.labelX},     {&v.labelYsize, &sizes.labelY},
        {&v.scaleWidth, &sizes.scaleWidth},
    };
    for (const auto& [text, size] : read)
        if (*text) *size = kiv::readInteger(programText(**text));
    // An empty text means that the sizes fit; otherwise it says why they do not, and goes into the
    // report.
    const std::string misfit = kiv::sizesMisfit(sizes);
    if (misfit.empty()) {
        w.applyPanelSizes(sizes);
        return;
    }
    report << "wholeXsize, wholeYsize, treeXsize, treeYsize, labelXsize, labelYsize, "
              "scaleWidth: the sizes do not fit together: "
           << misfit << " Each is tried on its own.\n";
    // One by one, each size is judged against those in force at that moment, so the order of these
    // calls can decide which are accepted. The display's own size goes first, the panels inside it
    // after.
    enter(w.wholeXsize, v.wholeXsize, &KivMainWindow::OnXsizeCtl);
    enter(w.wholeYsize, v.wholeYsize, &KivMainWindow::OnYsizeCtl);
    enter(w.treeXsize, v.treeXsize, &KivMainWindow::OnTreeXsizeCtl);
    enter(w.treeYsize, v.treeYsize, &KivMainWindow::OnTreeYsizeCtl);
    enter(w.labelXsize, v.labelXsize, &KivMainWindow::OnLabelXsizeCtl);
    enter(w.labelYsize, v.labelYsize, &KivMainWindow::OnLabelYsizeCtl);
    enter(w.scaleWidth, v.scaleWidth, &KivMainWindow::OnScaleWidth);
}

// Each option is optional: one missing from the file leaves the present setting alone. The tree,
// label and scale switches are called with false and the view is refreshed once at the end.
void MainWindowSettings::applyViewOptions(const settingsfile::SettingsView& v,
                                          std::ostream& report) {
    KivMainWindow& w = *mainwin;
    if (v.showXtree) w.checkXtree(*v.showXtree, false);
    if (v.showYtree) w.checkYtree(*v.showYtree, false);
    if (v.showXlab) w.checkXlabels(*v.showXlab, false);
    if (v.showYlab) w.checkYlabels(*v.showYlab, false);
    if (v.showScale) {
        w.showScale->SetValue(*v.showScale);
        w.applyShowScale(false);
    }
    applySizes(v, report);
    enter(w.treePenWidth, v.treePenWidth, &KivMainWindow::OnTreePenWidth);
    enter(w.fontSize, v.fontSize, &KivMainWindow::OnFontSize);
    if (v.usePopLabels) w.checkUsePopLabels(*v.usePopLabels);
    if (v.perpPopLabels) w.checkPerpPopLabels(*v.perpPopLabels);
    enter(w.scaleBarSize, v.scaleBarSize, &KivMainWindow::OnScaleBarSize);
    enter(w.scaleTextSize, v.scaleTextSize, &KivMainWindow::OnScaleTextSize);
    enter(w.scaleFormat, v.scaleFormat, &KivMainWindow::OnScaleFormat);
    enter(w.scaleMax, v.scaleMax, &KivMainWindow::OnScaleMax);
    if (v.sepcontscale) w.checkSepContScale(*v.sepcontscale);
    // The continent size goes through its box's own rules, a whole number of at least 1.
    if (v.contsize)
        enter(w.contSize, settingsfile::formatWhole(static_cast<long>(std::floor(*v.contsize))),
              &KivMainWindow::OnContSize);
    if (v.showContinentRows) w.checkUseContinentRows(*v.showContinentRows);
    if (v.showContinentCols) w.checkUseContinentCols(*v.showContinentCols);
    if (v.showClassification) w.checkUseClassifyLabels(*v.showClassification);
    enter(w.classificationSize, v.classificationSize, &KivMainWindow::OnClassificationLabelSize);
    // Colours and their positions belong together, so a file holding just one of the two lists
    // leaves the colour scale unchanged.
    if (v.scalecolours && v.scaletimes) {
        std::vector<std::vector<double>> points;
        for (const settingsfile::Rgb& p : *v.scalecolours) points.push_back({p[0], p[1], p[2]});
        // setColours has the last word on whether the two lists can be used; a refusal is only
        // reported, and the options already applied stay in force.
        if (!display->setColours(points, *v.scaletimes))
            report << "scalecolours, scaletimes: the colour scale refused them; not used\n";
    }
    // Comes after all the options, so the refresh sees the complete set.
    w.conditionalRefresh(true);
}
