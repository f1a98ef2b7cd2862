/*
 * Keeps a table of the highest copying rates between populations and feeds the super-individual
 * rule from it during a merge climb. build fills the table from the matrix, merged folds one
 * population into another in place, and apply rules the populations waiting in pending. Each merge
 * of the partition has to be reported to merged before the next apply, because the table and the
 * partition must agree in size and numbering.
 */
#include "kiv/inf1_superrule.h"

#include <algorithm>
#include <string>

#include "kiv/data.h"
#include "kiv/state.h"

namespace kiv {

void SuperRuleRates::build(const State& s) {
    const Data* d = s.getData();
    const int rows = d->getDim();
    const int P = s.getP();
    cap = P;
    slot.resize(P);
    for (int a = 0; a < P; ++a) slot[a] = a;
    cells.assign(static_cast<std::size_t>(P) * P, 0.0);
    std::vector<int> pop(rows);
    std::vector<double> count(rows);
    for (int r = 0; r < rows; ++r) {
        pop[r] = s.getPop(r);
        count[r] = d->nindiv(r);
    }
    // The same quotient as State::superRuleRates; a maximum does not depend on the order.
    for (int r = 0; r < rows; ++r) {
        const std::vector<double>& values = d->row(r);
        double* out = cells.data() + static_cast<std::size_t>(pop[r]) * cap;
        for (int c = 0; c < rows; ++c) {
            if (pop[c] == pop[r]) continue;
            const double rate = values[c] / (count[c] * count[r]);
            if (rate > out[pop[c]]) out[pop[c]] = rate;
        }
    }
    pending.resize(P);
    for (int a = 0; a < P; ++a) pending[a] = a;
}

// Folding by maximum leaves the highest rate of every other population as it was, so only keep has
// to be ruled anew.
void SuperRuleRates::merged(int keep, int lost) {
    const int P = static_cast<int>(slot.size());
    if (keep < 0 || lost <= keep || lost >= P)
        throw std::string("SuperRuleRates: invalid merge of " + std::to_string(keep) + " and " +
                          std::to_string(lost) + "!");
    for (int c = 0; c < P; ++c) {
        if (c == keep || c == lost) continue;
        at(keep, c) = std::max(at(keep, c), at(lost, c));
        at(c, keep) = std::max(at(c, keep), at(c, lost));
    }
    // Only the index shrinks, while cap stays the stride of cells. After merged(1, 2) the slots 0,
    // 1, 2, 3 become 0, 1, 3, so population 2 now reads physical row 3; a pending list of 0, 2, 3
    // becomes 0, 1, 2.
    slot.erase(slot.begin() + lost);
    std::vector<int> next;
    for (int a : pending)
        if (a != lost && a != keep) next.push_back(a < lost ? a : a - 1);
    next.push_back(keep);
    std::sort(next.begin(), next.end());
    pending.swap(next);
}

// Gives 0 when a is the only population left.
double SuperRuleRates::highestOf(int a) const {
    const double* row = cells.data() + static_cast<std::size_t>(slot[a]) * cap;
    double highest = 0;
    for (int b = 0; b < static_cast<int>(slot.size()); ++b) {
        if (b == a) continue;
        if (row[slot[b]] > highest) highest = row[slot[b]];
    }
    return highest;
}

bool SuperRuleRates::apply(State* s) {
    if (s->getP() != static_cast<int>(slot.size()))
        throw std::string("SuperRuleRates: the table does not fit the partition!");
    std::vector<double> rate(slot.size(), 0.0);
    for (int a : pending) rate[a] = highestOf(a);
    const bool capped = s->applySuperIndivRule(rate, pending);
    pending.clear();
    return capped;
}

void SuperRuleRates::forget() {
    cap = 0;
    slot.clear();
    cells.clear();
    pending.clear();
}

}  // namespace kiv
