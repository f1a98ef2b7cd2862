// Scoring a proposal by the change of the log posterior terms it touches.
//
// The log posterior is K ln(alpha) + sum over populations a of [ln Gamma(n_a) + W_a], W_a
// being a's data terms. In the plain copy-count form W_a = ln Gamma(S_a) -
// ln Gamma(S_a + R_a) + sum over b of f(a, b), plus the chunk-length terms g(a, b) and the
// chunk-count term of a's own rows. In beta models 3, 4 and 6 the prior sum S_c and the row
// total R_c of a population c depend on c alone (the prior values of c's row add up to the
// shares of all populations but c, whose total never changes), so when a move changes
// some populations T and leaves c alone, only c's pair terms towards T change. The change
// of the whole posterior is therefore the change of
//     sum over t in T of [ln Gamma(n_t) + W_t] + sum over c not in T, t in T of h(c, t),
// with h = f + g, which costs O(K) per touched population.

#include <cmath>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/infmcmc.h"
#include "kiv/state.h"

namespace kiv {

bool InfMCMC::incrementalScoring() const {
    if (literal) return false;
    if (!state->getUseCounts()) return true;
    const int modeltype = state->getModelType();
    if (modeltype == 2 || modeltype == 3 || modeltype == 4) return false;
    const int betamodel = state->getBetaModel();
    return betamodel == 3 || betamodel == 4 || betamodel == 6;
}

double InfMCMC::wholePosterior() const {
    return state->posteriorProb(nullptr);
}

double InfMCMC::touchedTerms(Touched t) const {
    const int P = state->getP();
    std::vector<char> skip(static_cast<std::size_t>(P), 0);
    skip[t.a] = 1;
    if (t.b >= 0) skip[t.b] = 1;
    double sum = State::mylgamma(state->getPsize(t.a)) +
                 state->posteriorSetProbPartial(t.a, nullptr) + crossTerms(t.a, skip);
    if (t.b >= 0)
        sum += State::mylgamma(state->getPsize(t.b)) +
               state->posteriorSetProbPartial(t.b, nullptr) + crossTerms(t.b, skip);
    return sum;
}

// The pair terms h(c, t) of every population c not marked in skip, towards population t.
double InfMCMC::crossTerms(int t, const std::vector<char>& skip) const {
    const State& s = *state;
    const int P = s.getP();
    double sum = 0;
    const int m = s.getPsize(t);
    if (s.getUseCounts() && m > 0) {
        const double logm = std::log(static_cast<double>(m));
        // In beta model 4 the prior value of copying from t is the same for every c.
        const bool donorOnly = s.getBetaModel() == 4;
        bool known = false;
        double shared = 0, sharedLg = 0;
        for (int c = 0; c < P; ++c) {
            if (skip[c]) continue;
            const double x = s.sumXab(c, t, true);
            double beta;
            if (donorOnly) {
                if (!known) {
                    shared = s.getBeta(c, t);
                    known = true;
                    if (shared > 0 && std::isfinite(shared)) sharedLg = State::mylgamma(shared);
                }
                beta = shared;
            } else {
                beta = s.getBeta(c, t);
            }
            // With nothing copied the pair adds exactly 0.
            if (x == 0 && beta > 0 && std::isfinite(beta)) continue;
            const double lgbeta =
                donorOnly && shared > 0 && std::isfinite(shared) ? sharedLg : State::mylgamma(beta);
            sum += State::mylgamma(x + beta) - lgbeta - x * logm;
        }
    }
    if (s.getUseLengths())
        for (int c = 0; c < P; ++c)
            if (!skip[c]) sum += s.posteriorLengthSetProb(c, t);
    return sum;
}

// The terms of the whole posterior that hold delta in beta model 4: each population's
// prior sum and its pair with itself.
double InfMCMC::deltaTermsModel4() const {
    const State& s = *state;
    if (!s.getUseCounts()) return 0;
    const int P = s.getP();
    const double n = static_cast<double>(s.getData()->getN());
    const double f = s.getBetaF(0);
    const double factor = n / (n - 1) * ((1 - f) / f);
    double vtotal = 0;
    for (int b = 0; b < P; ++b) vtotal += s.getBetaV(b);
    double sum = 0;
    for (int a = 0; a < P; ++a) {
        if (s.getPsize(a) == 0) continue;
        const double diag = s.getBeta(a, a);
        const double sa = factor * (vtotal - s.getBetaV(a)) + diag;
        sum += State::mylgamma(sa) - State::mylgamma(sa + s.sumXa(a));
        const int m = s.getPsize(a) - 1;
        if (m <= 0) continue;
        const double x = s.sumXab(a, a, true);
        if (x == 0 && diag > 0 && std::isfinite(diag)) continue;
        sum += State::mylgamma(x + diag) - State::mylgamma(diag) -
               x * std::log(static_cast<double>(m));
    }
    return sum;
}

double InfMCMC::numChunksTerms() const {
    if (!state->getUseSums()) return 0;
    double sum = 0;
    for (int a = 0; a < state->getP(); ++a) sum += state->posteriorNumChunksSetProb(a);
    return sum;
}

bool InfMCMC::perPopulationParams() const {
    return state->getBetaModel() == 3;
}

InfMCMC::PopParams InfMCMC::paramsOf(int pop) const {
    PopParams p;
    if (perPopulationParams()) {
        p.f = state->getBetaF(pop);
        p.delta = state->getDelta(pop);
    }
    return p;
}

void InfMCMC::restoreParams(int pop, const PopParams& p) {
    if (!perPopulationParams()) return;
    state->setBetaF(pop, p.f);
    state->setDelta(pop, p.delta);
}

}  // namespace kiv
