/*
 * Changes a partition of matrix rows into populations and keeps the figures derived from it in
 * step. The partition is held twice, as ind (row to population) and indinp (population to its
 * rows), and a population's number is its position in several parallel lists, so adding or
 * removing one must change them together. merge is a checked front for removePop, while moveInd
 * gathers the row's sums and hands them to relocateRow. The super-individual rule runs from
 * superRuleRates through applySuperIndivRule to capPopulation, which lowers cells of the data
 * itself.
 */
#include <algorithm>
#include <iostream>
#include <string>

#include "kiv/data.h"
#include "kiv/donorcounts.h"
#include "kiv/popsums.h"
#include "kiv/state.h"

namespace kiv {

// Returns the population count taken before the lists grow, which is the number of the new
// population. Existing numbers do not change.
int State::addEmptyPop() {
    const int P = getP();
    if (betamodel == 3) {
        // Both values are drawn before either list grows, so the two draws see lists of the old
        // length.
        const double f = sampleBetaP(0, 0);
        const double d = sampleBetaP(1, 0);
        betaF.push_back(f);
        delta.push_back(d);
    } else if (betamodel != 4 && betamodel != 6) {
        // The new entry is the mean of the present ones, which leaves the average unchanged: beta
        // {1, 3} gains 2 and sumbeta goes from 4 to 6. With an empty beta the loop does not run
        // and 0 is added.
        double mean = 0;
        for (double b : beta) mean += b / static_cast<double>(beta.size());
        beta.push_back(mean);
        sumbeta += mean;
    }
    blocks.append();
    if (blocksT) blocksT->append();
    if (popsums) popsums->appendPopulation();
    if (donorcounts) donorcounts->appendPopulation();
    indinp.emplace_back();
    psize.push_back(0);
    poprowsum.push_back(0);
    // An empty diagmod or epopsize means the super-individual rule is off, so these two grow only
    // when already in use.
    if (!diagmod.empty()) diagmod.push_back(0);
    if (!epopsize.empty()) epopsize.push_back(0);
    return P;
}

// Deletes population lose after folding its rows into keep. A negative keep means there is no heir
// and is accepted only when lose has no rows. Both arguments use the numbering before the removal;
// afterwards each population above lose is one lower.
void State::removePop(int lose, int keep) {
    const int P = getP();
    if (lose < 0 || lose >= P)
        throw std::string("Error in removePop: invalid population " + std::to_string(lose) +
                          " to remove!");
    if (keep >= P || keep == lose)
        throw std::string("Error in removePop: invalid population " + std::to_string(keep) +
                          " to keep!");
    if (keep < 0 && !indinp[lose].empty()) throw std::string("No replacement population supplied!");

    if (keep >= 0) {
        const int dsize = static_cast<int>(diagmod.size());
        const int esize = static_cast<int>(epopsize.size());
        if (dsize > 0 && esize > 0 && lose < dsize && keep < dsize && lose < esize &&
            keep < esize) {
            diagmod[keep] += diagmod[lose];
            // Must come before psize[keep] grows below, since it needs the two separate sizes.
            // Sizes 2 and 6 give 2 * 2 * 6 / 8 = 3.
            epopsize[keep] =
                2.0 * psize[lose] * psize[keep] / static_cast<double>(psize[lose] + psize[keep]);
        }
        indinp[keep].insert(indinp[keep].end(), indinp[lose].begin(), indinp[lose].end());
        psize[keep] += psize[lose];
        poprowsum[keep] += poprowsum[lose];
        // The counts are visited on both sides of the fold: with false while the two populations
        // still have separate sums, then with true once they are joined.
        if (donorcounts) countCells(keep, lose, -1, false);
        foldPopulation(lose, keep);
        if (donorcounts) countCells(keep, -1, lose, true);
    } else if (donorcounts) {
        countCells(lose, -1, -1, false);
    }
    if (donorcounts) donorcounts->erasePopulation(lose);
    if (popsums) popsums->removePopulation(lose, keep);

    // Erasing lose shifts later populations down, so keep may need its new number. With lose 1 and
    // keep 3, newkeep is 2 and ind {0, 1, 2, 3} becomes {0, 2, 1, 2}.
    const int newkeep = keep > lose ? keep - 1 : keep;
    for (int& p : ind) {
        if (p == lose)
            p = newkeep;
        else if (p > lose)
            --p;
    }
    indinp.erase(indinp.begin() + lose);
    blocks.erase(lose);
    if (blocksT) blocksT->erase(lose);
    psize.erase(psize.begin() + lose);
    poprowsum.erase(poprowsum.begin() + lose);
    if (lose < static_cast<int>(diagmod.size())) diagmod.erase(diagmod.begin() + lose);
    if (lose < static_cast<int>(epopsize.size())) epopsize.erase(epopsize.begin() + lose);

    if (betamodel == 3) {
        if (lose < static_cast<int>(betaF.size())) betaF.erase(betaF.begin() + lose);
        if (lose < static_cast<int>(delta.size())) delta.erase(delta.begin() + lose);
    } else if (betamodel != 4 && betamodel != 6) {
        if (lose < static_cast<int>(beta.size())) {
            sumbeta -= beta[lose];
            beta.erase(beta.begin() + lose);
        }
    }
}

void State::merge(int a, int b) {
    if (a == b) {
        std::cerr << "Error in state:merge - merging identical populations!" << std::endl;
        throw std::string("Merging identical populations!");
    }
    const int P = getP();
    if (a < 0 || a >= P || b < 0 || b >= P) throw std::string("Error in getindinp: invalid index!");
    // Keeping the lower number means the survivor is not renumbered when the higher one is erased.
    const int keep = std::min(a, b);
    const int lose = std::max(a, b);
    // The first rows are noted before removePop, while both member lists still exist. The kept
    // list is only appended to, so its first row stays first.
    if (!indinp[keep].empty()) mergepreva = indinp[keep][0];
    if (!indinp[lose].empty()) mergeprevb = indinp[lose][0];
    mergenewab = mergepreva;
    removePop(lose, keep);
}

void State::moveInd(int i, int popto) {
    const int popfrom = getPop(i);
    checkDestination(popto);
    RowSums rowsums, colsums;
    if (popto != popfrom) {
        // The tables supply only the x sums, so a model that uses lengths has to sum over the
        // matrix instead. For a move to the same population the sums stay empty, as relocateRow
        // does not read them then.
        if (popsums && !uselengths) {
            sumsFromTables(i, &rowsums, &colsums);
        } else {
            rowSumsByPop(i, &rowsums, uselengths);
            colSumsByPop(i, &colsums, uselengths);
        }
    }
    relocateRow(i, popto, &rowsums, &colsums);
}

// Row i's sums towards every population from the kept tables, in O(P).
void State::sumsFromTables(int i, RowSums* rowsums, RowSums* colsums) const {
    const int P = getP();
    rowsums->x.resize(P);
    colsums->x.resize(P);
    for (int p = 0; p < P; ++p) {
        rowsums->x[p] = popsums->fromPop(i, p) / corfactor;
        colsums->x[p] = popsums->toPop(i, p) / corfactor;
    }
    // The emptied vectors tell shiftSelfTerms and applyMoveToBlocks's caller that there are no
    // length terms to maintain.
    for (RowSums* r : {rowsums, colsums}) {
        r->l.clear();
        r->logLpi.clear();
        r->logLgamma.clear();
    }
}

// An empty population is a valid destination, so the number returned by addEmptyPop can be used
// directly.
void State::checkDestination(int popto) const {
    if (popto < 0 || popto >= getP())
        throw std::string("Error in moveInd: invalid population " + std::to_string(popto) +
                          " to move to!");
}

// Moves row i to popto. The sums of row and column i by population must be those of the
// present partition; they are brought up to date for the new one, so that a caller can
// move the same row again without a pass over the matrix.
void State::relocateRow(int i, int popto, RowSums* rowsums, RowSums* colsums) {
    const int popfrom = getPop(i);
    checkDestination(popto);
    std::vector<int>& from = indinp[popfrom];
    const auto found = std::find(from.begin(), from.end(), i);
    if (found == from.end()) {
        reportMissingMember();
        throw std::string("Individual not found in its population!");
    }
    // Kept as an offset because the push_back below can invalidate the iterator when popto equals
    // popfrom. In that case the row just moves to the end of its list.
    const std::size_t position = static_cast<std::size_t>(found - from.begin());
    const int count = data->nindiv(i);

    if (popto != popfrom) {
        // Needs the sums as they stand before the move, so it runs ahead of the two shiftSelfTerms
        // calls.
        applyMoveToBlocks(i, popfrom, popto, *rowsums, *colsums);
        if (popsums) popsums->moveRow(popfrom, popto, data->row(i).data(), transposedRow(i));
        const double share = data->rowsum(i) / corfactor;
        poprowsum[popto] += share;
        poprowsum[popfrom] -= share;
        shiftSelfTerms(i, popfrom, popto, rowsums);
        shiftSelfTerms(i, popfrom, popto, colsums);
    }
    indinp[popto].push_back(i);
    indinp[popfrom].erase(indinp[popfrom].begin() + position);
    psize[popto] += count;
    psize[popfrom] -= count;
    ind[i] = popto;
    if (indinp[popfrom].empty()) {
        clearEmptyPopulation(popfrom);
        // Repeated subtraction can leave a rounding residue, so the sums towards a population
        // without rows are set to exactly 0.
        for (std::vector<double>* v :
             {&rowsums->x, &rowsums->l, &rowsums->logLpi, &rowsums->logLgamma, &colsums->x,
              &colsums->l, &colsums->logLpi, &colsums->logLgamma})
            if (!v->empty()) (*v)[popfrom] = 0;
    }
}

// Only the cell (i, i) changes population when row i moves.
void State::shiftSelfTerms(int i, int popfrom, int popto, RowSums* sums) const {
    // With sums {5, 7} and a self cell of 2, a move from 0 to 1 gives {3, 9}.
    const double x = entryX(i, i);
    sums->x[popfrom] -= x;
    sums->x[popto] += x;
    if (sums->l.empty()) return;
    const double l = entryL(i, i), lpi = entryLogLpi(i, i), lg = entryLogLgamma(i, i);
    sums->l[popfrom] -= l;
    sums->l[popto] += l;
    sums->logLpi[popfrom] -= lpi;
    sums->logLpi[popto] += lpi;
    sums->logLgamma[popfrom] -= lg;
    sums->logLgamma[popto] += lg;
}

void State::reportMissingMember() const {
    std::cerr << "ERROR: population missing its individual!" << std::endl;
    setprint(&std::cout);
    // setprint leaves out empty populations and prints names; this loop adds the row numbers under
    // each population number.
    for (int j = 0; j < getP(); ++j) {
        std::cout << "Pop " << j << ": ";
        for (int r : indinp[j]) std::cout << r << ",";
        std::cout << std::endl;
    }
}

std::vector<int> State::getIndInPop(int pop) const {
    if (pop < 0 || pop >= getP()) throw std::string("Error in getindinp: invalid index!");
    return indinp[pop];
}

// Changes only the order of a population's rows. Equal size, membership and no repeats together
// prove v is a permutation, so ind and psize stay valid.
void State::setIndInPop(std::vector<int> v, int i) {
    if (i < 0 || i >= getP()) throw std::string("Error in getindinp: invalid index!");
    std::vector<int>& list = indinp[i];
    if (v.size() != list.size()) throw std::string("Setting population to invalid value!");
    std::vector<int> members = list;
    std::sort(members.begin(), members.end());
    std::vector<int> given = v;
    std::sort(given.begin(), given.end());
    for (int r : v)
        if (!std::binary_search(members.begin(), members.end(), r))
            throw std::string("Invalid individual set in setindinpop!");
    if (std::adjacent_find(given.begin(), given.end()) != given.end())
        throw std::string("Repeated individual set in setindinpop!");
    const std::size_t n = list.size();
    // The order is stored reversed: v {4, 7, 9} gives the list {9, 7, 4}.
    for (std::size_t k = 0; k < n; ++k) list[n - 1 - k] = v[k];
}

void State::setIntendedSplit(int i, int j) {
    mergepreva = i;
    mergenewab = i;
    mergeprevb = j;
}

// Switching the rule off empties its two lists but does not restore cells that capPopulation
// lowered.
void State::setSuperIndivRule(bool super) {
    if (!super) {
        dropSamplerCaches();
        diagmod.clear();
        epopsize.clear();
        return;
    }
    const int P = getP();
    std::vector<int> all(P);
    for (int a = 0; a < P; ++a) all[a] = a;
    applySuperIndivRule(superRuleRates(), all);
}

// The highest rate of copying of each population's rows from any other population, per
// pair of represented individuals (0 when there is none).
std::vector<double> State::superRuleRates() const {
    const int rows = getDim();
    std::vector<double> count(rows);
    for (int r = 0; r < rows; ++r) count[r] = data->nindiv(r);
    std::vector<double> maxrate(getP(), 0.0);
    for (int a = 0; a < getP(); ++a) {
        double maxa = 0;
        for (int r : indinp[a]) {
            const std::vector<double>& values = data->row(r);
            for (int s = 0; s < rows; ++s) {
                if (ind[s] == a) continue;
                // A value of 12 between rows standing for 2 and 3 individuals is a rate of 2.
                const double rate = values[s] / (count[s] * count[r]);
                if (rate > maxa) maxa = rate;
            }
        }
        maxrate[a] = maxa;
    }
    return maxrate;
}

bool State::applySuperIndivRule(const std::vector<double>& maxrate, const std::vector<int>& pops) {
    dropSamplerCaches();
    const int P = getP();
    if (static_cast<int>(maxrate.size()) != P)
        throw std::string("Error in applySuperIndivRule: one rate per population is needed!");
    diagmod.assign(P, 0.0);
    epopsize.assign(P, 0.0);
    bool capped = false;
    // The order of pops does not matter: the rates are fixed beforehand, and each cap touches only
    // cells inside its own population.
    for (int a : pops) {
        checkPopIndex(a, "Error in applySuperIndivRule");
        if (capPopulation(a, maxrate[a])) capped = true;
    }
    return capped;
}

// Caps the copying among a's own rows at maxa per pair of represented individuals.
bool State::capPopulation(int a, double maxa) {
    const std::vector<int>& popa = indinp[a];
    bool capped = false;
    for (int r : popa) {
        const double cr = data->nindiv(r);
        for (int s : popa) {
            const double cs = data->nindiv(s);
            const double v = data->get(r, s);
            if (v / (cr * cs) > maxa) {
                // With cr 2, cs 3 and maxa 0.5, a value of 6 has rate 1 and is lowered to 3. A
                // maxa of 0 turns each positive cell here into 0.
                data->set(r, s, cr * maxa * cs);
                capped = true;
            }
        }
    }
    if (capped) {
        // The block's sum and the population's row total both include the lowered cells, so they
        // are summed afresh.
        blocks.at(LayerX, a, a) = calcSumXab(a, a, true);
        poprowsum[a] = calcSumXa(a);
    }
    return capped;
}

// Adds to what vecin already holds, so repeated calls count how often two rows shared a
// population.
void State::addCoincidence(std::vector<std::vector<double>>* vecin) const {
    if (vecin == nullptr) throw std::string("Error in addCoincidence: no matrix given!");
    for (const std::vector<int>& m : indinp) {
        const std::size_t n = m.size();
        for (std::size_t c2 = 0; c2 < n; ++c2)
            for (std::size_t c3 = c2; c3 < n; ++c3) {
                vecin->at(m[c2]).at(m[c3]) += 1;
                // The mirror cell keeps the matrix symmetric, and the test stops the diagonal
                // being counted twice. Members {2, 5} add 1 to (2,2), (2,5), (5,2) and (5,5).
                if (c3 != c2) vecin->at(m[c3]).at(m[c2]) += 1;
            }
    }
}

}  // namespace kiv
