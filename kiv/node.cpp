/*
 * Collects the leaves and internal nodes under a node and compares leaf sets with given rows. The
 * walks keep their own stack and push the right child first, so the left subtree is finished
 * before the right one begins. A node with a single child is refused on the way, which lets a
 * missing left child stand for a leaf afterwards.
 */
#include "kiv/node.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace kiv {

void Node::refuseUnmatched(char which) {
    std::cerr << "Unmatched node " << which << std::endl;
    throw std::string("Unmatched node!");
}

void Node::assignCertainty(double value, bool isfirst) {
    if (isfirst)
        weight = value;
    else
        weight2 = value;
}

std::vector<int> Node::tipsUnder() const {
    std::vector<int> tips;
    std::vector<const Node*> todo{this};
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        if (n->hasOneChild()) refuseUnmatched('B');
        if (!n->left) {
            tips.push_back(n->id);
            continue;
        }
        todo.push_back(n->right);
        todo.push_back(n->left);
    }
    return tips;
}

std::vector<int> Node::internalsUnder() const {
    std::vector<int> ids;
    std::vector<const Node*> todo{this};
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        if (n->hasOneChild()) refuseUnmatched('C');
        if (!n->left) continue;
        ids.push_back(n->id);
        todo.push_back(n->right);
        todo.push_back(n->left);
    }
    return ids;
}

bool Node::isPopNode(std::vector<int> list) const {
    std::vector<int> tips = tipsUnder();
    // Equal sizes plus every tip being listed means equal sets, as long as rows are distinct. The
    // list is a copy, so sorting leaves the caller's order alone.
    if (tips.size() != list.size()) return false;
    std::sort(list.begin(), list.end());
    return std::all_of(tips.begin(), tips.end(), [&list](int tip) {
        return std::binary_search(list.begin(), list.end(), tip);
    });
}

bool Node::isinlist(int i, const std::vector<int>* list) {
    if (!list) return false;
    return std::find(list->begin(), list->end(), i) != list->end();
}

}  // namespace kiv
