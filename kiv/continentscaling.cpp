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

// What the rescaling needs to know of each row.
struct RowFacts {
    std::vector<int> n;
    std::vector<char> ignored, colOk, rowOk;
    bool anySuper = false;  // a row standing for more than one individual
};

RowFacts factsOf(const Data& d, const std::function<bool(int)>& rowCountsForColumns,
                 const std::function<bool(int)>& columnCountsForRows) {
    const std::size_t N = static_cast<std::size_t>(d.getDim());
    RowFacts f;
    f.n.resize(N);
    f.ignored.resize(N);
    f.colOk.resize(N);
    f.rowOk.resize(N);
    for (std::size_t i = 0; i < N; ++i) {
        const int row = static_cast<int>(i);
        f.n[i] = d.nindiv(row);
        f.ignored[i] = d.getIgnore(row);
        f.colOk[i] = rowCountsForColumns(row);
        f.rowOk[i] = columnCountsForRows(row);
        if (f.n[i] != 1) f.anySuper = true;
    }
    return f;
}

void startRanges(ContinentScaling& s, std::size_t N) {
    s.colMax.assign(N, DBL_MIN);
    s.rowMax.assign(N, DBL_MIN);
    s.colMin.assign(N, DBL_MAX);
    s.rowMin.assign(N, DBL_MAX);
}

// Adds row i of the matrix to the ranges of its columns and to its own range, off the
// diagonal (and off the cells between two ignored rows).
void addToRanges(ContinentScaling& s, const RowFacts& f, std::size_t i,
                 const std::vector<double>& row) {
    const std::size_t N = row.size();
    const bool ignoredRow = f.ignored[i];
    const bool countsForColumns = f.colOk[i];
    double rowMax = s.rowMax[i];
    double rowMin = s.rowMin[i];
    // Written as selections rather than branches: the values vary from cell to cell, and
    // branches on them are mispredicted about half the time.
    for (std::size_t j = 0; j < N; ++j) {
        if (i == j || (ignoredRow && f.ignored[j])) continue;
        const double v = row[j];
        if (countsForColumns) {
            s.colMax[j] = v > s.colMax[j] ? v : s.colMax[j];
            s.colMin[j] = v < s.colMin[j] ? v : s.colMin[j];
        }
        if (f.rowOk[j]) {
            rowMax = v > rowMax ? v : rowMax;
            rowMin = v < rowMin ? v : rowMin;
        }
    }
    s.rowMax[i] = rowMax;
    s.rowMin[i] = rowMin;
}

// Maps the rows and columns of super individuals into the range of the ordinary ones;
// nothing to do when there are none.
void rescaleSuperRows(ContinentScaling& s, const RowFacts& f, double min, double max) {
    if (!f.anySuper) return;
    const std::size_t N = s.values.size();
    const std::vector<int>& n = f.n;
    double highA = DBL_MIN, lowA = DBL_MAX, highB = DBL_MIN, lowB = DBL_MAX;
    for (std::size_t k = 0; k < N; ++k) {
        if (n[k] != 1) continue;
        if (s.colMax[k] > highA) highA = s.colMax[k];
        if (s.colMin[k] < lowA) lowA = s.colMin[k];
        if (s.rowMax[k] > highB) highB = s.rowMax[k];
        if (s.rowMin[k] < lowB) lowB = s.rowMin[k];
    }
    if (min > 0) lowA = lowB = min;
    if (max > 0) highA = highB = max;
    for (std::size_t i = 0; i < N; ++i) {
        std::vector<double>& row = s.values[i];
        for (std::size_t j = 0; j < N; ++j) {
            double& v = row[j];
            if (n[j] != 1) v = rescale(v, s.colMin[j], s.colMax[j], lowA, highA);
            if (n[i] != 1) v = rescale(v, s.rowMin[i], s.rowMax[i], lowB, highB);
            if (n[i] != 1 && n[j] != 1) v = 0;
        }
    }
}

// Row by row: fillRow(i, buffer) fills the buffer with row i; the ranges are found, and the
// rows kept and rescaled when keepValues.
template <class FillRow>
ContinentScaling scaleRows(const RowFacts& f, std::size_t N, FillRow fillRow, double min,
                           double max, bool keepValues) {
    ContinentScaling s;
    startRanges(s, N);
    if (keepValues) s.values.reserve(N);
    std::vector<double> row;
    for (std::size_t i = 0; i < N; ++i) {
        fillRow(i, row);
        addToRanges(s, f, i, row);
        if (keepValues) s.values.push_back(std::move(row));
    }
    if (keepValues) rescaleSuperRows(s, f, min, max);
    return s;
}

}  // namespace

ContinentScaling rescaleContinents(const Data& d, const std::function<double(int, int)>& cell,
                                   const std::function<bool(int)>& rowCountsForColumns,
                                   const std::function<bool(int)>& columnCountsForRows, double min,
                                   double max, bool keepValues) {
    const RowFacts f = factsOf(d, rowCountsForColumns, columnCountsForRows);
    const std::size_t N = static_cast<std::size_t>(d.getDim());
    auto fill = [&](std::size_t i, std::vector<double>& row) {
        row.resize(N);
        for (std::size_t j = 0; j < N; ++j) row[j] = cell(static_cast<int>(i), static_cast<int>(j));
    };
    return scaleRows(f, N, fill, min, max, keepValues);
}

// The raw values row by row, without a call per cell: a matrix of ordinary individuals only
// is its own raw form with a zero diagonal.
ContinentScaling rescaleRawContinents(const Data& d, double min, double max, bool keepValues) {
    auto always = [](int) { return true; };
    const RowFacts f = factsOf(d, always, always);
    const std::size_t N = static_cast<std::size_t>(d.getDim());
    auto fill = [&](std::size_t i, std::vector<double>& row) {
        row = d.row(static_cast<int>(i));
        const double ni = f.n[i];
        if (f.anySuper) {
            for (std::size_t j = 0; j < N; ++j)
                if (j != i) row[j] /= ni * f.n[j];
        }
        row[i] = ni == 1 ? 0.0 : row[i] / (ni * (ni - 1));
    };
    return scaleRows(f, N, fill, min, max, keepValues);
}

}  // namespace kiv
