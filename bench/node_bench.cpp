// Newick text and leaf lists of large population trees, balanced and ladder-shaped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/node.h"

namespace {

enum Shape { kBalanced = 0, kLadder = 1 };

// A tree of `leaves` leaves built by hand, with the data set that names its rows.
class BenchTree {
  public:
    // leaves must be at least 1, since balanced stops splitting only at a count of exactly 1.
    BenchTree(Shape shape, int leaves) : leaves(leaves) {
        std::vector<std::string> names;
        for (int i = 0; i < leaves; ++i) names.push_back("ind" + std::to_string(i));
        // Empty rows keep the matrix small; its squareness check would complain, so hush it.
        std::vector<std::vector<double>> rows(static_cast<size_t>(leaves));
        std::ostringstream sink;
        // Both streams get their own buffers back before sink goes out of scope, so neither is
        // left with a dangling one.
        std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        data = std::make_unique<kiv::Data>(&rows, names);
        std::cerr.rdbuf(err);
        std::cout.rdbuf(out);
        root = shape == kBalanced ? balanced(0, leaves) : ladder();
        // Made by the same call that BM_NewickWrite times, so its size also serves there as the
        // bytes written per pass.
        text = root->newick(data.get(), 6);
    }

    const int leaves;
    std::unique_ptr<kiv::Data> data;
    // Points into nodes, which owns every node of the tree.
    kiv::Node* root = nullptr;
    std::string text;

  private:
    kiv::Node* leaf(int row) {
        nodes.push_back(std::make_unique<kiv::Node>());
        nodes.back()->id = row;
        return nodes.back().get();
    }
    kiv::Node* join(kiv::Node* l, kiv::Node* r) {
        nodes.push_back(std::make_unique<kiv::Node>());
        kiv::Node* n = nodes.back().get();
        n->left = l;
        n->right = r;
        l->father = r->father = n;
        // A parent is 0.5 older than its older child, so ages grow towards the root.
        n->age = std::max(l->age, r->age) + 0.5;
        // nodes already holds the new node here, so the first join of a 5000-leaf ladder gets 5000
        // + 3 = 5003. Ids stay above all row numbers, and are unique because nodes only grows.
        n->id = static_cast<int>(leaves + nodes.size());
        n->intree = true;
        n->weight = 0.75;
        return n;
    }
    // An odd count gives the extra leaf to the right: 5 splits into 2 and 3. The left half has its
    // own statement because the evaluation order of arguments is not fixed; this way leaves are
    // created in row order. 5000 leaves give a depth of 13.
    kiv::Node* balanced(int first, int count) {
        if (count == 1) return leaf(first);
        kiv::Node* l = balanced(first, count / 2);
        return join(l, balanced(first + count / 2, count - count / 2));
    }
    // Each further leaf becomes the right child of a new root, so 5000 leaves give a depth of
    // 4999, with the same 9999 nodes as the balanced tree.
    kiv::Node* ladder() {
        kiv::Node* top = leaf(0);
        for (int i = 1; i < leaves; ++i) top = join(top, leaf(i));
        return top;
    }
    std::vector<std::unique_ptr<kiv::Node>> nodes;
};

const char* shapeName(int shape) {
    return shape == kBalanced ? "balanced" : "ladder";
}

// 5000 leaves is the size of interest; 20000 shows whether the cost grows linearly.
void shapesAndSizes(benchmark::internal::Benchmark* b) {
    // A linear cost shows as a fourfold time from 5000 to 20000 leaves.
    for (int shape : {kBalanced, kLadder})
        for (int leaves : {5000, 20000}) b->Args({shape, leaves});
}

void BM_NewickParse(benchmark::State& state) {
    BenchTree tree(static_cast<Shape>(state.range(0)), static_cast<int>(state.range(1)));
    state.SetLabel(shapeName(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // One null slot per leaf goes in, and whatever the list holds after the constructor is
        // deleted inside the timed loop; deleting a slot that is still null does nothing.
        std::vector<kiv::Node*> list(static_cast<size_t>(tree.leaves), nullptr);
        kiv::Node* root = new kiv::Node(tree.data.get(), &tree.text, nullptr, &list);
        benchmark::DoNotOptimize(root);
        for (kiv::Node* n : list) delete n;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tree.text.size()));
}
BENCHMARK(BM_NewickParse)->Apply(shapesAndSizes)->Unit(benchmark::kMillisecond);

void BM_NewickWrite(benchmark::State& state) {
    BenchTree tree(static_cast<Shape>(state.range(0)), static_cast<int>(state.range(1)));
    state.SetLabel(shapeName(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(tree.root->newick(tree.data.get(), 6));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tree.text.size()));
}
BENCHMARK(BM_NewickWrite)->Apply(shapesAndSizes)->Unit(benchmark::kMillisecond);

void BM_TipsUnder(benchmark::State& state) {
    BenchTree tree(static_cast<Shape>(state.range(0)), static_cast<int>(state.range(1)));
    state.SetLabel(shapeName(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(tree.root->tipsUnder());
}
BENCHMARK(BM_TipsUnder)->Apply(shapesAndSizes)->Unit(benchmark::kMicrosecond);

void BM_IsPopNode(benchmark::State& state) {
    BenchTree tree(static_cast<Shape>(state.range(0)), static_cast<int>(state.range(1)));
    state.SetLabel(shapeName(static_cast<int>(state.range(0))));
    std::vector<int> members = tree.root->tipsUnder();
    // The list names all the root's tips, but in the reverse of the order tipsUnder gives.
    std::reverse(members.begin(), members.end());
    for (auto _ : state) benchmark::DoNotOptimize(tree.root->isPopNode(members));
}
BENCHMARK(BM_IsPopNode)->Apply(shapesAndSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
