// Tree-builder operations that the application's own flows do not use: a random start,
// certainties and a reordering from a matrix, and the order of rows in the partition.
#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/node.h"
#include "kiv/state.h"

namespace kiv {

// Sets up a tree builder from a requested number of starting populations, hands a square matrix to
// the tree as certainties or for a reordering, and tells which of two rows comes first. The
// constructor makes the partition first, then the nodes, then the skeleton that joins them. The
// matrix methods check their input and the root before anything reaches the tree; the order tests
// read only the partition.
Inf1::Inf1(Data* d, int initpop, Data* /*d2*/, int /*datainference*/, int modeltype, bool v,
           int tmax) {
    if (d == nullptr) throw std::string("Tree builder: no copy matrix given!");
    if (tmax <= 0) refuseSplitTestMax(tmax);
    data = d;
    verbose = v;
    test_max = tmax;
    warned = false;
    treescale = 0;
    currentheight = 0;
    // Minus infinity marks the height as not set; the first doBestMerge replaces it by the
    // posterior it starts from.
    initheight = -std::numeric_limits<double>::infinity();
    const int n = data->getDim();
    // A negative initpop asks for n and a larger one is cut to n: with n = 10, -1 and 25 both give
    // 10.
    const int npop = initpop < 0 ? n : std::min(n, initpop);
    state = new State(data, npop, std::vector<double>{0.0}, 1.0, 2, 2.0, nullptr, -1, modeltype);
    state->setVerbose(v);
    try {
        // As many nodes as the merging constructor makes: enough to join every
        // non-ignored row into one tree.
        makeNodes(n + std::max(0, n - data->numIgnore() - 1));
        createSkeletonTree();
        if (verbose) state->setprint(&std::cout);
    } catch (...) {
        // The destructor does not run when a constructor throws, so what was allocated is freed
        // here.
        release();
        throw;
    }
}

void Inf1::setcertainty(std::vector<std::vector<double>>* mat) {
    const size_t n = static_cast<size_t>(data->getDim());
    bool fits = mat != nullptr && mat->size() == n;
    if (fits)
        for (const std::vector<double>& row : *mat) fits = fits && row.size() >= n;
    if (!fits) {
        std::cerr << "setcertainty: wrong matrix size" << std::endl;
        throw std::string("setcertainty: wrong matrix size!");
    }
    if (root == nullptr) throw std::string("setcertainty: there is no tree!");
    root->setcertainty(mat);
}

void Inf1::diagonaliseOnM(std::vector<std::vector<double>>* mat, bool symm) {
    if (mat == nullptr) throw std::string("diagonaliseOnM: no matrix given!");
    if (root == nullptr) throw std::string("diagonaliseOnM: there is no tree!");
    const size_t n = mat->size();
    for (const std::vector<double>& row : *mat)
        if (row.size() < n) throw std::string("diagonaliseOnM: the matrix is not square!");
    std::vector<std::vector<double>*> rows;
    rows.reserve(n);
    for (std::vector<double>& row : *mat) rows.push_back(&row);
    if (!symm)
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) (*mat)[i][j] = ((*mat)[i][j] + (*mat)[j][i]) / 2;
    root->diagonalise(rows);
}

// Walks the populations and their members in order; the row met first decides. With populations
// {4, 1} and {0, 2}, (1, 0) gives true and (2, 4) false. Equal rows give true, and it throws only
// when neither is met.
bool Inf1::inFullOrder(int i, int j) const {
    for (int p = 0; p < state->getP(); ++p)
        for (int r : state->getIndInPop(p)) {
            if (r == i) return true;
            if (r == j) return false;
        }
    std::cerr << "statesInOrder: states not found!" << std::endl;
    throw std::string("statesInOrder: states not found!");
}

// The same walk inside one population; rows of two different populations are refused.
bool Inf1::inOrder(int i, int j) const {
    const int pi = state->getPop(i);
    if (verbose) std::cout << "Comparing " << i << " and " << j << " in pop " << pi << std::endl;
    const int pj = state->getPop(j);
    if (pj != pi) {
        std::cerr << "inOrder:Comparing individuals in different populations!" << std::endl;
        throw std::string("inOrder:Comparing individuals in different populations!");
    }
    for (int r : state->getIndInPop(pi)) {
        if (r == i) return true;
        if (r == j) return false;
    }
    std::cerr << "inOrder:states not found!" << std::endl;
    throw std::string("inOrder: states not found!");
}

}  // namespace kiv
