/*
 * Copies one InputData into a plain value and compares two such values field by field. A test
 * calls workspaceOf before and after an operation on the same object and checks the results with
 * ==. Vectors, numbers and strings are copied, so later changes to the data leave an earlier
 * snapshot alone; the tree is held only as an address. A new field has to be added to the struct,
 * to the comparison and to workspaceOf, or a change in it goes unnoticed.
 */
#ifndef KIV_TESTS_GUI_SUPPORT_WORKSPACE_STATE_H
#define KIV_TESTS_GUI_SUPPORT_WORKSPACE_STATE_H

// Everything a load could change in a data set, taken as a value, so that a test can say
// the workspace is exactly what it was.

#include <sstream>
#include <string>
#include <vector>

#include "dataset/inputdata.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/node.h"
#include "kiv/state.h"

namespace kiv::test {

// Everything a load could change, in a form that compares.
struct Workspace {
    std::vector<std::vector<double>> matrix, pcmat, popaverages, modifiedData, modifiedData2;
    std::vector<wxString> names, renamed, popnames;
    std::vector<int> defaultorder, order, popnodes, poporder, treepoporder, displaylabels,
        contindex;
    std::vector<std::vector<int>> indlist;
    std::vector<double> populations, alpha, beta, delta, F, ranges;
    // The plain numbers and the pointer have no initialisers, so they are indeterminate until
    // workspaceOf assigns them.
    double mcmcconst;
    long burnin, length, skip;
    wxString datafile;
    // Not owned and only compared: an equal tree rebuilt at another address counts as a change,
    // while newick shows edits made in place.
    const kiv::Inf1* tree;
    std::string partition, newick;

    // Doubles must match exactly, without tolerance, and a NaN makes a snapshot unequal even to
    // itself.
    bool operator==(const Workspace& o) const {
        return matrix == o.matrix && pcmat == o.pcmat && popaverages == o.popaverages &&
               modifiedData == o.modifiedData && modifiedData2 == o.modifiedData2 &&
               names == o.names && renamed == o.renamed && popnames == o.popnames &&
               defaultorder == o.defaultorder && order == o.order && popnodes == o.popnodes &&
               poporder == o.poporder && treepoporder == o.treepoporder &&
               displaylabels == o.displaylabels && contindex == o.contindex &&
               indlist == o.indlist && populations == o.populations && alpha == o.alpha &&
               beta == o.beta && delta == o.delta && F == o.F && ranges == o.ranges &&
               mcmcconst == o.mcmcconst && burnin == o.burnin && length == o.length &&
               skip == o.skip && datafile == o.datafile && tree == o.tree &&
               partition == o.partition && newick == o.newick;
    }
};

inline Workspace workspaceOf(const InputData& data) {
    Workspace w;
    // With no matrix loaded, the loop does not run and both matrix and names stay empty.
    for (int i = 0; data.d && i < data.d->getDim(); ++i) {
        w.matrix.push_back(data.d->row(i));
        w.names.push_back(data.getName(i));
    }
    w.pcmat = data.pcmat;
    w.popaverages = data.popaverages;
    w.modifiedData = data.modifiedData;
    w.modifiedData2 = data.modifiedData2;
    w.renamed = data.renamed;
    w.popnames = data.popnames;
    w.defaultorder = data.defaultorder;
    w.order = data.order;
    w.popnodes = data.popnodes;
    w.poporder = data.poporder;
    w.treepoporder = data.treepoporder;
    w.displaylabels = data.displaylabels;
    w.contindex = data.contindex;
    w.indlist = data.indlist;
    w.populations = data.populations;
    w.alpha = data.alpha;
    w.beta = data.beta;
    w.delta = data.delta;
    w.F = data.F;
    // Joined end to end in this fixed order: {1}, {5}, {2}, {7} gives 1, 5, 2, 7.
    for (const auto* r : {&data.contScaleRawMin, &data.contScaleRawMax, &data.contScaleAggMin,
                          &data.contScaleAggMax})
        w.ranges.insert(w.ranges.end(), r->begin(), r->end());
    w.mcmcconst = data.mcmcconst;
    w.burnin = data.mcmcburnin;
    w.length = data.mcmcrunlength;
    w.skip = data.mcmcskip;
    w.datafile = data.readdatafilename;
    w.tree = data.tree.get();
    std::ostringstream pop;
    // Without a best state, partition is the empty string.
    if (data.beststate) data.beststate->setprint(&pop);
    w.partition = pop.str();
    if (data.tree) w.newick = data.tree->getRoot()->newick(data.d.get(), 6);
    return w;
}

}  // namespace kiv::test

#endif
