// The partition moves: split-merge, merge-then-split and single-individual.

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "kiv/infmcmc.h"
#include "kiv/rng.h"
#include "kiv/state.h"

namespace kiv {

bool InfMCMC::moveSAMS(bool greedy) {
    const int N = state->getDim();
    if (N <= 1) return false;
    const int i = RandomInteger(0, N - 1);
    int j;
    do {
        j = RandomInteger(0, N - 1);
    } while (j == i);
    const bool same = state->getPop(i) == state->getPop(j);
    if (useFastMoves()) return same ? fastSplit(i, j, greedy) : fastMerge(i, j, greedy);
    return same ? splitProposal(i, j, greedy) : mergeProposal(i, j, greedy);
}

// Draws as splitProposal does: the allocation order, a uniform per row, then the test.
bool InfMCMC::fastSplit(int i, int j, bool greedy) {
    const double oldlp = logstateprob;
    FastMoves::Split split;
    fast.proposeSplit(*state, i, j, &split, !greedy);
    const double newlp = oldlp + split.change;
    const bool accepted = greedy ? newlp > oldlp : newlp - oldlp - split.q > std::log(rnd());
    if (accepted) {
        fast.applySplit(*state, i, j, split);
        logstateprob = newlp;
    }
    return accepted;
}

// The uniform first, then the reverse split's order only if the bound leaves the test
// open (see boundedMergeProposal).
bool InfMCMC::fastMerge(int i, int j, bool greedy) {
    const double oldlp = logstateprob;
    const int a = state->getPop(i);
    const int b = state->getPop(j);
    const double newlp = oldlp + fast.mergeChange(*state, a, b);
    bool accepted;
    if (greedy) {
        accepted = newlp > oldlp;
    } else {
        const double logu = std::log(rnd());
        if (fast.options().earlyRejection && newlp - oldlp <= logu) {
            ++earlyRejections;
            accepted = false;
        } else {
            accepted = fast.reverseSplit(*state, i, j, false) - oldlp + newlp > logu;
        }
    }
    if (accepted) {
        state->merge(a, b);
        logstateprob = newlp;
    }
    return accepted;
}

bool InfMCMC::splitProposal(int i, int j, bool greedy) {
    const double oldlp = logstateprob;
    if (verbose) {
        trace("BEFORE MOVE");
        traceState();
    }
    const bool inplace = incrementalScoring();
    const PopParams before = paramsOf(state->getPop(i));
    const double oldterms = inplace ? touchedTerms({state->getPop(i), -1}) : 0;
    const double q = state->splitSAMS(i, j, false, nullptr, nullptr);
    const double newlp = inplace ? oldlp + std::log(state->getAlpha()) +
                                       touchedTerms({state->getPop(i), state->getPop(j)}) - oldterms
                                 : wholePosterior();
    if (verbose) {
        trace("PROPOSED STATE:");
        traceState();
        trace("PROPOSED SPLIT WITH LOG PROB=" + fmt(q));
    }
    const bool accepted = greedy ? newlp > oldlp : newlp - oldlp - q > std::log(rnd());
    if (accepted) {
        logstateprob = newlp;
    } else {
        state->merge(state->getPop(i), state->getPop(j));
        restoreParams(state->getPop(i), before);
    }
    if (verbose) {
        trace(std::string(accepted ? "Accepted:" : "Rejected:") + "LL=" + fmt(newlp) +
              " versus oldLL=" + fmt(oldlp) + "PofSplit(-)" + fmt(q));
        traceState();
    }
    return accepted;
}

bool InfMCMC::mergeProposal(int i, int j, bool greedy) {
    if (boundedMerges() && incrementalScoring()) return boundedMergeProposal(i, j, greedy);
    const double oldlp = logstateprob;
    if (verbose) {
        trace("BEFORE MOVE");
        traceState();
    }
    const PopParams pi = paramsOf(state->getPop(i));
    const PopParams pj = paramsOf(state->getPop(j));
    // Rebuilds the two populations in place, at the last two indices.
    const double q = state->probOfSplitSAMS(i, j, nullptr, nullptr);
    restoreParams(state->getPop(i), pi);
    restoreParams(state->getPop(j), pj);

    const int a = state->getPop(i);
    const int b = state->getPop(j);
    const int keep = a < b ? a : b;
    const int lose = a < b ? b : a;
    const bool inplace = incrementalScoring();
    double newlp;
    std::unique_ptr<State> saved;
    std::vector<int> lost;
    PopParams keptParams, lostParams;
    if (inplace) {
        const double oldterms = touchedTerms({a, b});
        lost = state->getIndInPop(lose);
        keptParams = paramsOf(keep);
        lostParams = paramsOf(lose);
        state->merge(a, b);
        newlp = oldlp - std::log(state->getAlpha()) + touchedTerms({keep, -1}) - oldterms;
    } else {
        saved = std::make_unique<State>(state.get());
        state->merge(a, b);
        newlp = wholePosterior();
    }
    if (verbose) {
        trace("PROPOSED STATE:");
        traceState();
        trace("PROPOSED MERGE WITH split LOG PROB=" + fmt(q));
    }
    bool accepted;
    if (greedy && !uncorrected)
        accepted = newlp > oldlp;
    else
        accepted = q - oldlp + newlp > std::log(rnd()) || (greedy && newlp > oldlp);
    if (accepted)
        logstateprob = newlp;
    else if (inplace)
        undoMergeInPlace(keep, lost, keptParams, lostParams);
    else
        replaceState(std::move(saved));
    if (verbose) {
        trace(std::string(accepted ? "Accepted:" : "Rejected:") + "LL=" + fmt(newlp) +
              " versus oldLL=" + fmt(oldlp) + "PofSplit(+)" + fmt(q));
        traceState();
    }
    return accepted;
}

// The reverse split's log probability q is at most 0, so a merge whose change of the log
// posterior is already at or below log u is refused without computing q; the uniform is
// drawn first for that. Greedy merges need no q at all.
bool InfMCMC::boundedMergeProposal(int i, int j, bool greedy) {
    const double oldlp = logstateprob;
    const int a = state->getPop(i);
    const int b = state->getPop(j);
    const int keep = a < b ? a : b;
    const int lose = a < b ? b : a;
    const double oldterms = touchedTerms({a, b});
    const std::vector<int> lost = state->getIndInPop(lose);
    const PopParams keptParams = paramsOf(keep);
    const PopParams lostParams = paramsOf(lose);
    state->merge(a, b);
    // The merge that an accepted proposal makes keeps the parameters of i's population.
    restoreParams(keep, a == keep ? keptParams : lostParams);
    const double newlp = oldlp - std::log(state->getAlpha()) + touchedTerms({keep, -1}) - oldterms;
    bool accepted;
    if (greedy) {
        accepted = newlp > oldlp;
    } else {
        const double logu = std::log(rnd());
        if (newlp - oldlp <= logu) {
            ++earlyRejections;
            accepted = false;
        } else {
            undoMergeInPlace(keep, lost, keptParams, lostParams);
            const PopParams pi = paramsOf(state->getPop(i));
            const PopParams pj = paramsOf(state->getPop(j));
            const double q = state->probOfSplitSAMS(i, j, nullptr, nullptr);
            restoreParams(state->getPop(i), pi);
            restoreParams(state->getPop(j), pj);
            accepted = q - oldlp + newlp > logu;
            if (accepted) state->merge(state->getPop(i), state->getPop(j));
            logstateprob = accepted ? newlp : oldlp;
            return accepted;
        }
    }
    if (accepted)
        logstateprob = newlp;
    else
        undoMergeInPlace(keep, lost, keptParams, lostParams);
    return accepted;
}

// Takes the rows of the population lost in a merge out of the merged one again. The two
// populations are the same sets as before; the second one is now the last.
void InfMCMC::undoMergeInPlace(int keptpop, const std::vector<int>& lost, const PopParams& keptp,
                               const PopParams& lostp) {
    const int fresh = state->addEmptyPop();
    for (int r : lost) state->moveInd(r, fresh);
    restoreParams(keptpop, keptp);
    restoreParams(fresh, lostp);
}

bool InfMCMC::moveMergeAndSplit(bool greedy) {
    if (state->getP() <= 1) return false;
    const int N = state->getDim();
    const int i = RandomInteger(0, N - 1);
    int j;
    do {
        j = RandomInteger(0, N - 1);
    } while (j == i || state->getPop(j) == state->getPop(i));
    if (state->getPlength(state->getPop(i)) == 1 && state->getPlength(state->getPop(j)) == 1) {
        // Merging two single rows and splitting them again can only give them back.
        if (verbose) {
            trace("Rejected: Single size populations");
            traceState();
        }
        return false;
    }
    if (useFastMoves()) return fastMergeAndSplit(i, j, greedy);
    return incrementalScoring() ? mergeAndSplitInPlace(i, j, greedy)
                                : mergeAndSplitLiteral(i, j, greedy);
}

// j was drawn among the rows outside i's population, so the pair is chosen with
// probability 1 / (N (N - n_i)), and the reverse move's with 1 / (N (N - n_i')).
void InfMCMC::traceMergeAndSplitProposal(double q1, double q2) const {
    trace("PROPOSED STATE:");
    traceState();
    trace("PROPOSED MERGE&SPLIT LOG PROB=" + fmt(q1) + "-" + fmt(q2));
}

void InfMCMC::traceOutcome(bool accepted, double newlp, double oldlp) const {
    trace(std::string(accepted ? "Accepted:" : "Rejected:") + "LL=" + fmt(newlp) +
          " versus oldLL=" + fmt(oldlp));
    traceState();
}

bool InfMCMC::acceptMergeAndSplit(double oldlp, double newlp, double q1, double q2,
                                  double logPairRatio, bool greedy) {
    if (greedy) return newlp > oldlp;
    const double ratio = newlp - oldlp + q1 - q2 + (uncorrected ? 0.0 : logPairRatio);
    // A proposal that leaves the log posterior where it was counts as rejected.
    return ratio > std::log(rnd()) && std::fabs(oldlp - newlp) > 1e-7;
}

InfMCMC::MergeSplitStart InfMCMC::startMergeAndSplit(int i, int j) {
    if (verbose) {
        trace("MergeAndSplit: INITIAL STATE:");
        traceState();
    }
    MergeSplitStart s;
    s.oldlp = logstateprob;
    s.outsideBefore = state->getDim() - state->getPlength(state->getPop(i));
    s.pi = paramsOf(state->getPop(i));
    s.pj = paramsOf(state->getPop(j));
    // Working out the split probability may change the two populations' parameters.
    s.q1 = state->probOfSplitSAMS(i, j, nullptr, nullptr);
    restoreParams(state->getPop(i), s.pi);
    restoreParams(state->getPop(j), s.pj);
    return s;
}

bool InfMCMC::mergeAndSplitInPlace(int i, int j, bool greedy) {
    if (boundedMerges()) return boundedMergeAndSplit(i, j, greedy);
    const MergeSplitStart start = startMergeAndSplit(i, j);
    const MergeSplitProposal p = proposeMergeAndSplit(i, j, start.outsideBefore);
    if (verbose) traceMergeAndSplitProposal(start.q1, p.q2);
    const bool accepted =
        acceptMergeAndSplit(start.oldlp, p.newlp, start.q1, p.q2, p.logPairRatio, greedy);
    if (accepted)
        logstateprob = p.newlp;
    else
        putBack(p);
    if (verbose) traceOutcome(accepted, p.newlp, start.oldlp);
    return accepted;
}

// Merges the populations of i and j and splits them again, scored in place; the old
// populations and parameters are kept for putBack.
InfMCMC::MergeSplitProposal InfMCMC::proposeMergeAndSplit(int i, int j, double outsideBefore) {
    MergeSplitProposal p;
    p.pi = paramsOf(state->getPop(i));
    p.pj = paramsOf(state->getPop(j));
    p.membersi = state->getIndInPop(state->getPop(i));
    p.membersj = state->getIndInPop(state->getPop(j));
    const double oldterms = touchedTerms({state->getPop(i), state->getPop(j)});
    state->merge(state->getPop(i), state->getPop(j));
    p.q2 = state->splitSAMS(i, j, false, nullptr, nullptr);
    p.newlp = logstateprob + touchedTerms({state->getPop(i), state->getPop(j)}) - oldterms;
    const double outsideAfter = state->getDim() - state->getPlength(state->getPop(i));
    p.logPairRatio = std::log(outsideBefore) - std::log(outsideAfter);
    p.i = i;
    p.j = j;
    return p;
}

// Both seeds keep their sides, so moving back the rows that changed sides restores the
// two populations as sets.
void InfMCMC::putBack(const MergeSplitProposal& p) {
    gatherInto(p.i, p.membersi);
    gatherInto(p.j, p.membersj);
    restoreParams(state->getPop(p.i), p.pi);
    restoreParams(state->getPop(p.j), p.pj);
}

// Moves every row listed in `side` that lies elsewhere into the population of `seed`.
void InfMCMC::gatherInto(int seed, const std::vector<int>& side) {
    const int pop = state->getPop(seed);
    for (int r : side)
        if (state->getPop(r) != pop) state->moveInd(r, pop);
}

// The forward split is made first. Its reverse's log probability q1 is at most 0, so the
// proposal is refused without the reverse allocation when the ratio without q1 is already
// at or below log u; otherwise the two populations are put back, q1 is computed on them,
// and an accepted proposal is made again from the sides it had.
bool InfMCMC::boundedMergeAndSplit(int i, int j, bool greedy) {
    const double oldlp = logstateprob;
    const double outsideBefore = state->getDim() - state->getPlength(state->getPop(i));
    const MergeSplitProposal p = proposeMergeAndSplit(i, j, outsideBefore);
    if (greedy) {
        const bool accepted = p.newlp > oldlp;
        if (accepted)
            logstateprob = p.newlp;
        else
            putBack(p);
        return accepted;
    }
    const double logu = std::log(rnd());
    if (std::fabs(oldlp - p.newlp) <= 1e-7 || p.newlp - oldlp - p.q2 + p.logPairRatio <= logu) {
        ++earlyRejections;
        putBack(p);
        return false;
    }
    const std::vector<int> sidei = state->getIndInPop(state->getPop(i));
    const std::vector<int> sidej = state->getIndInPop(state->getPop(j));
    const PopParams newi = paramsOf(state->getPop(i));
    const PopParams newj = paramsOf(state->getPop(j));
    putBack(p);
    const double q1 = state->probOfSplitSAMS(i, j, nullptr, nullptr);
    restoreParams(state->getPop(i), p.pi);
    restoreParams(state->getPop(j), p.pj);
    const bool accepted = p.newlp - oldlp + q1 - p.q2 + p.logPairRatio > logu;
    if (accepted) {
        gatherInto(i, sidei);
        gatherInto(j, sidej);
        restoreParams(state->getPop(i), newi);
        restoreParams(state->getPop(j), newj);
        logstateprob = p.newlp;
    }
    return accepted;
}

// The forward split first, then the uniform, then the reverse split only if the bound
// leaves the test open (see boundedMergeAndSplit).
bool InfMCMC::fastMergeAndSplit(int i, int j, bool greedy) {
    const double oldlp = logstateprob;
    const int N = state->getDim();
    const double outsideBefore = N - state->getPlength(state->getPop(i));
    FastMoves::Split split;
    fast.proposeSplit(*state, i, j, &split, !greedy);
    const double newlp = oldlp + split.change;
    const double outsideAfter = N - static_cast<double>(split.sidei.size());
    const double logPairRatio = std::log(outsideBefore) - std::log(outsideAfter);
    bool accepted;
    if (greedy) {
        accepted = newlp > oldlp;
    } else {
        const double logu = std::log(rnd());
        const double bound = newlp - oldlp - split.q + logPairRatio;
        if (std::fabs(oldlp - newlp) <= 1e-7) {
            accepted = false;
        } else if (fast.options().earlyRejection && bound <= logu) {
            ++earlyRejections;
            accepted = false;
        } else {
            accepted = bound + fast.reverseSplit(*state, i, j, true) > logu;
        }
    }
    if (accepted) {
        fast.applySplit(*state, i, j, split);
        logstateprob = newlp;
    }
    return accepted;
}

bool InfMCMC::mergeAndSplitLiteral(int i, int j, bool greedy) {
    const auto [oldlp, outsideBefore, pi, pj, q1] = startMergeAndSplit(i, j);
    const int N = state->getDim();
    auto saved = std::make_unique<State>(state.get());
    state->merge(state->getPop(i), state->getPop(j));
    const double q2 = state->splitSAMS(i, j, false, nullptr, nullptr);
    const double newlp = wholePosterior();
    const double outsideAfter = N - state->getPlength(state->getPop(i));
    if (verbose) traceMergeAndSplitProposal(q1, q2);
    const bool accepted = acceptMergeAndSplit(
        oldlp, newlp, q1, q2, std::log(outsideBefore) - std::log(outsideAfter), greedy);
    if (accepted)
        logstateprob = newlp;
    else
        replaceState(std::move(saved));
    if (verbose) traceOutcome(accepted, newlp, oldlp);
    return accepted;
}

bool InfMCMC::moveIndiv(bool greedy) {
    const int K = state->getP();
    if (K <= 1) return false;
    const int N = state->getDim();
    const int i = RandomInteger(0, N - 1);
    const int oldpop = state->getPop(i);
    if (state->getPlength(oldpop) <= 1) return false;
    int newpop;
    do {
        newpop = RandomInteger(0, K - 1);
    } while (newpop == oldpop);
    if (useFastMoves()) return fastMoveIndiv(i, newpop, greedy);
    if (incrementalScoring()) return moveIndivInPlace(i, oldpop, newpop, greedy);
    int other = -1;
    for (int r : state->getIndInPop(oldpop))
        if (r != i) {
            other = r;
            break;
        }
    if (other < 0) throw std::string("Error in moveIndiv: Can't find any other individuals!");
    return moveIndivLiteral(i, oldpop, newpop, other, greedy);
}

bool InfMCMC::fastMoveIndiv(int i, int newpop, bool greedy) {
    const double oldlp = logstateprob;
    const double newlp = oldlp + fast.moveChange(*state, i, newpop);
    const bool accepted = greedy ? newlp > oldlp : newlp - oldlp > std::log(rnd());
    if (accepted) {
        state->moveInd(i, newpop);
        logstateprob = newlp;
    }
    return accepted;
}

// Row i has moved out of oldpop: keep the move or move it back.
bool InfMCMC::finishMoveIndiv(int i, int oldpop, double oldlp, double newlp, bool greedy) {
    if (verbose) {
        std::cout << "MOVEINDIV: PROPOSED ";
        traceState();
        trace("MOVEINDIV: log(p) = " + fmt(newlp) + " - " + fmt(oldlp));
    }
    const bool accepted = greedy ? newlp > oldlp : newlp - oldlp > std::log(rnd());
    if (accepted)
        logstateprob = newlp;
    else
        state->moveInd(i, oldpop);
    if (verbose) trace(accepted ? "MOVEINDIV ACCEPTED" : "MOVEINDIV REJECTED");
    return accepted;
}

bool InfMCMC::moveIndivInPlace(int i, int oldpop, int newpop, bool greedy) {
    const double oldlp = logstateprob;
    if (verbose) {
        std::cout << "MOVEINDIV: BEFORE ";
        traceState();
    }
    const double oldterms = touchedTerms({oldpop, newpop});
    state->moveInd(i, newpop);
    const double newlp = oldlp + touchedTerms({oldpop, newpop}) - oldterms;
    return finishMoveIndiv(i, oldpop, oldlp, newlp, greedy);
}

// Each side is scored against a copy in which the two populations concerned are merged,
// which the relative copy-count forms read.
bool InfMCMC::moveIndivLiteral(int i, int oldpop, int newpop, int other, bool greedy) {
    if (verbose) {
        std::cout << "MOVEINDIV: BEFORE ";
        traceState();
    }
    double oldlp, newlp;
    {
        State reference(state.get());
        reference.merge(reference.getPop(i), newpop);
        oldlp = state->posteriorProb(&reference);
    }
    state->moveInd(i, newpop);
    {
        State reference(state.get());
        reference.merge(reference.getPop(other), newpop);
        newlp = state->posteriorProb(&reference);
    }
    return finishMoveIndiv(i, oldpop, oldlp, newlp, greedy);
}

}  // namespace kiv
