// The change of the log posterior made by a merge, from the terms it touches.
#include "kiv/inf1_mergescore.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "kiv/data.h"
#include "kiv/lgammabatch.h"
#include "kiv/mergekernels.h"
#include "kiv/partitionterms.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// Works out how much a merge of two populations changes the log posterior without scoring the
// whole partition again. MergeTables takes a snapshot of one partition and splits the change into
// a part for the pair itself and a sum over the other populations; MergeCache keeps those sums
// from one step to the next. A step calls begin, then change for its pairs, then merged once the
// partition has been merged, so that the next begin can carry the sums over. A false result sends
// the caller back to scoring on merged copies.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln n as std::log gives it, from a table for the whole sizes that merges meet.
constexpr std::size_t kLogTableSize = 1 << 16;
const std::vector<double> kLogOfSizes = [] {
    std::vector<double> t(kLogTableSize);
    for (std::size_t k = 1; k < t.size(); ++k) t[k] = std::log(static_cast<double>(k));
    return t;
}();

inline double logOfSize(double n) {
    if (n >= 1 && n < static_cast<double>(kLogTableSize)) {
        const std::size_t k = static_cast<std::size_t>(n);
        if (static_cast<double>(k) == n) return kLogOfSizes[k];
    }
    return std::log(n);
}

// logOfSize(na + nb[u]) for every u, where na and every nb[u] are sizes of populations
// (whole numbers, at least 1, nb[u] at most largest): where their sums lie within the
// table, it is read without a test.
void logsOfMergedSizes(double na, const double* nb, std::size_t count, double largest,
                       double* out) {
    if (!(na + largest < static_cast<double>(kLogTableSize))) {
        for (std::size_t u = 0; u < count; ++u) out[u] = logOfSize(na + nb[u]);
        return;
    }
    const double* table = kLogOfSizes.data();
    for (std::size_t u = 0; u < count; ++u)
        out[u] = table[static_cast<std::size_t>(static_cast<int>(na + nb[u]))];
}

// Two NaNs count as agreeing, which a plain comparison would deny.
bool sameBits(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// State::mylgamma of a whole size, from a table that grows as larger sizes come.
double lgammaOfSize(double n) {
    thread_local std::vector<double> table(1, 0.0);
    if (!(n >= 1 && n < static_cast<double>(kLogTableSize) && n == std::floor(n)))
        return State::mylgamma(n);
    const std::size_t k = static_cast<std::size_t>(n);
    while (table.size() <= k) table.push_back(State::mylgamma(static_cast<double>(table.size())));
    return table[k];
}

}  // namespace

bool MergeTables::lg(double z, double* out) {
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(z > 0) || !std::isfinite(z)) return false;
    *out = State::mylgamma(z);
    return true;
}

// The copy-count term of one pair as the posterior takes it: nothing when nothing is
// copied, else ln Gamma(x + beta) - ln Gamma(beta) - x ln m. lgb is NaN when not known.
bool MergeTables::pairTerm(double xv, double b, double lgb, double logm, double* out,
                           double* size) {
    // The two log gammas would cancel, so they are skipped; a prior value that is not positive and
    // finite still goes on to be refused below.
    if (xv == 0 && b > 0 && std::isfinite(b)) {
        *out = 0;
        return true;
    }
    // With x = 3, beta = 2 and m = 4 the term is ln 24 - 0 - 3 ln 4, about -0.98. The size
    // collects absolute values because rounding error follows the parts, not their difference.
    double lgxb = 0;
    if (!lg(xv + b, &lgxb)) return false;
    if (std::isnan(lgb) && !lg(b, &lgb)) return false;
    *out = lgxb - lgb - xv * logm;
    *size += std::fabs(lgxb) + std::fabs(lgb) + std::fabs(xv * logm);
    return std::isfinite(*out);
}

bool MergeTables::prepare(const State& s, const PartitionTerms* terms, bool transposeLater) {
    pendingtranspose = false;
    K = s.getP();
    if (K < 2) return false;
    lnalpha = std::log(s.getAlpha());
    if (!std::isfinite(lnalpha)) return false;
    const Data* d = s.getData();
    scale = d->allsum() / s.getCorfactor() + 1;
    const double nind = static_cast<double>(d->getN());
    const double fval = s.getBetaF(-1);
    factor = nind / (nind - 1) * ((1 - fval) / fval);
    diagcoef = (1 - fval) / fval * (s.getDelta(0) + 1);
    if (!std::isfinite(scale) || !std::isfinite(factor) || !std::isfinite(diagcoef)) return false;

    const size_t KK = static_cast<size_t>(K) * K;
    const bool taken = terms != nullptr && terms->size() == K;
    x.resize(KK);
    xt.resize(KK);
    f.resize(KK);
    if (!taken) {
        std::fill(x.begin(), x.end(), 0.0);
        std::fill(f.begin(), f.end(), 0.0);
    }
    n.assign(K, 0.0);
    largest = 0;
    lgn = logn = r = beta = h = rowf = colf = n;
    lgbeta.assign(K, kNaN);
    rowx.assign(K, 0.0);
    colx.assign(K, 0.0);
    nonnegative = true;
    allbetaok = true;
    total = std::fabs(lnalpha) * K;
    totalbeta = 0;
    for (int a = 0; a < K; ++a) {
        if (s.getPsize(a) <= 0 || s.checkPopForIgnoredSuper(a)) return false;
        n[a] = s.getPsize(a);
        largest = std::max(largest, n[a]);
        lgn[a] = lgammaOfSize(n[a]);
        logn[a] = logOfSize(n[a]);
        r[a] = s.sumXa(a);
        beta[a] = s.getBeta(-1, a);
        if (beta[a] > 0 && std::isfinite(beta[a])) lg(beta[a], &lgbeta[a]);
        if (std::isnan(lgbeta[a])) allbetaok = false;
        totalbeta += beta[a];
        total += std::fabs(lgn[a]);
    }
    if (taken) {
        if (!takeTerms(*terms)) return false;
        if (transposeLater)
            pendingtranspose = true;
        else
            transposeCopying();
        return true;
    }
    for (int a = 0; a < K; ++a) {
        const double sa = s.getSumBeta(a);
        double lgs = 0, lgsr = 0;
        if (!lg(sa, &lgs) || !lg(sa + r[a], &lgsr)) return false;
        h[a] = lgs - lgsr;
        total += std::fabs(lgs) + std::fabs(lgsr);
        const double diag = s.getBeta(a, a);
        if (!(batched ? rowTerms(s, a, diag) : rowTermsOneByOne(s, a, diag))) return false;
    }
    transposeCopying();
    sumRowsAndColumns();
    return true;
}

// The parts of the posterior that the step reads, from its exact terms.
bool MergeTables::takeTerms(const PartitionTerms& terms) {
    for (int a = 0; a < K; ++a) {
        const double lgs = terms.rowPriorLgamma(a), lgsr = terms.rowPosteriorLgamma(a);
        if (!std::isfinite(lgs) || !std::isfinite(lgsr)) return false;
        h[a] = lgs - lgsr;
        total += std::fabs(lgs) + std::fabs(lgsr);
        std::copy(terms.copyingRow(a), terms.copyingRow(a) + K, &x[at(a, 0)]);
        std::copy(terms.termRow(a), terms.termRow(a) + K, &f[at(a, 0)]);
        total += addRow(terms.termSizeRow(a), static_cast<std::size_t>(K), nullptr, nullptr);
    }
    for (int a = 0; a < K; ++a)
        rowf[a] = addRow(&f[at(a, 0)], static_cast<std::size_t>(K), colf.data(), nullptr);
    sumRowsAndColumns();
    return true;
}

// xt from x, tile by tile so that both stay in the cache.
void MergeTables::transposeCopying() {
    constexpr int kTile = 32;
    for (int a0 = 0; a0 < K; a0 += kTile)
        for (int b0 = 0; b0 < K; b0 += kTile) {
            const int a1 = std::min(K, a0 + kTile), b1 = std::min(K, b0 + kTile);
            for (int a = a0; a < a1; ++a)
                for (int b = b0; b < b1; ++b) xt[at(b, a)] = x[at(a, b)];
        }
}

// xt from the transposed copying of the tables before the merge of keep < lost, whose
// copying agrees with x to the last bit on every pair the merge did not touch: each row
// moves over without the column of lost, and the merged population's row and column come
// from x.
void MergeTables::transposeAfterMerge(const MergeTables& before, int keep, int lost) {
    const std::size_t head = static_cast<std::size_t>(lost),
                      tail = static_cast<std::size_t>(K - lost);
    for (int b = 0; b < K; ++b) {
        double* row = &xt[at(b, 0)];
        if (b == keep) {
            for (int a = 0; a < K; ++a) row[a] = x[at(a, keep)];
            continue;
        }
        const double* src = &before.xt[before.at(b < lost ? b : b + 1, 0)];
        std::memcpy(row, src, head * sizeof(double));
        std::memcpy(row + head, src + head + 1, tail * sizeof(double));
        row[keep] = x[at(keep, b)];
    }
}

void MergeTables::finishTranspose(const MergeTables* before, int keep, int lost) {
    if (!pendingtranspose) return;
    pendingtranspose = false;
    if (before != nullptr)
        transposeAfterMerge(*before, keep, lost);
    else
        transposeCopying();
}

void MergeTables::sumRowsAndColumns() {
    xdiag.resize(static_cast<std::size_t>(K));
    fdiag.resize(xdiag.size());
    for (int a = 0; a < K; ++a) {
        xdiag[a] = x[at(a, a)];
        fdiag[a] = f[at(a, a)];
    }
    double lowest = 0;
    for (int a = 0; a < K; ++a)
        rowx[a] = addRow(&x[at(a, 0)], static_cast<std::size_t>(K), colx.data(), &lowest);
    // A NaN is no copying at or above 0 either; it makes the row's sum NaN.
    bool finite = true;
    for (int a = 0; a < K; ++a) finite = finite && !std::isnan(rowx[a]);
    nonnegative = lowest >= 0 && finite;
}

bool MergeTables::rowTermsOneByOne(const State& s, int a, double diag) {
    for (int b = 0; b < K; ++b) {
        const double xv = s.sumXab(a, b, true);
        x[at(a, b)] = xv;
        const double m = n[b] - (a == b ? 1 : 0);
        if (m <= 0) continue;
        double term = 0;
        const bool ok = a == b ? pairTerm(xv, diag, kNaN, std::log(m), &term, &total)
                               : pairTerm(xv, beta[b], lgbeta[b], logn[b], &term, &total);
        if (!ok) return false;
        f[at(a, b)] = term;
        rowf[a] += term;
        colf[b] += term;
    }
    return true;
}

// The pair terms of row a as pairTerm gives them, with the log gammas in one batch; it
// fails where pairTerm fails.
bool MergeTables::rowTerms(const State& s, int a, double diag) {
    zbuf.resize(static_cast<std::size_t>(K));
    lgbuf.resize(zbuf.size());
    std::vector<char> need(zbuf.size(), 0);
    double lgdiag = kNaN;
    for (int b = 0; b < K; ++b) {
        const double xv = s.sumXab(a, b, true);
        x[at(a, b)] = xv;
        const double bb = a == b ? diag : beta[b];
        zbuf[b] = 1;  // a valid argument for the pairs that need none
        if (n[b] - (a == b ? 1 : 0) <= 0) continue;
        if (xv == 0 && bb > 0 && std::isfinite(bb)) continue;
        const double z = xv + bb;
        if (!(z > 0) || !std::isfinite(z)) return false;
        if (a == b) {
            if (!lg(diag, &lgdiag)) return false;
        } else if (std::isnan(lgbeta[b])) {
            return false;  // beta[b] is not a value a log gamma can take
        }
        zbuf[b] = z;
        need[b] = 1;
    }
    lgammaApprox(zbuf.data(), lgbuf.data(), zbuf.size());
    for (int b = 0; b < K; ++b) {
        if (!need[b]) continue;
        const double xv = x[at(a, b)];
        const double lgb = a == b ? lgdiag : lgbeta[b];
        const double logm = a == b ? logOfSize(n[b] - 1) : logn[b];
        const double term = lgbuf[b] - lgb - xv * logm;
        if (!std::isfinite(term)) return false;
        // One unit more for the difference of the batch from mylgamma.
        total += std::fabs(lgbuf[b]) + std::fabs(lgb) + std::fabs(xv * logm) + 1.0;
        f[at(a, b)] = term;
        rowf[a] += term;
        colf[b] += term;
    }
    return true;
}

// A posterior is a sum of at most 3 K^2 + O(K) rounded parts: the naive bound on the error
// of such a sum, with room to spare for the log gamma routine itself.
double MergeTables::roundingUnit() const {
    // For K = 10 this is 16 * 400 * DBL_EPSILON, about 1.4e-12.
    return 16.0 * (3.0 * K * K + 100.0) * DBL_EPSILON;
}

bool MergeTables::mergedDonor(int a, int b, double* bm, double* lgbm, double* lognm) const {
    const double nm = n[a] + n[b];
    *bm = (r[a] + r[b]) / scale * factor;
    *lognm = logOfSize(nm);
    return lg(*bm, lgbm);
}

void MergeTables::mergedDonorValue(int a, int b, double* bm, double* lognm) const {
    *bm = (r[a] + r[b]) / scale * factor;
    *lognm = logOfSize(n[a] + n[b]);
}

bool MergeTables::pairPart(int a, int b, double* out, double* size) const {
    const double nm = n[a] + n[b];
    const double rm = r[a] + r[b];
    const double bmm = diagcoef * (rm / scale) * ((nm - 1) / nm);
    const double sm = totalbeta - beta[a] - beta[b] + bmm;
    double lgnm = 0, lgsm = 0, lgsmr = 0;
    if (!lg(nm, &lgnm) || !lg(sm, &lgsm) || !lg(sm + rm, &lgsmr)) return false;
    *size += std::fabs(lgnm) + std::fabs(lgsm) + std::fabs(lgsmr);
    double d = -lnalpha + lgnm - lgn[a] - lgn[b] + lgsm - lgsmr - h[a] - h[b];
    d -= rowf[a] + rowf[b];
    d -= colf[a] - f[at(a, a)] - f[at(b, a)] + colf[b] - f[at(a, b)] - f[at(b, b)];
    const double xmm = x[at(a, a)] + x[at(a, b)] + x[at(b, a)] + x[at(b, b)];
    double term = 0;
    if (!pairTerm(xmm, bmm, kNaN, logOfSize(nm - 1), &term, size)) return false;
    *out = d + term;
    return std::isfinite(*out);
}

bool MergeTables::thirdPart(int a, int b, int c, double bm, double lgbm, double lognm, double* out,
                            double* size) const {
    double row = 0, col = 0;
    // First what the merged population copies from c, then what c copies from it. These are new
    // terms only; the old ones go in pairPart.
    if (!pairTerm(x[at(a, c)] + x[at(b, c)], beta[c], lgbeta[c], logn[c], &row, size)) return false;
    if (!pairTerm(xt[at(a, c)] + xt[at(b, c)], bm, lgbm, lognm, &col, size)) return false;
    *out = row + col;
    return true;
}

bool MergeTables::sumThirdOneByOne(int a, int b, double* out, double* size) const {
    double bm = 0, lgbm = 0, lognm = 0;
    if (!mergedDonor(a, b, &bm, &lgbm, &lognm)) return false;
    double sum = 0, term = 0;
    for (int c = 0; c < K; ++c) {
        if (c == a || c == b) continue;
        if (!thirdPart(a, b, c, bm, lgbm, lognm, &term, size)) return false;
        sum += term;
    }
    *out = sum;
    return std::isfinite(sum);
}

// The terms of thirdPart for every c, with the log gammas taken in one batch.
bool MergeTables::sumThird(int a, int b, double* out, double* size) const {
    if (!batched) return sumThirdOneByOne(a, b, out, size);
    double bm = 0, lgbm = 0, lognm = 0;
    if (!mergedDonor(a, b, &bm, &lgbm, &lognm)) return false;
    if (!(bm > 0) || !std::isfinite(bm)) return false;
    if (!allbetaok) return sumThirdChecked(a, b, bm, lgbm, lognm, out, size);
    const std::size_t count = static_cast<std::size_t>(K);
    zbuf.resize(2 * count);
    lgbuf.resize(2 * count);
    x1buf.resize(count);
    x2buf.resize(count);
    const bool fine =
        mergedPairArguments(count, &x[at(a, 0)], &x[at(b, 0)], &xt[at(a, 0)], &xt[at(b, 0)],
                            beta.data(), bm, x1buf.data(), x2buf.data(), zbuf.data());
    // a and b themselves are no third population: a valid argument stands in for them.
    for (int c : {a, b}) zbuf[c] = zbuf[count + c] = kStandInArgument;
    if (!fine)
        for (double z : zbuf)
            if (!(z > 0) || !std::isfinite(z)) return false;
    lgammaApprox(zbuf.data(), lgbuf.data(), zbuf.size());
    double sum = 0;
    mergedPairSum(count, x1buf.data(), x2buf.data(), lgbuf.data(), lgbeta.data(), logn.data(), lgbm,
                  lognm, static_cast<std::size_t>(a), static_cast<std::size_t>(b), &sum, size);
    *out = sum;
    return std::isfinite(sum);
}

// sumThird where some donor's prior value is one that a log gamma cannot take: the pairs
// whose terms need it fail.
bool MergeTables::sumThirdChecked(int a, int b, double bm, double lgbm, double lognm, double* out,
                                  double* size) const {
    const std::size_t count = static_cast<std::size_t>(K) * 2;
    zbuf.resize(count);
    lgbuf.resize(count);
    for (int c = 0; c < K; ++c) {
        const double x1 = x[at(a, c)] + x[at(b, c)];
        const double x2 = xt[at(a, c)] + xt[at(b, c)];
        // Pairs with nothing copied add 0; a valid argument stands in for them.
        zbuf[2 * c] = x1 + beta[c];
        zbuf[2 * c + 1] = x2 + bm;
        if (c == a || c == b) zbuf[2 * c] = zbuf[2 * c + 1] = 1;
    }
    for (std::size_t k = 0; k < count; ++k)
        if (!(zbuf[k] > 0) || !std::isfinite(zbuf[k])) return false;
    lgammaApprox(zbuf.data(), lgbuf.data(), count);
    double sum = 0, sz = 0;
    for (int c = 0; c < K; ++c) {
        if (c == a || c == b) continue;
        const double x1 = x[at(a, c)] + x[at(b, c)];
        const double x2 = xt[at(a, c)] + xt[at(b, c)];
        if (!(x1 == 0 && beta[c] > 0 && std::isfinite(beta[c]))) {
            double lgb = lgbeta[c];
            if (std::isnan(lgb) && !lg(beta[c], &lgb)) return false;
            const double lgxb = lgbuf[2 * c];
            sum += lgxb - lgb - x1 * logn[c];
            // One unit more per log gamma for the difference of the batch from mylgamma.
            sz += std::fabs(lgxb) + std::fabs(lgb) + std::fabs(x1 * logn[c]) + 1.0;
        }
        if (x2 != 0) {
            const double lgxb = lgbuf[2 * c + 1];
            sum += lgxb - lgbm - x2 * lognm;
            sz += std::fabs(lgxb) + std::fabs(lgbm) + std::fabs(x2 * lognm) + 1.0;
        }
    }
    *out = sum;
    *size += sz;
    return std::isfinite(sum);
}

// For each q the terms of the merged row and column of m and q at every third population
// c, third population by third population, so that one batch of log gammas serves every q.
void MergeTables::thirdSumsWith(int m, int from, double* out, double* size, char* ok) const {
    const int count = K - from;
    if (count <= 0) return;
    std::vector<double> bm(count), lgbm(count), lognm(count), sum(count, 0.0), sz(count, 0.0);
    std::vector<double> z(2 * static_cast<std::size_t>(count)), lz(z.size());
    std::vector<char> good(count, 1);
    for (int u = 0; u < count; ++u) {
        const int q = from + u;
        mergedDonorValue(m, q, &bm[u], &lognm[u]);
        if (!usableArgument(bm[u])) good[u] = 0;
        z[u] = good[u] ? bm[u] : kStandInArgument;
    }
    lgammaApprox(z.data(), lgbm.data(), count);
    for (int c = 0; c < K; ++c) {
        if (c == m) continue;
        const double bc = beta[c], lgbc = lgbeta[c], lnc = logn[c];
        if (!usableArgument(bc) || std::isnan(lgbc)) {
            std::fill(good.begin(), good.end(), 0);
            continue;
        }
        const double xmc = x[at(m, c)], xtmc = xt[at(m, c)];
        const double* xtc = &xt[at(c, from)];  // the copying of each q towards c
        const double* xc = &x[at(c, from)];    // the copying of c from each q
        for (int u = 0; u < count; ++u) {
            const double z1 = xmc + xtc[u] + bc;
            const double z2 = xtmc + xc[u] + bm[u];
            const bool fine = usableArgument(z1) && usableArgument(z2);
            if (!fine && from + u != c) good[u] = 0;
            z[u] = fine ? z1 : kStandInArgument;
            z[count + u] = fine ? z2 : kStandInArgument;
        }
        lgammaApprox(z.data(), lz.data(), z.size());
        for (int u = 0; u < count; ++u) {
            if (from + u == c) continue;
            const double x1 = xmc + xtc[u], x2 = xtmc + xc[u];
            const double l1 = lz[u], l2 = lz[count + u];
            const double row = x1 == 0 ? 0.0 : l1 - lgbc - x1 * lnc;
            const double col = x2 == 0 ? 0.0 : l2 - lgbm[u] - x2 * lognm[u];
            sum[u] += row + col;
            // One unit more per log gamma for the difference of the batch from mylgamma.
            sz[u] +=
                (x1 == 0 ? 0.0 : std::fabs(l1) + std::fabs(lgbc) + std::fabs(x1 * lnc) + 1.0) +
                (x2 == 0 ? 0.0
                         : std::fabs(l2) + std::fabs(lgbm[u]) + std::fabs(x2 * lognm[u]) + 2.0);
        }
    }
    for (int u = 0; u < count; ++u) {
        const int q = from + u;
        if (q == m) continue;
        out[q] = sum[u];
        size[q] += sz[u];
        if (!good[u] || !std::isfinite(sum[u])) ok[q] = 0;
    }
}

void MergeTables::pairPartsAbove(int a, double* out, double* size, char* ok) const {
    const int count = K - a - 1;
    if (count <= 0) return;
    std::vector<int> as(static_cast<std::size_t>(count), a), bs(as.size());
    for (int u = 0; u < count; ++u) bs[u] = a + 1 + u;
    std::vector<double> parts(as.size()), sizes(as.size(), 0.0);
    std::vector<char> good(as.size(), 1);
    pairParts(as.data(), bs.data(), as.size(), parts.data(), sizes.data(), good.data());
    for (int u = 0; u < count; ++u) {
        out[a + 1 + u] = parts[u];
        size[a + 1 + u] += sizes[u];
        if (!good[u]) ok[a + 1 + u] = 0;
    }
}

void MergeTables::pairParts(const int* as, const int* bs, std::size_t count, double* out,
                            double* size, char* ok) const {
    if (count == 0) return;
    // Four log gammas a pair: the sums of the prior values with and without the merged
    // row's copying, and the merged population's own block with its prior value.
    std::vector<double> z(4 * count), lz(4 * count), xmm(count), bmm(count), fab(count), fba(count);
    std::vector<char> needown(count, 1);
    // The cells of a pair lie anywhere in the tables: those of the pairs a little further
    // on are fetched while this one is worked out.
    constexpr std::size_t kAhead = 16;
    const auto fetch = [&](std::size_t u) {
        const std::size_t ab = at(as[u], bs[u]);
        __builtin_prefetch(&x[ab]);
        __builtin_prefetch(&xt[ab]);
        __builtin_prefetch(&f[ab]);
        __builtin_prefetch(&f[at(bs[u], as[u])]);
    };
    for (std::size_t u = 0; u < std::min(count, kAhead); ++u) fetch(u);
    for (std::size_t u = 0; u < count; ++u) {
        if (u + kAhead < count) fetch(u + kAhead);
        const int a = as[u], b = bs[u];
        const double nm = n[a] + n[b];
        const double rm = r[a] + r[b];
        bmm[u] = diagcoef * (rm / scale) * ((nm - 1) / nm);
        const double sm = totalbeta - beta[a] - beta[b] + bmm[u];
        xmm[u] = xdiag[a] + x[at(a, b)] + xt[at(a, b)] + xdiag[b];
        fab[u] = f[at(a, b)];
        fba[u] = f[at(b, a)];
        needown[u] = !(xmm[u] == 0 && usableArgument(bmm[u]));
        const double zz[4] = {sm, sm + rm, xmm[u] + bmm[u], bmm[u]};
        for (int k = 0; k < 4; ++k) {
            const bool fine = usableArgument(zz[k]) || (k >= 2 && !needown[u]);
            if (!fine) ok[u] = 0;
            z[k * count + u] = usableArgument(zz[k]) ? zz[k] : kStandInArgument;
        }
    }
    lgammaApprox(z.data(), lz.data(), z.size());
    for (std::size_t u = 0; u < count; ++u) {
        const int a = as[u], b = bs[u];
        const double nm = n[a] + n[b];
        const double lgnm = lgammaOfSize(nm);
        const double lgsm = lz[u], lgsmr = lz[count + u];
        double d = -lnalpha + lgnm - lgn[a] - lgn[b] + lgsm - lgsmr - h[a] - h[b];
        d -= rowf[a] + rowf[b];
        d -= colf[a] - fdiag[a] - fba[u] + colf[b] - fab[u] - fdiag[b];
        double sz = std::fabs(lgnm) + std::fabs(lgsm) + std::fabs(lgsmr) + 2.0;
        if (needown[u]) {
            const double lgxb = lz[2 * count + u], lgb = lz[3 * count + u];
            const double xl = xmm[u] * logOfSize(nm - 1);
            d += lgxb - lgb - xl;
            sz += std::fabs(lgxb) + std::fabs(lgb) + std::fabs(xl) + 2.0;
        }
        out[u] = d;
        size[u] += sz;
        if (!std::isfinite(d)) ok[u] = 0;
    }
}

namespace {

// The relative move from one positive value to another, measured from the smaller.
double relativeMove(double from, double to) {
    const double lo = std::min(from, to), hi = std::max(from, to);
    if (!(lo > 0) || !std::isfinite(hi)) return kNaN;
    return (hi - lo) / lo;
}

// Whether row, the copying of a population before a merge of keep < lost (count values),
// and after, the same row after it, agree on every column but keep and lost. Equal bits are the
// same value; only where they differ are the values compared one by one, and *bits is then
// cleared.
bool sameCopyingApart(const double* row, const double* after, int count, int keep, int lost,
                      bool* bits) {
    const auto sameRun = [&](int from, int to, int shift) {
        if (from >= to) return true;
        const std::size_t len = static_cast<std::size_t>(to - from);
        if (std::memcmp(&row[from], &after[from - shift], len * sizeof(double)) == 0) return true;
        *bits = false;
        for (int k = from; k < to; ++k)
            if (!sameBits(row[k], after[k - shift])) return false;
        return true;
    };
    return sameRun(0, keep, 0) && sameRun(keep + 1, lost, 0) && sameRun(lost + 1, count, 1);
}

}  // namespace

bool MergeTables::carriesOver(const MergeTables& after, int keepin, int lostin, double* rho,
                              bool* samebits) const {
    *samebits = false;
    if (after.K != K - 1 || keepin < 0 || keepin >= lostin || lostin >= K) return false;
    if (!sameBits(lnalpha, after.lnalpha) || !sameBits(factor, after.factor) ||
        !sameBits(diagcoef, after.diagcoef))
        return false;
    const bool samescale = sameBits(scale, after.scale);
    bool bits = true;
    // Every donor's prior value and the merged donors' go as 1 / scale.
    double most = samescale ? 0 : relativeMove(scale, after.scale);
    auto moved = [lostin](int i) { return i < lostin ? i : i - 1; };
    for (int i = 0; i < K; ++i) {
        if (i == keepin || i == lostin) continue;
        const int j = moved(i);
        if (!sameBits(n[i], after.n[j]) || !sameBits(r[i], after.r[j])) return false;
        if (samescale) {
            if (!sameBits(beta[i], after.beta[j]) || !sameBits(lgbeta[i], after.lgbeta[j]))
                return false;
        } else {
            most = std::max(most, relativeMove(beta[i], after.beta[j]));
        }
        if (!sameCopyingApart(&x[at(i, 0)], &after.x[after.at(j, 0)], K, keepin, lostin, &bits))
            return false;
    }
    *samebits = bits;
    if (samescale) {
        *rho = 0;
        return true;
    }
    if (!nonnegative || !std::isfinite(most)) return false;
    // Room for the rounding of the quotients themselves.
    *rho = most * (1 + 1e-6) + 8 * DBL_EPSILON;
    return true;
}

double MergeTables::driftBound(int a, int b, double rho) const {
    if (rho == 0) return 0;
    return rho * (rowx[a] + rowx[b] + colx[a] + colx[b] + 2.0 * K);
}

bool MergeCache::begin(const State& s, const PartitionTerms* terms) {
    // The tables and sums of the step before stay until the carry has read them; the
    // buffers of the one before that are used again.
    MergeTables& fresh = spare;
    fresh.setBatched(batched);
    const bool following = havemerge && owner == &s;
    if (!fresh.prepare(s, terms, following)) {
        forget();
        return false;
    }
    const int Knew = fresh.size();
    const size_t KK = static_cast<size_t>(Knew) * Knew;
    // A sum's size and drift are read only where it is known.
    third2.resize(KK);
    size2.resize(KK);
    drift2.resize(KK);
    known2.assign(KK, 0);
    double rho = 0;
    // One by one, as the scoring was first written: nothing is carried across a change of
    // the copy total, and the rounding unit stays that of the step that began afresh.
    bool samebits = false;
    const bool over = following && now.carriesOver(fresh, keep, lost, &rho, &samebits);
    fresh.finishTranspose(over && samebits ? &now : nullptr, keep, lost);
    const bool carry = over && (batched || rho == 0);
    if (carry) {
        // The terms of the carry are bounded with the unit of the larger partition.
        Carried out{third2, size2, drift2, known2};
        if (rho > 0) ++acrosschanges;
        if (batched)
            carryInBatches(fresh, rho, out);
        else
            carryOneByOne(fresh, rho, out);
    }
    // Each sum keeps its rounding bound in absolute terms, so the unit can follow K down.
    if (batched || !carry) unit = fresh.roundingUnit();
    std::swap(now, spare);
    K = Knew;
    third.swap(third2);
    thirdsize.swap(size2);
    drift.swap(drift2);
    known.swap(known2);
    havemerge = false;
    owner = &s;
    return true;
}

// A pair keeps its sum with the terms of keep and lost replaced by those of the merged
// population, which stands at keep; pairs with the merged one start again. The terms taken
// out are those the sum holds, with the merged donor's prior value of the tables before;
// the term put in has today's.
void MergeCache::carryOneByOne(const MergeTables& fresh, double rho, Carried out) const {
    const int Knew = fresh.size();
    auto old = [this](int i) { return i < lost ? i : i + 1; };
    for (int a = 0; a < Knew; ++a) {
        if (a == keep) continue;
        for (int b = a + 1; b < Knew; ++b) {
            if (b == keep) continue;
            const size_t o = at(old(a), old(b));
            if (!known[o]) continue;
            double bm = 0, lgbm = 0, lognm = 0, hk = 0, hl = 0, hm = 0, sz = 0;
            double bm0 = 0, lgbm0 = 0, lognm0 = 0;
            if (!fresh.mergedDonor(a, b, &bm, &lgbm, &lognm)) continue;
            if (rho == 0) {
                bm0 = bm;
                lgbm0 = lgbm;
                lognm0 = lognm;
            } else if (!now.mergedDonor(old(a), old(b), &bm0, &lgbm0, &lognm0)) {
                continue;
            }
            if (!now.thirdPart(old(a), old(b), keep, bm0, lgbm0, lognm0, &hk, &sz) ||
                !now.thirdPart(old(a), old(b), lost, bm0, lgbm0, lognm0, &hl, &sz) ||
                !fresh.thirdPart(a, b, keep, bm, lgbm, lognm, &hm, &sz))
                continue;
            const size_t k = static_cast<size_t>(a) * Knew + b;
            out.third[k] = third[o] - hk - hl + hm;
            out.size[k] = thirdsize[o] + unit * sz;
            out.drift[k] = drift[o] + now.driftBound(old(a), old(b), rho);
            out.known[k] = 1;
        }
    }
}

// The same, with the log gammas of each row of pairs taken in one batch, slot by slot over
// the pairs of the row; it carries the pairs that carryOneByOne carries. A row's pairs are
// worked out for every b above a, known or not, so that its arrays run unbroken.
void MergeCache::carryInBatches(const MergeTables& fresh, double rho, Carried out) const {
    const int Knew = fresh.size();
    auto old = [this](int i) { return i < lost ? i : i + 1; };
    // The populations whose terms go, and the one whose terms come: keep and lost before,
    // the merged one (at keep) now.
    const MergeTables* tables[3] = {&now, &now, &fresh};
    const int where[3] = {keep, lost, keep};
    CarryRow row;
    double clgbeta[3], clogn[3];
    for (int t = 0; t < 3; ++t) {
        const MergeTables& m = *tables[t];
        row.beta[t] = m.beta[where[t]];
        clgbeta[t] = m.lgbeta[where[t]];
        clogn[t] = m.logn[where[t]];
        row.rowskippable[t] = row.beta[t] > 0 && std::isfinite(row.beta[t]);
        row.lgbetaknown[t] = !std::isnan(clgbeta[t]);
    }
    // The rows before, read in the order of the populations now.
    std::vector<double> oldrows[4], oldr, oldn;
    auto inNewOrder = [&](const double* src, std::vector<double>* dst) {
        dst->resize(static_cast<size_t>(Knew));
        for (int b = 0; b < Knew; ++b) (*dst)[b] = src[old(b)];
    };
    inNewOrder(&now.xt[now.at(keep, 0)], &oldrows[0]);
    inNewOrder(&now.xt[now.at(lost, 0)], &oldrows[1]);
    inNewOrder(&now.x[now.at(keep, 0)], &oldrows[2]);
    inNewOrder(&now.x[now.at(lost, 0)], &oldrows[3]);
    inNewOrder(now.r.data(), &oldr);
    inNewOrder(now.n.data(), &oldn);
    constexpr int kSlots = 8;
    std::vector<double> z, lgz, xs, bm, bm0, lognm, lognm0, terms, sizes, moved;
    std::vector<char> ok;
    for (int a = 0; a < Knew; ++a) {
        if (a == keep) continue;
        const int oa = old(a);
        const int first = a + 1;
        const size_t count = static_cast<size_t>(Knew - first);
        if (count == 0) continue;
        bm.resize(count);
        bm0.resize(count);
        lognm.resize(count);
        lognm0.resize(count);
        // The merged donors as mergedDonorValue gives them, in loops that run in vectors.
        const double* rb = &fresh.r[first];
        const double* nb = &fresh.n[first];
        for (size_t u = 0; u < count; ++u)
            bm[u] = (fresh.r[a] + rb[u]) / fresh.scale * fresh.factor;
        logsOfMergedSizes(fresh.n[a], nb, count, fresh.largest, lognm.data());
        if (rho == 0) {
            bm0 = bm;
            lognm0 = lognm;
        } else {
            for (size_t u = 0; u < count; ++u)
                bm0[u] = (now.r[oa] + oldr[first + u]) / now.scale * now.factor;
            logsOfMergedSizes(now.n[oa], &oldn[first], count, now.largest, lognm0.data());
        }
        // The copying of a towards (row) and from (column) each population t, and of each b.
        const int rowof[3] = {oa, oa, a};
        for (int t = 0; t < 3; ++t) {
            row.xa[t] = tables[t]->x[tables[t]->at(rowof[t], where[t])];
            row.xta[t] = tables[t]->xt[tables[t]->at(rowof[t], where[t])];
        }
        row.xtb[0] = &oldrows[0][first];
        row.xtb[1] = &oldrows[1][first];
        row.xtb[2] = &fresh.xt[fresh.at(keep, first)];
        row.xb[0] = &oldrows[2][first];
        row.xb[1] = &oldrows[3][first];
        row.xb[2] = &fresh.x[fresh.at(keep, first)];
        row.bm = bm.data();
        row.bm0 = bm0.data();
        row.count = count;
        z.resize(count * kSlots);
        lgz.resize(z.size());
        xs.resize(count * 6);
        ok.resize(count);
        carryArguments(row, xs.data(), z.data(), ok.data());
        // With the prior values unmoved the donor's value before is the one now.
        lgammaApproxMostlySmall(z.data(), lgz.data(), rho == 0 ? count : 2 * count);
        if (rho == 0) std::copy(lgz.begin(), lgz.begin() + count, lgz.begin() + count);
        lgammaApprox(z.data() + 2 * count, lgz.data() + 2 * count, 6 * count);
        terms.resize(3 * count);
        sizes.assign(count, 0.0);
        for (int t = 0; t < 3; ++t)
            thirdPopulationTerms(count, &xs[(2 * t) * count], &lgz[(2 + 2 * t) * count], clgbeta[t],
                                 clogn[t], row.rowskippable[t], &xs[(2 * t + 1) * count],
                                 &lgz[(3 + 2 * t) * count], t == 2 ? &lgz[0] : &lgz[count],
                                 t == 2 ? lognm.data() : lognm0.data(), &terms[t * count],
                                 sizes.data());
        if (first <= keep) ok[keep - first] = 0;  // the merged population starts again
        if (rho > 0) {
            moved.resize(count);
            for (size_t u = 0; u < count; ++u) {
                const int b = first + static_cast<int>(u);
                moved[u] = now.driftBound(oa, b < lost ? b : b + 1, rho);
            }
        }
        // The pairs before lost keep their places in the rows before; those after it sit
        // one further on.
        const size_t oldrow = at(oa, 0), newrow = static_cast<size_t>(a) * Knew;
        for (int part = 0; part < 2; ++part) {
            const int from = part == 0 ? first : std::max(first, lost);
            const int to = part == 0 ? std::min(Knew, lost) : Knew;
            if (from >= to) continue;
            const size_t u0 = static_cast<size_t>(from - first);
            const size_t o = oldrow + from + part;
            const size_t k = newrow + from;
            CarryStore st;
            st.count = static_cast<size_t>(to - from);
            st.third = &third[o];
            st.thirdsize = &thirdsize[o];
            st.olddrift = &drift[o];
            st.known = &known[o];
            st.term0 = &terms[u0];
            st.term1 = &terms[count + u0];
            st.term2 = &terms[2 * count + u0];
            st.termsize = &sizes[u0];
            st.moved = rho > 0 ? &moved[u0] : nullptr;
            st.ok = &ok[u0];
            st.unit = unit;
            st.sum = &out.third[k];
            st.size = &out.size[k];
            st.drift = &out.drift[k];
            st.isknown = &out.known[k];
            storeCarried(st);
        }
    }
}

// The sum of a < b worked out afresh, with the bound of its rounding (size: the sum of
// the absolute values of its parts); false when it cannot be worked out.
bool MergeCache::workOutSum(int a, int b) {
    const size_t k = at(a, b);
    double sum = 0, sz = 0;
    if (!now.sumThird(a, b, &sum, &sz)) return false;
    keepSum(k, sum, sz);
    return true;
}

void MergeCache::keepSum(std::size_t k, double sum, double size) {
    third[k] = sum;
    thirdsize[k] = unit * size;
    drift[k] = 0;
    known[k] = 1;
}

bool MergeCache::change(int a, int b, double* out, double* tolerance) {
    const size_t k = at(a, b);
    if (!known[k] && !workOutSum(a, b)) return false;
    double pair = 0, sz = 0;
    if (!now.pairPart(a, b, &pair, &sz)) return false;
    *out = pair + third[k];
    *tolerance = unit * (now.magnitude() + sz + 1.0) + thirdsize[k] + drift[k];
    return std::isfinite(*out);
}

// The sums of m with every q from `from` on, where they are not known yet.
void MergeCache::takeSumsWith(int m, int from) {
    std::vector<double> sums(static_cast<std::size_t>(K), 0.0), sizes(sums.size(), 0.0);
    std::vector<char> ok(sums.size(), 1);
    now.thirdSumsWith(m, from, sums.data(), sizes.data(), ok.data());
    for (int q = from; q < K; ++q) {
        if (q == m || !ok[q]) continue;
        const std::size_t k = at(std::min(m, q), std::max(m, q));
        if (!known[k]) keepSum(k, sums[q], sizes[q]);
    }
}

// Population by population, the one with the most pairs not known first, while it has
// enough of them for a batch; the few left one pair at a time.
void MergeCache::workOutUnknownSums() {
    std::vector<int> unknown(static_cast<std::size_t>(K), 0);
    long total = 0;
    for (int a = 0; a < K; ++a)
        for (int b = a + 1; b < K; ++b)
            if (!known[at(a, b)]) {
                ++unknown[a];
                ++unknown[b];
                ++total;
            }
    if (total == static_cast<long>(K) * (K - 1) / 2) {
        for (int m = 0; m + 1 < K; ++m) takeSumsWith(m, m + 1);
        return;
    }
    constexpr int kBatchFrom = 16;
    for (;;) {
        const int m =
            static_cast<int>(std::max_element(unknown.begin(), unknown.end()) - unknown.begin());
        if (unknown[m] < kBatchFrom) break;
        std::vector<char> was(unknown.size(), 0);
        for (int q = 0; q < K; ++q) was[q] = q != m && !known[at(std::min(m, q), std::max(m, q))];
        takeSumsWith(m, 0);
        for (int q = 0; q < K; ++q)
            if (was[q] && known[at(std::min(m, q), std::max(m, q))]) --unknown[q];
        unknown[m] = 0;  // what it could not take is left to the pairs one at a time
    }
    for (int a = 0; a < K; ++a)
        for (int b = a + 1; b < K; ++b)
            if (!known[at(a, b)]) workOutSum(a, b);
}

void MergeCache::changeAll(std::vector<double>* out, std::vector<double>* tolerance,
                           std::vector<char>* ok) {
    const std::size_t KK = static_cast<std::size_t>(K) * K;
    out->resize(KK);
    tolerance->resize(KK);
    ok->assign(KK, 1);
    workOutUnknownSums();
    std::vector<double> sizes(static_cast<std::size_t>(K));
    const double base = unit * (now.magnitude() + 1.0);
    for (int a = 0; a + 1 < K; ++a) {
        double* d = out->data() + at(a, 0);
        char* good = ok->data() + at(a, 0);
        std::fill(sizes.begin(), sizes.end(), 0.0);
        now.pairPartsAbove(a, d, sizes.data(), good);
        double* tol = tolerance->data() + at(a, 0);
        for (int b = a + 1; b < K; ++b) {
            const std::size_t k = at(a, b);
            if (!known[k]) {
                good[b] = 0;
                continue;
            }
            d[b] += third[k];
            tol[b] = base + unit * sizes[b] + thirdsize[k] + drift[k];
            if (!std::isfinite(d[b])) good[b] = 0;
        }
    }
}

bool MergeCache::changes(const int* as, const int* bs, std::size_t count, double* out,
                         double* tolerance) {
    for (std::size_t u = 0; u < count; ++u)
        if (!known[at(as[u], bs[u])] && !workOutSum(as[u], bs[u])) return false;
    std::vector<double> sizes(count, 0.0);
    std::vector<char> ok(count, 1);
    now.pairParts(as, bs, count, out, sizes.data(), ok.data());
    const double base = unit * (now.magnitude() + 1.0);
    for (std::size_t u = 0; u < count; ++u) {
        const size_t k = at(as[u], bs[u]);
        if (!ok[u]) return false;
        out[u] += third[k];
        tolerance[u] = base + unit * sizes[u] + thirdsize[k] + drift[k];
        if (!std::isfinite(out[u])) return false;
    }
    return true;
}

void MergeCache::merged(const State& s, int keepin, int lostin) {
    // A merge of some other state is not accepted as the one these tables lead up to.
    havemerge = owner == &s;
    keep = keepin;
    lost = lostin;
}

void MergeCache::forget() {
    havemerge = false;
    owner = nullptr;
    K = 0;
    third.clear();
    thirdsize.clear();
    drift.clear();
    known.clear();
}

}  // namespace kiv
