#ifndef KIV_TEST_SUPPORT_HAND_TREE_H
#define KIV_TEST_SUPPORT_HAND_TREE_H

#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/node.h"

namespace kiv::test {

// Owns the nodes of a tree put together by hand in a test, linked the way the tree builder
// links them: children point to their father, every joined node is in the tree.
class HandTree {
  public:
    Node* leaf(int row);
    // Joins two subtrees under a new node at height `age`.
    Node* join(Node* l, Node* r, double age, int id = -1);
    // A ladder over rows 0..leaves-1: ((((0,1),2),3),...), one height unit per level.
    Node* caterpillar(int leaves);
    // A balanced tree over rows first..first+count-1.
    Node* balanced(int first, int count);

  private:
    Node* adopt(std::unique_ptr<Node> n);
    std::vector<std::unique_ptr<Node>> nodes;
};

// A data set of zeros whose rows carry `names` (one row per name). Built quietly: large
// sets get empty rows, which the matrix check would otherwise report.
std::unique_ptr<Data> namedData(const std::vector<std::string>& names);
// A data set of `rows` rows without names: rows answer to their decimal index.
std::unique_ptr<Data> unnamedData(int rows);
// Names "ind0", "ind1", ... for `count` rows.
std::vector<std::string> numberedNames(int count);

// Deletes every node a newick parse stored in `list` and empties it.
void deleteNodes(std::vector<Node*>& list);

}  // namespace kiv::test

#endif
