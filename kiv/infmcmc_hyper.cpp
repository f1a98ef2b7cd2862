// The hyperparameter updates: a uniform step in (-1, 1) on the log scale of one parameter,
// scored against its gamma prior.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kiv/infmcmc.h"
#include "kiv/rng.h"
#include "kiv/state.h"

namespace kiv {

double InfMCMC::foldIntoUnit(double x) {
    if (!std::isfinite(x))
        throw std::string("F update: the proposed value is not a finite number!");
    // The distance to the nearest even number, for a large value in one exact step: the
    // reflections below would take forever on it.
    x = std::fabs(x);
    if (x >= 2) x = std::fmod(x, 2.0);
    while (x <= 0 || x >= 1) {
        x = std::fabs(x);
        if (x >= 1) x = 2 - x;
        if (x == 0 || x == 1) x = 0.001 * rnd();
    }
    return x;
}

// The step takes `from` to z = from * exp(e) with e uniform in (-1, 1), of density
// 1 / (2 z) on (from / e, from * e). Folding maps z to its distance from the nearest even
// number, so every z = 2k - to or 2k + to lands on `to`, each with the density it has.
double InfMCMC::logFoldedStepDensity(double from, double to) {
    const double minusInf = -std::numeric_limits<double>::infinity();
    // Every value the fold gives lies in (0, 1); a step from beyond it is never taken.
    if (!(from > 0 && from < 1) || !(to > 0 && to < 1)) return minusInf;
    const double lo = from * std::exp(-1.0);
    const double hi = from * std::exp(1.0);
    double density = 0;
    for (int k = 0; 2.0 * k - to < hi; ++k) {
        const double below = 2.0 * k - to;
        const double above = 2.0 * k + to;
        if (below > lo && below < hi) density += 1 / (2 * below);
        if (above > lo && above < hi) density += 1 / (2 * above);
    }
    return density > 0 ? std::log(density) : minusInf;
}

bool InfMCMC::moveDelta(int a, bool greedy) {
    if (state->getHyperParamLength() == 0) return false;
    return updateHyper(HyperKind::Delta, a, greedy).accepted;
}

bool InfMCMC::moveF(int a, bool greedy) {
    if (state->getHyperParamLength() == 0) return false;
    return updateHyper(HyperKind::F, a, greedy).accepted;
}

bool InfMCMC::moveHyperParamLength(int par, bool greedy) {
    return updateHyper(HyperKind::Length, par, greedy).accepted;
}

bool InfMCMC::moveHyperParamTotLength(int par, bool greedy) {
    return updateHyper(HyperKind::TotLength, par, greedy).accepted;
}

double InfMCMC::moveHyper(bool greedy) {
    (void)greedy;  // the updates of a sweep always run by the random test
    const std::vector<double> h = state->getHyperPrior();
    std::vector<double> hl, ht;
    if (uselengths) hl = state->getLengthHyperPrior();
    if (usesums) ht = state->getTotalChunksHyperPrior();
    int tried = 0;
    int accepted = 0;
    if (usecounts) {
        const int betamodel = state->getBetaModel();
        const int count = betamodel == 4 ? 1 : betamodel == 3 ? state->getHyperParamLength() : 0;
        for (int a = 0; a < count; ++a) {
            if (h.size() > 1 && h[1] > 0) {
                ++tried;
                if (moveDelta(a, false)) ++accepted;
            }
            if (!h.empty() && h[0] > 0) {
                ++tried;
                if (moveF(a, false)) ++accepted;
            }
        }
    }
    if (uselengths)
        for (int p = 0; p < 4; ++p)
            if (hl[p] > 0) {
                ++tried;
                if (moveHyperParamLength(p, false)) ++accepted;
            }
    if (usesums)
        for (int p = 0; p < 3; ++p)
            if (ht[p] > 0) {
                ++tried;
                if (moveHyperParamTotLength(p, false)) ++accepted;
            }
    return tried > 0 ? static_cast<double>(accepted) / tried : 0.0;
}

InfMCMC::Update InfMCMC::updateHyper(HyperKind kind, int index, bool greedy) {
    Update u;
    u.x0 = hyperValue(kind, index);
    u.x1 = std::fabs(std::exp(std::log(u.x0) - 1 + 2 * rnd()));
    // Log of q(x0 | x1) / q(x1 | x0).
    double logq = 0;
    if (kind == HyperKind::F) {
        u.x1 = foldIntoUnit(u.x1);
        if (!uncorrected)
            logq = logFoldedStepDensity(u.x1, u.x0) - logFoldedStepDensity(u.x0, u.x1);
    } else if (!uncorrected) {
        logq = std::log(u.x1) - std::log(u.x0);
    }
    double p1 = 0;
    const double dlik = hyperLikelihoodChange(kind, index, u.x1, &p1);
    double shape = 0, scale = 0;
    gammaPrior(kind, index, &shape, &scale);
    const double d = dlik + State::LGammaDistProb(shape, scale, u.x1) -
                     State::LGammaDistProb(shape, scale, u.x0);
    // A value the step could not have proposed (the rare replacement of a fold landing on
    // 0 or 1) is refused.
    const bool reachable = !std::isnan(logq) && logq < std::numeric_limits<double>::infinity();
    if (greedy)
        u.accepted = d > 0;
    else
        u.accepted = d + logq > std::log(rnd()) && reachable;
    if (u.accepted)
        logstateprob = p1;
    else
        setHyperValue(kind, index, u.x0);
    if (verbose) traceHyper(kind, index, u);
    return u;
}

double InfMCMC::hyperValue(HyperKind kind, int index) const {
    switch (kind) {
        case HyperKind::Delta:
            return state->getDelta(index);
        case HyperKind::F:
            return state->getBetaF(index);
        case HyperKind::Length:
            return state->getpriorLengthsParam(index);
        case HyperKind::TotLength:
            return state->getpriorNumChunksParam(index);
    }
    return 0;
}

void InfMCMC::setHyperValue(HyperKind kind, int index, double v) {
    switch (kind) {
        case HyperKind::Delta:
            state->setDelta(index, v);
            break;
        case HyperKind::F:
            state->setBetaF(index, v);
            break;
        case HyperKind::Length:
            state->setpriorLengthsParam(index, v);
            break;
        case HyperKind::TotLength:
            state->setpriorNumChunksParam(index, v);
            break;
    }
}

// Stores x1 in place of the current value and returns the change of the log posterior; *p1 receives
// the log posterior at x1.
double InfMCMC::hyperLikelihoodChange(HyperKind kind, int index, double x1, double* p1) {
    if (!incrementalScoring()) {
        const double p0 = wholePosterior();
        setHyperValue(kind, index, x1);
        *p1 = wholePosterior();
        return *p1 - p0;
    }
    const int betamodel = state->getBetaModel();
    const bool counts = kind == HyperKind::Delta || kind == HyperKind::F;
    double change = 0;
    if (counts && useFastMoves()) {
        change = kind == HyperKind::F ? fast.fChange(*state, x1) : fast.deltaChange(*state, x1);
        setHyperValue(kind, index, x1);
    } else if (counts && !state->getUseCounts()) {
        // Only the copy-count terms hold F and delta.
        setHyperValue(kind, index, x1);
    } else if (counts && betamodel == 3) {
        // F and delta of population a enter a's own terms alone.
        const double before = state->posteriorSetProbPartial(index, nullptr);
        setHyperValue(kind, index, x1);
        change = state->posteriorSetProbPartial(index, nullptr) - before;
    } else if (kind == HyperKind::Delta && betamodel == 4) {
        const double before = deltaTermsModel4();
        setHyperValue(kind, index, x1);
        change = deltaTermsModel4() - before;
    } else if (kind == HyperKind::TotLength) {
        const double before = numChunksTerms();
        setHyperValue(kind, index, x1);
        change = numChunksTerms() - before;
    } else {
        setHyperValue(kind, index, x1);
        *p1 = wholePosterior();
        return *p1 - logstateprob;
    }
    *p1 = logstateprob + change;
    return change;
}

void InfMCMC::gammaPrior(HyperKind kind, int index, double* shape, double* scale) const {
    switch (kind) {
        case HyperKind::Delta:
        case HyperKind::F: {
            const std::vector<double> h = state->getHyperPrior();
            if (h.size() < 4)
                throw std::string(
                    "Error in the hyperparameter update: the prior of F and "
                    "delta needs 4 values!");
            const bool isF = kind == HyperKind::F;
            *shape = h[isF ? 0 : 1];
            *scale = h[isF ? 2 : 3];
            return;
        }
        case HyperKind::Length: {
            const std::vector<double> hl = state->getLengthHyperPrior();
            *shape = hl[index];
            *scale = hl[index + 4];
            return;
        }
        case HyperKind::TotLength: {
            const std::vector<double> ht = state->getTotalChunksHyperPrior();
            *shape = ht[index];
            *scale = ht[index + 3];
            return;
        }
    }
}

void InfMCMC::traceHyper(HyperKind kind, int index, const Update& u) const {
    std::string head;
    switch (kind) {
        case HyperKind::Delta:
            head = "MOVEDELTA ";
            break;
        case HyperKind::F:
            head = "MOVEF ";
            break;
        case HyperKind::Length:
            head = "MOVEHYPERPARAMLENGTH " + std::to_string(index) + " ";
            break;
        case HyperKind::TotLength:
            head = "MOVEHYPERPARAMTOTLENGTH " + std::to_string(index) + " ";
            break;
    }
    if (u.accepted)
        trace(head + "ACCEPTED: from " + fmt(u.x0) + " to " + fmt(u.x1));
    else
        trace(head + "REJECTED");
}

}  // namespace kiv
