/*
 * Proposes splits of a population by sequential allocation and computes the probability of the
 * split that would undo a merge. Two seed individuals each get a new population, and the remaining
 * rows are then visited in random order, each tried on both sides by tryBothSides and left on one.
 * splitSAMS chooses the side by a draw or greedily, whereas probOfSplitSAMS sends each row back to
 * the side it came from and adds up the log probabilities. Both change the state in place, and the
 * emptied source population is removed only after the last row has left it.
 */
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>

#include "kiv/data.h"
#include "kiv/rng.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// Greedy allocation: a row goes to i's side when its log probability there is above
// log(0.5 + 1e-7), to j's side when it is not above log(0.5 - 1e-6), and is decided by a
// fair draw in between.
const double kGreedyToI = std::log(0.5 + 1e-7);
const double kGreedyTie = std::log(0.5 - 1e-6);

}  // namespace

// Fisher-Yates shuffle from the end. A draw is made for each position even if the entry stays put,
// so n entries use n - 1 draws; vectors of 0 or 1 entries use none.
void State::rpermute(std::vector<int>* in) {
    if (in == nullptr) throw std::string("Error in rpermute: no vector given!");
    const int n = static_cast<int>(in->size());
    for (int k = n - 1; k >= 1; --k) {
        const int swapto = RandomInteger(0, k);
        if (swapto != k) std::swap((*in)[k], (*in)[swapto]);
    }
}

// One draw serves both vectors at each step, so entries that shared an index still share one
// afterwards: if 9 is paired with 1, it stays paired with 1.
void State::rpermute(std::vector<int>* in1, std::vector<int>* in2) {
    if (in1 == nullptr || in2 == nullptr) throw std::string("Error in rpermute: no vector given!");
    if (in1->size() != in2->size())
        throw std::string(
            "Error in rpermute: Cannot idenitcally permute vectors of different length");
    const int n = static_cast<int>(in1->size());
    for (int k = n - 1; k >= 1; --k) {
        const int swapto = RandomInteger(0, k);
        if (swapto != k) {
            std::swap((*in1)[k], (*in1)[swapto]);
            std::swap((*in2)[k], (*in2)[swapto]);
        }
    }
}

// Tries row s, a member of population opindex, on i's side (popi) and then on j's side
// (popj), and leaves it on j's side. Fills the log probabilities of either side.
// The sums of row and column s by population are left current for the caller's last move.
State::AllocationTry State::tryBothSides(int s, int opindex, int popi, int popj,
                                         const State* relstate, TraceStyle trace, RowSums* rowsums,
                                         RowSums* colsums) {
    AllocationTry t;
    // The three old values must be read before the first move, while s still belongs to opindex,
    // because they are the baseline for both trials.
    const double oldlptoi = posteriorSetProbPartial(popi, relstate);
    const double oldlptoj = posteriorSetProbPartial(popj, relstate);
    const double oldlp0 = posteriorSetProbPartial(opindex, relstate);

    rowSumsByPop(s, rowsums, uselengths);
    colSumsByPop(s, colsums, uselengths);
    relocateRow(s, popi, rowsums, colsums);
    // Change in the partial posterior of the two populations touched by this trial. popj is
    // unaffected as donor target of its own term here, so its value is left out; the second trial
    // leaves out popi in the same way.
    t.lptoi = -oldlp0 - oldlptoi + posteriorSetProbPartial(popi, relstate) +
              posteriorSetProbPartial(opindex, relstate);
    // Read after the move, so the size counts s itself and is at least 1 as a divisor below.
    t.psizetoi = psize[popi];
    if (verbose && trace == TraceStyle::Split)
        std::cout << "trying to move " << data->getnames(s) << " to pop " << popi << ": "
                  << t.psizetoi << " + log " << t.lptoi << std::endl;

    relocateRow(s, popj, rowsums, colsums);
    t.lptoj = -oldlp0 - oldlptoj + posteriorSetProbPartial(popj, relstate) +
              posteriorSetProbPartial(opindex, relstate);
    t.psizetoj = psize[popj];

    // Normalises the two weights, size times exp(change), in log form. With equal sizes and lptoi
    // larger by log 3, lpi is -log(1 + 1/3) = log 0.75 and lpj is log 0.25. Using the difference
    // avoids taking exp of each large log value on its own.
    t.lpi = -std::log(1 + (t.psizetoj / t.psizetoi) * std::exp(t.lptoj - t.lptoi));
    t.lpj = -std::log(1 + (t.psizetoi / t.psizetoj) * std::exp(t.lptoi - t.lptoj));
    if (verbose && trace == TraceStyle::Reverse)
        std::cout << "trying to move " << data->getnames(s) << " to pop " << popi << ": "
                  << t.psizetoi << " + " << t.lptoi << std::endl;
    return t;
}

// Returns the log probability of the allocation it drew. Bad seeds give a warning, a return of 0
// and an unchanged state; the greedy mode also returns 0, so 0 alone does not tell them apart.
double State::splitSAMS(int i, int j, bool greedy, const State* relstate, const PcaData* pca) {
    (void)pca;
    if (i == j) {
        std::cerr << "WARNING: Tried to split a single individual!" << std::endl;
        return 0;
    }
    const int opindex = getPop(i);
    if (getPop(j) != opindex) {
        std::cerr << "WARNING: Tried to split individuals in different populations!" << std::endl;
        return 0;
    }
    if (verbose) {
        std::cout << "Splitting pop " << opindex << " containing:" << memberNames(opindex)
                  << std::endl;
        setprint(&std::cout);
    }

    moveInd(i, addEmptyPop());
    moveInd(j, addEmptyPop());
    // A copy is needed, because the member list of opindex shrinks while the loop moves its rows
    // away.
    std::vector<int> opop = indinp[opindex];
    if (!opop.empty()) rpermute(&opop);
    if (verbose)
        std::cout << "SEEDING WITH " << data->getnames(i) << " and " << data->getnames(j)
                  << std::endl;

    double logpofsplit = 0;
    RowSums rowsums, colsums;
    for (int s : opop) {
        const int popi = ind[i];
        const int popj = ind[j];
        const AllocationTry t =
            tryBothSides(s, opindex, popi, popj, relstate, TraceStyle::Split, &rowsums, &colsums);
        if (verbose)
            std::cout << "Prob of pop " << popi << "=" << t.lpi << " and of pop " << popj << "="
                      << t.lpj << std::endl;
        bool toi;
        if (!greedy) {
            // The log of a uniform draw lies below lpi with probability exp(lpi), so the test
            // picks i's side with just that chance.
            const double u = std::log(rnd());
            toi = t.lpi > u;
            logpofsplit += toi ? t.lpi : t.lpj;
        } else if (t.lpi > kGreedyToI) {
            toi = true;
        } else if (t.lpi > kGreedyTie) {
            // Equal odds give log 0.5, which lies between the two limits. Greedy mode uses up a
            // draw here for such a tie and not otherwise.
            toi = rnd() < 0.5;
        } else {
            toi = false;
        }
        // The row already stands last on j's side.
        if (toi) relocateRow(s, popi, &rowsums, &colsums);
        if (verbose) std::cout << "Moved to " << (toi ? popi : popj) << std::endl;
    }

    removePop(opindex, -1);
    // Individuals are recorded instead of population numbers, so the record survives renumbering.
    // ind is read after the removal, and mergepreva gets the seed in the lower-numbered
    // population.
    if (ind[i] < ind[j]) {
        mergepreva = i;
        mergeprevb = j;
    } else {
        mergepreva = j;
        mergeprevb = i;
    }
    return logpofsplit;
}

// Gives the log probability that the random mode of splitSAMS would produce the present division
// of the two populations, for one random order of the rows. The seeds must lie in different
// populations, otherwise it throws. At the end the rows are divided as before, though population
// numbers may differ.
double State::probOfSplitSAMS(int i, int j, const State* relstate, const PcaData* pca) {
    (void)pca;
    const int a = getPop(i);
    const int b = getPop(j);
    if (a == b) {
        std::cerr << "Error in state:merge - merging identical populations!" << std::endl;
        throw std::string("Merging identical populations!");
    }
    if (verbose)
        std::cout << "Merging pops of individuals " << i << "," << j << " in populations " << a
                  << "," << b << "; testing the split probability." << std::endl;

    moveInd(i, addEmptyPop());
    moveInd(j, addEmptyPop());
    std::vector<int> opop = indinp[a];
    std::vector<int> frompop(opop.size(), 0);
    opop.insert(opop.end(), indinp[b].begin(), indinp[b].end());
    // Only the added entries are set to 1. With two rows left in a and three in b, frompop is {0,
    // 0, 1, 1, 1}, and the joint shuffle keeps each mark with its row.
    frompop.resize(opop.size(), 1);
    rpermute(&opop, &frompop);

    merge(a, b);
    const int merged = std::min(a, b);
    // If both populations held nothing but their seeds, the merged one is empty and is dropped
    // before returning. No row had a choice, so the probability is 1 and its log 0.
    if (indinp[merged].empty()) removePop(merged, -1);
    if (opop.empty()) return 0;

    // Looked up through a member instead of reusing a or b, so it holds whatever number the merged
    // population has.
    const int opindex = ind[opop[0]];
    double logpofsplit = 0;
    RowSums rowsums, colsums;
    for (std::size_t k = 0; k < opop.size(); ++k) {
        const int s = opop[k];
        const int popi = ind[i];
        const int popj = ind[j];
        const AllocationTry t =
            tryBothSides(s, opindex, popi, popj, relstate, TraceStyle::Reverse, &rowsums, &colsums);
        const bool toj = frompop[k] == 1;
        if (toj) {
            logpofsplit += t.lpj;
        } else {
            relocateRow(s, popi, &rowsums, &colsums);
            logpofsplit += t.lpi;
        }
        if (verbose) std::cout << "Moved to " << (toj ? popj : popi) << std::endl;
    }
    removePop(opindex, -1);
    return logpofsplit;
}

}  // namespace kiv
