/*
 * Keeps the ticks, enable flags and view codes of the two view menus consistent with the loaded
 * data. The check and enable operations change flags; chooseView and chooseSecondView test an
 * item, tick it and then set the code. The stored enable flag is only half the answer: enabled()
 * also asks available(), which looks at the facts from setFacts. applyGuards runs after changes
 * that could leave a code without its matrix, and moves the code to a view that can be shown.
 */
#include "logic/app/viewstate.h"

#include "dataset/inputdata.h"

namespace kiv {

namespace {

// View item, its Second View twin and the view code both set.
struct Pair {
    ViewItem view;
    ViewItem twin;
    int datavis;
};
const Pair kPairs[] = {
    {ViewItem::Data, ViewItem::View2Data, DATAVIS_DATA},
    {ViewItem::AgData, ViewItem::View2AgData, DATAVIS_AGDATA},
    {ViewItem::Coincidence, ViewItem::View2Coincidence, DATAVIS_PC},
};

// Returns whether the menu has an item for the code. For an unknown code *item is not written, so
// callers must test the result before they use it.
bool viewItemOf(int datavis, bool lower, ViewItem* item) {
    switch (datavis) {
        case DATAVIS_DATA:
            *item = lower ? ViewItem::View2Data : ViewItem::Data;
            return true;
        case DATAVIS_PC:
            *item = lower ? ViewItem::View2Coincidence : ViewItem::Coincidence;
            return true;
        case DATAVIS_AGDATA:
            *item = lower ? ViewItem::View2AgData : ViewItem::AgData;
            return true;
        case DATAVIS_AGDATASIMPLE:
            *item = ViewItem::AgDataSimple;
            // The alternative aggregated view has no Second View twin, so it is refused for the
            // lower triangle.
            return !lower;
        default:
            return false;
    }
}

}  // namespace

// A tree or coincidence matrix counts only together with a copy matrix, so tree or pcm being true
// implies data.
DataFacts DataFacts::of(const InputData& set) {
    DataFacts f;
    f.data = set.hasData();
    f.tree = set.hasData() && set.hasTree();
    f.pcm = set.hasData() && set.hasPCM();
    f.rows = set.getN();
    return f;
}

bool DataFacts::holds(int datavis) const {
    switch (datavis) {
        case DATAVIS_DATA:
            return data;
        case DATAVIS_PC:
            return pcm;
        case DATAVIS_AGDATA:
        case DATAVIS_AGDATASIMPLE:
            return tree;
        default:
            return false;
    }
}

int viewItemId(ViewItem item) {
    // Indexed by the enum's value, so the order must follow ViewItem exactly.
    static const int ids[kViewItemCount] = {5, 6, 601, 7, 8, 13, 9, 10, 11};
    return ids[static_cast<int>(item)];
}

// These two items depend on no matrix and no operation disables them. The data items start
// disabled until an enable operation is called.
ViewState::ViewState() : main(DATAVIS_DATA), lower(DATAVIS_SAME) {
    at(ViewItem::View2Enable).enabled = true;
    at(ViewItem::View2AltData).enabled = true;
}

bool ViewState::lowerCanShow(int datavis) const {
    if (set1.holds(datavis)) return true;
    // Data set 2 can stand in only with the same number of rows: if set 1 has 200 rows and no
    // coincidence matrix, one of 200 rows in set 2 will do, one of 150 will not.
    return useSet2 && set2.holds(datavis) && set2.rows == set1.rows;
}

bool ViewState::available(ViewItem item) const {
    switch (item) {
        case ViewItem::Data:
            return set1.holds(DATAVIS_DATA);
        case ViewItem::AgData:
        case ViewItem::AgDataSimple:
            return set1.holds(DATAVIS_AGDATA);
        case ViewItem::Coincidence:
            return set1.holds(DATAVIS_PC);
        case ViewItem::View2Data:
            return lowerCanShow(DATAVIS_DATA);
        case ViewItem::View2AgData:
            return lowerCanShow(DATAVIS_AGDATA);
        case ViewItem::View2Coincidence:
            return lowerCanShow(DATAVIS_PC);
        default:
            return true;
    }
}

// The stored flag is left alone when a matrix goes away, so the item is enabled again once the
// matrix is back.
bool ViewState::enabled(ViewItem item) const {
    return at(item).enabled && available(item);
}

bool ViewState::checked(ViewItem item) const {
    return at(item).checked;
}

void ViewState::setFacts(const DataFacts& one, const DataFacts& two) {
    set1 = one;
    set2 = two;
    applyGuards();
}

void ViewState::setCodes(int datavis, int datavis2, bool usedata2) {
    main = datavis;
    lower = datavis2;
    useSet2 = usedata2;
    applyGuards();
}

// The main view is settled first, because the test on lower depends on it. Raw copy data is exempt
// from the check, being the fallback itself, and so stays the main view even with nothing loaded.
// The fallback through checkViewRawData also enables the Second View menu again, which the
// alternative aggregated view had greyed.
void ViewState::applyGuards() {
    if (main != DATAVIS_DATA && !set1.holds(main)) {
        checkViewRawData(true);
        main = DATAVIS_DATA;
    }
    if (main == DATAVIS_AGDATASIMPLE || (lower != DATAVIS_SAME && !lowerCanShow(lower)))
        lower = DATAVIS_SAME;
}

// Clears every item from first to last by enum value, so each menu's data items must stay adjacent
// in ViewItem. With val false the whole group ends up unticked.
void ViewState::tickOnly(ViewItem first, ViewItem last, ViewItem ticked, bool val) {
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i)
        items[i].checked = false;
    at(ticked).checked = val;
}

// Changes the tick and the menu, not the code: main stays as it was until the caller sets it.
void ViewState::checkViewRawData(bool val) {
    tickOnly(ViewItem::Data, ViewItem::Coincidence, ViewItem::Data, val);
    secondMenu = true;
}

void ViewState::checkViewAggregatedData(bool val) {
    tickOnly(ViewItem::Data, ViewItem::Coincidence, ViewItem::AgData, val);
    secondMenu = true;
}

void ViewState::checkViewPairwiseCoincidence(bool val) {
    tickOnly(ViewItem::Data, ViewItem::Coincidence, ViewItem::Coincidence, val);
    secondMenu = true;
}

void ViewState::checkViewAggregatedDataSimple(bool val) {
    tickOnly(ViewItem::Data, ViewItem::Coincidence, ViewItem::AgDataSimple, val);
    lower = DATAVIS_SAME;
    secondMenu = false;
    // Also disables the twins. Leaving this view enables the Second View menu again but not the
    // twins, which wait for their own enable operation.
    checkView2Enable(false);
}

void ViewState::checkView2RawData(bool val) {
    tickOnly(ViewItem::View2Data, ViewItem::View2Coincidence, ViewItem::View2Data, val);
}

void ViewState::checkView2AggregatedData(bool val) {
    tickOnly(ViewItem::View2Data, ViewItem::View2Coincidence, ViewItem::View2AgData, val);
}

void ViewState::checkView2PairwiseCoincidence(bool val) {
    tickOnly(ViewItem::View2Data, ViewItem::View2Coincidence, ViewItem::View2Coincidence, val);
}

// A twin whose View item is disabled keeps its flag, so items that rest on data set 2 alone are
// left to checkView2AltData.
void ViewState::checkView2Enable(bool val) {
    at(ViewItem::View2Enable).checked = val;
    for (const Pair& p : kPairs)
        if (enabled(p.view)) at(p.twin).enabled = val;
}

void ViewState::checkView2AltData(bool val) {
    at(ViewItem::View2AltData).checked = val;
    useSet2 = val;
    // Looks only at what set 2 holds, not at its row count; available() still keeps an item
    // disabled when the rows differ.
    if (set2.data) at(ViewItem::View2Data).enabled = val;
    if (set2.tree) at(ViewItem::View2AgData).enabled = val;
    if (set2.pcm) at(ViewItem::View2Coincidence).enabled = val;
    // Unticking can take away the matrix that the lower triangle was showing.
    applyGuards();
}

void ViewState::enableViewRawData(bool val) {
    at(ViewItem::Data).enabled = val;
    // The twin follows only while the alternative diagonal view is ticked; otherwise its flag
    // stays as it is.
    if (checked(ViewItem::View2Enable)) at(ViewItem::View2Data).enabled = val;
}

void ViewState::enableViewAggregatedData(bool val) {
    at(ViewItem::AgData).enabled = val;
    at(ViewItem::AgDataSimple).enabled = val;
    if (checked(ViewItem::View2Enable)) at(ViewItem::View2AgData).enabled = val;
}

void ViewState::enableViewPairwiseCoincidence(bool val) {
    at(ViewItem::Coincidence).enabled = val;
    if (checked(ViewItem::View2Enable)) at(ViewItem::View2Coincidence).enabled = val;
}

bool ViewState::chooseView(int datavis) {
    ViewItem item;
    // The order matters: item is unset when viewItemOf returns false, and the short circuit keeps
    // it from being read.
    if (!viewItemOf(datavis, false, &item) || !enabled(item)) return false;
    if (item == ViewItem::AgDataSimple) {
        checkViewAggregatedDataSimple(true);
    } else {
        tickOnly(ViewItem::Data, ViewItem::Coincidence, item, true);
        secondMenu = true;
    }
    main = datavis;
    applyGuards();
    return true;
}

bool ViewState::chooseSecondView(int datavis) {
    ViewItem item;
    if (!secondMenu || !viewItemOf(datavis, true, &item) || !enabled(item)) return false;
    tickOnly(ViewItem::View2Data, ViewItem::View2Coincidence, item, true);
    lower = datavis;
    applyGuards();
    return true;
}

void ViewState::chooseView2Enable(bool tick) {
    checkView2Enable(tick);
    lower = DATAVIS_SAME;
}

// No guard is needed at the end, since raw copy data above and the main view below satisfy both
// guards whatever is loaded.
void ViewState::newSession() {
    enableViewRawData(false);
    enableViewAggregatedData(false);
    enableViewPairwiseCoincidence(false);
    main = DATAVIS_DATA;
    lower = DATAVIS_SAME;
    secondMenu = true;
}

}  // namespace kiv
