#ifndef KIV_PCASOLVER_H
#define KIV_PCASOLVER_H

#include <Eigen/Core>
#include <functional>
#include <vector>

namespace kiv {

// How a long PCA step reports how far it has come (0 .. 100) and learns whether to go on:
// false asks it to stop, and the step then throws PcaStopped.
using PcaProgress = std::function<bool(int percent)>;

// Thrown by a PCA step that its progress asked to stop; nothing it was computing is kept.
struct PcaStopped {};

// The leading components of a PCA: row k of vectors is component k (one value per
// individual), values[k] its eigenvalue, largest first.
struct PcaComponents {
    std::vector<std::vector<double>> vectors;
    std::vector<double> values;
};

// The principal components of a square copy matrix, in double precision. The matrix is
// prepared once (diagonal imputed from its row, positive entries centred on the row mean);
// G = A A^T is the matrix whose eigenpairs are the components. Every component is scaled
// to unit length and its sign fixed so that its entry of largest magnitude (the first
// such entry on a tie) is positive.
class PcaSolver {
  public:
    using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

    // rows: the matrix, row i = recipient i; throws "Error creating SVD: Data is not
    // square" for a row of another length, and a message for entries that are not finite.
    explicit PcaSolver(const std::vector<const std::vector<double>*>& rows);

    int size() const { return static_cast<int>(a.rows()); }

    // The count leading components (count is clipped to 0 .. size()). A few components
    // of a large matrix come from a Krylov solver (Spectra's Lanczos iteration) on the
    // products A (A^T x), without ever forming G; many of them, or a small matrix, from the
    // full decomposition.
    PcaComponents top(int count, const PcaProgress& progress = PcaProgress()) const;
    // All size() components, from G and Eigen's symmetric eigensolver.
    PcaComponents all(const PcaProgress& progress = PcaProgress()) const;

    // The matrix whose rows' inner products are decomposed.
    const RowMatrix& centred() const { return a; }

  private:
    PcaComponents topByLanczos(int count, const PcaProgress& progress) const;
    Eigen::MatrixXd innerProducts(const PcaProgress& progress, int upto) const;

    RowMatrix a;
};

// Flips v so that its entry of largest magnitude (the first one on a tie) is positive.
void fixComponentSign(std::vector<double>* v);

}  // namespace kiv

#endif
