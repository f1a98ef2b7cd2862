/*
 * Tests a tree against its partition and throws at the first mismatch. The order matters: sizes,
 * root and node list are settled first, because the later loops index by row and node id.
 * TreeIndex then answers the structural questions for the rows, and after them for the
 * populations, before a last pass looks for stray nodes.
 */
#include "kiv/treefit.h"

#include <memory>

#include "kiv/data.h"
#include "kiv/node.h"
#include "kiv/state.h"
#include "kiv/treeindex.h"

namespace kiv {

namespace {

class Refusal {
  public:
    explicit Refusal(const std::string& where)
        : head(where + ": the tree does not fit its partition: ") {}
    // Being noreturn, a call ends the check on the spot, so the code after each test may rely on
    // what was tested.
    [[noreturn]] void operator()(const std::string& why) const { throw head + why; }

  private:
    std::string head;
};

// TreeIndex throws its own string on a malformed list; catching it here puts the caller's prefix
// in front, so both kinds of failure read alike.
std::unique_ptr<TreeIndex> indexOrRefusal(const std::vector<Node*>& nodes, const Refusal& refuse) {
    try {
        return std::make_unique<TreeIndex>(nodes);
    } catch (const std::string& e) {
        refuse(e);
    }
}

}  // namespace

void checkTreeFitsPartition(const std::vector<Node*>& nodes, const Node* root, const State& s,
                            const Data& d, const std::string& where) {
    const Refusal refuse(where);
    const int N = d.getDim();
    if (s.getDim() != N)
        refuse("the partition covers " + std::to_string(s.getDim()) +
               " rows but the copy matrix has " + std::to_string(N));
    if (root == nullptr) refuse("there is no root");
    // Rows are looked up below as nodes[r] for r under N, so a shorter list has to be refused
    // first.
    if (static_cast<int>(nodes.size()) < N) refuse("it has fewer nodes than the matrix has rows");
    const std::unique_ptr<TreeIndex> built = indexOrRefusal(nodes, refuse);
    const TreeIndex& index = *built;
    // The id range is tested before it is used as a subscript, and isUnder later indexes with
    // root->id without a check of its own.
    if (root->id < 0 || static_cast<std::size_t>(root->id) >= nodes.size() ||
        nodes[static_cast<std::size_t>(root->id)] != root || root->father != nullptr)
        refuse("the root is not a top node of the node list");

    for (int r = 0; r < N; ++r) {
        const Node* leaf = nodes[static_cast<std::size_t>(r)];
        if (leaf->left != nullptr)
            refuse("the node of row " + std::to_string(r) + " is not a leaf");
        const bool inTree = index.isUnder(r, root->id);
        if (d.getIgnore(r)) {
            if (inTree)
                refuse("the ignored super individual " + d.getnames(r) +
                       " is a leaf of the tree; it must stay outside the tree");
            if (s.getPlength(s.getPop(r)) != 1)
                refuse("the ignored super individual " + d.getnames(r) +
                       " shares its population with other rows");
        } else if (!inTree) {
            refuse("individual " + d.getnames(r) + " has no leaf in the tree");
        }
    }
    for (int p = 0; p < s.getP(); ++p) {
        const std::vector<int> members = s.getIndInPop(p);
        // The row loop has shown that an ignored row is alone in its population, so looking at the
        // first member settles it for the whole group.
        if (members.empty() || d.getIgnore(members[0])) continue;
        // With members 0 and 2, the climb from leaf 0 stops at the first ancestor with two or more
        // leaves; if that one holds three, the result is -1 and the tree is refused.
        if (index.nodeOfRows(members) < 0)
            refuse("the population holding " + d.getnames(members[0]) +
                   " is not the set of leaves under any node of the tree");
    }
    // Besides the root, only the leaves of the ignored super individuals stand alone.
    for (std::size_t i = static_cast<std::size_t>(N); i < nodes.size(); ++i)
        if (nodes[i]->father == nullptr && nodes[i] != root)
            refuse("node " + std::to_string(i) + " lies outside the tree");
}

}  // namespace kiv
