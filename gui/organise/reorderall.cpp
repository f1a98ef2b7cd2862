/*
 * Supplies the part of a reorder window that is particular to whole populations: the list entries,
 * the snapshot, the write and the double click. The base class moves the entries and calls
 * applyOrder and then snapshotNow from its apply. The double click works from the order at
 * opening, kept in oldindex and oldvals: the entry's text leads to a place, the place to a
 * population, and the population through the tree to a ReorderPop window.
 */
#include "gui/organise/reorderall.h"

#include <wx/listbox.h>

#include "logic/app/errorboundary.h"
#include "dataset/inputdata.h"
#include "gui/organise/organiseframe.h"
#include "gui/organise/reorderpop.h"

namespace {

const char* const kListTip =
    "Order of continental populations that have no tree order; Also order for PCA PLOTTING "
    "ONLY of other populations. Double click to reorder inside a population. Try holding Ctrl "
    "and using the mouse wheel.";

// Entry i describes place i, and the places below K are marked as continents: with K = 2 and count
// = 5, places 0 and 1 are continents and places 2 to 4 are not.
std::vector<wxString> entriesOf(const InputData& data, std::size_t count) {
    const int K = data.getNumContinents();
    std::vector<wxString> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const long place = static_cast<long>(i);
        entries.push_back(populationEntryText(static_cast<int>(i) < K, data.getPopName(place, true),
                                              data.getIndsInPop(place, true)));
    }
    return entries;
}

}  // namespace

// The base gets its own copy of the population order, which changes with each move, while oldindex
// keeps the order at opening. The number of continents becomes the block size of newindex.
ReorderAll::ReorderAll(InputData* inputdata, const OpenerLink& parent, int id,
                       const wxString& title)
    : ReorderFrame(inputdata, parent, inputdata->getPopOrder(), inputdata->getNumContinents(),
                   DataSnapshot::ofPopulations(*inputdata)),
      oldindex(inputdata->getPopOrder()) {
    const std::vector<wxString> entries = entriesOf(*inputdata, oldindex.size());
    for (const wxString& e : entries) oldvals.Add(e);
    build(id, title, entries, wxSize(600, 420), kListTip);
    // Mouse events do not travel from a child window to its parent, so the list needs the handler
    // as well as the frame.
    const auto dclick = guardedHandler<wxMouseEvent>([this](wxMouseEvent& e) { OnDClick(e); });
    Bind(wxEVT_LEFT_DCLICK, dclick);
    neworder->Bind(wxEVT_LEFT_DCLICK, dclick);
}

DataSnapshot ReorderAll::snapshotNow() const {
    return DataSnapshot::ofPopulations(*inputdata);
}

bool ReorderAll::applyOrder() {
    if (!inputdata->hasData()) {
        showRefusal("There is no copy matrix to reorder: read a data file first.",
                    "Nothing to reorder");
        return false;
    }
    // Only continents make the tree necessary: with 0 continents a missing tree is no obstacle,
    // with 3 it is a refusal.
    if (inputdata->getNumContinents() > 0 && !inputdata->hasTree()) {
        showRefusal("The continents can be reordered only once a tree is loaded.", "No tree");
        return false;
    }
    inputdata->reorderAll(getFullIndex());
    // Runs before apply takes its new snapshot, so the population order left here is the one that
    // later checks compare with.
    inputdata->setPopOrderFromTree();
    return true;
}

void ReorderAll::OnDClick(wxMouseEvent&) {
    const int s = neworder->GetSelection();
    const wxString text =
        s == wxNOT_FOUND ? wxString() : neworder->GetString(static_cast<unsigned>(s));
    std::vector<wxString> texts(oldvals.begin(), oldvals.end());
    // The list position cannot index oldindex once entries have moved: an entry moved from place 4
    // to place 3 is still found at place 4 of oldvals. Entries with equal text give several
    // places, and each is opened.
    const std::vector<std::size_t> places = placesWithText(texts, text);
    // ready comes second, so a double click that matches no entry brings up no refusal box.
    if (places.empty() || !ready()) return;
    for (std::size_t j : places) runGuarded([&] { openPopulation(oldindex[j]); });
}

// Takes a population number from oldindex, not a list position, and goes through the population's
// tree node to the number that ReorderPop needs.
void ReorderAll::openPopulation(int pop) {
    const wxString name = inputdata->getPopName(pop, false);
    const std::vector<kiv::Node*> nodes = inputdata->getNodes();
    const long node = inputdata->hasTree() ? inputdata->getPopNode(pop, false) : -1;
    long popnum = -1;
    // popnum stays -1 when there is no tree or the node index is out of range: with 9 nodes, only
    // 0 to 8 are looked up.
    if (node >= 0 && static_cast<std::size_t>(node) < nodes.size())
        popnum = inputdata->insidePopNode(nodes[static_cast<std::size_t>(node)]);
    if (popnum < 0) {
        showRefusal("The population " + name +
                        " has no place in a tree, so its individuals cannot be reordered.",
                    "No tree");
        return;
    }
    // Hands on this window's own opener link, so the new window does not depend on this one
    // staying open.
    auto* window = new ReorderPop(static_cast<int>(popnum), inputdata, parent, wxID_ANY,
                                  "Edit population: " + name);
    window->Show();
}
