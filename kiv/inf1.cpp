// The tree builder's record: construction, ownership, the skeleton and the joining of
// subtrees.
#include "kiv/inf1.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kiv/data.h"
#include "kiv/node.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// Height of each skeleton link above the higher of its two subtrees.
constexpr double kSkeletonStep = 0.00001;

}  // namespace

// The checks in this file throw std::string, not a class derived from std::exception, so callers
// need a handler for std::string.
void Inf1::refuseTestMax(long tmax) {
    throw std::string(
        "Tree builder: the cap on the population pairs tried in one merge step "
        "must not be 0 (a negative cap tests every pair), got " +
        std::to_string(tmax) + "!");
}

void Inf1::refuseSplitTestMax(long tmax) {
    throw std::string(
        "Tree builder: the cap on the pairs tried in one greedy split must be at least 1, got " +
        std::to_string(tmax) + "!");
}

Inf1::Inf1(Data* d, State* s, Data* /*d2*/, int /*datainference*/, bool v, int tmax,
           int treescalein) {
    // Takes ownership before the first check, so that a throw from any check deletes s; only the
    // release() below hands it to the builder.
    std::unique_ptr<State> owned(s);
    if (d == nullptr) throw std::string("Tree builder: no copy matrix given!");
    if (s == nullptr) throw std::string("Tree builder: no partition given!");
    if (tmax == 0) refuseTestMax(tmax);
    // Row numbers from the partition serve both as indexes into the copy matrix and as node ids,
    // so the two sizes must agree.
    if (s->getDim() != d->getDim())
        throw std::string("Tree builder: the partition covers " + std::to_string(s->getDim()) +
                          " rows but the copy matrix has " + std::to_string(d->getDim()) + "!");
    data = d;
    state = owned.release();
    verbose = v;
    test_max = tmax;
    treescale = treescalein;
    warned = false;
    currentheight = 0;
    // Minus infinity means that no starting posterior is recorded yet; doBestMerge replaces it
    // with the posterior before its first merge.
    initheight = -std::numeric_limits<double>::infinity();
    try {
        const int n = data->getDim();
        // A binary tree over m leaves needs m - 1 joining nodes, and ignored rows are never
        // joined: 10 rows with 2 ignored give 7 internal nodes, 17 in all. With every row ignored
        // the difference is -1, which max turns into 0.
        const int internal = std::max(0, n - data->numIgnore() - 1);
        makeNodes(n + internal);
        createSkeletonTree();
        if (verbose) state->setprint(&std::cout);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the nodes and the
        // state are freed here.
        release();
        throw;
    }
}

Inf1::~Inf1() {
    release();
}

// The climb's own tables (rulerates, climbterms) and the scratch vectors are not taken over; the
// new builder starts with them empty.
Inf1::Inf1(Inf1&& other) noexcept
    : data(other.data),
      state(other.state),
      verbose(other.verbose),
      test_max(other.test_max),
      popnodes(std::move(other.popnodes)),
      root(other.root),
      nodes(std::move(other.nodes)),
      assignednodes(other.assignednodes),
      warned(other.warned),
      treescale(other.treescale),
      initheight(other.initheight),
      currentheight(other.currentheight),
      fastscoring(other.fastscoring),
      changesteps(other.changesteps),
      copyscores(other.copyscores),
      cache(std::move(other.cache)),
      incrementalrule(other.incrementalrule),
      batchedscoring(other.batchedscoring),
      progress(std::move(other.progress)),
      progressfrom(other.progressfrom),
      progressto(other.progressto),
      progressshown(other.progressshown) {
    // Both builders point at the same state until this line; without it the two destructors would
    // delete it twice.
    other.state = nullptr;
    other.root = nullptr;
    other.nodes.clear();
    other.popnodes.clear();
    other.assignednodes = 0;
}

Inf1& Inf1::operator=(Inf1&& other) noexcept {
    if (this == &other) return *this;
    // The old tree and state must go before the pointers are overwritten, or they would leak. The
    // self-assignment test above keeps this from deleting what is about to be taken.
    release();
    data = other.data;
    state = other.state;
    verbose = other.verbose;
    test_max = other.test_max;
    popnodes = std::move(other.popnodes);
    root = other.root;
    nodes = std::move(other.nodes);
    assignednodes = other.assignednodes;
    warned = other.warned;
    treescale = other.treescale;
    initheight = other.initheight;
    currentheight = other.currentheight;
    fastscoring = other.fastscoring;
    changesteps = other.changesteps;
    copyscores = other.copyscores;
    cache = std::move(other.cache);
    incrementalrule = other.incrementalrule;
    batchedscoring = other.batchedscoring;
    rulerates.reset();
    climbterms.reset();
    progress = std::move(other.progress);
    progressfrom = other.progressfrom;
    progressto = other.progressto;
    progressshown = other.progressshown;
    other.state = nullptr;
    other.root = nullptr;
    // A vector that was move-assigned from is only guaranteed to be valid, not empty, and any
    // pointer left in it would be deleted again by release().
    other.nodes.clear();
    other.popnodes.clear();
    other.assignednodes = 0;
    return *this;
}

// Deletes through the flat list, which holds joined, lone and unused nodes alike, so no tree links
// are followed. A second call finds an empty list and a null state and does nothing.
void Inf1::release() {
    for (Node* n : nodes) delete n;
    nodes.clear();
    popnodes.clear();
    root = nullptr;
    delete state;
    state = nullptr;
}

// count fresh lone nodes, node i with id i; the last one is the root once merging is done.
void Inf1::makeNodes(int count) {
    nodes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        nodes.push_back(new Node());
        nodes.back()->id = i;
    }
    root = nodes.empty() ? nullptr : nodes.back();
}

void Inf1::createSkeletonTree() {
    if (state == nullptr) throw std::string("Tree builder: no partition to build on!");
    const int K = state->getP();
    popnodes.assign(static_cast<size_t>(K), 0);
    // Ids below getDim() are the leaves, one per row with the row number as id; joining nodes are
    // handed out from there upwards.
    assignednodes = data->getDim();
    for (int p = 0; p < K; ++p) {
        const std::vector<int> members = state->getIndInPop(p);
        const std::vector<int> l = ignoreIgnorables(members);
        // A population that is just one ignored row is the expected case and gives no warning.
        if (l.size() != members.size() && members.size() > 1)
            std::cerr << "WARNING!!! AA plist=" << l.size() << " But ignoring population!"
                      << std::endl;
        // linkNodes climbs to the top of l[0]'s subtree, so each turn adds one leaf above the last
        // join. With 10 rows and members 3, 5 and 8 as the first population, node 10 joins 3 and
        // 5, then node 11 joins node 10 and 8, one step higher.
        for (size_t j = 1; j < l.size(); ++j)
            linkNodes(l[0], l[j], kSkeletonStep, false, false, false);
        // A population of one row is represented by its leaf. The mark -1 stands for a population
        // with no rows to join, which checkLinkable refuses to link.
        popnodes[static_cast<size_t>(p)] = l.empty() ? -1 : topOf(nodes[l[0]])->id;
    }
}

Node* Inf1::topOf(Node* n) const {
    while (n->father != nullptr) n = n->father;
    return n;
}

// The checks of a link, made before anything changes: both sides exist, lie in different
// subtrees, and a free node is left to join them.
void Inf1::checkLinkable(int i, int j, bool usepopnodes, Node** fi, Node** fj) const {
    // With the two numbers sorted, testing a against 0 and b against the size covers the range of
    // both.
    const int a = std::min(i, j);
    const int b = std::max(i, j);
    Node* na = nullptr;
    Node* nb = nullptr;
    if (usepopnodes) {
        const int npop = static_cast<int>(popnodes.size());
        if (a < 0 || b >= npop || popnodes[a] < 0 || popnodes[b] < 0) {
            std::cerr << "BAD NODE" << std::endl;
            throw std::string("bad node in linknodes");
        }
        na = nodes[static_cast<size_t>(popnodes[a])];
        nb = nodes[static_cast<size_t>(popnodes[b])];
    } else {
        if (a < 0 || b >= static_cast<int>(nodes.size())) {
            std::cerr << "BAD NODE" << std::endl;
            throw std::string("bad node in linknodes");
        }
        na = nodes[static_cast<size_t>(a)];
        nb = nodes[static_cast<size_t>(b)];
    }
    *fi = topOf(na);
    *fj = topOf(nb);
    // Equal tops also catch i == j; linking them would make a node both children of its new
    // father.
    if (*fi == *fj) {
        std::cerr << "Error: tried to merge a population with itself!" << std::endl;
        throw std::string("Error: tried to merge a population with itself!");
    }
    if (assignednodes < 0 || assignednodes >= static_cast<int>(nodes.size())) {
        std::cerr << "ERROR! Out of nodes to allocate!" << std::endl;
        throw std::string("ERROR! Out of nodes to allocate!");
    }
}

void Inf1::linkNodes(int i, int j, double d, bool usepopnodes, bool intree, bool absage) {
    Node* fi = nullptr;
    Node* fj = nullptr;
    checkLinkable(i, j, usepopnodes, &fi, &fj);
    Node* n = nodes[static_cast<size_t>(assignednodes)];
    n->left = fi;
    n->right = fj;
    fi->father = n;
    fj->father = n;
    // Without absage d is a distance: d = 1 over subtrees at 2 and 3.5 puts the node at 4.5. With
    // absage the caller must pass a height above both subtrees itself.
    if (!absage) d += std::max(fi->age, fj->age);
    n->age = d;
    if (intree) {
        n->setInTree();
        fi->setInTree();
        fj->setInTree();
    }
    if (usepopnodes) {
        const int a = std::min(i, j);
        const int b = std::max(i, j);
        // The merged population keeps the smaller number and those above the larger move down by
        // one. With popnodes {10, 14, 12, 17}, joining 1 and 3 under node 20 leaves {10, 20, 12}.
        popnodes[static_cast<size_t>(a)] = assignednodes;
        popnodes.erase(popnodes.begin() + b);
    }
    ++assignednodes;
}

bool Inf1::testIgnorePop(int pop) const {
    return holdsIgnored(*state, pop);
}

std::vector<int> Inf1::ignoreIgnorables(std::vector<int> list) const {
    // remove_if keeps the order of the remaining rows, so the skeleton's ladder starts from the
    // first member that is not ignored.
    list.erase(
        std::remove_if(list.begin(), list.end(), [this](int r) { return data->getIgnore(r); }),
        list.end());
    return list;
}

// The result can be -1, for a population whose rows are all ignored, so check it before using it
// as an index into the nodes.
int Inf1::whichPopNode(int i) const {
    if (i < 0 || i >= static_cast<int>(popnodes.size()))
        throw std::string("Tree builder: population " + std::to_string(i) +
                          " has no population node!");
    return popnodes[static_cast<size_t>(i)];
}

// Merging needs a partition whose populations each have their entry in popnodes: a
// builder read from a tree file has none.
void Inf1::checkMergeable(const char* where) const {
    if (state == nullptr)
        throw std::string(std::string(where) + ": the tree builder holds no partition!");
    // Each link by population number removes one entry, so the sizes stay equal only if the state
    // is merged along with the tree, as doBestMerge does.
    if (static_cast<int>(popnodes.size()) != state->getP())
        throw std::string(std::string(where) +
                          ": this tree has no population subtrees to merge (a tree read "
                          "from a file is for display only)!");
    if (test_max == 0) refuseTestMax(test_max);
}

}  // namespace kiv
