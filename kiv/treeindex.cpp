#include "kiv/treeindex.h"

#include <utility>

#include "kiv/node.h"

namespace kiv {

namespace {

[[noreturn]] void refuse(const std::string& what) {
    throw std::string("Malformed tree: " + what);
}

int idOf(const Node* n, const std::vector<Node*>& list) {
    if (n->id < 0 || static_cast<std::size_t>(n->id) >= list.size() ||
        list[static_cast<std::size_t>(n->id)] != n)
        refuse("a node is not at the place of its id in the node list");
    return n->id;
}

}  // namespace

TreeIndex::TreeIndex(const std::vector<Node*>& nodes)
    : list(nodes), leaves(nodes.size(), 0), enter(nodes.size(), -1), leave(nodes.size(), -1) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i] == nullptr) refuse("the node list has an empty entry");
        if (nodes[i]->id != static_cast<int>(i))
            refuse("node " + std::to_string(i) + " carries id " + std::to_string(nodes[i]->id));
    }
    int clock = 0;
    // Depth-first over each fatherless node; a node is pushed once on the way down (false)
    // and once more on the way up (true), when its children are done.
    std::vector<std::pair<Node*, bool>> todo;
    for (Node* top : nodes) {
        if (top->father != nullptr) continue;
        todo.push_back({top, false});
        while (!todo.empty()) {
            auto [n, up] = todo.back();
            todo.pop_back();
            const int id = idOf(n, nodes);
            if (up) {
                leaves[id] = n->left == nullptr ? 1 : leaves[n->left->id] + leaves[n->right->id];
                leave[id] = clock - 1;
                continue;
            }
            if (enter[id] >= 0) refuse("node " + std::to_string(id) + " is reached twice");
            enter[id] = clock++;
            if ((n->left == nullptr) != (n->right == nullptr))
                refuse("node " + std::to_string(id) + " has a single child");
            todo.push_back({n, true});
            for (Node* child : {n->right, n->left}) {
                if (child == nullptr) continue;
                if (child->father != n)
                    refuse("a child of node " + std::to_string(id) + " names another father");
                idOf(child, nodes);
                todo.push_back({child, false});
            }
        }
    }
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (enter[i] < 0)
            refuse("node " + std::to_string(i) + " cannot be reached from a node without father");
}

bool TreeIndex::isUnder(int id, int ancestor) const {
    return enter[ancestor] <= enter[id] && enter[id] <= leave[ancestor];
}

int TreeIndex::nodeOfRows(const std::vector<int>& rows) const {
    if (rows.empty()) return -1;
    const int size = static_cast<int>(rows.size());
    for (int r : rows)
        if (r < 0 || static_cast<std::size_t>(r) >= list.size() || list[r]->left != nullptr)
            return -1;
    // Leaf counts grow on the way up, so the node sought is the first ancestor of a member
    // that holds as many leaves as there are members, and it must hold all of them.
    const Node* n = list[rows[0]];
    while (n != nullptr && leaves[n->id] < size) n = n->father;
    if (n == nullptr || leaves[n->id] != size) return -1;
    for (int r : rows)
        if (!isUnder(r, n->id)) return -1;
    return n->id;
}

}  // namespace kiv
