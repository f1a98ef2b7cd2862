/*
 * Scores a partition of individuals into populations as a log posterior, made of a partition prior
 * plus separate terms for copy counts, chunk lengths and chunk totals. posteriorProb adds these up
 * for the whole state, while posteriorSetProbPartial gives one population's data terms to callers
 * that compare a state before and after a move. The plain count term and the length term read the
 * cached block sums, so those must match the current membership before a call. Failures are thrown
 * as std::string, which a handler for std::exception does not catch.
 */
#include <cmath>
#include <iostream>
#include <limits>
#include <string>

#include "kiv/data.h"
#include "kiv/state.h"

namespace kiv {

// ---- numerical routines --------------------------------------------------------------

// Lanczos approximation with g = 7 and nine coefficients.
double State::mylgamma(double z) {
    // NaN passes this test, since NaN <= 0 is false, and comes back as NaN. Zero is rejected along
    // with negative values, so callers have to leave out empty sums and pairs before asking.
    if (z <= 0) {
        std::cerr << "Lgamma error: z=" << z << std::endl;
        throw std::string("lgamma function failed with wrong input");
    }
    static const double c[9] = {0.9999999999995183,  676.5203681218835,     -1259.139216722289,
                                771.3234287757674,   -176.6150291498386,    12.50734324009056,
                                -0.1385710331296526, 9.934937113930748e-06, 1.659470187408462e-07};
    double a = 0;
    for (int k = 8; k >= 1; --k) a += c[k] / (z + (k - 1));
    a += c[0];
    return -5.581061466795328 - z + std::log(a) + (z - 0.5) * std::log(z + 6.5);
}

// Log density at y of a gamma distribution with shape alpha and scale beta; posteriorLengthSetProb
// works with a rate instead. For alpha = 1, beta = 2 and y = 2 it gives -1 - log 2, about -1.69.
double State::LGammaDistProb(double alpha, double beta, double y) {
    return (alpha - 1) * std::log(y) - mylgamma(alpha) - y / beta - alpha * std::log(beta);
}

// Log Dirichlet density at the point post, with prior as the parameters. Values of post beyond the
// length of prior are ignored, and post is not normalised here. With prior {1, 1} each term is 0,
// so any point inside the simplex scores 0.
double State::LDirichletProb(std::vector<double> prior, std::vector<double> post) {
    if (post.size() < prior.size())
        throw std::string("Error in LDirichletProb: the point has fewer values than the prior!");
    double s = 0;
    for (double p : prior) s += p;
    double result = mylgamma(s);
    for (std::size_t i = 0; i < prior.size(); ++i)
        result += (prior[i] - 1) * std::log(post[i]) - mylgamma(prior[i]);
    return result;
}

// ---- log posterior -------------------------------------------------------------------

double State::posteriorProb(const State* relstate) const {
    const int P = getP();
    // The partition prior has the Chinese restaurant form: a factor alpha for each population
    // here, and (n - 1)! for a population of size n in the loop, so size 4 adds log 6. The factor
    // that depends on the total number of individuals alone is not included.
    double logp = P * std::log(alpha);
    const bool plaincounts = usecounts && modeltype != 2 && modeltype != 3 && modeltype != 4;
    DonorTables tables;
    // The tables describe the sizes and prior values of this moment, so they serve one pass over
    // an unchanged partition and must not be kept across a move.
    if (plaincounts) prepareDonorTables(&tables);
    for (int a = 0; a < P; ++a) {
        logp += mylgamma(psize[a]);
        if (usecounts) {
            if (modeltype == 2 || modeltype == 3)
                logp += posteriorSetProb(a, relstate);
            else if (modeltype == 4)
                logp += posteriorIndSetProb(a);
            else
                logp += plainCountTerm(a, &tables);
        }
        if (uselengths) logp += posteriorLengthSetProb(a);
        if (usesums) logp += posteriorNumChunksSetProb(a);
    }
    return logp;
}

// Covers population a as recipient only. The partition prior is left out, and so is the effect of
// a as donor on the terms of other populations, so a difference of two such values is not the full
// difference in posteriorProb.
double State::posteriorSetProbPartial(int a, const State* relstate) const {
    double logp = 0;
    if (usecounts) logp += posteriorSetProb(a, relstate);
    if (uselengths) logp += posteriorLengthSetProb(a);
    if (usesums) logp += posteriorNumChunksSetProb(a);
    return logp;
}

double State::posteriorSetProb(int a) const {
    checkPopIndex(a, "Error in posteriorSetProb");
    return plainCountTerm(a, nullptr);
}

// The values shared by every population's plain copy-count term in one evaluation of the
// whole posterior: the log of each population size and, where the prior value of a pair
// off the diagonal depends on the donor alone, that value and its log gamma.
void State::prepareDonorTables(DonorTables* t) const {
    const int P = getP();
    // An empty population keeps 0 here; it is not read, because plainCountTerm skips a donor
    // population that offers no donors.
    t->logsize.assign(P, 0.0);
    for (int b = 0; b < P; ++b)
        if (psize[b] > 0) t->logsize[b] = std::log(static_cast<double>(psize[b]));
    t->donoronly = donorOnlyBeta() && P > 0 && !(betamodel == 1 && beta.empty());
    if (!t->donoronly) return;
    t->beta.assign(P, 0.0);
    // NaN marks a log gamma that was not worked out. Readers must test haslg first; plainCountTerm
    // then calls mylgamma itself, which throws on a zero or negative value.
    t->lgbeta.assign(P, std::numeric_limits<double>::quiet_NaN());
    t->haslg.assign(P, false);
    if (betamodel == 4) {
        const PriorRow pr = priorRow(-1);
        for (int b = 0; b < P; ++b) t->beta[b] = pairBeta(pr, b);
    } else {
        const double v = getBeta(-1, 0);
        for (int b = 0; b < P; ++b) t->beta[b] = v;
    }
    for (int b = 0; b < P; ++b) {
        // Only values that cannot fail; a bad one fails where the term reads it.
        if (t->beta[b] > 0 && std::isfinite(t->beta[b])) {
            t->lgbeta[b] = mylgamma(t->beta[b]);
            t->haslg[b] = true;
        }
    }
}

// Dirichlet-multinomial marginal of the copy counts of population a. With tables (from
// prepareDonorTables) the donor values are read from them, else computed here; the
// result is the same either way.
double State::plainCountTerm(int a, const DonorTables* t) const {
    const double ra = poprowsum[a];
    if (psize[a] == 0) return 0;
    const double sa = getSumBeta(a);
    // These log gammas are taken before the test for ignored super individuals, so a prior sum
    // that is not positive throws even where the result would have been minus infinity.
    double logp = mylgamma(sa) - mylgamma(sa + ra);
    if (checkPopForIgnoredSuper(a)) return -std::numeric_limits<double>::infinity();

    const int P = getP();
    const bool sharedF = betamodel == 3 || betamodel == 4 || betamodel == 6;
    PriorRow pr{};
    if (sharedF) pr = priorRow(a);
    const double* xrow = blocks.row(LayerX, a);
    for (int b = 0; b < P; ++b) {
        // m is the number of possible donors in b for one member of a. Nobody donates to itself,
        // so a population of 3 offers its own members 2 donors, and a population of 1 has no
        // diagonal term.
        const int m = psize[b] - (a == b ? 1 : 0);
        if (m <= 0) continue;
        const double x = xrow[blocks.slotOf(b)];
        const bool fromtable = t != nullptr && t->donoronly && b != a;
        double beta;
        if (fromtable)
            beta = t->beta[b];
        else if (sharedF)
            beta = pairBeta(pr, b);
        else
            beta = getBeta(a, b);
        // With nothing copied the pair adds exactly 0.
        if (x == 0 && beta > 0 && std::isfinite(beta)) continue;
        // A prior value of zero or below gets past the shortcut above even when x is 0, so that it
        // throws here instead of being hidden.
        const double lgxb = mylgamma(x + beta);
        const double lgb = fromtable && t->haslg[b] ? t->lgbeta[b] : mylgamma(beta);
        // The table holds the log of the full size, which equals m only off the diagonal. For a
        // population of 3 the diagonal needs log 2, not the stored log 3.
        const double logm =
            t != nullptr && b != a ? t->logsize[b] : std::log(static_cast<double>(m));
        // The x copies are spread evenly over m donors, at a cost of log m each. For x = 2, beta =
        // 1 and m = 4 the pair adds log 2 - 0 - 2 log 4 = log(1/8), about -2.08.
        logp += lgxb - lgb - x * logm;
    }
    return logp;
}

// Gives each member of a its own Dirichlet-multinomial term, where plainCountTerm pools the
// members into one. The prior is divided by the population size, so a pair value of 2 in a
// population of 4 becomes 0.5 per member.
double State::posteriorIndSetProb(int a) const {
    checkPopIndex(a, "Error in posteriorIndSetProb");
    if (psize[a] == 0 || indinp[a].empty()) return 0;
    const int P = getP();
    const double na = psize[a];
    const double s = getSumBeta(a) / na;
    std::vector<double> betas(P);
    for (int b = 0; b < P; ++b)
        if (psize[b] - (a == b ? 1 : 0) > 0) betas[b] = getBeta(a, b);
    RowSums rs;
    double logp = 0;
    for (int i : indinp[a]) {
        logp += mylgamma(s) - mylgamma(sumXall(i) + s);
        // The sums come from the matrix row, not from the block sums, and are taken without
        // lengths because the loop below reads only x.
        rowSumsByPop(i, &rs, false);
        for (int b = 0; b < P; ++b) {
            const int m = psize[b] - (a == b ? 1 : 0);
            if (m <= 0) continue;
            const double x = rs.x[b];
            const double share = betas[b] / na;
            logp += mylgamma(x + share) - mylgamma(share) - x * std::log(static_cast<double>(m));
        }
    }
    return logp;
}

// Scores a against a reference state in which two populations may stand merged. Without a recorded
// merge in rel, shown by a negative index, it falls back to the plain term.
double State::posteriorSetProb(int a, const State* rel) const {
    if (rel == nullptr || rel->mergepreva < 0 || rel->mergeprevb < 0 || rel->mergenewab < 0)
        return posteriorSetProb(a);
    checkPopIndex(a, "Error in posteriorSetProb");
    const int P = getP();
    if (psize[a] == 0 || P == 0) return 0;

    // The merge fields hold individuals, not population numbers, so each has to be looked up: the
    // two parts in this state, the merged population in rel.
    const int pA = getPop(rel->mergepreva);
    const int pB = getPop(rel->mergeprevb);
    const int r = rel->getPop(rel->mergenewab);
    const double C = rel->psize[r];

    double sbeta = 0;
    double sxa = 0;
    double logp = 0;
    for (int b = 0; b < P; ++b) {
        const int mb = psize[b] - (a == b ? 1 : 0);
        const double ma = psize[a] - (a == b ? 1 : 0);
        if (!(mb > 0 && ma > 0)) continue;
        if (indinp[a].empty() || indinp[b].empty()) continue;
        const double x = blocks.at(LayerX, a, b);
        const double betaab = getBeta(a, b);
        const double smod = relativeSmod(a, b, rel, pA, pB, r, C, mb, ma, x);
        // The first member speaks for its whole population, which is right as long as all members
        // share one population in rel. The correction above is computed even for pairs dropped
        // here, so its error check covers them too.
        const bool counted =
            modeltype == 2 || (rel->getPop(indinp[a][0]) == r && rel->getPop(indinp[b][0]) == r);
        if (!counted) continue;
        logp += mylgamma(betaab + x + smod) - mylgamma(betaab) - std::log(mb) * (x + smod);
        sbeta += betaab;
        sxa += x + smod;
    }
    // Sums only the counted pairs, so the normalising term matches the product above. With nothing
    // counted both sums are 0, and mylgamma, which rejects 0, is not called.
    if (sbeta > 0)
        logp += mylgamma(sbeta) - mylgamma(sbeta + sxa);
    else if (sxa > 0)
        std::cerr << "sb=" << sumbeta << " sxa=" << sxa << std::endl;
    return logp;
}

// The correction of the copying between a and b for the expected copying inside the
// merged population of the reference state; 0 when either population holds a super
// individual.
double State::relativeSmod(int a, int b, const State* rel, int pA, int pB, int r, double C,
                           double mb, double ma, double x) const {
    const bool plainA = static_cast<int>(indinp[a].size()) == psize[a];
    const bool plainB = static_cast<int>(indinp[b].size()) == psize[b];
    if (!plainA || !plainB) return 0;
    int ra = rel->getPop(indinp[a][0]);
    int rb = rel->getPop(indinp[b][0]);
    const bool ain = a == pA || a == pB;
    const bool bin = b == pA || b == pB;
    double ua = 0, ub = 0, uab = 0;
    // ua and ub are the donors open to one row and the recipients open to one column, and uab the
    // number of ordered pairs. Inside the merged population of size C the self pairs drop out: C =
    // 4 gives 3, 3 and 12. If neither a nor b is part of the merge, all three stay 0 and so does
    // the correction.
    if (ain && bin) {
        ua = ub = C - 1;
        uab = C * (C - 1);
        ra = rb = r;
    } else if (ain) {
        ua = C;
        ub = rel->psize[rb];
        uab = ua * ub;
        ra = r;
    } else if (bin) {
        ua = rel->psize[ra];
        ub = C;
        uab = ua * ub;
        rb = r;
    }
    double smod = 0;
    double sumxa = 0, sumyb = 0;
    // Twice the even share of the reference block, less the shares expected from the rows of a and
    // from the columns of b. With C = 4, a block sum of 12 and two parts of 2, this is 2*2*2*12/12
    // = 8. If each row and column sums to 3, the loops take off 4 + 4, so even copying leaves 0.
    if (uab > 0) smod = 2 * mb * psize[a] * rel->blocks.at(LayerX, ra, rb) / uab;
    for (int i : indinp[a])
        if (ub > 0) {
            const double v = rel->sumX(i, rb, true);
            sumxa += v;
            smod -= v * mb / ub;
        }
    for (int j : indinp[b])
        if (ua > 0) {
            const double v = rel->sumY(ra, j, true);
            sumyb += v;
            smod -= v * ma / ua;
        }
    if (x + smod < 0) {
        std::cout.precision(9);
        std::cout << "Smod error for populations " << a << "," << b << ": X=" << x
                  << " X+smod=" << x + smod << std::endl;
        std::cerr << "sumX=" << sumxa << " sumY=" << sumyb << " ua=" << ua << " ub=" << ub
                  << " uab=" << uab << " mb=" << mb << " ma=" << ma << " sizes=" << indinp[a].size()
                  << "," << indinp[b].size() << " pops a=" << a << " b=" << b << " pA=" << pA
                  << " pB=" << pB << " r=" << r << " ra=" << ra << " rb=" << rb << std::endl;
        std::cerr << "members of " << a << ": " << memberNames(a) << std::endl;
        std::cerr << "members of " << b << ": " << memberNames(b) << std::endl;
        throw std::string("Error with Smod in PosteriorSetProb!");
    }
    return smod;
}

double State::posteriorLengthSetProb(int a) const {
    double logp = 0;
    for (int b = 0; b < getP(); ++b) logp += posteriorLengthSetProb(a, b);
    return logp;
}

double State::posteriorLengthSetProb(int a, int b) const {
    checkLengthsKept("Error in posteriorLengthSetProb");
    checkPopIndex(a, "Error in posteriorLengthSetProb");
    checkPopIndex(b, "Error in posteriorLengthSetProb");
    // The cached copy sum is divided by corfactor, and the length model needs the raw count back.
    // The rate is integrated out under a gamma prior with shape la and rate lb; a pair with no
    // copies and no length adds 0.
    const double x = blocks.at(LayerX, a, b) * corfactor;
    const double la = getLalpha(a, b);
    const double lb = getLbeta(a, b);
    return la * std::log(lb) + blocks.at(LayerLogLpi, a, b) + mylgamma(x + la) - mylgamma(la) -
           blocks.at(LayerLogLgamma, a, b) - std::log(lb + blocks.at(LayerL, a, b)) * (x + la);
}

double State::posteriorNumChunksSetProb(int a) const {
    checkPopIndex(a, "Error in posteriorNumChunksSetProb");
    const double e = getpriorNumChunksParam(2);
    const double s0 = getpriorNumChunksParam(0);
    const double r0 = getpriorNumChunksParam(1);
    if (indinp[a].empty()) return 0;
    double summu = 0, sumlgamma = 0, sumlpi = 0, sumdat = 0;
    for (int i : indinp[a]) {
        const double u = mu(i);
        // Each mu is treated as gamma distributed with shape t, proportional to the row total, and
        // one rate shared by the population. That rate is integrated out under a gamma prior with
        // shape s0 and rate r0, so only the four sums are needed.
        const double t = e * data->rowsum(i);
        summu += u;
        sumlgamma += mylgamma(t);
        sumlpi += (t - 1) * std::log(u);
        sumdat += t;
    }
    return sumlpi - sumlgamma + mylgamma(sumdat + s0) - mylgamma(s0) + s0 * std::log(r0) -
           (sumdat + s0) * std::log(summu + r0);
}

bool State::checkPopForIgnoredSuper(int a) const {
    checkPopIndex(a, "Error in checkPopForIgnoredSuper");
    const std::vector<int>& members = indinp[a];
    // An ignored super individual is acceptable while it is alone in its population, so a single
    // member never counts as a conflict.
    if (members.size() < 2 || data->numIgnore() == 0) return false;
    for (int r : members)
        if (data->getIgnore(r)) return true;
    return false;
}

}  // namespace kiv
