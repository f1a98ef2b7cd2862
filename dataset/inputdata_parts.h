#ifndef KIV_GUI_INPUTDATA_PARTS_H
#define KIV_GUI_INPUTDATA_PARTS_H

// The private pieces of InputData shared by its source files; nothing else includes this.

#include <memory>
#include <vector>

#include "dataset/inputdata.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/kivfunctions.h"
#include "kiv/state.h"

// The model every run and read of a data set works with: beta model 4, no data inference,
// model type 1 and alpha 1 (the result-file trace states take the factor c as 1).
constexpr int kBetaModel = 4;
constexpr int kDataInference = -1;
constexpr int kModelType = 1;
constexpr double kAlpha = 1.0;

// The hyperparameter vector of that model for the factor c: its defaults in full.
inline std::vector<double> defaultPrior(double c) {
    return kiv::getBvec(kBetaModel, kDataInference, c, std::vector<double>(), "", 0, true, true);
}

// Everything a data set holds because of its tree and best partition. The matrix copy is
// declared before the tree that refers to it, so that the tree is freed first.
struct InputData::TreeParts {
    std::unique_ptr<kiv::Data> treedata;
    std::unique_ptr<kiv::Inf1> tree;
    std::unique_ptr<kiv::State> beststate;
    std::vector<int> order, treepoporder, poporder, popnodes, displaylabels, contindex;
    std::vector<std::vector<int>> indlist;
    std::vector<wxString> popnames;
    std::vector<std::vector<double>> popaverages, modifiedData2;
    std::vector<double> contScaleAggMin, contScaleAggMax, contScaleRowAggMin, contScaleRowAggMax;
};

struct InputData::Lookup {
    std::vector<kiv::Node*> nodes;  // the tree's node list; empty without a tree
    std::vector<int> popOfNode;     // per node id: the population whose node it is, or -1
    std::vector<int> firstRow;      // per population: its first row in leaf order, or -1
};

#endif
