/*
 * Turns a square matrix, given directly or through a data set, into principal components and, if
 * asked, a table of pairwise distances weighted by eigenvalue. The rows go to PcaSolver as
 * pointers, its result replaces the stored components, and calcDistances works from those, so it
 * has to come after svdOfData. Running svdOfData again leaves an earlier distance table in place
 * until calcDistances is called.
 */
#include "kiv/pcadata.h"

#include <cmath>
#include <string>

#include "kiv/data.h"
#include "kiv/pcasolver.h"

namespace kiv {

PcaData::PcaData(const Matrix* rawdata_, bool calcsvd, bool calcdistances) : rawdata(rawdata_) {
    computeIfAsked(calcsvd, calcdistances);
}

PcaData::PcaData(const Data* data, bool calcsvd, bool calcdistances) : rawsource(data) {
    computeIfAsked(calcsvd, calcdistances);
}

void PcaData::computeIfAsked(bool calcsvd, bool calcdistances) {
    // Distances need the components, so calcdistances has no effect without calcsvd.
    if (!calcsvd) return;
    svdOfData();
    if (calcdistances) calcDistances();
}

std::vector<const std::vector<double>*> PcaData::sourceRows() const {
    std::vector<const std::vector<double>*> rows;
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
    PcaComponents all = PcaSolver(sourceRows()).all();
    svdM.swap(all.vectors);
    eval.swap(all.values);
}

void PcaData::calcDistances() {
    if (eval.empty()) return;
    const std::size_t m = eval.size();
    Matrix squared(m, std::vector<double>(m, 0.0));
    for (std::size_t k = 0; k < svdM.size() && k < m; ++k) {
        // The negated test skips a NaN eigenvalue as well.
        if (!(eval[k] > 1.0)) continue;
        const double e = eval[k];
        const std::vector<double>& v = svdM[k];
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = i + 1; j < m; ++j) {
                // With eigenvalue 4 and values 0.5 and -0.5, diff is 1 and the pair gains 4, which
                // alone gives a distance of 2.
                double diff = v[i] - v[j];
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
    // Checked first, since the test on j reads distances[i].
    if (i < 0 || i >= static_cast<long>(distances.size()))
        throw std::string("Error: attempting to get illegal i element of distances matrix");
    if (j < 0 || j >= static_cast<long>(distances[i].size()))
        throw std::string("Error: attempting to get illegal j element of distances matrix");
    return distances[i][j];
}

}  // namespace kiv
