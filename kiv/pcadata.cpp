/*
 * Builds principal components from a square matrix and, on request, a table of distances between
 * its rows. The rows are borrowed by pointer from whichever source the constructor stored, copied
 * to single precision, given a new diagonal, centred and multiplied into inner products, whose
 * eigenvectors become the components. calcDistances works only from the stored eigenvalues and
 * components, so svdOfData has to run before it. Recomputing the components leaves an existing
 * distance table as it was until calcDistances runs again.
 */
#include "kiv/pcadata.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "kiv/data.h"

namespace kiv {

namespace {

using FloatMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic>;

FloatMatrix copyAsFloat(const std::vector<const std::vector<double>*>& rows) {
    const Eigen::Index n = static_cast<Eigen::Index>(rows.size());
    FloatMatrix a(n, n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const std::vector<double>& row = *rows[i];
        // Checked before the row is read, since the inner loop takes n values from it.
        if (static_cast<Eigen::Index>(row.size()) != n)
            throw std::string("Error creating SVD: Data is not square");
        for (Eigen::Index j = 0; j < n; ++j) a(i, j) = static_cast<float>(row[j]);
    }
    return a;
}

// The diagonal of each row becomes the sum of the row, its own diagonal included,
// divided by N - 1.
void imputeDiagonal(FloatMatrix& a) {
    const Eigen::Index n = a.rows();
    // A single row has no other entries to average, so the factor is 0 and its diagonal becomes 0.
    const double r = n > 1 ? 1.0 / static_cast<double>(n - 1) : 0.0;
    for (Eigen::Index i = 0; i < n; ++i) {
        double s = 0;
        for (Eigen::Index j = 0; j < n; ++j) s += a(i, j);
        // Written only after the sum is complete. With N = 3, the row (0, 2, 4) has sum 6 and its
        // diagonal becomes 6 / 2 = 3.
        a(i, i) = static_cast<float>(s * r);
    }
}

// Positive entries move by their row's mean, which divides by N when the imputed diagonal
// is positive and by N - 1 otherwise; zero and negative entries stay as they are.
void centrePositiveEntries(FloatMatrix& a) {
    const Eigen::Index n = a.rows();
    const double byN = 1.0 / static_cast<double>(n);
    const double byNm1 = n > 1 ? 1.0 / static_cast<double>(n - 1) : 0.0;
    for (Eigen::Index i = 0; i < n; ++i) {
        double m = 0;
        for (Eigen::Index j = 0; j < n; ++j) m += a(i, j);
        // Chosen before the loop below can change the diagonal. The row (3, 2, 4) has a positive
        // diagonal, so its mean is 9 / 3 = 3 and it becomes (0, -1, 1).
        m *= a(i, i) > 0 ? byN : byNm1;
        for (Eigen::Index j = 0; j < n; ++j)
            if (a(i, j) > 0) a(i, j) = static_cast<float>(static_cast<double>(a(i, j)) - m);
    }
}

// G = A A^T. Only the lower triangle is formed: the symmetric solver reads nothing else.
FloatMatrix innerProductsOfRows(const FloatMatrix& a) {
    // rankUpdate adds to what is already there, hence the zero start. The upper triangle stays
    // zero, so the caller can test the whole matrix for finite values.
    FloatMatrix g = FloatMatrix::Zero(a.rows(), a.rows());
    g.selfadjointView<Eigen::Lower>().rankUpdate(a);
    return g;
}

}  // namespace

PcaData::PcaData(const Matrix* rawdata_, bool calcsvd, bool calcdistances) : rawdata(rawdata_) {
    computeIfAsked(calcsvd, calcdistances);
}

PcaData::PcaData(const Data* data, bool calcsvd, bool calcdistances) : rawsource(data) {
    computeIfAsked(calcsvd, calcdistances);
}

void PcaData::computeIfAsked(bool calcsvd, bool calcdistances) {
    // Distances need the eigenvalues, so calcdistances has no effect without calcsvd.
    if (!calcsvd) return;
    svdOfData();
    if (calcdistances) calcDistances();
}

std::vector<const std::vector<double>*> PcaData::sourceRows() const {
    std::vector<const std::vector<double>*> rows;
    // A raw matrix takes precedence over a data set. The pointers refer to the source's own rows
    // and hold only while it is unchanged.
    if (rawdata != nullptr) {
        for (const std::vector<double>& row : *rawdata) rows.push_back(&row);
    } else if (rawsource != nullptr) {
        for (int i = 0; i < rawsource->getDim(); ++i) rows.push_back(&rawsource->row(i));
    } else {
        throw std::string("Error creating SVD: no data matrix given");
    }
    return rows;
}

void PcaData::svdOfData() {
    FloatMatrix a = copyAsFloat(sourceRows());
    const Eigen::Index n = a.rows();
    if (n == 0) {
        svdM.clear();
        eval.clear();
        return;
    }
    imputeDiagonal(a);
    centrePositiveEntries(a);
    FloatMatrix g = innerProductsOfRows(a);
    // The copy is no longer needed, so its memory is released before the solver allocates its own.
    a.resize(0, 0);
    // A NaN or infinity in the input ends up here, as does an inner product too large for a float.
    if (!g.allFinite())
        throw std::string("Error creating SVD: Data holds values that are not finite numbers");

    Eigen::SelfAdjointEigenSolver<FloatMatrix> solver(g, Eigen::ComputeEigenvectors);
    if (solver.info() != Eigen::Success)
        throw std::string("Error creating SVD: the eigenvalue computation did not converge");
    const auto& values = solver.eigenvalues();
    const FloatMatrix& vectors = solver.eigenvectors();

    // Ascending by eigenvalue, equal values keeping the solver's order; read from the end.
    std::vector<Eigen::Index> order(n);
    std::iota(order.begin(), order.end(), Eigen::Index(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](Eigen::Index x, Eigen::Index y) { return values(x) < values(y); });

    Matrix components(n, std::vector<double>(n));
    std::vector<double> eigenvalues(n);
    for (Eigen::Index k = 0; k < n; ++k) {
        // With n = 3, k = 0 takes order[2], the largest eigenvalue. The solver keeps eigenvectors
        // in columns while components keeps them in rows, hence the exchanged indexes below.
        Eigen::Index col = order[n - 1 - k];
        eigenvalues[k] = values(col);
        for (Eigen::Index j = 0; j < n; ++j) components[k][j] = vectors(j, col);
    }
    // Members change only here, after every step that can throw.
    svdM.swap(components);
    eval.swap(eigenvalues);
}

void PcaData::calcDistances() {
    if (eval.empty()) return;
    const std::size_t m = eval.size();
    Matrix squared(m, std::vector<double>(m, 0.0));
    for (std::size_t k = 0; k < svdM.size() && k < m; ++k) {
        // Written as a negation so that a NaN is skipped too. The weights that remain are
        // positive, which keeps the sums valid for the square root.
        if (!(eval[k] > 1.0)) continue;
        const double e = eval[k];
        const std::vector<double>& v = svdM[k];
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = i + 1; j < m; ++j) {
                double diff = v[i] - v[j];
                // An eigenvalue of 4 and coordinates 0.5 and -0.1 add 4 * 0.36 = 1.44, a distance
                // of 1.2 if no other component counts.
                squared[i][j] += e * diff * diff;
            }
    }
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i + 1; j < m; ++j) {
            squared[i][j] = std::sqrt(squared[i][j]);
            squared[j][i] = squared[i][j];
        }
    distances.swap(squared);
}

double PcaData::getDist(long i, long j) const {
    if (i < 0 || i >= static_cast<long>(distances.size()))
        throw std::string("Error: attempting to get illegal i element of distances matrix");
    // Each row's own length is tested because distances is public and may hold a table set by a
    // caller.
    if (j < 0 || j >= static_cast<long>(distances[i].size()))
        throw std::string("Error: attempting to get illegal j element of distances matrix");
    return distances[i][j];
}

}  // namespace kiv
