#ifndef KIV_INF1_SUPERRULE_H
#define KIV_INF1_SUPERRULE_H

// The super-individual rule of one merge climb, kept up to date across its merges.
// Internal to the tree builder; not part of the library's interface.

#include <cstddef>
#include <vector>

namespace kiv {

class State;

// For every two populations a and b, the highest rate at which a row of a copies from a row
// of b per pair of represented individuals. The rule caps the copying inside a population
// at the highest of these towards any other population; a merge only ever combines two
// rows and two columns of the table, so the rule needs working out again only for the
// population the merge made.
class SuperRuleRates {
  public:
    // The table of the state's partition, from its matrix; every population is to be
    // ruled.
    void build(const State& s);
    bool built() const { return !slot.empty(); }
    // The partition merged keep < lost (keep stays, lost goes, as State::merge does).
    void merged(int keep, int lost);
    // Applies the rule to the populations not ruled since they were made; true when it
    // capped a value.
    bool apply(State* s);
    void forget();

  private:
    double& at(int a, int b) { return cells[static_cast<std::size_t>(slot[a]) * cap + slot[b]]; }
    double highestOf(int a) const;

    int cap = 0;
    std::vector<int> slot;  // physical row and column of each population
    std::vector<double> cells;
    std::vector<int> pending;  // populations to be ruled
};

}  // namespace kiv

#endif
