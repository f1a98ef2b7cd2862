/*
 * Keeps two running sums for each row of a square matrix and each population: the row's values
 * over the population's members, and the same for the transpose. A population's pair of cells is
 * found through slot, so merging or removing one does not shift the others. build sets the sums up
 * from a partition and the other methods update them in place, with setCapacity repacking the
 * cells when free slots run out or grow too many.
 */
#include "kiv/popsums.h"

#include <algorithm>
#include <string>

namespace kiv {

namespace {

// Free slots kept beyond the populations, so that a split does not reallocate.
int roomFor(int npop) {
    // 80 populations get 80 + 4 + 10 = 94 slots.
    return npop + 4 + npop / 8;
}

}  // namespace

void PopulationSums::build(const std::vector<const double*>& x, const double* xt,
                           const std::vector<int>& ind, int npop) {
    start(static_cast<int>(x.size()), ind, npop);
    addRows([&](int i) { return x[i]; }, xt, ind);
}

void PopulationSums::build(const std::uint8_t* x, const std::uint8_t* xt,
                           const std::vector<int>& ind, int npop) {
    start(static_cast<int>(ind.size()), ind, npop);
    addRows([&](int i) { return x + static_cast<std::size_t>(i) * nrows; }, xt, ind);
}

void PopulationSums::build(const std::uint16_t* x, const std::uint16_t* xt,
                           const std::vector<int>& ind, int npop) {
    start(static_cast<int>(ind.size()), ind, npop);
    addRows([&](int i) { return x + static_cast<std::size_t>(i) * nrows; }, xt, ind);
}

void PopulationSums::start(int rows, const std::vector<int>& ind, int npop) {
    nrows = rows;
    if (static_cast<int>(ind.size()) != nrows)
        throw std::string("PopulationSums: the partition does not cover the matrix!");
    cap = roomFor(npop);
    slot.resize(npop);
    for (int p = 0; p < npop; ++p) slot[p] = p;
    spare.clear();
    for (int s = cap - 1; s >= npop; --s) spare.push_back(s);
    cells.assign(static_cast<std::size_t>(nrows) * stride(), 0.0);
}

template <class T, class RowOf>
void PopulationSums::addRows(const RowOf& rowOf, const T* xt, const std::vector<int>& ind) {
    for (int i = 0; i < nrows; ++i) {
        double* out = cells.data() + static_cast<std::size_t>(i) * stride();
        const T* row = rowOf(i);
        const T* col = xt + static_cast<std::size_t>(i) * nrows;
        for (int j = 0; j < nrows; ++j) {
            // Even cells sum row i of x, odd cells row i of xt.
            out[2 * ind[j]] += static_cast<double>(row[j]);
            out[2 * ind[j] + 1] += static_cast<double>(col[j]);
        }
    }
}

void PopulationSums::setCapacity(int newcap) {
    std::vector<double> fresh(static_cast<std::size_t>(nrows) * 2 * newcap, 0.0);
    const int npop = populations();
    // The pairs are packed into slots 0 to npop - 1; slot still gives the old places here, so it
    // is reset only after the copy.
    for (int i = 0; i < nrows; ++i) {
        const double* src = cellsOf(i);
        double* dst = fresh.data() + static_cast<std::size_t>(i) * 2 * newcap;
        for (int p = 0; p < npop; ++p) {
            dst[2 * p] = src[2 * slot[p]];
            dst[2 * p + 1] = src[2 * slot[p] + 1];
        }
    }
    cells.swap(fresh);
    cap = newcap;
    for (int p = 0; p < npop; ++p) slot[p] = p;
    spare.clear();
    for (int s = cap - 1; s >= npop; --s) spare.push_back(s);
}

void PopulationSums::clearSlot(int s) {
    for (int i = 0; i < nrows; ++i) {
        double* c = cells.data() + static_cast<std::size_t>(i) * stride() + 2 * s;
        c[0] = 0;
        c[1] = 0;
    }
}

void PopulationSums::appendPopulation() {
    if (spare.empty()) setCapacity(roomFor(populations() + 1));
    const int s = spare.back();
    spare.pop_back();
    // A slot given back by removePopulation still holds its old sums.
    clearSlot(s);
    slot.push_back(s);
}

// A negative keep drops lose's sums instead of adding them to keep. Both numbers are from before
// the removal, which moves later populations down by one: 3 becomes 2 when 1 goes.
void PopulationSums::removePopulation(int lose, int keep) {
    const int sl = slot[lose];
    if (keep >= 0) {
        const int sk = slot[keep];
        for (int i = 0; i < nrows; ++i) {
            double* c = cells.data() + static_cast<std::size_t>(i) * stride();
            c[2 * sk] += c[2 * sl];
            c[2 * sk + 1] += c[2 * sl + 1];
        }
    }
    spare.push_back(sl);
    slot.erase(slot.begin() + lose);
    // Give memory back once the populations fill a small part of the slots.
    if (cap > 64 && 4 * populations() < cap) setCapacity(roomFor(populations()));
}

void PopulationSums::moveRow(int from, int to, const double* xrow, const double* xcol) {
    // Subtracting and adding back the same value could change a sum by rounding.
    if (from == to) return;
    const int sf = 2 * slot[from];
    const int st = 2 * slot[to];
    const std::size_t w = stride();
    double* c = cells.data();
    for (int r = 0; r < nrows; ++r, c += w) {
        // To row r the moved individual is a column, so its xcol entry changes the even sums and
        // its xrow entry the odd ones, as in addRows.
        c[sf] -= xcol[r];
        c[st] += xcol[r];
        c[sf + 1] -= xrow[r];
        c[st + 1] += xrow[r];
    }
}

// The population keeps its number and slot.
void PopulationSums::clearPopulation(int pop) {
    clearSlot(slot[pop]);
}

}  // namespace kiv
