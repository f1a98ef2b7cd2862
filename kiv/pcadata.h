#ifndef KIV_PCADATA_H
#define KIV_PCADATA_H

#include <vector>

namespace kiv {

class Data;

// Principal components of a square copy matrix (row i = recipient individual i): the
// diagonal is replaced by the mean of the rest of its row, the positive entries of each row
// are centred on the row's mean, and the matrix of inner products of the rows is
// decomposed in double precision (PcaSolver, which fixes each component's sign). Component k is row
// k of getMraw(), with one value per individual in data row order; its eigenvalue is entry k of
// getEraw(), largest first. The partition moves read the eigenvalue-weighted distances between
// individuals through getDist.
class PcaData {
  public:
    using Matrix = std::vector<std::vector<double>>;

    PcaData() = default;
    // rawdata (not owned) is read only while svdOfData runs. With calcsvd the components
    // are computed at once, and with calcdistances as well the distance table; a failure
    // leaves the constructor by the same std::string.
    PcaData(const Matrix* rawdata, bool calcsvd, bool calcdistances);
    // The same on the matrix of a data set (not owned either).
    PcaData(const Data* data, bool calcsvd, bool calcdistances);

    // Replaces the components and eigenvalues as a whole; on failure (a row whose length
    // is not the number of rows: "Error creating SVD: Data is not square") they keep what
    // they held.
    void svdOfData();
    // Distances between individuals over the components of eigenvalue above 1; nothing
    // when no eigenvalues have been computed.
    void calcDistances();

    Matrix getMraw() const { return svdM; }
    std::vector<double> getEraw() const { return eval; }
    double getDist(long i, long j) const;

    // N x N distances filled by calcDistances; empty until then. Left open so that the
    // partition moves can be given a table of their own.
    Matrix distances;

  private:
    std::vector<const std::vector<double>*> sourceRows() const;
    void computeIfAsked(bool calcsvd, bool calcdistances);

    const Matrix* rawdata = nullptr;
    const Data* rawsource = nullptr;
    Matrix svdM;
    std::vector<double> eval;
};

}  // namespace kiv

#endif
