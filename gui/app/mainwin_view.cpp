// The View and Second View menus of the main window: the rules are kiv::ViewState's; here
// they are fed with what the data sets hold and put into the menus and the display.
#include <wx/menu.h>

#include "dataset/inputdata.h"
#include "gui/app/mainwin.h"
#include "logic/display/visgrid.h"
#include "gui/display/wholedisplay.h"

using kiv::DataFacts;
using kiv::ViewItem;
using kiv::ViewState;

namespace {

// The zero-based place in the menu bar, so 3 is the fourth menu. A menu put in before it shifts
// the place, and EnableTop would then grey the wrong menu.
constexpr int kSecondViewMenu = 3;

}  // namespace

// The common path for the changes below. The rules' object is first brought up to date from both
// data sets and from the codes the display now holds, then changed, then shown; a change made
// before the two set calls would be judged on stale facts. Both data set pointers and the display
// with its grid must exist. The change runs before this returns, so a caller's lambda may capture
// locals by reference.
void KivMainWindow::changeViews(const std::function<void(ViewState&)>& change) {
    viewstate.setFacts(DataFacts::of(*inputdata), DataFacts::of(*inputdata2));
    viewstate.setCodes(kivdisplay->getDataVis(), kivdisplay->getSecondVis(),
                       kivdisplay->visgrid->usedata2);
    change(viewstate);
    showViewState();
}

// Writes the whole state out, not just what changed, so that ticks, greying and display agree
// after a refused choice too. The three codes given to the display here are the ones changeViews
// reads back next time.
void KivMainWindow::showViewState() {
    const std::pair<ViewItem, wxMenuItem*> items[] = {
        {ViewItem::Data, viewData},
        {ViewItem::AgData, viewaggregatedData},
        {ViewItem::AgDataSimple, viewaggregatedDataSimple},
        {ViewItem::Coincidence, viewCoincidence},
        {ViewItem::View2Enable, view2Enable},
        {ViewItem::View2AltData, view2AltData},
        {ViewItem::View2Data, view2Data},
        {ViewItem::View2AgData, view2aggregatedData},
        {ViewItem::View2Coincidence, view2Coincidence},
    };
    for (const auto& [item, menuItem] : items) {
        menuItem->Enable(viewstate.enabled(item));
        menuItem->Check(viewstate.checked(item));
    }
    menubar->EnableTop(kSecondViewMenu, viewstate.secondViewMenuEnabled());
    kivdisplay->setDataVis(viewstate.datavis());
    kivdisplay->setSecondVis(viewstate.datavis2());
    kivdisplay->setData2(viewstate.usedata2());
}

// The check and enable methods change the state, menus and display codes but do not call
// conditionalRefresh themselves; the menu handlers do that after the change.
void KivMainWindow::checkViewRawData(bool val) {
    changeViews([val](ViewState& s) { s.checkViewRawData(val); });
}

void KivMainWindow::checkViewAggregatedData(bool val) {
    changeViews([val](ViewState& s) { s.checkViewAggregatedData(val); });
}

void KivMainWindow::checkViewPairwiseCoincidence(bool val) {
    changeViews([val](ViewState& s) { s.checkViewPairwiseCoincidence(val); });
}

void KivMainWindow::checkViewAggregatedDataSimple(bool val) {
    changeViews([val](ViewState& s) { s.checkViewAggregatedDataSimple(val); });
    checkUsePopLabels(true);
}

void KivMainWindow::checkView2RawData(bool val) {
    changeViews([val](ViewState& s) { s.checkView2RawData(val); });
}

void KivMainWindow::checkView2AggregatedData(bool val) {
    changeViews([val](ViewState& s) { s.checkView2AggregatedData(val); });
}

void KivMainWindow::checkView2PairwiseCoincidence(bool val) {
    changeViews([val](ViewState& s) { s.checkView2PairwiseCoincidence(val); });
}

void KivMainWindow::checkView2Enable(bool val) {
    changeViews([val](ViewState& s) { s.checkView2Enable(val); });
}

void KivMainWindow::checkView2AltData(bool val) {
    changeViews([val](ViewState& s) { s.checkView2AltData(val); });
}

void KivMainWindow::enableViewRawData(bool val) {
    changeViews([val](ViewState& s) { s.enableViewRawData(val); });
}

void KivMainWindow::enableViewAggregatedData(bool val) {
    changeViews([val](ViewState& s) { s.enableViewAggregatedData(val); });
}

void KivMainWindow::enableViewPairwiseCoincidence(bool val) {
    changeViews([val](ViewState& s) { s.enableViewPairwiseCoincidence(val); });
}

// A view whose item is disabled is refused: only its menu item could have offered it.
void KivMainWindow::chooseView(int datavis) {
    // Stays false unless the rules accept the view; the lambda fills it in before changeViews
    // returns.
    bool chosen = false;
    changeViews([&](ViewState& s) { chosen = s.chooseView(datavis); });
    // A refused choice must leave the population labels alone, so the code asked for is not enough
    // to go by.
    if (chosen && datavis == DATAVIS_AGDATASIMPLE) checkUsePopLabels(true);
    conditionalRefresh(true);
}

// Unlike chooseView, nothing here depends on whether the choice was accepted.
void KivMainWindow::chooseSecondView(int datavis) {
    changeViews([datavis](ViewState& s) { s.chooseSecondView(datavis); });
    conditionalRefresh(true);
}

void KivMainWindow::OnViewData(wxCommandEvent&) {
    chooseView(DATAVIS_DATA);
}

void KivMainWindow::OnViewAgData(wxCommandEvent&) {
    chooseView(DATAVIS_AGDATA);
}

void KivMainWindow::OnViewAgDataSimple(wxCommandEvent&) {
    chooseView(DATAVIS_AGDATASIMPLE);
}

void KivMainWindow::OnViewPC(wxCommandEvent&) {
    chooseView(DATAVIS_PC);
}

void KivMainWindow::OnView2Enable(wxCommandEvent&) {
    const bool tick = view2Enable->IsChecked();  // the toolkit has toggled it already
    // The tick is read before this call because showViewState sets the tick of this same item
    // again from the rules' answer.
    changeViews([tick](ViewState& s) { s.chooseView2Enable(tick); });
    conditionalRefresh(false);
}

void KivMainWindow::OnView2AltData(wxCommandEvent&) {
    // The argument is evaluated first, so the user's new tick is taken before the menus are
    // rewritten.
    checkView2AltData(view2AltData->IsChecked());
    conditionalRefresh(false);
}

void KivMainWindow::OnView2Data(wxCommandEvent&) {
    chooseSecondView(DATAVIS_DATA);
}

void KivMainWindow::OnView2AgData(wxCommandEvent&) {
    chooseSecondView(DATAVIS_AGDATA);
}

void KivMainWindow::OnView2PC(wxCommandEvent&) {
    chooseSecondView(DATAVIS_PC);
}
