// Sequential allocation without moving rows: the split of one population or of the union
// of two, seeded by rows i and j, and the log probability of the reverse split.
//
// The group is i's side (0), j's side (1) and the rows not yet allocated (2); everything
// else is the outside. An allocation step of row s is scored as State::splitSAMS scores
// it: the change of the data terms of the side and of the rest when s goes to i's side,
// and when it goes to j's side. Towards the group those terms are computed anew from the
// nine block sums of the group; towards an outside population c only the three terms of
// the group's rows change, and only where s copies from c, so they cost three log-gamma
// evaluations there and none elsewhere.

#include <algorithm>
#include <cmath>
#include <vector>

#include "kiv/data.h"
#include "kiv/fastmoves.h"
#include "kiv/rng.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// The block sums of the group after row s goes from the rest (2) to side d; rs and cs are
// its sums towards and from each part of the group without itself, self its own entry.
void moveInGroup(FastMoves::Group* g, int d, const double* rs, const double* cs, double self,
                 double w, double r) {
    const int o = 1 - d;
    double(&x)[3][3] = g->x;
    x[d][d] += rs[d] + cs[d] + self;
    x[d][o] += rs[o];
    x[o][d] += cs[o];
    x[d][2] += rs[2] - cs[d];
    x[2][d] += cs[2] - rs[d];
    x[2][2] -= rs[2] + cs[2] + self;
    x[2][o] -= rs[o];
    x[o][2] -= cs[o];
    g->n[d] += w;
    g->n[2] -= w;
    g->r[d] += r;
    g->r[2] -= r;
}

}  // namespace

// Seeds i's side with i and j's side with j; the rest holds the other rows of their
// population (or of both of theirs).
void FastMoves::startAllocation(const State& s, const Frame& fr, int i, int j) {
    pa = s.ind[i];
    pb = s.ind[j] == pa ? -1 : s.ind[j];
    clearMarks();
    width = narrowWidth(s);
    lineShift = width == NarrowMatrix::Width::Byte    ? 6
                : width == NarrowMatrix::Width::Short ? 5
                                                      : 3;
    const std::size_t masks = static_cast<std::size_t>(s.getDim()) + NarrowMatrix::kPad;
    for (int d = 0; d < 2; ++d) {
        if (width == NarrowMatrix::Width::Byte && mask8[d].size() != masks)
            mask8[d].assign(masks, 0);
        if (width == NarrowMatrix::Width::Short && mask16[d].size() != masks)
            mask16[d].assign(masks, 0);
    }
    startCopiedTo(s);
    startSides(i, j);
    setOutside(s, fr, pa, pb, true);
    const std::size_t K = outside.size();
    for (int p = 0; p < 2; ++p) {
        xs[p].resize(K);
        gs[p].resize(K);
    }
    double from[2][3], to[2][3];
    for (int d = 0; d < 2; ++d) {
        sumsOfRow(s, d == 0 ? i : j);
        sumsInGroup(s, d == 0 ? i : j, false, from[d], to[d]);
        cols[d].resize(K);
        for (std::size_t k = 0; k < K; ++k) {
            xs[d][k] = fromOut[k];
            cols[d][k] = toOut[k];
        }
    }

    Group old;
    oldGroupOf(s, pa, pb, &old);
    Group& g = group;
    g.count = 3;
    g.n[0] = s.data->nindiv(i);
    g.n[1] = s.data->nindiv(j);
    g.n[2] = old.n[0] + old.n[1] - g.n[0] - g.n[1];
    g.r[0] = s.data->rowsum(i) / s.corfactor;
    g.r[1] = s.data->rowsum(j) / s.corfactor;
    g.r[2] = old.r[0] + old.r[1] - g.r[0] - g.r[1];
    const double c = s.corfactor;
    g.x[0][0] = s.data->get(i, i) / c;
    g.x[0][1] = s.data->get(i, j) / c;
    g.x[1][0] = s.data->get(j, i) / c;
    g.x[1][1] = s.data->get(j, j) / c;
    g.x[0][2] = from[0][2];
    g.x[2][0] = to[0][2];
    g.x[1][2] = from[1][2];
    g.x[2][1] = to[1][2];
    const double whole =
        old.count == 1 ? old.x[0][0] : ((old.x[0][0] + old.x[0][1]) + old.x[1][0]) + old.x[1][1];
    g.x[2][2] = whole - (g.x[0][0] + g.x[0][1] + g.x[1][0] + g.x[1][1] + g.x[0][2] + g.x[2][0] +
                         g.x[1][2] + g.x[2][1]);

    // The log gammas of the sides' rows towards the outside, and the sides' own terms.
    terms.clear();
    terms.reserve(2 * K);
    for (std::size_t k = 0; k < K; ++k)
        for (int p = 0; p < 2; ++p)
            if (xs[p][k] != 0) terms.add(xs[p][k] + beta[k], 0, 7);
    for (int p = 0; p < 2; ++p) addHeadAndInner(fr, g, p, 1, p, &terms);
    evaluate(&terms);
    std::size_t at = 0;
    for (std::size_t k = 0; k < K; ++k)
        for (int p = 0; p < 2; ++p) gs[p][k] = xs[p][k] == 0 ? lgbeta[k] : terms.out[at++];
    for (int p = 0; p < 2; ++p) hi[p] = terms.sum[p];

    for (int p = 0; p < 2; ++p) {
        startXs[p] = xs[p];
        startGs[p] = gs[p];
        startHi[p] = hi[p];
        startCols[p] = cols[p];
    }
    startGroup = group;
}

// The lines of the group's rows, and the sides' copying to them at 0 there.
void FastMoves::startCopiedTo(const State& s) {
    groupLines.clear();
    if (width == NarrowMatrix::Width::None) return;
    for (int p : {pa, pb}) {
        if (p < 0) continue;
        for (int r : s.indinp[p]) groupLines.push_back(r >> lineShift);
    }
    std::sort(groupLines.begin(), groupLines.end());
    groupLines.erase(std::unique(groupLines.begin(), groupLines.end()), groupLines.end());
    const std::size_t size = static_cast<std::size_t>(s.getDim()) + NarrowMatrix::kPad;
    for (int d = 0; d < 2; ++d)
        if (copiedTo[d].size() != size) copiedTo[d].assign(size, 0);
    zeroCopiedTo();
}

void FastMoves::zeroCopiedTo() {
    const std::size_t per = std::size_t{1} << lineShift;
    for (int d = 0; d < 2; ++d)
        for (int line : groupLines)
            std::fill_n(copiedTo[d].begin() + static_cast<std::ptrdiff_t>(line * per), per, 0u);
}

// Each side holds its seed alone.
void FastMoves::startSides(int i, int j) {
    for (int d = 0; d < 2; ++d) {
        sides[d].clear();
        sorted[d].clear();
        sides[d].push_back(d == 0 ? i : j);
        markSide(d == 0 ? i : j, d);
    }
    lines.clear();
    markLine(std::min(i, j));
    markLine(std::max(i, j));
}

void FastMoves::markLine(int row) {
    const int line = row >> lineShift;
    const auto at = std::lower_bound(lines.begin(), lines.end(), line);
    if (at == lines.end() || *at != line) lines.insert(at, line);
}

// Puts the group back as startAllocation left it.
void FastMoves::restartAllocation(int i, int j) {
    for (int p = 0; p < 2; ++p) {
        xs[p] = startXs[p];
        gs[p] = startGs[p];
        hi[p] = startHi[p];
        cols[p] = startCols[p];
    }
    group = startGroup;
    clearMarks();
    zeroCopiedTo();
    startSides(i, j);
}

// Allocates the rows of order in turn. With toj given, row k goes to j's side when
// toj[k] is 1 and to i's side otherwise; without, one uniform decides, as in
// State::splitSAMS. Returns the log probability of the allocation (without withProbability,
// a partial sum of no use, which saves the logarithms of the sides not taken).
//
// The probability of a side depends on the two scores only through their difference, in
// which the terms of the rest cancel but for its pairs with the two sides: its head, its
// pair with itself and its terms towards the outside are the same whichever side the row
// takes. So a step evaluates the two sides' terms towards the outside where the row copies
// from it, each side's own terms, and the rest's two pairs with the sides.
double FastMoves::allocate(const State& s, const Frame& fr, const std::vector<int>& rowsInOrder,
                           const std::vector<int>* toj, bool forward, bool withProbability) {
    double q = 0;
    int stale = -1;  // the side whose own terms are out of date
    const std::size_t K = outside.size();
    for (int p = 0; p < 2; ++p) {
        zs[p].resize(K);
        lgs[p].resize(K);
    }
    nzAt.resize(K);
    const std::size_t ahead = width == NarrowMatrix::Width::None ? 1 : 2;
    for (std::size_t step = 0; step < rowsInOrder.size(); ++step) {
        const int row = rowsInOrder[step];
        // The steps on a narrow copy are short, so their cells are asked for earlier.
        if (step + ahead < rowsInOrder.size()) prefetchRow(s, rowsInOrder[step + ahead]);
        const double w = s.data->nindiv(row);
        const double r = s.data->rowsum(row) / s.corfactor;
        const double self = diagonal(s, row) / s.corfactor;
        sumsOfRow(s, row);
        double rs[3], cs[3];
        sumsInGroup(s, row, true, rs, cs);

        // The sides' outside terms where the row copies something, gathered without
        // branches.
        std::size_t m = 0;
        double old[2] = {0, 0};  // the log gammas the new ones replace
        for (std::size_t k = 0; k < K; ++k) {
            const double x = fromOut[k];
            const double b = beta[k];
            const bool counts = x != 0;
            zs[0][m] = xs[0][k] + x + b;
            zs[1][m] = xs[1][k] + x + b;
            old[0] += counts ? gs[0][k] : 0.0;
            old[1] += counts ? gs[1][k] : 0.0;
            nzAt[m] = static_cast<int>(k);
            m += counts ? 1 : 0;
        }
        for (int p = 0; p < 2; ++p) lgammaInto(zs[p].data(), lgs[p].data(), m);

        terms.clear();
        Group toi = group, toJ = group;
        moveInGroup(&toi, 0, rs, cs, self, w, r);
        moveInGroup(&toJ, 1, rs, cs, self, w, r);
        addHeadAndInner(fr, toi, 0, 1, 0, &terms);
        addHeadAndInner(fr, toJ, 1, 1, 1, &terms);
        if (group.n[2] > w) {
            for (int d = 0; d < 2; ++d) {
                addPair(fr, toi, 2, d, 1, 2, &terms);
                addPair(fr, toJ, 2, d, -1, 2, &terms);
            }
        }
        if (stale >= 0) addHeadAndInner(fr, group, stale, 1, 3, &terms);
        evaluate(&terms);
        if (stale >= 0) hi[stale] = terms.sum[3];

        double out[2] = {0, 0};
        for (int p = 0; p < 2; ++p) {
            const double* l = lgs[p].data();
            double acc = 0;
            for (std::size_t u = 0; u < m; ++u) acc += l[u];
            out[p] = acc - old[p];
        }
        // lptoj - lptoi of State::splitSAMS.
        const double diff =
            (terms.sum[1] - hi[1] + out[1]) - (terms.sum[0] - hi[0] + out[0]) - terms.sum[2];
        const double psizetoi = group.n[0] + w;
        const double psizetoj = group.n[1] + w;
        // Only the log probability of the side taken is added up.
        const auto lpi = [&] { return -std::log(1 + (psizetoj / psizetoi) * std::exp(diff)); };
        const auto lpj = [&] { return -std::log(1 + (psizetoi / psizetoj) * std::exp(-diff)); };
        bool goesi;
        if (toj != nullptr) {
            goesi = (*toj)[step] != 1;
            q += goesi ? lpi() : lpj();
        } else {
            const double toi = lpi();
            goesi = toi > std::log(rnd());
            if (goesi)
                q += toi;
            else if (withProbability)
                q += lpj();
        }

        const int d = goesi ? 0 : 1;
        group = goesi ? toi : toJ;
        hi[d] = terms.sum[d];
        stale = 1 - d;
        for (std::size_t u = 0; u < m; ++u) {
            const int k = nzAt[u];
            xs[d][k] += fromOut[k];
            gs[d][k] = lgs[d][u];
        }
        if (forward) {
            double* col = cols[d].data();
            const double* to = toOut.data();
            for (std::size_t k = 0; k < K; ++k) col[k] += to[k];
        }
        sides[d].push_back(row);
        markSide(row, d);
        markLine(row);
    }
    return q;
}

// The change of the log posterior from the populations of the group to the two sides
// the allocation made.
double FastMoves::splitChange(const State& s, const Frame& fr) {
    Group old;
    oldGroupOf(s, pa, pb, &old);
    terms.clear();
    terms.plain[0] += (2 - old.count) * std::log(s.alpha) + lgSize(group.n[0]) + lgSize(group.n[1]);
    for (int p = 0; p < old.count; ++p) terms.plain[0] -= lgSize(old.n[p]);
    Group sides = group;
    sides.count = 2;
    addGroup(fr, sides, 1, 0, &terms);
    addGroup(fr, old, -1, 0, &terms);
    const std::size_t K = outside.size();
    for (int d = 0; d < 2; ++d)
        for (std::size_t k = 0; k < K; ++k)
            if (xs[d][k] != 0) terms.plain[0] += gs[d][k] - lgbeta[k] - xs[d][k] * lnout[k];
    addRowTerms(fr, s, pa, -1, &terms);
    if (pb >= 0) addRowTerms(fr, s, pb, -1, &terms);
    for (int d = 0; d < 2; ++d) {
        const double b = group.r[d] / fr.scale * fr.phi;
        const double lnn = lnSize(group.n[d]);
        terms.reserve(K + 1);
        double count = 0;
        for (std::size_t k = 0; k < K; ++k) {
            const double y = cols[d][k];
            if (y == 0) continue;
            terms.add(y + b, 1);
            terms.plain[0] -= y * lnn;
            count += 1;
        }
        if (count > 0) terms.add(b, -count);
    }
    addColumnTerms(fr, s, pa, -1, &terms);
    if (pb >= 0) addColumnTerms(fr, s, pb, -1, &terms);
    evaluate(&terms);
    return terms.sum[0];
}

void FastMoves::proposeSplit(const State& s, int i, int j, Split* out, bool withProbability) {
    const Frame fr = frameOf(s);
    startAllocation(s, fr, i, j);
    // The rows in population order without the seeds, as the split that merges first
    // and then seeds lists them.
    order.clear();
    const int first = pb >= 0 && pb < pa ? pb : pa;
    const int second = pb >= 0 ? (first == pa ? pb : pa) : -1;
    for (int p : {first, second}) {
        if (p < 0) continue;
        for (int r : s.indinp[p])
            if (r != i && r != j) order.push_back(r);
    }
    if (order.size() > 1) State::rpermute(&order);
    out->q = allocate(s, fr, order, nullptr, true, withProbability);
    if (!withProbability) out->q = 0;
    out->change = splitChange(s, fr);
    out->sidei = sides[0];
    out->sidej = sides[1];
}

double FastMoves::reverseSplit(const State& s, int i, int j, bool afterProposal) {
    const Frame fr = frameOf(s);
    if (afterProposal)
        restartAllocation(i, j);
    else
        startAllocation(s, fr, i, j);
    order.clear();
    fromj.clear();
    for (int r : s.indinp[pa])
        if (r != i) {
            order.push_back(r);
            fromj.push_back(0);
        }
    for (int r : s.indinp[pb])
        if (r != j) {
            order.push_back(r);
            fromj.push_back(1);
        }
    if (order.size() > 1) State::rpermute(&order, &fromj);
    return allocate(s, fr, order, &fromj, false, true);
}

void FastMoves::applySplit(State& s, int i, int j, const Split& split) {
    const int a = s.ind[i];
    const int b = s.ind[j];
    if (a == b) {
        // The larger side stays in the population, the other moves out.
        const bool imoves = split.sidei.size() < split.sidej.size();
        const int fresh = s.addEmptyPop();
        for (int r : imoves ? split.sidei : split.sidej) s.moveInd(r, fresh);
    } else {
        // Each side goes to one of the two populations, whichever way moves fewer rows.
        int keepWay = 0, swapWay = 0;
        for (int r : split.sidei) (s.ind[r] == a ? swapWay : keepWay) += 1;
        for (int r : split.sidej) (s.ind[r] == b ? swapWay : keepWay) += 1;
        const int popi = keepWay <= swapWay ? a : b;
        const int popj = keepWay <= swapWay ? b : a;
        for (int r : split.sidei)
            if (s.ind[r] != popi) s.moveInd(r, popi);
        for (int r : split.sidej)
            if (s.ind[r] != popj) s.moveInd(r, popj);
    }
    if (s.ind[i] < s.ind[j]) {
        s.mergepreva = i;
        s.mergeprevb = j;
    } else {
        s.mergepreva = j;
        s.mergeprevb = i;
    }
}

}  // namespace kiv
