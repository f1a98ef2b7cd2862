/*
 * Collects the workspace into a settings record and puts a record back through the window
 * interface and the two data sets. settingsRecordOf gathers values from all three.
 * loadSettingsRecord empties the window first and then refills it in stages, with data ahead of
 * the views that draw from it. A view is shown if the availability checks find its data; otherwise
 * a line goes to the report and the load carries on. The result is filled in along the way and
 * handed to the step callback at each stage.
 */
#include "gui/settings_io_load.h"

#include <ostream>

#include "gui/inputdata.h"

namespace settingsfile {

namespace {

// A coincidence matrix or a tree alone is not enough: hasData() must be true as well. An unknown
// code counts as unavailable.
bool holds(long code, const InputData& data) {
    switch (code) {
        case DATAVIS_DATA:
            return data.hasData();
        case DATAVIS_PC:
            return data.hasData() && data.hasPCM();
        case DATAVIS_AGDATA:
        case DATAVIS_AGDATASIMPLE:
            return data.hasData() && data.hasTree();
        default:
            return false;
    }
}

const char* needs(long code) {
    switch (code) {
        case DATAVIS_PC:
            return "a pairwise coincidence matrix";
        case DATAVIS_AGDATA:
        case DATAVIS_AGDATASIMPLE:
            return "a tree";
        default:
            return "a copy matrix";
    }
}

void restoreMainView(const SettingsFirst& first, SettingsWindowSide& window, const InputData& one,
                     std::ostream& report) {
    if (!first.currentview) return;
    const long code = *first.currentview;
    if (mainViewAvailable(code, one))
        window.showMainView(code);
    else
        report << "currentview " << code << " not restored: data set 1 has not loaded "
               << needs(code) << "\n";
}

void restoreSecondView(const SettingsSecond& second, SettingsWindowSide& window,
                       const InputData& one, const InputData& two, std::ostream& report) {
    // Both ticks are restored ahead of the view, and also when the record has no view code or the
    // view turns out to be unavailable.
    if (second.view2enabled) window.setView2Enabled(*second.view2enabled);
    if (second.usesecondata) window.setUseSecondData(*second.usesecondata);
    if (!second.currentview) return;
    const long code = *second.currentview;
    // A record without usesecondata is judged on data set 1 alone.
    const bool useTwo = second.usesecondata.value_or(false);
    if (secondViewAvailable(code, one, two, useTwo))
        window.showSecondView(code);
    else
        report << "currentview " << code << " of the lower triangle not restored: "
               << (useTwo ? "data sets 1 and 2 have not both loaded "
                          : "data set 1 has not loaded ")
               << needs(code) << "\n";
}

}  // namespace

SettingsRecord settingsRecordOf(const SettingsWindowSide& window, InputData& one, InputData& two) {
    SettingsRecord r;
    // The window has a single scale, so both data sets are written with the same one.
    const double scale = window.popSizeScale();
    r.first.values = dataSetValues(one, scale);
    r.first.currentview = window.mainView();
    fillFirstLists(r.first, one);
    r.first.classificationcolours = window.labelColours();
    r.treeLines = treeLinesOf(one);
    r.second.values = dataSetValues(two, scale);
    r.second.currentview = window.secondView();
    r.second.view2enabled = window.view2Enabled();
    r.second.usesecondata = window.useSecondData();
    r.view = window.viewOptions();
    return r;
}

bool mainViewAvailable(long code, const InputData& one) {
    return holds(code, one);
}

bool secondViewAvailable(long code, const InputData& one, const InputData& two,
                         bool useSecondData) {
    if (code == DATAVIS_SAME) return true;
    if (code == DATAVIS_AGDATASIMPLE) return false;
    // With useSecondData and DATAVIS_AGDATA, a tree in data set 1 alone gives false.
    return holds(code, one) && (!useSecondData || holds(code, two));
}

SettingsLoad loadSettingsRecord(const SettingsRecord& record, SettingsWindowSide& window,
                                InputData& one, InputData& two, std::ostream& report,
                                const LoadStep& step, RunProgress* copyProgress) {
    SettingsLoad load;
    const auto next = [&](LoadStage stage) {
        // step sees load itself, so parts not reached yet still hold their defaults.
        // orderReapplied is false even at the last stage, because the order is reapplied after it.
        if (step) step(stage, load);
    };
    window.unloadAllFiles();
    next(LoadStage::Emptied);

    load.first = applyDataSetValues(record.first.values, one, copyProgress);
    // Comes before restoreMainView, which ticks one of the items enabled here.
    window.enableLoadedViews(load.first);
    if (record.first.values.popsizescale)
        window.applyPopSizeScale(*record.first.values.popsizescale);
    next(LoadStage::FirstDataSet);
    restoreMainView(record.first, window, one, report);
    applyFirstLists(record.first, one, load.first.treeRead, report);
    if (record.first.classificationcolours)
        window.setLabelColours(*record.first.classificationcolours, report);
    next(LoadStage::FirstLists);

    load.second = applyDataSetValues(record.second.values, two, copyProgress);
    // When both blocks hold a scale, the one of data set 2 is applied last.
    if (record.second.values.popsizescale)
        window.applyPopSizeScale(*record.second.values.popsizescale);
    restoreSecondView(record.second, window, one, two, report);
    window.secondDataPrepared();
    next(LoadStage::SecondDataSet);

    // A copy taken before the view options are applied, so the order put back below is the one of
    // this moment even if applying them changes it.
    const std::vector<int> saved = one.getPopOrder();
    window.applyViewOptions(record.view, report);
    next(LoadStage::ViewOptions);
    // If this throws, the rest of the record is already restored but the caller gets no
    // SettingsLoad.
    if (load.first.treeRead) load.orderReapplied = reapplyPopulationOrder(one, saved);
    return load;
}

}  // namespace settingsfile
