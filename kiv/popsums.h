#ifndef KIV_POPSUMS_H
#define KIV_POPSUMS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv {

// For every row i of a copy matrix and every population p of a partition, the sum of
// row i over the columns of p's members (what i copies from p) and the sum of column i
// over the rows of p's members (what p copies from i), in the matrix's own values. They
// let a move of row i find its sums towards every population in O(P) instead of a pass
// over the matrix, and are kept current by the moves at O(rows) each.
//
// Each population owns one slot, a pair of cells in every row, so that adding or
// removing a population does not move the others.
class PopulationSums {
  public:
    // The sums of every row for the partition ind of npop populations; x and xt hold the
    // matrix and its transpose, row by row, rows x rows values each.
    void build(const std::vector<const double*>& x, const double* xt, const std::vector<int>& ind,
               int npop);
    // The same from a copy of the matrix and of its transpose in whole numbers (rows x
    // rows values each, row by row): a fraction of the memory to read, and the same sums,
    // since sums of whole numbers are exact.
    void build(const std::uint8_t* x, const std::uint8_t* xt, const std::vector<int>& ind,
               int npop);
    void build(const std::uint16_t* x, const std::uint16_t* xt, const std::vector<int>& ind,
               int npop);
    int rows() const { return nrows; }
    int populations() const { return static_cast<int>(slot.size()); }
    int slotOf(int pop) const { return slot[pop]; }
    // Row i's cells: [2 s] is its sum towards the population of slot s, [2 s + 1] the
    // population's sum from it.
    const double* cellsOf(int i) const {
        return cells.data() + static_cast<std::size_t>(i) * stride();
    }
    double fromPop(int i, int pop) const { return cellsOf(i)[2 * slot[pop]]; }
    double toPop(int i, int pop) const { return cellsOf(i)[2 * slot[pop] + 1]; }

    // A new empty population at the end.
    void appendPopulation();
    // Removes population lose, adding its sums into keep first when keep is 0 or more.
    void removePopulation(int lose, int keep);
    // Row i leaves population from for population to; xrow is row i of the matrix and
    // xcol its column i.
    void moveRow(int from, int to, const double* xrow, const double* xcol);
    // Sets the sums of an emptied population to exactly 0.
    void clearPopulation(int pop);
    std::size_t bytes() const { return cells.size() * sizeof(double); }

  private:
    void start(int rows, const std::vector<int>& ind, int npop);
    template <class T, class RowOf>
    void addRows(const RowOf& rowOf, const T* xt, const std::vector<int>& ind);
    std::size_t stride() const { return 2 * static_cast<std::size_t>(cap); }
    void setCapacity(int newcap);
    void clearSlot(int s);

    int nrows = 0;
    int cap = 0;
    std::vector<int> slot;   // slot of each population, in population order
    std::vector<int> spare;  // unused slots
    std::vector<double> cells;
};

}  // namespace kiv

#endif
