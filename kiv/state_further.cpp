/*
 * Builds the starting partition of data rows into populations, then searches over partitions and
 * renumbers them. Construction gives each row its own population, sets up the parameters and may
 * then merge rows by a coincidence matrix. minDistanceMove shifts one row to fit such a matrix
 * better, while the split methods pick two rows of a population and hand them to the pairwise
 * splitSAMS. Row labels, member lists and per-population arrays describe one partition, so a
 * renumbering has to go through them together. Bad indices and absent matrices are reported by
 * throwing std::string.
 */
#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>
#include <string>
#include <utility>

#include "kiv/data.h"
#include "kiv/pcadata.h"
#include "kiv/rng.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// Moves a copy of entry from before position to, then erases the original.
template <typename T>
void moveEntry(std::vector<T>* v, int from, int to) {
    // With to below from, the insertion pushes the original up one place. Moving entry 3 to 1 in
    // {0,1,2,3} gives {0,3,1,2,3}, and index 4 is erased. Moving 0 to 2 gives {0,1,0,2,3}, index 0
    // is erased and the value ends at index 1. When from equals to, the fresh copy is erased and
    // nothing changes.
    const int efffrom = to < from ? from + 1 : from;
    T value = (*v)[from];
    v->insert(v->begin() + to, std::move(value));
    v->erase(v->begin() + efffrom);
}

template <typename T>
void permuteIfPerPopulation(std::vector<T>* v, const std::vector<int>& order) {
    // An array that is empty or holds one shared value differs in length from order and is left
    // alone. With a single population the order is {0}, so a match there changes nothing.
    if (v->size() != order.size()) return;
    std::vector<T> out;
    out.reserve(order.size());
    for (int k : order) out.push_back((*v)[k]);
    v->swap(out);
}

void reportBadPosition(const char* label, int pos, int length) {
    std::cerr << label << "=" << pos << "; valid is(0," << length << ")" << std::endl;
}

}  // namespace

State::State(Data* d, const std::vector<std::vector<double>>* vecin, bool mergerule,
             double mergeval, std::vector<double> bvec, double a, int betamodelin,
             double corfactorin, Data* d2, int datainferencein, int modeltypein) {
    // The order of these calls matters: merging goes through removePop, which edits member lists,
    // blocks and beta arrays, so partition and parameters must stand before it runs.
    initFields(d, std::move(bvec), a, betamodelin, corfactorin, d2, datainferencein, modeltypein);
    assignOnePopulationPerRow();
    createParams(a);
    mergeOnCoincidence(vecin, mergerule, mergeval);
}

void State::assignOnePopulationPerRow() {
    const int rows = data->getDim();
    Partition p;
    p.ind.resize(rows);
    std::iota(p.ind.begin(), p.ind.end(), 0);
    for (int r = 0; r < rows; ++r) {
        // A row can stand for several individuals, so psize counts individuals while indinp lists
        // rows.
        p.psize.push_back(data->nindiv(r));
        p.indinp.push_back({r});
    }
    commitPartition(std::move(p));
}

void State::checkMatrixGiven(const void* m, const char* where) {
    if (m == nullptr) throw std::string(where) + ": no matrix given!";
}

// Single linkage: the populations of two rows are joined whenever their coincidence is
// above the threshold.
void State::mergeOnCoincidence(const std::vector<std::vector<double>>* vecin, bool mergerule,
                               double mergeval) {
    if (!mergerule) return;
    checkMatrixGiven(vecin, "Error in mergeOnCoincidence");
    const int rows = static_cast<int>(vecin->size());
    for (int c1 = 0; c1 < rows; ++c1) {
        const std::vector<double>& row = (*vecin)[c1];
        for (int c2 = c1 + 1; c2 < static_cast<int>(row.size()); ++c2) {
            // The negated test makes a NaN coincidence count as not above the threshold.
            if (!(row[c2] > mergeval)) continue;
            // Looked up anew for each pair, because an earlier merge may have renumbered the
            // populations. With a threshold of 0.5, coincidences of 0.9 for rows 0 and 1 and 0.8
            // for rows 1 and 2 put all three together, even if rows 0 and 2 have 0.1.
            const int a = getPop(c1);
            const int b = getPop(c2);
            if (a != b) merge(a, b);
        }
    }
}

double State::getDistanceSq(const std::vector<std::vector<double>>* meanX) const {
    checkMatrixGiven(meanX, "Error in getDistanceSq");
    double sum = 0;
    const int rows = static_cast<int>(meanX->size());
    for (int c1 = 0; c1 < rows; ++c1) {
        const std::vector<double>& row = (*meanX)[c1];
        for (int c2 = c1 + 1; c2 < static_cast<int>(row.size()); ++c2) {
            const double together = getPop(c1) == getPop(c2) ? 1.0 : 0.0;
            sum += together - row[c2];
        }
    }
    return sum;
}

// Scores how well row indiv fits in pop, higher being better. Each term equals 2b - 1, so with
// penalty 1 a coincidence of 0.9 adds 0.8 and one of 0.2 takes away 0.6. The row itself is
// skipped, so a population that is empty or holds this row alone scores 0.
double State::popDist(const std::vector<std::vector<double>>* meanX, int pop, int indiv,
                      double penalty) const {
    checkMatrixGiven(meanX, "Error in popDist");
    const std::vector<int> members = getIndInPop(pop);
    const std::vector<double>& row = meanX->at(indiv);
    double sum = 0;
    for (int m : members) {
        if (m == indiv) continue;
        const double b = std::pow(row.at(m), penalty);
        sum += b * b - (1 - b) * (1 - b);
    }
    return sum;
}

// Finds the row move with the most negative change, carries it out and returns that change; 0
// means that no move helped and the partition is as before. The change is the fit in the present
// population minus the fit in the new one: 0.4 now against 1.0 elsewhere gives -0.6.
double State::minDistanceMove(const std::vector<std::vector<double>>* meanX, double penalty) {
    checkMatrixGiven(meanX, "Error in minDistanceMove");
    const int rows = static_cast<int>(meanX->size());
    if (rows == 0) return 0;
    double distchange = 0;
    int bestind = -1;
    int bestpopto = -1;
    for (int c1 = 0; c1 < rows; ++c1) {
        const int opop = getPop(c1);
        const double td = popDist(meanX, opop, c1, penalty);
        for (int c2 = 0; c2 < getP(); ++c2) {
            if (c2 == opop) continue;
            const double tdtemp = popDist(meanX, c2, c1, penalty);
            if (td - tdtemp < distchange) {
                distchange = td - tdtemp;
                bestind = c1;
                bestpopto = c2;
            }
        }
        // Alone, the row would score 0, so the change is td itself. The strict test leaves a row
        // that is already alone where it is, and prefers an equally good move to an existing
        // population.
        if (td < distchange) {
            distchange = td;
            bestind = c1;
            bestpopto = -1;
        }
    }
    if (bestind == -1) return distchange;
    const int lose = getPop(bestind);
    // The new population goes at the end, so lose still names the old one afterwards.
    if (bestpopto == -1) bestpopto = addEmptyPop();
    moveInd(bestind, bestpopto);
    // Removal waits until the move is done, because it needs an empty population and renumbers
    // those above lose.
    if (indinp[lose].empty()) removePop(lose, -1);
    return distchange;
}

// Splits population a by the best of many row pairs. Each trial starts from the same state, is
// scored by posteriorProb and then undone; the best one is copied in at the end, even if it scores
// below the unsplit state.
void State::splitSAMSgreedy(int a, int cmax, const State* relstate) {
    const std::vector<int> pop = getIndInPop(a);
    if (pop.size() == 1) {
        std::cerr << "WARNING: splitting population of size 1!" << std::endl;
        return;
    }
    if (cmax < 0) throw std::string("Need cmax to be set!");
    const State oldstate(*this);
    State beststate(*this);

    const int n = static_cast<int>(pop.size());
    int limit = n;
    bool rand = false;
    // n rows have n(n-1)/2 pairs, and from cmax pairs upwards random ones are drawn instead. With
    // cmax 100, 14 rows give 91 pairs, which are all tried; 15 rows give 105, so limit becomes 10
    // and the loops make 45 draws. The product is taken in long long so that it cannot overflow
    // int.
    if (static_cast<long long>(n - 1) * n >= 2LL * cmax) {
        limit = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cmax))));
        rand = true;
    }
    if (verbose) print(&std::cout, false);

    double splitbest = -1e31;
    for (int c1 = 0; c1 < limit; ++c1)
        for (int c2 = c1 + 1; c2 < limit; ++c2) {
            int i = c1, j = c2;
            if (rand) {
                i = RandomInteger(0, n - 1);
                do {
                    j = RandomInteger(0, n - 1);
                } while (j == i);
            }
            splitSAMS(pop[i], pop[j], true, relstate, nullptr);
            const double cursplit = posteriorProb(relstate);
            if (verbose) {
                std::cout << "Testing state with probability " << cursplit << std::endl;
                print(&std::cout, false);
            }
            // On a tie the later trial wins; a NaN score fails the test and that trial is dropped.
            if (cursplit >= splitbest) {
                beststate.copyState(this);
                splitbest = cursplit;
            }
            copyState(&oldstate);
        }
    copyState(&beststate);
}

// Splits population a at two different rows drawn at random. The size checks must come before the
// draw: with one row, the loop could never find a j other than i.
void State::splitSAMS(int a, const State* relstate, const PcaData* pca) {
    const std::vector<int> pop = getIndInPop(a);
    const int n = static_cast<int>(pop.size());
    if (n == 1) {
        std::cerr << "WARNING: splitting population of size 1!" << std::endl;
        return;
    }
    if (n == 0) {
        std::cerr << "WARNING: splitting an empty population!" << std::endl;
        return;
    }
    const int i = RandomInteger(0, n - 1);
    int j;
    do {
        j = RandomInteger(0, n - 1);
    } while (j == i);
    splitSAMS(pop[i], pop[j], false, relstate, pca);
}

// The population order after moving entry from before position to: entry k is the old
// index of the population that ends at k.
std::vector<int> State::movedOrder(int size, int from, int to) {
    std::vector<int> order(size);
    std::iota(order.begin(), order.end(), 0);
    moveEntry(&order, from, to);
    return order;
}

void State::BlockTable::reorder(const std::vector<int>& order) {
    std::vector<int> moved;
    moved.reserve(order.size());
    for (int k : order) moved.push_back(slot[k]);
    slot.swap(moved);
}

// Renumbers the populations so that population k is the old population order[k]. Each
// population keeps its slot in the block tables, so its row and column move together.
void State::applyPopulationOrder(const std::vector<int>& order) {
    dropPartitionCaches();
    const int P = getP();
    permuteIfPerPopulation(&psize, order);
    permuteIfPerPopulation(&beta, order);
    permuteIfPerPopulation(&betaF, order);
    permuteIfPerPopulation(&delta, order);
    permuteIfPerPopulation(&indinp, order);
    permuteIfPerPopulation(&poprowsum, order);
    permuteIfPerPopulation(&diagmod, order);
    permuteIfPerPopulation(&epopsize, order);
    blocks.reorder(order);
    // Rows store population numbers, so they need the inverse map from old to new. For order
    // {0,3,1,2}, newindex is {0,2,3,1}, and rows of old population 3 now say 1. This needs order
    // to name each population exactly once.
    std::vector<int> newindex(P);
    for (int k = 0; k < P; ++k) newindex[order[k]] = k;
    for (int& p : ind) p = newindex[p];
}

void State::reorderPop(int from, int to) {
    const int P = getP();
    if (from < 0 || from >= P) throw std::string("reorderPop:from invalid!");
    if (to < 0 || to >= P) throw std::string("reorderPop:to invalid!");
    if (from == to) return;
    applyPopulationOrder(movedOrder(P, from, to));
}

// Only the member order changes; every block sum stays as it is.
void State::reorderIndiv(int pop, int from, int to) {
    if (pop < 0 || pop >= getP()) throw std::string("reorderIndiv:pop invalid!");
    std::vector<int>& members = indinp[pop];
    const int length = static_cast<int>(members.size());
    if (from < 0 || from >= length) {
        reportBadPosition("From", from, length);
        throw std::string("reorderIndiv:from invalid!");
    }
    if (to < 0 || to >= length) {
        reportBadPosition("To", to, length);
        throw std::string("reorderIndiv:to invalid!");
    }
    moveEntry(&members, from, to);
}

// Tells whether testi lies beyond i as seen from j (1), beyond j as seen from i (2), or neither
// (0, also given when there is no PCA data). The angle is tested at i first, then at j.
int State::movePcaAutoInd(int testi, int i, int j, const PcaData* pca) const {
    if (pca == nullptr) return 0;
    const double dij = pca->getDist(i, j);
    const double dti = pca->getDist(testi, i);
    const double dtj = pca->getDist(testi, j);
    if (isObtuseAngle(dti, dij, dtj)) return 1;
    if (isObtuseAngle(dtj, dij, dti)) return 2;
    return 0;
}

// By the law of cosines, c is the cosine of the angle between sides d1 and d2, with d3 opposite.
// The bound 0.07 admits angles from about 86 degrees up, and d1 must be shorter than d2. Sides 3,
// 10 and 12 give (100 + 9 - 144) * 0.5 / 30 = -0.58, which passes.
bool State::isObtuseAngle(double d1, double d2, double d3) {
    const double c = (d2 * d2 + d1 * d1 - d3 * d3) * 0.5 / (d2 * d1);
    return c < 0.07 && d1 < d2;
}

}  // namespace kiv
