/*
 * Puts together Node trees and zero-filled data sets for tests. Nodes made by leaf and join pass
 * through adopt, which keeps them in the HandTree, so the pointers handed out are valid only while
 * that object lives. The ladder and balanced shapes are built from those two calls.
 */
#include "kiv/support/hand_tree.h"

#include <iostream>
#include <sstream>
#include <utility>

namespace kiv::test {

Node* HandTree::adopt(std::unique_ptr<Node> n) {
    // Growth of the vector moves the unique_ptrs, not the nodes, so pointers given out earlier
    // still hold.
    nodes.push_back(std::move(n));
    return nodes.back().get();
}

Node* HandTree::leaf(int row) {
    Node* n = adopt(std::make_unique<Node>());
    n->id = row;
    return n;
}

Node* HandTree::join(Node* l, Node* r, double age, int id) {
    Node* n = adopt(std::make_unique<Node>());
    n->left = l;
    n->right = r;
    l->father = n;
    r->father = n;
    n->age = age;
    n->id = id;
    // Only the children are marked; the new node is marked when it is itself joined.
    n->intree = l->intree = r->intree = true;
    return n;
}

Node* HandTree::caterpillar(int leaves) {
    Node* top = leaf(0);
    // Four leaves give joins at heights 1, 2 and 3.
    for (int i = 1; i < leaves; ++i) top = join(top, leaf(i), i);
    return top;
}

Node* HandTree::balanced(int first, int count) {
    if (count == 1) return leaf(first);
    // An odd count puts the extra row on the right: 5 splits into 2 and 3. A count of 0 would
    // never reach the base case.
    const int half = count / 2;
    Node* l = balanced(first, half);
    Node* r = balanced(first + half, count - half);
    return join(l, r, std::max(l->age, r->age) + 1);
}

namespace {

// Silences both standard streams while it lives.
class Quiet {
  public:
    // sink is declared first, so its buffer exists before the streams are pointed at it.
    Quiet() : err(std::cerr.rdbuf(sink.rdbuf())), out(std::cout.rdbuf(sink.rdbuf())) {}
    ~Quiet() {
        std::cerr.rdbuf(err);
        std::cout.rdbuf(out);
    }

  private:
    std::ostringstream sink;
    std::streambuf* err;
    std::streambuf* out;
};

std::unique_ptr<Data> zeroData(size_t rows, const std::vector<std::string>& names) {
    // Above 200 rows the rows are left empty, which avoids allocating rows * rows doubles.
    const size_t width = rows <= 200 ? rows : 0;
    std::vector<std::vector<double>> m(rows, std::vector<double>(width, 0.0));
    // Lives until the return expression is evaluated, so it covers the construction of Data.
    Quiet quiet;
    return std::make_unique<Data>(&m, names);
}

}  // namespace

std::unique_ptr<Data> namedData(const std::vector<std::string>& names) {
    return zeroData(names.size(), names);
}

std::unique_ptr<Data> unnamedData(int rows) {
    return zeroData(static_cast<size_t>(rows), {});
}

std::vector<std::string> numberedNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("ind" + std::to_string(i));
    return names;
}

void deleteNodes(std::vector<Node*>& list) {
    for (Node* n : list) delete n;
    list.clear();
}

}  // namespace kiv::test
