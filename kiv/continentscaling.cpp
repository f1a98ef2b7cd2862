// Continent rescaling: the rows and columns of super individuals mapped linearly into the
// colour range of the ordinary individuals.
#include "kiv/continentscaling.h"

#include <cfloat>
#include <vector>

#include "kiv/data.h"

namespace kiv {

namespace {

// Maps v from [from, to] onto [low, high]; a range of one value maps to the low end.
double rescale(double v, double from, double to, double low, double high) {
    if (to == from) return low;
    return (v - from) / (to - from) * (high - low) + low;
}

}  // namespace

ContinentScaling rescaleContinents(const Data& d, const std::function<double(int, int)>& cell,
                                   const std::function<bool(int)>& rowCountsForColumns,
                                   const std::function<bool(int)>& columnCountsForRows, double min,
                                   double max) {
    const int N = d.getDim();
    ContinentScaling s;
    s.colMax.assign(static_cast<std::size_t>(N), DBL_MIN);
    s.rowMax.assign(static_cast<std::size_t>(N), DBL_MIN);
    s.colMin.assign(static_cast<std::size_t>(N), DBL_MAX);
    s.rowMin.assign(static_cast<std::size_t>(N), DBL_MAX);
    std::vector<int> n(static_cast<std::size_t>(N));
    std::vector<char> ignored(static_cast<std::size_t>(N)), colOk(n.size()), rowOk(n.size());
    for (int i = 0; i < N; ++i) {
        n[i] = d.nindiv(i);
        ignored[i] = d.getIgnore(i);
        colOk[i] = rowCountsForColumns(i);
        rowOk[i] = columnCountsForRows(i);
    }
    s.values.assign(static_cast<std::size_t>(N), std::vector<double>(static_cast<std::size_t>(N)));
    for (int i = 0; i < N; ++i) {
        std::vector<double>& row = s.values[static_cast<std::size_t>(i)];
        for (int j = 0; j < N; ++j) {
            const double v = cell(i, j);
            row[j] = v;
            if (i == j || (ignored[i] && ignored[j])) continue;
            if (colOk[i]) {
                if (v > s.colMax[j]) s.colMax[j] = v;
                if (v < s.colMin[j]) s.colMin[j] = v;
            }
            if (rowOk[j]) {
                if (v > s.rowMax[i]) s.rowMax[i] = v;
                if (v < s.rowMin[i]) s.rowMin[i] = v;
            }
        }
    }
    double highA = DBL_MIN, lowA = DBL_MAX, highB = DBL_MIN, lowB = DBL_MAX;
    for (int k = 0; k < N; ++k) {
        if (n[k] != 1) continue;
        if (s.colMax[k] > highA) highA = s.colMax[k];
        if (s.colMin[k] < lowA) lowA = s.colMin[k];
        if (s.rowMax[k] > highB) highB = s.rowMax[k];
        if (s.rowMin[k] < lowB) lowB = s.rowMin[k];
    }
    if (min > 0) lowA = lowB = min;
    if (max > 0) highA = highB = max;
    for (int i = 0; i < N; ++i) {
        std::vector<double>& row = s.values[static_cast<std::size_t>(i)];
        for (int j = 0; j < N; ++j) {
            double& v = row[j];
            if (n[j] != 1) v = rescale(v, s.colMin[j], s.colMax[j], lowA, highA);
            if (n[i] != 1) v = rescale(v, s.rowMin[i], s.rowMax[i], lowB, highB);
            if (n[i] != 1 && n[j] != 1) v = 0;
        }
    }
    return s;
}

ContinentScaling rescaleRawContinents(const Data& d, double min, double max) {
    auto cell = [&d](int i, int j) {
        const double ni = d.nindiv(i);
        if (i != j) return d.get(i, j) / (ni * d.nindiv(j));
        return ni == 1 ? 0.0 : d.get(i, i) / (ni * (ni - 1));
    };
    auto always = [](int) { return true; };
    return rescaleContinents(d, cell, always, always, min, max);
}

}  // namespace kiv
