// The changes of the log posterior of a merge, of a move of one row and of F and delta,
// from the terms they change.

#include <cmath>
#include <vector>

#include "kiv/data.h"
#include "kiv/donorcounts.h"
#include "kiv/fastmoves.h"
#include "kiv/state.h"

namespace kiv {

// The merged population takes the sums that State::removePop's fold gives it.
double FastMoves::mergeChange(const State& s, int a, int b) {
    const Frame fr = frameOf(s);
    const int keep = a < b ? a : b;
    const int lose = a < b ? b : a;
    setOutside(s, fr, keep, lose, true);
    terms.clear();
    Group old;
    oldGroupOf(s, keep, lose, &old);
    addGroup(fr, old, -1, 0, &terms);
    Group merged;
    merged.count = 1;
    merged.n[0] = old.n[0] + old.n[1];
    merged.r[0] = old.r[0] + old.r[1];
    merged.x[0][0] = ((old.x[0][0] + old.x[0][1]) + old.x[1][0]) + old.x[1][1];
    addGroup(fr, merged, 1, 0, &terms);
    terms.plain[0] +=
        -std::log(s.alpha) + lgSize(merged.n[0]) - lgSize(old.n[0]) - lgSize(old.n[1]);

    // Rows: where only one of the two copies from c the merged term equals its term.
    const std::size_t K = outside.size();
    const double* rk = s.blocks.row(State::LayerX, keep);
    const double* rl = s.blocks.row(State::LayerX, lose);
    terms.reserve(6 * K + 3);
    for (std::size_t k = 0; k < K; ++k) {
        const int slot = outSlot[k];
        const double xk = rk[slot], xl = rl[slot];
        if (xk == 0 || xl == 0) continue;
        const double xm = xk + xl;
        terms.add(xm + beta[k], 1);
        terms.add(xk + beta[k], -1);
        terms.add(xl + beta[k], -1);
        terms.plain[0] += lgbeta[k] - (xm - xk - xl) * lnout[k];
    }
    // Columns: the prior value of copying from each of the three differs.
    const double bk = old.r[0] / fr.scale * fr.phi, bl = old.r[1] / fr.scale * fr.phi;
    const double bm = merged.r[0] / fr.scale * fr.phi;
    const double lnk = lnSize(old.n[0]), lnl = lnSize(old.n[1]), lnm = lnSize(merged.n[0]);
    double countk = 0, countl = 0, countm = 0;
    const double* ck = columnOf(s, keep);
    const double* cl = columnOf(s, lose);
    for (std::size_t k = 0; k < K; ++k) {
        const double yk = ck[outSlot[k]];
        const double yl = cl[outSlot[k]];
        const double ym = yk + yl;
        if (ym != 0) {
            terms.add(ym + bm, 1);
            terms.plain[0] -= ym * lnm;
            countm += 1;
        }
        if (yk != 0) {
            terms.add(yk + bk, -1);
            terms.plain[0] += yk * lnk;
            countk += 1;
        }
        if (yl != 0) {
            terms.add(yl + bl, -1);
            terms.plain[0] += yl * lnl;
            countl += 1;
        }
    }
    if (countm > 0) terms.add(bm, -countm);
    if (countk > 0) terms.add(bk, countk);
    if (countl > 0) terms.add(bl, countl);
    evaluate(&terms);
    return terms.sum[0];
}

// The sums after the move are those State::relocateRow makes.
double FastMoves::moveChange(const State& s, int i, int to) {
    const Frame fr = frameOf(s);
    const int from = s.ind[i];
    setOutside(s, fr, from, to, false);
    sumsOfRow(s, i);
    terms.clear();
    Group before;
    oldGroupOf(s, from, to, &before);
    const double w = s.data->nindiv(i);
    const double ri = s.data->rowsum(i) / s.corfactor;
    const double xii = s.data->get(i, i) / s.corfactor;
    Group after = before;
    after.n[0] -= w;
    after.n[1] += w;
    after.r[0] -= ri;
    after.r[1] += ri;
    const double rsFrom = fromIn[0], rsTo = fromIn[1];
    const double csFrom = toIn[0], csTo = toIn[1];
    after.x[1][1] = before.x[1][1] + xii + csTo + rsTo;
    after.x[0][0] = before.x[0][0] + xii - csFrom - rsFrom;
    after.x[1][0] = before.x[1][0] - xii - csTo + rsFrom;
    after.x[0][1] = before.x[0][1] - xii + csFrom - rsTo;
    addGroup(fr, after, 1, 0, &terms);
    addGroup(fr, before, -1, 0, &terms);
    terms.plain[0] +=
        lgSize(after.n[0]) + lgSize(after.n[1]) - lgSize(before.n[0]) - lgSize(before.n[1]);

    // Rows: X ln n cancels between the two, and so does ln Gamma(beta).
    const std::size_t K = outside.size();
    const double* rfrom = s.blocks.row(State::LayerX, from);
    const double* rto = s.blocks.row(State::LayerX, to);
    terms.reserve(8 * K + 4);
    for (std::size_t k = 0; k < K; ++k) {
        const double r = fromOut[k];
        if (r == 0) continue;
        const int slot = outSlot[k];
        terms.add(rfrom[slot] - r + beta[k], 1);
        terms.add(rfrom[slot] + beta[k], -1);
        terms.add(rto[slot] + r + beta[k], 1);
        terms.add(rto[slot] + beta[k], -1);
    }
    // Columns: four donors, each with its own prior value and size.
    const double b[4] = {after.r[0] / fr.scale * fr.phi, before.r[0] / fr.scale * fr.phi,
                         after.r[1] / fr.scale * fr.phi, before.r[1] / fr.scale * fr.phi};
    const double lnn[4] = {lnSize(after.n[0]), lnSize(before.n[0]), lnSize(after.n[1]),
                           lnSize(before.n[1])};
    const double weight[4] = {1, -1, 1, -1};
    double count[4] = {0, 0, 0, 0};
    const double* cf = columnOf(s, from);
    const double* ct = columnOf(s, to);
    for (std::size_t k = 0; k < K; ++k) {
        const double yf = cf[outSlot[k]];
        const double yt = ct[outSlot[k]];
        const double cs = toOut[k];
        const double y[4] = {yf - cs, yf, yt + cs, yt};
        for (int v = 0; v < 4; ++v) {
            if (y[v] == 0) continue;
            terms.add(y[v] + b[v], weight[v]);
            terms.plain[0] -= weight[v] * y[v] * lnn[v];
            count[v] += 1;
        }
    }
    for (int v = 0; v < 4; ++v)
        if (count[v] > 0) terms.add(b[v], -weight[v] * count[v]);
    evaluate(&terms);
    return terms.sum[0];
}

// The head and the pair with itself of every population, at fr1 less at fr0.
void FastMoves::addOwnTermChanges(const State& s, const Frame& fr1, const Frame& fr0) {
    for (int a = 0; a < s.getP(); ++a) {
        Group g;
        g.count = 1;
        g.n[0] = s.psize[a];
        g.r[0] = s.poprowsum[a];
        g.x[0][0] = s.blocks.at(State::LayerX, a, a);
        addGroup(fr1, g, 1, 0, &terms);
        addGroup(fr0, g, -1, 0, &terms);
    }
}

// Only each population's head and its pair with itself hold delta.
double FastMoves::deltaChange(const State& s, double d1) {
    terms.clear();
    addOwnTermChanges(s, frameWith(s, s.betaF[0], d1), frameOf(s));
    evaluate(&terms);
    return terms.sum[0];
}

// Every pair term holds F; off the diagonal the terms of one donor differ only by X_ab, so
// with the counts of equal values each distinct value of a donor takes one term.
double FastMoves::fChange(const State& s, double f1) {
    const Frame fr0 = frameOf(s);
    const Frame fr1 = frameWith(s, f1, s.delta[0]);
    const int P = s.getP();
    terms.clear();
    addOwnTermChanges(s, fr1, fr0);
    for (int b = 0; b < P; ++b) {
        if (s.psize[b] == 0) continue;
        const double b0 = s.poprowsum[b] / fr0.scale * fr0.phi;
        const double b1 = s.poprowsum[b] / fr1.scale * fr1.phi;
        if (s.donorcounts) {
            const double recipients = static_cast<double>(s.donorcounts->recipients(b));
            if (recipients == 0) continue;
            terms.reserve(2 + 2 * static_cast<std::size_t>(recipients));
            terms.add(b1, -recipients);
            terms.add(b0, recipients);
            s.donorcounts->forEach(b, [&](double v, long count) {
                terms.add(v + b1, static_cast<double>(count));
                terms.add(v + b0, -static_cast<double>(count));
            });
        } else {
            terms.reserve(4 * static_cast<std::size_t>(P));
            const double* col = columnOf(s, b);
            for (int a = 0; a < P; ++a) {
                const double x = a == b ? 0 : col[s.blocks.slotOf(a)];
                if (x == 0) continue;
                terms.add(x + b1, 1);
                terms.add(x + b0, -1);
                terms.add(b1, -1);
                terms.add(b0, 1);
            }
        }
    }
    evaluate(&terms);
    return terms.sum[0];
}

}  // namespace kiv
