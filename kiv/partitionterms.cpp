// The log posterior of a plain copy-count partition, term by term.
#include "kiv/partitionterms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "kiv/state.h"

namespace kiv {

namespace {

bool sameBits(double a, double b) {
    std::uint64_t u, v;
    std::memcpy(&u, &a, sizeof u);
    std::memcpy(&v, &b, sizeof v);
    return u == v;
}

// State::mylgamma(z) where it has a value, else NaN (mylgamma would throw).
double lgammaWhereDefined(double z) {
    return z > 0 ? State::mylgamma(z) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

bool PartitionTerms::applies(const State& s) {
    return s.getBetaModel() == 4 && s.getUseCounts() && !s.getUseLengths() && !s.getUseSums() &&
           s.getModelType() != 2 && s.getModelType() != 3 && s.getModelType() != 4;
}

// What every term of the partition reads besides the copying: the sizes and the prior
// values, as posteriorProb takes them.
void PartitionTerms::readPartition(const State& s) {
    K = s.getP();
    const std::size_t KK = static_cast<std::size_t>(K) * K;
    x.resize(KK);
    t.resize(KK);
    sz.resize(KK);
    n.resize(K);
    beta.resize(K);
    logn.resize(K);
    diag.resize(K);
    logdiag.resize(K);
    lgbeta.resize(K);
    lgdiag.resize(K);
    donorhas.resize(K);
    donorok.resize(K);
    lgsum.assign(K, 0.0);
    lgsumr.assign(K, 0.0);
    for (int b = 0; b < K; ++b) {
        n[b] = s.getPsize(b);
        beta[b] = s.getBeta(-1, b);
        logn[b] = n[b] > 0 ? std::log(static_cast<double>(n[b])) : 0.0;
        diag[b] = s.getBeta(b, b);
        logdiag[b] = n[b] > 1 ? std::log(static_cast<double>(n[b] - 1)) : 0.0;
        lgbeta[b] = lgammaWhereDefined(beta[b]);
        lgdiag[b] = lgammaWhereDefined(diag[b]);
        donorhas[b] = n[b] > 0;
        donorok[b] = beta[b] > 0 && std::isfinite(beta[b]);
    }
}

// lgb is State::mylgamma(b), worked out once for the donor; NaN where b is not above 0, and
// mylgamma then reports it as the posterior does.
void PartitionTerms::pairTerm(double xv, double b, double lgb0, double logm, double* out,
                              double* size) {
    const double lgxb = State::mylgamma(xv + b);
    const double lgb = std::isnan(lgb0) ? State::mylgamma(b) : lgb0;
    *out = lgxb - lgb - xv * logm;
    *size = std::fabs(lgxb) + std::fabs(lgb) + std::fabs(xv * logm);
}

// Row a's terms; olda is the row of from that a was (-1 for none), oldof maps every
// population to its row in from, and samedonor says whose prior value and size as a donor
// are those of that row.
void PartitionTerms::fillRow(const State& s, int a, const PartitionTerms* from, int olda,
                             const std::vector<int>& oldof, const std::vector<char>& samedonor) {
    double* xr = &x[at(a, 0)];
    double* tr = &t[at(a, 0)];
    double* szr = &sz[at(a, 0)];
    s.copyRowOfX(a, xr);
    // The pairs whose terms are worked out here; the others are taken over. A pair whose
    // inputs are the same to the last bit had a term before exactly when it has one now,
    // so that a pair without one takes over its -0 and its size 0 as well.
    pending.clear();
    if (olda < 0) {
        for (int b = 0; b < K; ++b) pending.push_back(b);
    } else {
        const std::size_t row = from->at(olda, 0);
        const double* fx = &from->x[row];
        const double* ft = &from->t[row];
        const double* fs = &from->sz[row];
        auto takeOne = [&](int b) {
            const int ob = oldof[b];
            const bool same = b == a ? sameBits(from->diag[olda], diag[a]) && from->n[olda] == n[a]
                                     : samedonor[b];
            if (ob < 0 || !same || !sameBits(fx[ob], xr[b])) {
                pending.push_back(b);
                return;
            }
            tr[b] = ft[ob];
            szr[b] = fs[ob];
            ++takencount;
        };
        // Where a whole run of donors and their copying are as they were, the run's terms
        // are taken over at once.
        auto takeRun = [&](int from0, int to) {
            if (from0 >= to) return;
            const int o = oldof[from0];
            const std::size_t len = static_cast<std::size_t>(to - from0);
            if (std::memcmp(&xr[from0], &fx[o], len * sizeof(double)) != 0) {
                for (int b = from0; b < to; ++b) takeOne(b);
                return;
            }
            std::memcpy(&tr[from0], &ft[o], len * sizeof(double));
            std::memcpy(&szr[from0], &fs[o], len * sizeof(double));
            takencount += static_cast<long>(len);
        };
        for (const Run& r : runs) {
            if (a >= r.from && a < r.to) {
                takeRun(r.from, a);
                takeOne(a);
                takeRun(a + 1, r.to);
            } else {
                takeRun(r.from, r.to);
            }
        }
        for (int b : outsideruns) takeOne(b);
    }
    for (int b : pending) {
        tr[b] = -0.0;  // no term: see rowValues
        szr[b] = 0;
        const bool inside = a == b;
        if (!hasTerm(a, b, xr[b])) continue;
        pairTerm(xr[b], inside ? diag[a] : beta[b], inside ? lgdiag[a] : lgbeta[b],
                 inside ? logdiag[a] : logn[b], &tr[b], &szr[b]);
    }
}

// Whether the pair adds a term: a donor with members and, where its prior value is one a
// log gamma takes, something copied (with nothing copied the pair adds exactly 0).
bool PartitionTerms::hasTerm(int a, int b, double xv) const {
    if (a == b) {
        const double bb = diag[a];
        const bool nothing = xv == 0 && bb > 0 && std::isfinite(bb);
        return n[a] - 1 > 0 && !nothing;
    }
    return donorhas[b] && !(xv == 0 && donorok[b]);
}

// The runs of donors as they were, each lying where it lay before with one shift, and the
// donors outside them.
void PartitionTerms::findRuns(const std::vector<int>& oldof, const std::vector<char>& samedonor) {
    runs.clear();
    outsideruns.clear();
    int b = 0;
    while (b < K) {
        if (!samedonor[b]) {
            outsideruns.push_back(b++);
            continue;
        }
        const int start = b;
        const int shift = oldof[b] - b;
        while (b < K && samedonor[b] && oldof[b] - b == shift) ++b;
        runs.push_back(Run{start, b});
    }
}

// Each population's part of the posterior after its size term, as State::plainCountTerm
// adds it up: the sum of its prior values is that of State::getSumBeta, in the same order,
// and the terms follow in order. A pair without a term holds -0, which leaves any sum as it
// is, so the terms are added without a test. Four rows are added side by side, each in its
// own order.
void PartitionTerms::rowValues(const State& s, std::vector<double>* out) {
    constexpr int kRows = 4;
    out->assign(static_cast<std::size_t>(K), 0.0);
    // Every row's sum of prior values starts with the same donors: it goes on from the sum
    // of those before its own population.
    prefix.resize(static_cast<std::size_t>(K) + 1);
    prefix[0] = 0;
    for (int b = 0; b < K; ++b) prefix[b + 1] = prefix[b] + beta[b];
    for (int a0 = 0; a0 < K; a0 += kRows) {
        const int rows = std::min(kRows, K - a0);
        double sa[kRows] = {0, 0, 0, 0};
        for (int r = 0; r < rows; ++r) {
            sa[r] = prefix[a0 + r] + diag[a0 + r];
            for (int b = a0 + r + 1; b < a0 + rows; ++b) sa[r] += beta[b];
        }
        for (int b = a0 + rows; b < K; ++b)
            for (int r = 0; r < rows; ++r) sa[r] += beta[b];
        double v[kRows] = {0, 0, 0, 0};
        for (int r = 0; r < rows; ++r) {
            const int a = a0 + r;
            if (n[a] == 0) continue;
            lgsum[a] = State::mylgamma(sa[r]);
            lgsumr[a] = State::mylgamma(sa[r] + s.sumXa(a));
            v[r] = lgsum[a] - lgsumr[a];
        }
        const double* rowsof[kRows];
        for (int r = 0; r < rows; ++r) rowsof[r] = &t[at(a0 + r, 0)];
        for (int b = 0; b < K; ++b)
            for (int r = 0; r < rows; ++r) v[r] += rowsof[r][b];
        for (int r = 0; r < rows; ++r) {
            const int a = a0 + r;
            if (n[a] == 0)
                (*out)[a] = 0;
            else if (s.checkPopForIgnoredSuper(a))
                (*out)[a] = -std::numeric_limits<double>::infinity();
            else
                (*out)[a] = v[r];
        }
    }
}

double PartitionTerms::score(const State& s, const PartitionTerms* from, int lost) {
    if (from == this) throw std::string("PartitionTerms::score: from may not be the terms scored!");
    readPartition(s);
    std::vector<int> oldof(static_cast<std::size_t>(K), -1);
    if (from != nullptr)
        for (int j = 0; j < K; ++j) {
            const int o = lost < 0 || j < lost ? j : j + 1;
            if (o < from->K) oldof[j] = o;
        }
    std::vector<char> samedonor(static_cast<std::size_t>(K), 0);
    for (int b = 0; b < K; ++b) {
        const int o = oldof[b];
        samedonor[b] = o >= 0 && sameBits(from->beta[o], beta[b]) && from->n[o] == n[b];
    }
    findRuns(oldof, samedonor);
    for (int a = 0; a < K; ++a) fillRow(s, a, from, oldof[a], oldof, samedonor);
    rowValues(s, &rowvalues);
    double logp = K * std::log(s.getAlpha());
    for (int a = 0; a < K; ++a) {
        logp += State::mylgamma(n[a]);
        logp += rowvalues[a];
    }
    return logp;
}

}  // namespace kiv
