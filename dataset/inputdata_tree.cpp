// Tree layout, the population nodes and orders, and the user's reorderings.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "dataset/inputdata.h"
#include "dataset/inputdata_parts.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/node.h"
#include "kiv/state.h"
#include "kiv/treeindex.h"

namespace {

template <class T>
bool inRange(long i, const std::vector<T>& v) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size();
}

// Prints and throws the same text. Control does not come back, so the code after a failed check
// can use the tested values without a further branch.
[[noreturn]] void refuseWith(const std::string& message) {
    std::cerr << message << std::endl;
    throw message;
}

}  // namespace

// Finds the tree node of each population in the best partition, names the populations and lists
// the continents. It has to run before applytree, which reads popnodes and contindex, and
// applytree before setPopOrderFromTree, which reads the positions.
void InputData::calcPopBranches() {
    if (!tree || !beststate) return;
    const std::vector<kiv::Node*> nodes = tree->getNodes();
    if (nodes.empty()) return;
    const int P = beststate->getP();
    popnodes.assign(static_cast<std::size_t>(P), -1);
    popnames.assign(static_cast<std::size_t>(P), wxString());
    indlist.clear();
    for (int p = 0; p < P; ++p) indlist.push_back(beststate->getIndInPop(p));
    const int G = d ? d->numIgnore() : 0;
    contindex.assign(static_cast<std::size_t>(std::max(G, 0)), -1);
    // The tables were drawn from the former popnodes. A call of lookup() before the loop below has
    // ended would cache them again with popnodes half filled.
    forgetLookup();

    const kiv::TreeIndex index(nodes);
    std::vector<std::pair<int, int>> outside;  // (node id, population) of continent nodes
    for (int p = 0; p < P; ++p) {
        const std::vector<int>& members = indlist[static_cast<std::size_t>(p)];
        const int id = index.nodeOfRows(members);
        // Such a population keeps node -1 and an empty name, which later steps have to expect.
        if (id < 0) continue;
        popnames[static_cast<std::size_t>(p)] =
            members.size() == 1 ? getName(members[0]) : wxString::Format("Pop%d", p);
        popnodes[static_cast<std::size_t>(p)] = id;
        const kiv::Node* n = nodes[static_cast<std::size_t>(id)];
        // A continent's node is not joined to the tree: it has no father and yet is not the root.
        if (n->father == nullptr && n != tree->getRoot()) outside.push_back({id, p});
    }
    // Sorting by node id makes the order of the continents independent of the population numbers:
    // the pairs (5, 0) and (2, 3) give contindex {3, 0}. Slots without a continent keep -1.
    std::sort(outside.begin(), outside.end());
    for (std::size_t k = 0; k < outside.size() && k < contindex.size(); ++k)
        contindex[k] = outside[k].second;
}

void InputData::applytree() {
    noteChange();
    if (!tree || !beststate || !d) return;
    const std::vector<kiv::Node*>& nodes = lookup().nodes;
    kiv::Node* root = tree->getRoot();
    const int N = d->getDim();
    const int G = d->numIgnore();
    const int P = beststate->getP();

    // Comes before the sum below, which reads numchildren.
    root->calcChildrenBelow(popscale);
    // W is the full width of the layout. With 2 continents, supersize 3, 10 rows and popscale 1 it
    // is (3 - 1) * 2 + 10 = 14: two slots of width 3 and eight rows of width 1.
    double W = (supersize - 1) * G;
    if (popscale == 1.0) {
        W += N;
    } else {
        for (std::size_t p = 0; p < popnodes.size(); ++p) {
            const long id = getPopNode(static_cast<long>(p), false);
            if (inRange(id, nodes)) W += nodes[static_cast<std::size_t>(id)]->numchildren;
        }
    }
    // The tree starts to the right of the continents' slots, which take up G * supersize.
    root->calcToTheLeft(G * supersize, popscale);
    root->calcLefting(W, rescaletree);
    order = root->tipsUnder();

    // The continents lead, in contindex order, each in a slot of width supersize left of
    // the tree; the other populations follow in the order of their first member row.
    poporder.assign(static_cast<std::size_t>(P), -1);
    std::vector<char> placed(static_cast<std::size_t>(P), 0);
    std::vector<int> continentRows;
    // Centres a leaf of width 1 in its slot: with supersize 3 the offset is 1, and the second
    // continent is placed at 1 * 3 + 1 = 4.
    const double offset = supersize > 1.0 ? (supersize - 1) / 2 : 0;
    int j = 0;
    for (int p : contindex) {
        // j is not advanced for a continent without a node, so the ones that follow close the gap.
        if (!inRange(p, popnodes) || !inRange(popnodes[static_cast<std::size_t>(p)], nodes))
            continue;
        kiv::Node* leaf = nodes[static_cast<std::size_t>(popnodes[static_cast<std::size_t>(p)])];
        continentRows.push_back(leaf->id);
        leaf->calcToTheLeft(j * supersize + offset, 1.0);
        leaf->calcLefting(W, rescaletree);
        poporder[static_cast<std::size_t>(j)] = p;
        placed[static_cast<std::size_t>(p)] = 1;
        ++j;
    }
    // The root does not reach the continents, so their rows are put in front by hand. reorderAll
    // relies on the first entries of order matching contindex one for one.
    order.insert(order.begin(), continentRows.begin(), continentRows.end());
    for (int r = 0; r < N && j < P; ++r) {
        const int p = beststate->getPop(r);
        // Only the first row of a population places it: rows in populations 1, 0, 1, 2 give the
        // sequence 1, 0, 2.
        if (placed[static_cast<std::size_t>(p)]) continue;
        placed[static_cast<std::size_t>(p)] = 1;
        poporder[static_cast<std::size_t>(j++)] = p;
    }
    for (std::size_t q = 0; q < poporder.size(); ++q) {
        if (poporder[q] >= 0) continue;
        std::cout << "WARING: Didn't find population for " << q << " (" << std::endl;
        const std::vector<int> members = getIndInPopIndexes(static_cast<long>(q), false);
        for (int m : members) std::cout << m << ":" << std::flush;
        for (int m : members) std::cout << getName(m) << "," << std::flush;
        std::cout << std::endl;
    }
}

// Fills treepoporder, which gives for each place from left to right the index into poporder. It
// throws unless each population has a position of its own, so callers can rely on a full
// permutation afterwards.
void InputData::setPopOrderFromTree() {
    if (!tree) return;
    const std::vector<kiv::Node*>& nodes = lookup().nodes;
    const std::size_t Q = poporder.size();
    treepoporder.assign(Q, -1);
    std::vector<double> L(Q, std::numeric_limits<double>::quiet_NaN());
    std::vector<std::size_t> byPlace;
    for (std::size_t q = 0; q < Q; ++q) {
        const int p = getPopOrder(static_cast<int>(q));
        if (!inRange(p, popnodes)) continue;
        const int id = popnodes[static_cast<std::size_t>(p)];
        if (!inRange(id, nodes)) continue;
        L[q] = nodes[static_cast<std::size_t>(id)]->lefting;
        // A population without a node still has NaN here, which compares false with any number and
        // so drops out. In the sort it would break the ordering that the comparison must provide.
        if (L[q] > -1.0) byPlace.push_back(q);
    }
    // Positions {5, 1, 3} give the sequence 1, 2, 0.
    std::stable_sort(byPlace.begin(), byPlace.end(),
                     [&L](std::size_t a, std::size_t b) { return L[a] < L[b]; });
    // Each place takes the next position strictly right of the last one: a position shared
    // by two populations leaves the later place unfilled.
    double threshold = -1.0;
    std::size_t t = 0;
    for (std::size_t q : byPlace) {
        if (!(L[q] > threshold)) continue;
        treepoporder[t++] = static_cast<int>(q);
        threshold = L[q];
    }
    // When t falls short of Q, entry t lies inside treepoporder and can be printed below.
    if (t == Q) return;
    std::cerr << "Error in tree poporders. Index " << t << " has value " << treepoporder[t]
              << std::endl;
    std::cerr << " Leftings are: ";
    for (double l : L) std::cerr << l << ",";
    std::cerr << std::endl;
    throw std::string("InputData::setPopOrderFromTree error with tree poporders.");
}

void InputData::informNodesOfPopStatus() {
    if (!tree) return;
    const std::vector<kiv::Node*>& nodes = lookup().nodes;
    for (int id : popnodes) {
        if (!inRange(id, nodes)) continue;
        kiv::Node* n = nodes[static_cast<std::size_t>(id)];
        n->tellPopNodes(n);
    }
}

// Walks from n towards the root and returns the first population whose node it meets. A node above
// the population nodes ends at the root without a match and gives -1.
long InputData::insidePopNode(kiv::Node* n) const {
    if (!tree) return -1;
    const Lookup& look = lookup();
    // At most one step per node: a loop of fathers cannot hold the walk.
    for (std::size_t steps = 0; n != nullptr && steps <= look.nodes.size(); ++steps) {
        // An equal id does not prove that n belongs to the present tree, so the pointer is
        // compared too. n itself must still be alive, since its id and father are read.
        if (inRange(n->id, look.nodes) && look.nodes[static_cast<std::size_t>(n->id)] == n) {
            const int p = look.popOfNode[static_cast<std::size_t>(n->id)];
            if (p >= 0) return p;
        }
        n = n->father;
    }
    return -1;
}

std::vector<double> InputData::getPopSizes(double scale) const {
    std::vector<double> sizes(treepoporder.size(), 0.0);
    for (std::size_t q = 0; q < treepoporder.size(); ++q) {
        const double count =
            static_cast<double>(getIndInPopIndexes(getPopOrder(treepoporder[q]), false).size());
        // Scale 0.5 turns a population of 9 into 3; scale 1 skips pow and leaves the count exact.
        sizes[q] = scale == 1.0 ? count : std::pow(count, scale);
    }
    return sizes;
}

// Returns only if vec is a permutation of the population numbers with the continents first, in any
// order among themselves. With contindex {3, 0}, the order {0, 3, 1, 2} passes and {0, 1, 3, 2} is
// refused.
void InputData::refuseBadPopOrder(const std::vector<int>& vec, const char* where) const {
    const std::string head = std::string(where) + ": refused population order: ";
    const std::size_t P = popnames.size();
    if (vec.size() != P)
        refuseWith(head + "it lists " + std::to_string(vec.size()) + " populations of " +
                   std::to_string(P));
    std::vector<char> seen(P, 0);
    for (int p : vec) {
        if (!inRange(p, seen)) refuseWith(head + "no population " + std::to_string(p));
        if (seen[static_cast<std::size_t>(p)]++)
            refuseWith(head + "population " + std::to_string(p) + " is listed twice");
    }
    for (std::size_t k = 0; k < contindex.size(); ++k) {
        const int p = vec[k];
        if (std::find(contindex.begin(), contindex.end(), p) == contindex.end())
            refuseWith(head + "the continents must come first");
    }
}

// The check throws before the assignment, so a refused order leaves poporder as it was.
void InputData::setPopOrder(std::vector<int> vec) {
    refuseBadPopOrder(vec, "setPopOrder");
    poporder = std::move(vec);
}

// Only the continents move in the layout; the other populations change their place in poporder
// alone. The checks come before the first write to the tree, the names or the orders, so a refused
// order leaves these unchanged.
bool InputData::reorderAll(std::vector<int> neworder) {
    noteChange();
    if (d == nullptr) refuseWith("reorderAll: no copy matrix is loaded");
    const std::size_t G = contindex.size();
    const std::vector<kiv::Node*>& nodes = lookup().nodes;
    if (G > 0 && !tree) refuseWith("reorderAll: the continents need a loaded tree");
    for (int p : neworder) {
        if (std::find(contindex.begin(), contindex.end(), p) == contindex.end()) continue;
        if (std::find(poporder.begin(), poporder.end(), p) == poporder.end())
            refuseWith("NOT FOUND POPULATION IN NEWORDER!");
    }
    refuseBadPopOrder(neworder, "reorderAll");
    for (std::size_t k = 0; k < G; ++k) {
        const int p = contindex[k];
        if (!inRange(p, popnodes) || !inRange(popnodes[static_cast<std::size_t>(p)], nodes) ||
            !inRange(k, order))
            refuseWith("reorderAll: continent " + std::to_string(k) + " has no place in the tree");
    }

    // Each continent keeps its row and name and moves to the slot given by its rank.
    std::vector<int> pops(G, -1), rows(G, -1);
    std::vector<double> positions(G, -1.0);
    std::vector<wxString> names(G);
    std::size_t k = 0;
    for (int p : neworder) {
        const auto e = std::find(contindex.begin(), contindex.end(), p);
        if (e == contindex.end() || k >= G) continue;
        pops[k] = p;
        // order still lists the continents as contindex does, so one index serves both. The values
        // are therefore collected before the loop below overwrites either vector.
        rows[k] = order[static_cast<std::size_t>(e - contindex.begin())];
        names[k] = popnames[static_cast<std::size_t>(p)];
        positions[k] =
            nodes[static_cast<std::size_t>(popnodes[static_cast<std::size_t>(p)])]->lefting;
        ++k;
    }
    // The same slots are dealt out again by rank: if the continent listed first stood at 7 and the
    // second at 1, they move to 1 and 7.
    std::sort(positions.begin(), positions.end());
    for (std::size_t q = 0; q < G; ++q) {
        order[q] = rows[q];
        contindex[q] = pops[q];
        // Equal to pops[q], because refuseBadPopOrder has made sure that the continents fill the
        // first G places.
        const int p = neworder[q];
        popnames[static_cast<std::size_t>(p)] = names[q];
        nodes[static_cast<std::size_t>(popnodes[static_cast<std::size_t>(p)])]->lefting =
            positions[q];
    }
    poporder = std::move(neworder);
    return true;
}

void InputData::reorderAllDefault(bool reset) {
    // With poporder empty, getPopOrder returns its argument unchanged until applytree fills the
    // vector again.
    if (tree && reset) poporder.clear();
}

// Gives one population's leaves a new order by relinking its subtree. A refused order returns
// false with the tree untouched, but a population number out of range throws in getPopNode.
bool InputData::reorderPop(int popnum, std::vector<int> neworder) {
    if (!tree) return false;
    // Taken as a copy, so that it does not depend on the cache that forgetLookup drops below.
    const std::vector<kiv::Node*> nodes = lookup().nodes;
    if (nodes.empty()) return false;
    const long id = getPopNode(popnum, false);
    if (!inRange(id, nodes)) {
        std::cerr << "reorderPop: population " << popnum << " has no node in the tree" << std::endl;
        return false;
    }
    kiv::Node* top = nodes[static_cast<std::size_t>(id)];
    std::vector<int> leaves = top->tipsUnder();
    std::vector<int> wanted = neworder;
    // Sorted copies are compared, so a missing, foreign or repeated individual shows up; neworder
    // itself keeps its sequence for the relinking.
    std::sort(leaves.begin(), leaves.end());
    std::sort(wanted.begin(), wanted.end());
    if (leaves != wanted) {
        std::cerr << "reorderPop: refused: the new order is not a permutation of the "
                     "individuals of population "
                  << popnum << std::endl;
        return false;
    }
    const std::vector<int> internals = top->internalsUnder();
    // With two children per internal node there is one leaf more than internal nodes, so
    // neworder[I] is the last leaf. A population of one leaf has I = 0 and is not relinked.
    const std::size_t I = internals.size();
    // The subtree becomes a ladder whose leaves read neworder from the left; the heights
    // of its internal nodes are handed out again from the top down, so that no node ends
    // up below one of its children.
    std::vector<double> ages;
    for (int n : internals) ages.push_back(nodes[static_cast<std::size_t>(n)]->age);
    std::sort(ages.begin(), ages.end(), std::greater<double>());
    for (std::size_t i = 0; i < I; ++i) {
        kiv::Node* n = nodes[static_cast<std::size_t>(internals[i])];
        kiv::Node* leaf = nodes[static_cast<std::size_t>(neworder[i])];
        kiv::Node* next = i + 1 < I ? nodes[static_cast<std::size_t>(internals[i + 1])]
                                    : nodes[static_cast<std::size_t>(neworder[I])];
        // For neworder {4, 2, 7} the first node gets leaf 4 and the second node, and the second
        // gets leaves 2 and 7. The first internal node must be top itself, as that one keeps its
        // father.
        n->left = leaf;
        leaf->father = n;
        n->right = next;
        next->father = n;
        n->age = ages[i];
    }
    // The first rows in the tables follow the old links, so they are dropped before applytree asks
    // for them.
    forgetLookup();
    // Recomputes positions and leaf order from the new links. It also fills poporder anew, so an
    // order given earlier through setPopOrder is replaced.
    applytree();
    return true;
}
