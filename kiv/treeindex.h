#ifndef KIV_TREEINDEX_H
#define KIV_TREEINDEX_H

#include <string>
#include <vector>

namespace kiv {

class Node;

// Leaf counts and subtree intervals of every node of a tree builder's node list, computed
// once so that finding the node of a population costs O(its size) instead of a scan of
// every node. The list is a forest: the tree under the root, and lone nodes (the leaves of
// ignored super individuals, or nodes a merge never used).
class TreeIndex {
  public:
    // Throws a std::string when the list is not a forest of nodes with no or two children,
    // ids equal to positions and fathers that hold their children.
    explicit TreeIndex(const std::vector<Node*>& nodes);

    int leafCount(int id) const { return leaves[static_cast<std::size_t>(id)]; }
    // The node whose leaves are exactly rows (the leaf of row r is node r); -1 when none.
    int nodeOfRows(const std::vector<int>& rows) const;
    // Whether node id lies in the subtree of node ancestor (a node lies in its own).
    bool isUnder(int id, int ancestor) const;

  private:
    const std::vector<Node*>& list;
    std::vector<int> leaves;
    std::vector<int> enter, leave;  // pre-order interval of each node's subtree
};

}  // namespace kiv

#endif
