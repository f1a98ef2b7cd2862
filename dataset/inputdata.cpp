// The record: construction, ownership, unloading, settings and the small queries.
#include "dataset/inputdata.h"

#include <wx/filename.h>

#include <climits>
#include <iostream>

#include "dataset/inputdata_format.h"
#include "dataset/inputdata_parts.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/rng.h"
#include "kiv/state.h"

namespace {

std::string fullPath(const wxString& dir, const wxString& name) {
    return std::string(wxFileName(dir, name).GetFullPath().fn_str());
}

// For numbers typed by the user that go into an int: where long has 64 bits, 3000000000 becomes
// INT_MAX instead of wrapping to a negative value.
int clampToInt(long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Shared by the history getters below: an index outside the trace, or an empty trace, gives -1
// instead of a read out of bounds.
double traceValue(const std::vector<double>& trace, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= trace.size()) return -1;
    return trace[static_cast<std::size_t>(i)];
}

}  // namespace

InputData::InputData() : td{std::vector<double>(1, 0.0)} {
    kiv::makerng(false);
}

// Every owned object is freed by its std::unique_ptr, the tree before the matrices it
// refers to (see the order of the fields).
InputData::~InputData() = default;

void InputData::importFromFile(const wxString&) {}
void InputData::exportToFile(const wxString&) {}

std::string InputData::copyPath() const {
    return fullPath(copydir, copyfile);
}
std::string InputData::fixedPath() const {
    return fullPath(fixeddir, fixedfile);
}
std::string InputData::mcmcPath() const {
    return fullPath(mcmcdir, mcmcfile);
}
std::string InputData::treePath() const {
    return fullPath(treedir, treefile);
}

// Exchanges the parts held here with those in p, which serves both taking and putting back. A
// field added to TreeParts needs its line here too, or it stays behind when the others move. The
// lookup is forgotten because it may describe the parts just swapped out.
void InputData::swapTreeParts(TreeParts& p) {
    p.treedata.swap(treedata);
    p.tree.swap(tree);
    p.beststate.swap(beststate);
    p.order.swap(order);
    p.treepoporder.swap(treepoporder);
    p.poporder.swap(poporder);
    p.popnodes.swap(popnodes);
    p.displaylabels.swap(displaylabels);
    p.contindex.swap(contindex);
    p.indlist.swap(indlist);
    p.popnames.swap(popnames);
    p.popaverages.swap(popaverages);
    p.modifiedData2.swap(modifiedData2);
    p.contScaleAggMin.swap(contScaleAggMin);
    p.contScaleAggMax.swap(contScaleAggMax);
    p.contScaleRowAggMin.swap(contScaleRowAggMin);
    p.contScaleRowAggMax.swap(contScaleRowAggMax);
    forgetLookup();
}

// The new p is empty, so the swap leaves the data set without tree parts and the caller owns the
// old ones. They can be handed back through putTreeParts.
InputData::TreeParts InputData::takeTreeParts() {
    TreeParts p;
    swapTreeParts(p);
    return p;
}

// After the swap p holds the former parts. It is only a reference to the caller's object, so
// without the assignment they would live as long as that object does.
void InputData::putTreeParts(TreeParts&& p) {
    swapTreeParts(p);
    p = TreeParts();  // frees what the data set held before
}

void InputData::unloadCopyFile() {
    noteValueChange();
    // The tree and the best partition refer to the matrix; they cannot outlive it, and
    // nor can the populations of its rows: their names, orders, nodes and continents.
    unloadTreeFile();
    // Covers what unloadTreeFile leaves in place, such as beststate, poporder, popnodes and
    // popnames. This must come before d is freed, since the best partition refers to it.
    putTreeParts(TreeParts());
    d.reset();
    // Names go by row number: kept, they would pass the size check in getName and label the rows
    // of a later matrix with the same number of rows.
    renamed.clear();
}

// Drops the matrix only; the sample traces stay. The raised counter lets code that remembers an
// earlier value notice that the matrix has changed.
void InputData::unloadMcmcFile() {
    noteValueChange();
    pcmat.clear();
    ++mcmcchanges;
}

// Frees the tree before its matrix. The best partition and the population names stay, as they
// depend on the copy matrix and go with it in unloadCopyFile.
void InputData::unloadTreeFile() {
    tree.reset();
    treedata.reset();
    order.clear();
    displaylabels.clear();
    popaverages.clear();
    forgetLookup();
}

wxString InputData::getName(int i) const {
    if (d == nullptr) return wxString();
    // The changed names count only when there is one for each row of the matrix; otherwise the
    // matrix's own names are used.
    if (renamed.size() == static_cast<std::size_t>(d->getDim()) && i >= 0 &&
        static_cast<std::size_t>(i) < renamed.size())
        return renamed[static_cast<std::size_t>(i)];
    return wxString(d->getnames(i));
}

// Changes an existing entry only: while renamed is empty, or for an index outside it, the call
// does nothing.
void InputData::setName(int i, wxString val) {
    if (i >= 0 && static_cast<std::size_t>(i) < renamed.size())
        renamed[static_cast<std::size_t>(i)] = val;
}

// A row without a stored flag shows its label, so with displaylabels empty all labels are shown.
bool InputData::getDisplayLabel(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= displaylabels.size()) return true;
    return displaylabels[static_cast<std::size_t>(i)] != 0;
}

void InputData::setDisplayLabel(int i, int val) {
    if (i >= 0 && static_cast<std::size_t>(i) < displaylabels.size())
        displaylabels[static_cast<std::size_t>(i)] = val;
}

void InputData::toggleDisplayLabel(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= displaylabels.size()) return;
    int& flag = displaylabels[static_cast<std::size_t>(i)];
    // Any non-zero flag counts as on: a stored 2 becomes 0, and the next toggle makes it 1.
    flag = flag != 0 ? 0 : 1;
}

// Takes a row and gives its class number, or -1 where the row has none.
int InputData::getLabel(int c1) const {
    if (c1 < 0 || static_cast<std::size_t>(c1) >= classificationIndex.size()) return -1;
    return classificationIndex[static_cast<std::size_t>(c1)];
}

// Here c1 is a class number, an index into classificationLabel, not a row or a display position.
wxString InputData::getLabelUnorderedWx(int c1) const {
    if (c1 < 0 || static_cast<std::size_t>(c1) >= classificationLabel.size()) return wxString();
    return classificationLabel[static_cast<std::size_t>(c1)];
}

wxString InputData::getLabelWx(int c1) const {
    // Every index read is checked: the display position, its row, and the row's label.
    if (c1 < 0 || static_cast<unsigned>(c1) >= getordersize()) return wxString();
    // Display position to row to class to label: if position 3 shows row 7 and
    // classificationIndex[7] is 2, the result is classificationLabel[2]. A class number of -1 ends
    // as an empty string in getLabelUnorderedWx.
    const int row = getorder(c1);
    if (row < 0 || static_cast<std::size_t>(row) >= classificationIndex.size()) return wxString();
    return getLabelUnorderedWx(classificationIndex[static_cast<std::size_t>(row)]);
}

// Both lists are replaced together, because the numbers in the index point into the list of
// labels.
void InputData::setAllLabels(std::vector<wxString> vals, std::vector<int> tindex) {
    classificationLabel = std::move(vals);
    classificationIndex = std::move(tindex);
}

// Without a matrix each row counts as one individual.
int InputData::nindiv(int c1) const {
    return d ? d->nindiv(c1) : 1;
}
int InputData::getNumSuper() const {
    return d ? d->numIgnore() : 0;
}
double InputData::getDataC() const {
    return d ? d->getCfactor() : -1;
}

wxString InputData::getCopySkip() const {
    return kiv::formatC("%d", copyskip);
}
void InputData::setCopySkip(wxString val) {
    // Unlike the MCMC settings below, which are kept as long, this one is an int, hence the clamp.
    copyskip = clampToInt(kiv::leadingLong(val));
}
wxString InputData::getMcmcBurnin() const {
    return kiv::formatC("%ld", mcmcburnin);
}
wxString InputData::getMcmcRuntime() const {
    return kiv::formatC("%ld", mcmcrunlength);
}
wxString InputData::getMcmcSkip() const {
    return kiv::formatC("%ld", mcmcskip);
}
wxString InputData::getMcmcConst() const {
    // %g writes six significant digits: 0.12345678 is shown as 0.123457, while the field keeps its
    // full value.
    return kiv::formatC("%g", mcmcconst);
}
void InputData::setMcmcBurnin(wxString val) {
    mcmcburnin = kiv::leadingLong(val);
}
void InputData::setMcmcRuntime(wxString val) {
    mcmcrunlength = kiv::leadingLong(val);
}
void InputData::setMcmcSkip(wxString val) {
    mcmcskip = kiv::leadingLong(val);
}
void InputData::setMcmcConst(wxString val) {
    mcmcconst = kiv::leadingDouble(val);
}
wxString InputData::getTreeTestMax() const {
    return kiv::formatC("%ld", treetestmax);
}
wxString InputData::getTreeHillClimbSteps() const {
    return kiv::formatC("%ld", treehillclimbsteps);
}
void InputData::setTreeTestMax(wxString val) {
    treetestmax = kiv::leadingLong(val);
}
void InputData::setTreeHillClimbSteps(wxString val) {
    treehillclimbsteps = kiv::leadingLong(val);
}

double InputData::getPopHistoryD(int i) const {
    return traceValue(populations, i);
}
double InputData::getAlphaHistoryD(int i) const {
    return traceValue(alpha, i);
}
double InputData::getBetaHistoryD(int i) const {
    return traceValue(beta, i);
}
double InputData::getDeltaHistoryD(int i) const {
    return traceValue(delta, i);
}
double InputData::getFHistoryD(int i) const {
    return traceValue(F, i);
}

wxString InputData::getContSizeWx() const {
    return kiv::formatC("%g", supersize);
}

// A loaded tree is applied again at once so that it follows the new size; without one the value is
// only stored.
void InputData::setContSize(double val) {
    supersize = val;
    if (tree) applytree();
}

void InputData::setSepContScale(bool val, double min, double max) {
    // Without a matrix nothing changes, not even usemod. With one, both the raw and the aggregated
    // modifiers are computed again, whatever val is.
    if (d == nullptr) return;
    usemod = val;
    calcModifierRaw(min, max);
    calcModifierAgg(min, max);
}

void InputData::ensureCorrectScaleTree(bool newrescaletree, double newpopscale) {
    // Applying the tree again is skipped when neither setting differs. The exact comparison of
    // doubles is enough, since it only asks whether the same value was passed again.
    if (newrescaletree == rescaletree && newpopscale == popscale) return;
    rescaletree = newrescaletree;
    popscale = newpopscale;
    if (tree) applytree();
}
