/*
 * Makes the reorder window for one population from the shared frame: the constructor reads the
 * rows and their names, and the base calls back into applyOrder and snapshotNow. Both go back to
 * the data set by the stored population number.
 */
#include "gui/organise/reorderpop.h"

#include "dataset/inputdata.h"
#include "gui/organise/organiseframe.h"

namespace {

const char* const kListTip = "Order of individuals. Try holding Ctrl and using the mouse wheel.";

std::vector<wxString> namesOf(const InputData& data, const std::vector<int>& rows) {
    std::vector<wxString> names;
    for (int row : rows) names.push_back(data.getName(row));
    return names;
}

}  // namespace

ReorderPop::ReorderPop(int popnumber, InputData* inputdata, const OpenerLink& parent, int id,
                       const wxString& title)
    : ReorderFrame(inputdata, parent, inputdata->getIndInPopIndexes(popnumber, false), 0,
                   DataSnapshot::ofPopulation(*inputdata, popnumber)),
      popnumber(popnumber),
      oldindex(getFullIndex()) {
    // The order is already in the base by now, so oldindex copied it before any editing and
    // supplies the names in the same order as the rows.
    build(id, title, namesOf(*inputdata, oldindex), wxSize(400, 420), kListTip);
}

DataSnapshot ReorderPop::snapshotNow() const {
    return DataSnapshot::ofPopulation(*inputdata, popnumber);
}

// A false return tells the base that nothing was written; the missing tree is tested first so that
// it gets its own message.
bool ReorderPop::applyOrder() {
    if (!inputdata->hasTree()) {
        showRefusal("There is no tree, so the individuals cannot be reordered.", "No tree");
        return false;
    }
    if (!inputdata->reorderPop(popnumber, getFullIndex())) {
        showRefusal("The data set refused the new order of the individuals; nothing was changed.",
                    "Reorder refused");
        return false;
    }
    return true;
}
