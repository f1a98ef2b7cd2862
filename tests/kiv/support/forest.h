#ifndef KIV_TESTS_SUPPORT_FOREST_H
#define KIV_TESTS_SUPPORT_FOREST_H

#include <memory>
#include <vector>

#include "kiv/node.h"

namespace kiv::test {

// Nodes numbered by their place (the leaves of the rows first), joined by hand.
class Forest {
  public:
    explicit Forest(int count) {
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<Node>());
            owned.back()->id = i;
            list.push_back(owned.back().get());
        }
    }
    // ((0,1),(2,3)) under the last three of count nodes; nodes 4 .. count-4 stay alone.
    static Forest pairOfPairs(int count) {
        Forest f(count);
        f.join(count - 3, 0, 1);
        f.join(count - 2, 2, 3);
        f.join(count - 1, count - 3, count - 2);
        return f;
    }
    void join(int parent, int l, int r) {
        list[parent]->left = list[l];
        list[parent]->right = list[r];
        list[l]->father = list[parent];
        list[r]->father = list[parent];
    }
    std::vector<Node*> list;

  private:
    std::vector<std::unique_ptr<Node>> owned;
};

}  // namespace kiv::test

#endif
