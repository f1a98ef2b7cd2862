// The side panel of the main window: one control per view option. The readings, bounds and
// texts of the boxes are kiv's panel rules; a refused value refills its box with the value in
// force and the note beneath the box says why.
#include <wx/checkbox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dataset/inputdata.h"
#include "dataset/inputdata_format.h"
#include "gui/app/mainwin.h"
#include "gui/display/wholedisplay.h"

using kiv::SizeBox;

// An empty change still reruns the view rules and puts the result into the menus and the display,
// so a caller that altered a data set need only end here. With complete set, the layout is redone
// even while the display is hidden; only the repaint depends on showdisplay.
void KivMainWindow::conditionalRefresh(bool complete) {
    changeViews([](kiv::ViewState&) {});  // what the data sets hold may have changed
    if (complete) kivdisplay->fit(false);
    if (showdisplay) Refresh(true);
}

void KivMainWindow::setShowDisplay(bool val) {
    // The flag is set before applySettings, because each conditionalRefresh reached from there
    // reads it to decide on a redraw. Setting the tick from code sends no checkbox event, so this
    // does not come back through OnRefreshChecked.
    showdisplay = val;
    autoRefreshBox->SetValue(val);
    if (val)
        applySettings(true);
    else
        kivdisplay->Hide();
}

// Puts the size, scale, font and pen boxes in force by calling their handlers one after another.
// Each handler refuses for itself, so one bad value does not stop the others. There is a single
// note, so after several refusals it stands under the box refused last.
void KivMainWindow::applySettings(bool showafter) {
    wxCommandEvent none;
    // Hidden first, so that the layouts made between the steps are not seen half applied.
    kivdisplay->Hide();
    acceptSizing(kivdisplay->size);
    // Must come before the single handlers, which judge each box against the sizes in force at
    // that moment. If the typed set does not fit together, nothing changes here and the handlers
    // below decide box by box.
    applySizeBoxesTogether();
    kivdisplay->fit(false);
    OnScaleWidth(none);
    OnScaleBarSize(none);
    OnScaleTextSize(none);
    OnScaleFormat(none);
    OnScaleMin(none);
    OnScaleMax(none);
    kivdisplay->fit(false);
    OnFontSize(none);
    OnLabelXsizeCtl(none);
    OnLabelYsizeCtl(none);
    // The label handlers only store their sizes, so this call brings them into the layout before
    // the whole width and height are judged. The fit after the tree handlers does the same for the
    // tree sizes.
    kivdisplay->fit(false);
    OnXsizeCtl(none);
    OnYsizeCtl(none);
    OnTreePenWidth(none);
    OnTreeXsizeCtl(none);
    OnTreeYsizeCtl(none);
    kivdisplay->fit(false);
    OnClassificationLabelSize(none);
    kivdisplay->refreshGrid();
    // With showafter false the values are in force but the display stays hidden. When it is shown,
    // its size is applied once more so that the scrollbars and the layout match the visible
    // display.
    if (showafter) {
        kivdisplay->Show();
        acceptSizing(kivdisplay->size);
    }
}

void KivMainWindow::acceptSizing(wxSize size) {
    // The display takes the size first, then the scroll range is set to match, in steps of
    // scrollsize pixels: 20 steps of 50 span a width of 1000. The two closing zeros move the
    // scrolled view back to its top left corner.
    kivdisplay->setSize(size);
    kivscroller->SetScrollbars(scrollsize, scrollsize, kiv::scrollUnits(size.x, scrollsize),
                               kiv::scrollUnits(size.y, scrollsize), 0, 0);
    kivscroller->Layout();
    conditionalRefresh(true);
}

// Writes the size in force into both boxes, whichever was typed in. It also serves after success:
// applyPanelSizes calls it to show the size just applied.
void KivMainWindow::rejectSizing() {
    wholeXsize->SetValue(kiv::sizeText(kivdisplay->size.x));
    wholeYsize->SetValue(kiv::sizeText(kivdisplay->size.y));
}

// Sets tick and display together, for callers other than the tick box itself. Here and in the
// three methods that follow, refresh asks for a new layout, not for the repaint: with false, a
// shown display is still redrawn.
void KivMainWindow::checkXtree(bool val, bool refresh) {
    showXtree->SetValue(val);
    kivdisplay->setTreeXVis(val);
    conditionalRefresh(refresh);
}

void KivMainWindow::checkYtree(bool val, bool refresh) {
    showYtree->SetValue(val);
    kivdisplay->setTreeYVis(val);
    conditionalRefresh(refresh);
}

void KivMainWindow::checkXlabels(bool val, bool refresh) {
    showXlab->SetValue(val);
    kivdisplay->setLabXVis(val);
    conditionalRefresh(refresh);
}

void KivMainWindow::checkYlabels(bool val, bool refresh) {
    showYlab->SetValue(val);
    kivdisplay->setLabYVis(val);
    conditionalRefresh(refresh);
}

// Takes its value from the tick box, so a caller must set showScale before calling.
void KivMainWindow::applyShowScale(bool refresh) {
    kivdisplay->setShowScale(showScale->GetValue());
    conditionalRefresh(refresh);
}

void KivMainWindow::checkUsePopLabels(bool val) {
    usePopLabels->SetValue(val);
    kivdisplay->setUsePopLabels(val);
    // The population and classification label switches ask for a redraw only, whereas the
    // continent switches further down have the display laid out again.
    conditionalRefresh(false);
}

void KivMainWindow::checkPerpPopLabels(bool val) {
    perpPopLabels->SetValue(val);
    kivdisplay->setPerpPopLabels(val);
    conditionalRefresh(false);
}

void KivMainWindow::checkUseClassifyLabels(bool val) {
    useClassifyLabels->SetValue(val);
    kivdisplay->setUseClassifyLabels(val);
    conditionalRefresh(false);
}

void KivMainWindow::checkUseContinentRows(bool val) {
    showContinentRows->SetValue(val);
    kivdisplay->setUseContinentRows(val);
    conditionalRefresh(true);
}

void KivMainWindow::checkUseContinentCols(bool val) {
    showContinentCols->SetValue(val);
    kivdisplay->setUseContinentCols(val);
    conditionalRefresh(true);
}

void KivMainWindow::checkSepContScale(bool val) {
    sepContScale->SetValue(val);
    // The tick is set in any case, but the setting and the display's limits reach data set 1 only
    // while it holds data. applyScaleLimit relies on this method to pass on a changed limit.
    if (inputdata->hasData())
        inputdata->setSepContScale(val, kivdisplay->getScaleMin(), kivdisplay->getScaleMax());
    conditionalRefresh(true);
}

// newscale is taken unchecked; OnPopSizeScale tests typed text before it calls this. The box is
// refilled from the display, so it shows the value as the display writes it.
void KivMainWindow::applyPopSizeScale(double newscale, bool refresh) {
    kivdisplay->setPopSizeScale(newscale);
    popSizeScale->SetValue(kivdisplay->getPopSizeScaleWx());
    conditionalRefresh(refresh);
}

double KivMainWindow::getPopSizeScale() const {
    return kivdisplay->getPopSizeScale();
}

void KivMainWindow::OnRefreshChecked(wxCommandEvent&) {
    setShowDisplay(autoRefreshBox->GetValue());
}

void KivMainWindow::OnRefreshButton(wxCommandEvent&) {
    // Passing true even when the display is already shown makes the button apply the boxes again.
    setShowDisplay(true);
}

void KivMainWindow::OnXlabCbx(wxCommandEvent&) {
    kivdisplay->setLabXVis(showXlab->GetValue());
    conditionalRefresh(true);
}

void KivMainWindow::OnYlabCbx(wxCommandEvent&) {
    kivdisplay->setLabYVis(showYlab->GetValue());
    conditionalRefresh(true);
}

void KivMainWindow::OnXtreeCbx(wxCommandEvent&) {
    checkXtree(showXtree->GetValue(), true);
}

void KivMainWindow::OnYtreeCbx(wxCommandEvent&) {
    checkYtree(showYtree->GetValue(), true);
}

void KivMainWindow::OnShowScale(wxCommandEvent&) {
    applyShowScale(true);
}

void KivMainWindow::OnUsePopLabels(wxCommandEvent&) {
    checkUsePopLabels(usePopLabels->GetValue());
}

void KivMainWindow::OnPerpPopLabels(wxCommandEvent&) {
    checkPerpPopLabels(perpPopLabels->GetValue());
}

void KivMainWindow::OnUseClassifyLabels(wxCommandEvent&) {
    checkUseClassifyLabels(useClassifyLabels->GetValue());
}

void KivMainWindow::OnSepContScale(wxCommandEvent&) {
    checkSepContScale(sepContScale->GetValue());
}

void KivMainWindow::OnUseContinentRows(wxCommandEvent&) {
    checkUseContinentRows(showContinentRows->GetValue());
}

void KivMainWindow::OnUseContinentCols(wxCommandEvent&) {
    checkUseContinentCols(showContinentCols->GetValue());
}

kiv::PanelSizes KivMainWindow::panelSizes() const {
    kiv::PanelSizes s;
    s.width = kivdisplay->size.x;
    s.height = kivdisplay->size.y;
    s.treeX = kivdisplay->getXtreeSize();
    s.treeY = kivdisplay->getYtreeSize();
    s.labelX = kivdisplay->getXlabelSize();
    s.labelY = kivdisplay->getYlabelSize();
    // The colour bar width is fetched as text, so it goes through the same reader as a typed box.
    s.scaleWidth = kiv::readInteger(kivdisplay->getScaleSizeWx());
    return s;
}

void KivMainWindow::applyPanelSizes(const kiv::PanelSizes& s) {
    // The parts are set before the whole size, because acceptSizing ends in a complete layout,
    // which has to find the new tree, label and colour bar sizes in place.
    kivdisplay->setXtreeSize(static_cast<int>(s.treeX));
    kivdisplay->setYtreeSize(static_cast<int>(s.treeY));
    kivdisplay->setXlabelSize(static_cast<int>(s.labelX));
    kivdisplay->setYlabelSize(static_cast<int>(s.labelY));
    kivdisplay->setScaleSize(static_cast<int>(s.scaleWidth));
    // ChangeValue, unlike SetValue, sends no text event, so refilling a box is not taken for
    // typing.
    treeXsize->ChangeValue(kivdisplay->getXtreeSizeWx());
    treeYsize->ChangeValue(kivdisplay->getYtreeSizeWx());
    labelXsize->ChangeValue(kivdisplay->getXlabelSizeWx());
    labelYsize->ChangeValue(kivdisplay->getYlabelSizeWx());
    scaleWidth->ChangeValue(kivdisplay->getScaleSizeWx());
    acceptSizing(wxSize(static_cast<int>(s.width), static_cast<int>(s.height)));
    rejectSizing();
}

void KivMainWindow::applySizeBoxesTogether() {
    kiv::PanelSizes typed;
    typed.width = kiv::readInteger(wholeXsize->GetValue());
    typed.height = kiv::readInteger(wholeYsize->GetValue());
    typed.treeX = kiv::readInteger(treeXsize->GetValue());
    typed.treeY = kiv::readInteger(treeYsize->GetValue());
    typed.labelX = kiv::readInteger(labelXsize->GetValue());
    typed.labelY = kiv::readInteger(labelYsize->GetValue());
    typed.scaleWidth = kiv::readInteger(scaleWidth->GetValue());
    // An empty text from sizesMisfit means that the sizes fit. Otherwise none of them is applied,
    // so the sizes in force stay a consistent set.
    if (kiv::sizesMisfit(typed).empty()) applyPanelSizes(typed);
}

namespace {

// The row of the side panel's grid that holds box, directly or inside a row's sizer.
int rowHolding(wxSizer* grid, wxWindow* box) {
    // Counts the grid's items from 0, each item standing for one row. A box inside the sizer of
    // the third item gives 2, and showBoxNote then inserts the note at 3.
    int row = 0;
    for (wxSizerItem* item : grid->GetChildren()) {
        if (item->GetWindow() == box) return row;
        // The search is recursive, so a box nested deeper in the row's sizers is found too.
        if (item->GetSizer() != nullptr && item->GetSizer()->GetItem(box, true) != nullptr)
            return row;
        ++row;
    }
    // For a box not found this is the index of the last item, so the note goes to the end of the
    // grid.
    return row - 1;
}

}  // namespace

void KivMainWindow::showBoxNote(wxTextCtrl* box, const wxString& why) {
    // The note leaves the grid before rows are counted, or it would count as one itself. With the
    // note at 2 and the box at 5, the box moves up to 4 and the note goes in at 5. Detaching does
    // not destroy the control.
    fgsTop->Detach(boxNote);
    fgsTop->Insert(static_cast<std::size_t>(rowHolding(fgsTop, box) + 1), boxNote);
    boxNote->SetLabel(why);
    // Wrap breaks the label that is set at the time, so it has to follow SetLabel.
    boxNote->Wrap(panelTop->GetClientSize().x);
    boxNote->Show();
    noteBox = box;
    layOutSidePanel();
}

void KivMainWindow::clearBoxNote(wxTextCtrl* box) {
    // A value accepted in one box leaves a note about another box standing.
    if (!boxNote->IsShown() || noteBox != box) return;
    boxNote->Hide();
    layOutSidePanel();
}

// The panel grows with the note, so that the scrolled side panel still reaches its last box.
void KivMainWindow::layOutSidePanel() {
    const wxSize need = fgsTop->CalcMin();
    const wxSize now = panelTop->GetMinSize();
    // The width is kept and the height never falls below 800: a need of 760 gives 800, a need of
    // 860 gives 860. Once the note is hidden the panel can shrink again.
    const wxSize size(now.x, std::max(800, need.y));
    panelTop->SetMinSize(size);
    panelTop->SetSize(size);
    fgsTop->Layout();
    // Has the scrolled panel work out its scroll range anew from the changed height.
    sidescroller->FitInside();
    sidescroller->Layout();
}

// inForce both refills the box and closes the note, so with 40 in force the note ends in "Kept
// 40."
void KivMainWindow::refuse(wxTextCtrl* box, const std::string& why, const wxString& inForce) {
    box->ChangeValue(inForce);
    showBoxNote(box, wxString::FromUTF8(why) + " Kept " + inForce + ".");
}

// Checks the text and tidies the box but stores nothing: the caller must pass the value on to the
// display or data set. The limits come from panelSizes() at the time of the call, so an earlier
// change to another size can alter the answer.
std::optional<long> KivMainWindow::acceptedSize(wxTextCtrl* box, SizeBox which,
                                                const wxString& inForce) {
    const wxString typed = box->GetValue();
    const std::optional<long> v = kiv::acceptSize(which, typed, panelSizes());
    if (!v) {
        refuse(box, kiv::sizeRefusal(which, typed, panelSizes()), inForce);
        return v;
    }
    box->ChangeValue(kiv::sizeText(*v));
    clearBoxNote(box);
    return v;
}

void KivMainWindow::OnXsizeCtl(wxCommandEvent&) {
    const wxString inForce = kiv::sizeText(kivdisplay->size.x);
    if (auto v = acceptedSize(wholeXsize, SizeBox::Width, inForce))
        acceptSizing(wxSize(static_cast<int>(*v), kivdisplay->size.y));
    else
        rejectSizing();
}

void KivMainWindow::OnYsizeCtl(wxCommandEvent&) {
    const wxString inForce = kiv::sizeText(kivdisplay->size.y);
    if (auto v = acceptedSize(wholeYsize, SizeBox::Height, inForce))
        acceptSizing(wxSize(kivdisplay->size.x, static_cast<int>(*v)));
    else
        rejectSizing();
}

// The tree and label handlers store the size without a layout or redraw of their own; in
// applySettings a fit follows them.
void KivMainWindow::OnTreeXsizeCtl(wxCommandEvent&) {
    if (auto v = acceptedSize(treeXsize, SizeBox::TreeX, kivdisplay->getXtreeSizeWx()))
        kivdisplay->setXtreeSize(static_cast<int>(*v));
}

void KivMainWindow::OnTreeYsizeCtl(wxCommandEvent&) {
    if (auto v = acceptedSize(treeYsize, SizeBox::TreeY, kivdisplay->getYtreeSizeWx()))
        kivdisplay->setYtreeSize(static_cast<int>(*v));
}

void KivMainWindow::OnLabelXsizeCtl(wxCommandEvent&) {
    if (auto v = acceptedSize(labelXsize, SizeBox::LabelX, kivdisplay->getXlabelSizeWx()))
        kivdisplay->setXlabelSize(static_cast<int>(*v));
}

void KivMainWindow::OnLabelYsizeCtl(wxCommandEvent&) {
    if (auto v = acceptedSize(labelYsize, SizeBox::LabelY, kivdisplay->getYlabelSizeWx()))
        kivdisplay->setYlabelSize(static_cast<int>(*v));
}

void KivMainWindow::OnTreePenWidth(wxCommandEvent&) {
    if (auto v = acceptedSize(treePenWidth, SizeBox::TreeWidth, kivdisplay->getTreeWidthWx())) {
        kivdisplay->setTreeWidth(static_cast<int>(*v));
        conditionalRefresh(false);
    }
}

// Has its own path because a font size may be fractional, while acceptedSize deals in whole
// numbers.
void KivMainWindow::OnFontSize(wxCommandEvent&) {
    const wxString typed = fontSize->GetValue();
    const std::optional<double> v = kiv::acceptFontSize(typed);
    if (!v) {
        refuse(fontSize, kiv::fontSizeRefusal(typed), kivdisplay->getFontSizeWx());
        return;
    }
    kivdisplay->setFontSize(*v);
    fontSize->ChangeValue(kivdisplay->getFontSizeWx());
    clearBoxNote(fontSize);
    conditionalRefresh(false);
}

void KivMainWindow::OnClassificationLabelSize(wxCommandEvent&) {
    if (auto v = acceptedSize(classificationSize, SizeBox::ClassificationSize,
                              kivdisplay->getClassificationSizeWx())) {
        kivdisplay->setClassificationSize(static_cast<int>(*v));
        conditionalRefresh(false);
    }
}

void KivMainWindow::OnScaleWidth(wxCommandEvent&) {
    if (auto v = acceptedSize(scaleWidth, SizeBox::ScaleWidth, kivdisplay->getScaleSizeWx())) {
        kivdisplay->setScaleSize(static_cast<int>(*v));
        conditionalRefresh(true);
    }
}

void KivMainWindow::OnScaleBarSize(wxCommandEvent&) {
    if (auto v =
            acceptedSize(scaleBarSize, SizeBox::ScaleBarSize, kivdisplay->getScaleBarSizeWx())) {
        kivdisplay->setScaleBarSize(static_cast<int>(*v));
        conditionalRefresh(true);
    }
}

void KivMainWindow::OnScaleTextSize(wxCommandEvent&) {
    if (auto v =
            acceptedSize(scaleTextSize, SizeBox::ScaleTextSize, kivdisplay->getScaleTextSizeWx())) {
        kivdisplay->setScaleTextSize(static_cast<int>(*v));
        conditionalRefresh(false);
    }
}

// A format the colour bar cannot use safely is refused: the box shows the one in force.
void KivMainWindow::OnScaleFormat(wxCommandEvent&) {
    const wxString format = scaleFormat->GetValue();
    // The display is offered the format only after the first test has passed, and it can still
    // turn it down by returning false.
    if (!kiv::isValidScaleFormat(format) || !kivdisplay->setScaleFormat(format)) {
        refuse(scaleFormat,
               "Scale format: \"" + format.utf8_string() +
                   "\" is not a format for one number (such as %0.1f).",
               kivdisplay->getScaleFormat());
        return;
    }
    clearBoxNote(scaleFormat);
    conditionalRefresh(false);
}

// Serves both limits; upper picks the display's value and the wording. After storing, the box is
// refilled with the display's own text for the limit.
void KivMainWindow::applyScaleLimit(wxTextCtrl* box, bool upper) {
    const wxString typed = box->GetValue();
    const std::optional<double> v = kiv::readLimit(typed);
    if (!v) {
        refuse(box,
               std::string(upper ? "Scale max" : "Scale min") + ": \"" + typed.utf8_string() +
                   "\" is not a finite number (leave the box empty for no limit).",
               upper ? kivdisplay->getScaleMaxWx() : kivdisplay->getScaleMinWx());
        return;
    }
    if (upper)
        kivdisplay->setScaleMax(*v);
    else
        kivdisplay->setScaleMin(*v);
    box->ChangeValue(upper ? kivdisplay->getScaleMaxWx() : kivdisplay->getScaleMinWx());
    clearBoxNote(box);
    // The tick keeps its value; the call is made to hand the new limits to data set 1 and to lay
    // out the display again.
    checkSepContScale(sepContScale->GetValue());
    conditionalRefresh(false);
}

void KivMainWindow::OnScaleMin(wxCommandEvent&) {
    applyScaleLimit(scaleMin, false);
}

void KivMainWindow::OnScaleMax(wxCommandEvent&) {
    applyScaleLimit(scaleMax, true);
}

void KivMainWindow::OnContSize(wxCommandEvent&) {
    // The continent size belongs to data set 1, not to the display. It is held as a double but
    // shown as a whole number, so 2.5 would appear as 2.
    const wxString inForce = kiv::sizeText(static_cast<long>(inputdata->getContSize()));
    if (auto v = acceptedSize(contSize, SizeBox::ContinentSize, inForce)) {
        inputdata->setContSize(static_cast<double>(*v));
        conditionalRefresh(true);
    }
}

void KivMainWindow::OnPopSizeScale(wxCommandEvent&) {
    const wxString typed = popSizeScale->GetValue();
    const std::optional<double> v = kiv::acceptPopulationScale(typed);
    if (!v) {
        refuse(popSizeScale, kiv::populationScaleRefusal(typed), kivdisplay->getPopSizeScaleWx());
        return;
    }
    clearBoxNote(popSizeScale);
    // Refills the box as well as storing the scale, so nothing is written to the box here.
    applyPopSizeScale(*v, true);
}
