#ifndef KIV_CONTINENTSCALING_H
#define KIV_CONTINENTSCALING_H

#include <functional>
#include <vector>

namespace kiv {

class Data;

// An individual-by-individual matrix in which the rows and columns of super individuals
// are rescaled linearly into the range of the ordinary individuals, with the range each
// column and row had before (ranges found off the diagonal only). Asked not to keep the
// values, the functions below find the ranges alone, a row at a time, and leave values
// empty: the matrix is as large as the copy matrix, and needed only while continents are
// shown on a scale of their own.
struct ContinentScaling {
    std::vector<std::vector<double>> values;
    std::vector<double> colMin, colMax, rowMin, rowMax;
};

// cell(i, j) gives the unscaled value; the cells of row i count towards the column ranges
// only when rowCountsForColumns(i), the cells of column j towards the row ranges only when
// columnCountsForRows(j). A min or max of 0 or below is taken from the data.
ContinentScaling rescaleContinents(const Data& d, const std::function<double(int, int)>& cell,
                                   const std::function<bool(int)>& rowCountsForColumns,
                                   const std::function<bool(int)>& columnCountsForRows, double min,
                                   double max, bool keepValues = true);

// The raw form: copy values per ordered pair of individuals (x(i, j) / (n(i) n(j)); on the
// diagonal x(i, i) / (n(i) (n(i) - 1)), or 0 for one individual).
ContinentScaling rescaleRawContinents(const Data& d, double min, double max,
                                      bool keepValues = true);

}  // namespace kiv

#endif
