#ifndef KIV_TREEFIT_H
#define KIV_TREEFIT_H

#include <string>
#include <vector>

namespace kiv {

class Data;
class Node;
class State;

// Whether a population tree stands on the partition it is stored or built with, as the
// display assumes: the node list is a forest (see TreeIndex) whose first d.getDim() nodes
// are the leaves of the data rows; every row but the ignored super individuals has its
// leaf under root; each ignored super individual is a lone leaf outside the tree and alone
// in its population; every other population is the set of leaves under one node; and no
// other node stands outside the tree. Throws a std::string
// "WHERE: the tree does not fit its partition: ..." naming the first thing that is wrong.
// The tree-file reader and the data set both check through this one function.
void checkTreeFitsPartition(const std::vector<Node*>& nodes, const Node* root, const State& s,
                            const Data& d, const std::string& where);

}  // namespace kiv

#endif
