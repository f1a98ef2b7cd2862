// The queries the display reads per cell and per label: orders, matrix entries, populations.
#include <iostream>

#include "dataset/inputdata.h"
#include "dataset/inputdata_parts.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/node.h"
#include "kiv/state.h"

namespace {

// A row outside the matrix is refused with the message of a bad individual count, as
// nindiv refuses one.
const std::vector<double>& checkedRow(const kiv::Data& d, long r) {
    // The index is tested while it is still a long, before the cast to int could cut a large value
    // down to a valid row.
    if (r < 0 || r >= d.getDim()) throw std::string("Invalid individual count requested!");
    return d.row(static_cast<int>(r));
}

template <class T>
bool inRange(long i, const std::vector<T>& v) {
    // The sign is tested first, so the -1 that marks a missing node or population counts as
    // outside.
    return i >= 0 && static_cast<std::size_t>(i) < v.size();
}

// A cell outside the matrix, or past the end of a short row, reads as 0, so a matrix that has not
// been filled can still be drawn.
double cellOr0(const std::vector<std::vector<double>>& m, long r, long c) {
    if (!inRange(r, m) || !inRange(c, m[static_cast<std::size_t>(r)])) return 0;
    return m[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

}  // namespace

unsigned InputData::getordersize() const {
    return static_cast<unsigned>(tree ? order.size() : defaultorder.size());
}

// The pointer leads to the member itself, so writing through it changes the order in force. Which
// vector it leads to is decided at the call, so it has to be fetched again once a tree has been
// installed or dropped.
std::vector<int>* InputData::getorder() {
    return tree ? &order : &defaultorder;
}

int InputData::getorder(int i) const {
    if (i < 0) {
        std::cerr << "nputdata:getorder: Negative index!" << std::endl;
        throw std::string("Inputdata:getorder: Negative index!");
    }
    const std::size_t k = static_cast<std::size_t>(i);
    if (!tree) {
        if (k < defaultorder.size()) return defaultorder[k];
    } else if (k < defaultorder.size() && k < order.size()) {
        return order[k];
    }
    std::cerr << "Inputdata:getorder: Invalid request!" << std::endl;
    throw std::string("Inputdata:getorder: Invalid request!");
}

double InputData::getM(long i, long j, int datavis) const {
    return getM(i, j, datavis, tree ? &order : &defaultorder);
}

// i and j are display positions, which ord turns into the matrix rows ii and jj; the copy matrix
// is then read at row jj, column ii. With ord {2, 0, 1}, getM(0, 1) reads row 0, column 2. The
// simple population display is the exception: it takes i and j as places of populations.
double InputData::getM(long i, long j, int datavis, const std::vector<int>* ord) const {
    const long size = static_cast<long>(getordersize());
    // The positions must fit the order in force as well as the one passed in, which may be
    // shorter.
    if (i < 0 || j < 0 || i >= size || j >= size || ord == nullptr || !inRange(i, *ord) ||
        !inRange(j, *ord)) {
        std::cerr << "inputdata:getM invalid: " << i << "," << j << std::endl;
        throw std::string("inputdata:getM invalid entry requested!");
    }
    const long ii = (*ord)[static_cast<std::size_t>(i)];
    const long jj = (*ord)[static_cast<std::size_t>(j)];
    switch (datavis) {
        case DATAVIS_DATA: {
            if (d == nullptr) return 0;
            if (ii != jj) {
                if (usemod) return getModData(jj, ii);
                const std::vector<double>& row = checkedRow(*d, jj);
                // The copies are shared out over the pairs of individuals: a cell of 12 between
                // rows of 2 and 3 individuals shows 12 / 6 = 2.
                const double pairs = static_cast<double>(d->nindiv(static_cast<int>(ii))) *
                                     d->nindiv(static_cast<int>(jj));
                return row[static_cast<std::size_t>(ii)] / pairs;
            }
            const int n = d->nindiv(static_cast<int>(jj));
            // A single individual has no pair within its row, and the divisor (n - 1) * n below
            // would be 0. For n = 3 it is 6.
            if (n == 1) return 0;
            if (usemod) return getModData(jj, jj);
            return checkedRow(*d, jj)[static_cast<std::size_t>(jj)] /
                   ((static_cast<double>(n) - 1) * n);
        }
        case DATAVIS_PC:
            return cellOr0(pcmat, ii, jj);
        case DATAVIS_AGDATA: {
            if (d == nullptr || beststate == nullptr) return 0;
            // The scaled copy has one cell per pair of matrix rows; where it lacks the cell, the
            // unscaled average of the two populations is shown.
            if (usemod && inRange(jj, modifiedData2) &&
                inRange(ii, modifiedData2[static_cast<std::size_t>(jj)]))
                return modifiedData2[static_cast<std::size_t>(jj)][static_cast<std::size_t>(ii)];
            return cellOr0(popaverages, beststate->getPop(static_cast<int>(jj)),
                           beststate->getPop(static_cast<int>(ii)));
        }
        case DATAVIS_AGDATASIMPLE: {
            if (d == nullptr || beststate == nullptr) return 0;
            if (!inRange(i, treepoporder) || !inRange(j, treepoporder)) return 0;
            // Two steps lead from a display place to a population: treepoporder gives the index
            // into poporder, and poporder gives the population. With treepoporder {0, 2, 1} and
            // poporder {2, 0, 1}, place 1 leads to index 2 and so to population 1.
            const int qi = getPopOrder(treepoporder[static_cast<std::size_t>(i)]);
            const int qj = getPopOrder(treepoporder[static_cast<std::size_t>(j)]);
            if (usemod) {
                if (!inRange(i, modifiedData2) ||
                    !inRange(j, modifiedData2[static_cast<std::size_t>(i)]))
                    return 0;
                const Lookup& look = lookup();
                // The scaled copy is indexed by matrix row and not by population, so a population
                // is read through the row of its leftmost leaf. One without a node has -1 there,
                // which cellOr0 turns into 0.
                if (!inRange(qi, look.firstRow) || !inRange(qj, look.firstRow)) return 0;
                return cellOr0(modifiedData2, look.firstRow[static_cast<std::size_t>(qj)],
                               look.firstRow[static_cast<std::size_t>(qi)]);
            }
            if (!inRange(i, popaverages) || !inRange(j, popaverages[static_cast<std::size_t>(i)]))
                return 0;
            return cellOr0(popaverages, qj, qi);
        }
        default:
            return -1;
    }
}

// Here i is the matrix row and j the column. When the scaled copy has no such cell, for instance
// because calcModifierRaw has not run yet, the copy matrix itself is read, and a row outside that
// throws.
double InputData::getModData(long i, long j) const {
    if (inRange(i, modifiedData) && inRange(j, modifiedData[static_cast<std::size_t>(i)]))
        return modifiedData[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    if (d == nullptr) throw std::string("Invalid individual count requested!");
    const std::vector<double>& row = checkedRow(*d, i);
    const double pairs =
        static_cast<double>(d->nindiv(static_cast<int>(j))) * d->nindiv(static_cast<int>(i));
    return row[static_cast<std::size_t>(j)] / pairs;
}

long InputData::getMsize(bool y, int datavis) const {
    switch (datavis) {
        case DATAVIS_DATA:
        case DATAVIS_PC:
        case DATAVIS_AGDATA:
            if (d == nullptr) return 0;
            if (!y) return d->getDim();
            // An empty matrix is caught first, because it has no row 0 to measure.
            return d->getDim() == 0 ? 0 : static_cast<long>(d->row(0).size());
        case DATAVIS_AGDATASIMPLE:
            if (d == nullptr) return 0;
            if (!y) return static_cast<long>(popaverages.size());
            return popaverages.empty() ? 0 : static_cast<long>(popaverages[0].size());
        default:
            return -1;
    }
}

long InputData::getN(int datavis) const {
    if (d == nullptr) return 0;
    if (datavis == DATAVIS_AGDATASIMPLE) return static_cast<long>(popaverages.size());
    return d->getDim();
}

// Maps a place in poporder to its population. Outside poporder the number comes back unchanged, so
// an empty poporder acts as the plain numbering. An entry may itself be -1 where applytree found
// no population, so callers check the result.
int InputData::getPopOrder(int k) const {
    if (k >= 0 && static_cast<std::size_t>(k) < poporder.size())
        return poporder[static_cast<std::size_t>(k)];
    return k;
}

wxString InputData::getPopName(long i, bool useorder) const {
    if (!inRange(i, popnames)) {
        std::cerr << "Error in inputdata:getPopName: invalid pop index:" << i << " requested"
                  << std::endl;
        throw std::string("Error in inputdata:getPopName: invalid pop index requested!");
    }
    if (!useorder) return popnames[static_cast<std::size_t>(i)];
    // A valid place can still map to -1 or to a number without a name, hence the second check.
    const long p = getPopOrder(static_cast<int>(i));
    if (!inRange(p, popnames)) {
        std::cerr << "Error in inputdata:getPopName: invalid pop index:" << p
                  << " requested via getpoporder" << std::endl;
        throw std::string(
            "Error in inputdata:getPopName: invalid pop index requested via getpoporder!");
    }
    return popnames[static_cast<std::size_t>(p)];
}

void InputData::setPopName(long i, wxString val, bool useorder) {
    if (!inRange(i, popnames)) {
        std::cerr << "Error in inputdata:setPopName: invalid pop index requested" << std::endl;
        throw std::string("Error in inputdata:setPopName: invalid pop index requested!");
    }
    // With useorder, i must be a valid index both before and after the mapping; the name is stored
    // under the population number, so later reorderings do not detach it.
    const long p = useorder ? getPopOrder(static_cast<int>(i)) : i;
    if (!inRange(p, popnames)) {
        std::cerr << "Error in inputdata:setPopName: invalid pop index:" << p
                  << " requested via getpoporder" << std::endl;
        throw std::string(
            "Error in inputdata:setPopName: invalid pop index requested via getpoporder!");
    }
    popnames[static_cast<std::size_t>(p)] = val;
}

// The index is checked but the entry is returned as it is: -1 means that calcPopBranches found no
// node for the population, and callers test for it before indexing the node list.
long InputData::getPopNode(long i, bool useorder) const {
    if (!inRange(i, popnodes)) {
        std::cerr << "Error in inputdata:getPopNode: invalid pop index requested" << std::endl;
        throw std::string("Error in inputdata:getPopNode: invalid pop index requested!");
    }
    if (!useorder) return popnodes[static_cast<std::size_t>(i)];
    const long p = getPopOrder(static_cast<int>(i));
    if (!inRange(p, popnodes)) {
        std::cerr << "Error in inputdata:getPopNode: invalid pop index:" << p
                  << " requested via getpoporder" << std::endl;
        throw std::string(
            "Error in inputdata:getPopNode: invalid pop index requested via getpoporder!");
    }
    return popnodes[static_cast<std::size_t>(p)];
}

std::vector<int> InputData::getIndInPopIndexes(long i, bool useorder) const {
    const std::vector<kiv::Node*>& nodes = lookup().nodes;
    if (useorder) i = getPopOrder(static_cast<int>(i));
    // The order has been applied above, hence false. An invalid population throws here, while one
    // without a node gives an empty list.
    const long n = getPopNode(i, false);
    if (!inRange(n, nodes)) return {};
    return nodes[static_cast<std::size_t>(n)]->tipsUnder();
}

wxString InputData::getIndsInPop(long i, bool useorder) const {
    if (!inRange(i, popnames)) {
        std::cerr << "Error in inputdata:getPopName:" << std::endl;
        throw std::string("Error in inputdata:getPopName: invalid pop index requested!");
    }
    // The order is applied once and the call below passes false. With poporder {1, 2, 0}, place 0
    // is population 1; mapping it again would give population 2.
    if (useorder) i = getPopOrder(static_cast<int>(i));
    const std::vector<int> rows = getIndInPopIndexes(i, false);
    wxString out;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k > 0) out += ",";
        out += getName(rows[k]);
    }
    return out;
}

std::vector<kiv::Node*> InputData::getNodes() const {
    return tree ? tree->getNodes() : std::vector<kiv::Node*>();
}

kiv::Node* InputData::getRoot() const {
    return tree ? tree->getRoot() : nullptr;
}

// The tables are built on first use and kept until forgetLookup drops them. Code that changes the
// tree's links or popnodes has to call that, or the answers here describe the former tree.
const InputData::Lookup& InputData::lookup() const {
    if (cache) return *cache;
    auto look = std::make_unique<Lookup>();
    if (tree) look->nodes = tree->getNodes();
    look->popOfNode.assign(look->nodes.size(), -1);
    look->firstRow.assign(popnodes.size(), -1);
    for (std::size_t p = popnodes.size(); p-- > 0;) {
        const int id = popnodes[p];
        if (!inRange(id, look->nodes)) continue;
        look->popOfNode[static_cast<std::size_t>(id)] = static_cast<int>(p);  // lowest p wins
        // Following the left children down ends at the population's first leaf, whose id is also
        // its matrix row.
        const kiv::Node* n = look->nodes[static_cast<std::size_t>(id)];
        while (n->left != nullptr) n = n->left;
        look->firstRow[p] = n->id;
    }
    cache = std::move(look);
    return *cache;
}

// References obtained from lookup() are dead after this call and have to be fetched again.
void InputData::forgetLookup() {
    noteChange();
    cache.reset();
}
