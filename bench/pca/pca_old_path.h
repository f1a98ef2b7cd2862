/*
 * Fills the diagonal of a square matrix, centres its rows, forms their Gram matrix and returns the
 * eigenpairs, largest eigenvalue first. Input is left untouched, since the work happens on a float
 * copy. Entry k of eval belongs to row k of svdM.
 */
#ifndef KIV_BENCH_PCA_OLD_PATH_H
#define KIV_BENCH_PCA_OLD_PATH_H

// What the PCA window did before, kept here only to be timed beside what it does now: the
// whole decomposition in single precision (Eigen's symmetric solver on a float G = A A^T,
// every component widened to double and kept).

#include <Eigen/Dense>
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace kivbench {

struct OldPca {
    std::vector<std::vector<double>> svdM;
    std::vector<double> eval;
};

inline OldPca oldFloatPca(const std::vector<std::vector<double>>& m) {
    using FloatMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic>;
    const Eigen::Index n = static_cast<Eigen::Index>(m.size());
    FloatMatrix a(n, n);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = 0; j < n; ++j) a(i, j) = static_cast<float>(m[i][j]);
    // Needs at least two rows, as n = 1 divides by zero.
    const double r = 1.0 / static_cast<double>(n - 1);
    for (Eigen::Index i = 0; i < n; ++i) {
        double s = 0;
        for (Eigen::Index j = 0; j < n; ++j) s += a(i, j);
        // The sum includes the old diagonal, so this is the mean of the other entries only if that
        // was zero: 0, 2, 4 gives 6 / 2 = 3.
        a(i, i) = static_cast<float>(s * r);
    }
    for (Eigen::Index i = 0; i < n; ++i) {
        double mean = 0;
        for (Eigen::Index j = 0; j < n; ++j) mean += a(i, j);
        mean *= a(i, i) > 0 ? 1.0 / static_cast<double>(n) : r;
        // Entries at or below zero stay uncentred; 3, 2, 4 with mean 3 becomes 0, -1, 1.
        for (Eigen::Index j = 0; j < n; ++j)
            if (a(i, j) > 0) a(i, j) = static_cast<float>(static_cast<double>(a(i, j)) - mean);
    }
    FloatMatrix g = FloatMatrix::Zero(n, n);
    // Fills only the lower triangle, the one the solver reads.
    g.selfadjointView<Eigen::Lower>().rankUpdate(a);
    // Frees the copy before the solver allocates its own matrices.
    a.resize(0, 0);
    Eigen::SelfAdjointEigenSolver<FloatMatrix> solver(g, Eigen::ComputeEigenvectors);
    const auto& values = solver.eigenvalues();
    const FloatMatrix& vectors = solver.eigenvectors();
    std::vector<Eigen::Index> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), Eigen::Index(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](Eigen::Index x, Eigen::Index y) { return values(x) < values(y); });
    OldPca out;
    out.svdM.assign(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n)));
    out.eval.resize(static_cast<std::size_t>(n));
    for (Eigen::Index k = 0; k < n; ++k) {
        // Reads the ascending order backwards: for n = 3, k = 0 takes order[2].
        const Eigen::Index col = order[static_cast<std::size_t>(n - 1 - k)];
        out.eval[static_cast<std::size_t>(k)] = values(col);
        for (Eigen::Index j = 0; j < n; ++j)
            out.svdM[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = vectors(j, col);
    }
    return out;
}

}  // namespace kivbench

#endif
