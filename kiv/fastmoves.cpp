// Set-up of the fast moves: the caches they need, the model's constants and the batched
// log-gamma sums; and the checks of the caches.

#include "kiv/fastmoves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "kiv/data.h"
#include "kiv/donorcounts.h"
#include "kiv/lgammabatch.h"
#include "kiv/popsums.h"
#include "kiv/state.h"

namespace kiv {

bool FastMoves::applies(const State& s) {
    if (s.betamodel != 4 || !s.usecounts || s.uselengths || s.usesums) return false;
    if (s.modeltype == 2 || s.modeltype == 3 || s.modeltype == 4) return false;
    if (s.betaF.empty() || s.delta.empty()) return false;
    if (s.data->numIgnore() != 0 || s.data->getN() < 2) return false;
    return s.alpha > 0 && s.corfactor > 0;
}

namespace {

// Tables of row sums up to this size are kept up to half as many populations as rows.
constexpr double kSmallTables = 64.0 * 1024 * 1024;

// The transposed matrix, row by row, in tiles that stay in the cache.
std::shared_ptr<const std::vector<double>> transposeOf(const Data& d) {
    const int n = d.getDim();
    auto t = std::make_shared<std::vector<double>>(static_cast<std::size_t>(n) * n);
    constexpr int kTile = 64;
    for (int i0 = 0; i0 < n; i0 += kTile)
        for (int j0 = 0; j0 < n; j0 += kTile)
            for (int i = i0; i < std::min(n, i0 + kTile); ++i) {
                const std::vector<double>& row = d.row(i);
                for (int j = j0; j < std::min(n, j0 + kTile); ++j)
                    (*t)[static_cast<std::size_t>(j) * n + i] = row[j];
            }
    return t;
}

}  // namespace

void FastMoves::prepare(State& s) {
    const int rows = s.getDim();
    const int P = s.getP();
    if (!s.transposed) s.transposed = transposeOf(*s.data);
    if (!s.blocksT) s.blocksT.reset(new State::BlockTable(s.blocks.transposed()));
    if (opts.donorCounts && !s.donorcounts) {
        s.donorcounts.reset(new DonorValueCounts());
        s.donorcounts->reset(P);
        for (int a = 0; a < P; ++a)
            for (int b = 0; b < P; ++b)
                if (a != b) s.donorcounts->add(b, s.blocks.at(State::LayerX, a, b));
    } else if (!opts.donorCounts && s.donorcounts) {
        s.donorcounts.reset();
    }
    using Tables = FastPathOptions::Tables;
    // Small tables are always worth their upkeep; large ones once the block sums shrank.
    const double tableBytes = 16.0 * rows * (1.125 * P + 4);
    const bool fits = 5 * P <= rows || (2 * P <= rows && tableBytes <= kSmallTables);
    const bool wanted = opts.tables == Tables::Always || (opts.tables == Tables::Auto && fits);
    const bool unwanted =
        opts.tables == Tables::Never || (opts.tables == Tables::Auto && 2 * P > rows);
    prepareNarrow(s);
    if (wanted && !s.popsums) {
        s.popsums.reset(new PopulationSums());
        buildRowSums(s);
    } else if (unwanted && s.popsums) {
        s.popsums.reset();
    }
    long individuals = 0;
    for (int a = 0; a < P; ++a) individuals += s.psize[a];
    if (static_cast<long>(lnsize.size()) <= individuals) {
        const std::size_t from = lnsize.size();
        lnsize.resize(individuals + 1, 0.0);
        lgsize.resize(individuals + 1, 0.0);
        for (std::size_t k = std::max<std::size_t>(from, 1); k < lnsize.size(); ++k) {
            lnsize[k] = std::log(static_cast<double>(k));
            lgsize[k] = State::mylgamma(static_cast<double>(k));
        }
    }
}

// The narrow copy follows the transposed matrix: a state whose matrix changed has a new
// one, and so gets a new copy.
void FastMoves::prepareNarrow(const State& s) {
    if (!opts.narrowCopies) {
        if (narrow.width() != NarrowMatrix::Width::None || !narrowOf.expired()) {
            narrow.clear();
            narrowOf.reset();
        }
        return;
    }
    if (narrowFollows(s)) return;
    narrow.build(*s.data, s.transposed->data());
    narrowOf = s.transposed;
}

void FastMoves::buildRowSums(State& s) const {
    const int P = s.getP();
    switch (narrowWidth(s)) {
        case NarrowMatrix::Width::Byte:
            s.popsums->build(narrow.row<std::uint8_t>(0), narrow.col<std::uint8_t>(0), s.ind, P);
            break;
        case NarrowMatrix::Width::Short:
            s.popsums->build(narrow.row<std::uint16_t>(0), narrow.col<std::uint16_t>(0), s.ind, P);
            break;
        case NarrowMatrix::Width::None: {
            std::vector<const double*> x(s.getDim());
            for (int i = 0; i < s.getDim(); ++i) x[i] = s.data->row(i).data();
            s.popsums->build(x, s.transposed->data(), s.ind, P);
            break;
        }
    }
}

NarrowMatrix::Width FastMoves::narrowWidth(const State& s) const {
    return opts.narrowCopies && narrowFollows(s) ? narrow.width() : NarrowMatrix::Width::None;
}

// Whether the narrow copy is of s's matrix: made from the transposed matrix s holds now.
bool FastMoves::narrowFollows(const State& s) const {
    return !narrowOf.expired() && !narrowOf.owner_before(s.transposed) &&
           !s.transposed.owner_before(narrowOf);
}

FastMoves::Frame FastMoves::frameWith(const State& s, double f, double delta) const {
    Frame fr;
    fr.c = s.corfactor;
    fr.rtot = s.data->allsum() / fr.c;
    fr.scale = fr.rtot + 1;
    const double n = static_cast<double>(s.data->getN());
    fr.odds = (1 - f) / f;
    fr.phi = n / (n - 1) * fr.odds;
    fr.dplus = delta + 1;
    return fr;
}

FastMoves::Frame FastMoves::frameOf(const State& s) const {
    return frameWith(s, s.betaF[0], s.delta[0]);
}

void FastMoves::Terms::clear() {
    n = 0;
    segStart.clear();
    segTag.clear();
    std::fill(std::begin(plain), std::end(plain), 0.0);
    std::fill(std::begin(sum), std::end(sum), 0.0);
}

void FastMoves::evaluate(Terms* t) {
    const std::size_t n = t->n;
    if (t->out.size() < n) t->out.resize(t->z.size());
    if (opts.vectorLgamma)
        lgammaBatch(t->z.data(), t->out.data(), n);
    else
        lgammaBatchScalar(t->z.data(), t->out.data(), n);
    lgammas += static_cast<long>(n);
    for (int k = 0; k < 8; ++k) t->sum[k] = t->plain[k];
    for (std::size_t g = 0; g < t->segStart.size(); ++g) {
        const std::size_t end = g + 1 < t->segStart.size() ? t->segStart[g + 1] : n;
        double acc = 0;
        for (std::size_t k = t->segStart[g]; k < end; ++k) acc += t->w[k] * t->out[k];
        t->sum[t->segTag[g]] += acc;
    }
}

const double* FastMoves::columnOf(const State& s, int pop) {
    if (!s.blocksT) throw std::string("FastMoves: the state was not prepared for the fast moves!");
    return s.blocksT->row(State::LayerX, pop);
}

// The head (ln Gamma(S_p) - ln Gamma(S_p + R_p)) and the pair terms of population p of
// the group towards the group, with the given weight; nothing for an empty population.
void FastMoves::addHeadAndInner(const Frame& fr, const Group& g, int p, double weight, int tag,
                                Terms* t) const {
    const double n = g.n[p];
    if (n <= 0) return;
    const double r = g.r[p];
    t->reserve(2 + 2 * g.count);
    const double prior =
        (fr.rtot - r) / fr.scale * fr.phi + fr.odds * fr.dplus * (r / fr.scale) * ((n - 1) / n);
    t->add(prior, weight, tag);
    t->add(prior + r, -weight, tag);
    for (int q = 0; q < g.count; ++q) addPair(fr, g, p, q, weight, tag, t);
}

// The pair term of p towards q in the group (0 when q is empty or nothing is copied).
void FastMoves::addPair(const Frame& fr, const Group& g, int p, int q, double weight, int tag,
                        Terms* t) const {
    const double m = g.n[q] - (q == p ? 1 : 0);
    const double x = g.x[p][q];
    if (m <= 0 || x == 0) return;
    const double n = g.n[p];
    const double b = q == p ? fr.odds * fr.dplus * (g.r[p] / fr.scale) * ((n - 1) / n)
                            : g.r[q] / fr.scale * fr.phi;
    t->reserve(2);
    t->add(x + b, weight, tag);
    t->add(b, -weight, tag);
    t->plain[tag] -= weight * x * lnSize(m);
}

void FastMoves::addGroup(const Frame& fr, const Group& g, double weight, int tag, Terms* t) const {
    for (int p = 0; p < g.count; ++p) addHeadAndInner(fr, g, p, weight, tag, t);
}

// The pair terms of population pop towards every outside population.
void FastMoves::addRowTerms(const Frame& fr, const State& s, int pop, double weight,
                            Terms* t) const {
    (void)fr;
    const double* row = s.blocks.row(State::LayerX, pop);
    t->reserve(outside.size());
    for (std::size_t k = 0; k < outside.size(); ++k) {
        const double x = row[outSlot[k]];
        if (x == 0) continue;
        t->add(x + beta[k], weight);
        t->plain[0] -= weight * (lgbeta[k] + x * lnout[k]);
    }
}

// The pair terms of every outside population towards population pop.
void FastMoves::addColumnTerms(const Frame& fr, const State& s, int pop, double weight,
                               Terms* t) const {
    const double b = s.poprowsum[pop] / fr.scale * fr.phi;
    const double lnn = lnSize(s.psize[pop]);
    const double* col = columnOf(s, pop);
    t->reserve(outside.size() + 1);
    double count = 0;
    for (std::size_t k = 0; k < outside.size(); ++k) {
        const double y = col[outSlot[k]];
        if (y == 0) continue;
        t->add(y + b, weight);
        t->plain[0] -= weight * y * lnn;
        count += 1;
    }
    if (count > 0) t->add(b, -weight * count);
}

// Every population but a and b (b -1: none), with its prior value as a donor and the log
// of its size; the log gamma of the prior values too when withLgamma is set.
void FastMoves::setOutside(const State& s, const Frame& fr, int a, int b, bool withLgamma) {
    // In the order of their slots, so that the rows of the block sums are read forwards.
    const int P = s.getP();
    int slots = 0;
    for (int p = 0; p < P; ++p) slots = std::max(slots, s.blocks.slotOf(p) + 1);
    owner.assign(slots, -1);
    for (int p = 0; p < P; ++p) owner[s.blocks.slotOf(p)] = p;
    outside.clear();
    outSlot.clear();
    for (int slot = 0; slot < slots; ++slot) {
        const int p = owner[slot];
        if (p < 0 || p == a || p == b) continue;
        outside.push_back(p);
        outSlot.push_back(slot);
    }
    const std::size_t K = outside.size();
    insideA = a;
    insideB = b;
    if (s.popsums) {
        outTable.resize(K);
        for (std::size_t k = 0; k < K; ++k) outTable[k] = s.popsums->slotOf(outside[k]);
    }
    beta.resize(K);
    lnout.resize(K);
    for (std::size_t k = 0; k < K; ++k) {
        beta[k] = s.poprowsum[outside[k]] / fr.scale * fr.phi;
        lnout[k] = lnSize(s.psize[outside[k]]);
    }
    if (!withLgamma) return;
    lgbeta.resize(K);
    lgammaInto(beta.data(), lgbeta.data(), K);
}

// The sums of a row towards the outside and the populations of the proposal, and of them
// from the row, over c: from the kept row sums, or by a pass over the row and its column.
void FastMoves::sumsOfRow(const State& s, int row) {
    const std::size_t K = outside.size();
    fromOut.resize(K);
    toOut.resize(K);
    const double invc = 1 / s.corfactor;
    const bool scaled = s.corfactor != 1;
    if (s.popsums) {
        const double* cells = s.popsums->cellsOf(row);
        for (std::size_t k = 0; k < K; ++k) {
            fromOut[k] = cells[2 * outTable[k]];
            toOut[k] = cells[2 * outTable[k] + 1];
        }
        const int in[2] = {insideA, insideB};
        for (int d = 0; d < 2; ++d) {
            fromIn[d] = in[d] >= 0 ? s.popsums->fromPop(row, in[d]) : 0.0;
            toIn[d] = in[d] >= 0 ? s.popsums->toPop(row, in[d]) : 0.0;
        }
    } else {
        const int P = s.getP();
        const int rows = s.getDim();
        byPopFrom.assign(P, 0.0);
        byPopTo.assign(P, 0.0);
        const double* xr = s.data->row(row).data();
        const double* xc = s.transposedRow(row);
        for (int j = 0; j < rows; ++j) {
            byPopFrom[s.ind[j]] += xr[j];
            byPopTo[s.ind[j]] += xc[j];
        }
        for (std::size_t k = 0; k < K; ++k) {
            fromOut[k] = byPopFrom[outside[k]];
            toOut[k] = byPopTo[outside[k]];
        }
        const int in[2] = {insideA, insideB};
        for (int d = 0; d < 2; ++d) {
            fromIn[d] = in[d] >= 0 ? byPopFrom[in[d]] : 0.0;
            toIn[d] = in[d] >= 0 ? byPopTo[in[d]] : 0.0;
        }
    }
    if (scaled) {
        for (std::size_t k = 0; k < K; ++k) {
            fromOut[k] *= invc;
            toOut[k] *= invc;
        }
        for (int d = 0; d < 2; ++d) {
            fromIn[d] *= invc;
            toIn[d] *= invc;
        }
    }
}

void FastMoves::lgammaInto(const double* z, double* out, std::size_t n) {
    if (opts.vectorLgamma)
        lgammaBatch(z, out, n);
    else
        lgammaBatchScalar(z, out, n);
    lgammas += static_cast<long>(n);
}

// The sums of a row towards the three parts of the group and of the parts from it, over
// c, once sumsOfRow has been called for the row: the two sides from their rows, the rest
// as what remains of the group's populations (without the row itself when it is in the
// rest).
void FastMoves::sumsInGroup(const State& s, int row, bool inRest, double* from, double* to) const {
    const double* xr = s.data->row(row).data();
    MaskedSums m;
    switch (width) {
        case NarrowMatrix::Width::Byte:
            m = maskedSums(narrow.row<std::uint8_t>(row), nullptr, mask8[0].data(), mask8[1].data(),
                           lines.data(), lines.size());
            break;
        case NarrowMatrix::Width::Short:
            m = maskedSums(narrow.row<std::uint16_t>(row), nullptr, mask16[0].data(),
                           mask16[1].data(), lines.data(), lines.size());
            break;
        case NarrowMatrix::Width::None:
            sidesOfRow(xr, s.transposedRow(row), s.corfactor, from, to);
            break;
    }
    if (width != NarrowMatrix::Width::None) {
        // Sums of whole numbers below 2^53 are exact in any order, so these are the sums
        // that sidesOfRow adds up.
        for (int d = 0; d < 2; ++d) {
            from[d] = static_cast<double>(m.row[d]) / s.corfactor;
            to[d] = static_cast<double>(copiedTo[d][row]) / s.corfactor;
        }
    }
    const double self = inRest ? diagonal(s, row) / s.corfactor : 0.0;
    const double wholeFrom = fromIn[0] + fromIn[1], wholeTo = toIn[0] + toIn[1];
    from[2] = wholeFrom - from[0] - from[1] - self;
    to[2] = wholeTo - to[0] - to[1] - self;
}

// The sums of a row (xr) and its column (xc) over each side's rows in increasing order,
// over c.
void FastMoves::sidesOfRow(const double* xr, const double* xc, double c, double* from,
                           double* to) const {
    for (int d = 0; d < 2; ++d) {
        // Four sums at a time, so that the additions do not wait on each other.
        const std::vector<int>& list = sorted[d];
        const std::size_t n = list.size();
        double f[4] = {0, 0, 0, 0}, t[4] = {0, 0, 0, 0};
        std::size_t k = 0;
        for (; k + 4 <= n; k += 4)
            for (int u = 0; u < 4; ++u) {
                f[u] += xr[list[k + u]];
                t[u] += xc[list[k + u]];
            }
        for (; k < n; ++k) {
            f[0] += xr[list[k]];
            t[0] += xc[list[k]];
        }
        from[d] = ((f[0] + f[1]) + (f[2] + f[3])) / c;
        to[d] = ((t[0] + t[1]) + (t[2] + t[3])) / c;
    }
}

// The row's own cell, from the narrow copy when the allocation reads one (its lines are
// read anyway).
double FastMoves::diagonal(const State& s, int row) const {
    switch (width) {
        case NarrowMatrix::Width::Byte:
            return narrow.row<std::uint8_t>(row)[row];
        case NarrowMatrix::Width::Short:
            return narrow.row<std::uint16_t>(row)[row];
        case NarrowMatrix::Width::None:
            break;
    }
    return s.data->get(row, row);
}

// Takes the marks of the sides' rows out of the masks, which are then all 0.
void FastMoves::clearMarks() {
    for (int d = 0; d < 2; ++d)
        for (int r : sides[d]) {
            if (marked == NarrowMatrix::Width::Byte) mask8[d][r] = 0;
            if (marked == NarrowMatrix::Width::Short) mask16[d][r] = 0;
        }
    marked = NarrowMatrix::Width::None;
}

// Row joins side d: in the sorted list, or in the mask of the narrow copy read.
void FastMoves::markSide(int row, int d) {
    if (width == NarrowMatrix::Width::None) {
        sorted[d].insert(std::upper_bound(sorted[d].begin(), sorted[d].end(), row), row);
        return;
    }
    marked = width;
    if (width == NarrowMatrix::Width::Byte) {
        mask8[d][row] = 0xff;
        addLines(narrow.row<std::uint8_t>(row), copiedTo[d].data(), groupLines.data(),
                 groupLines.size());
    } else {
        mask16[d][row] = 0xffff;
        addLines(narrow.row<std::uint16_t>(row), copiedTo[d].data(), groupLines.data(),
                 groupLines.size());
    }
}

// Asks for the cells that the allocation step of row will read, while the step before it
// computes.
void FastMoves::prefetchRow(const State& s, int row) const {
    const double* xr = s.data->row(row).data();
    if (width == NarrowMatrix::Width::None) __builtin_prefetch(xr + row);
    switch (width) {
        case NarrowMatrix::Width::Byte:
            prefetchLines(narrow.row<std::uint8_t>(row), groupLines);
            break;
        case NarrowMatrix::Width::Short:
            prefetchLines(narrow.row<std::uint16_t>(row), groupLines);
            break;
        case NarrowMatrix::Width::None:
            prefetchLines(xr, lines);
            prefetchLines(s.transposedRow(row), lines);
            break;
    }
    if (s.popsums) {
        const double* cells = s.popsums->cellsOf(row);
        const std::size_t bytes = 2 * sizeof(double) * static_cast<std::size_t>(s.getP());
        for (std::size_t b = 0; b < bytes; b += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(cells) + b);
    }
}

// One request for each of the given cache lines of a row.
template <class T>
void FastMoves::prefetchLines(const T* x, const std::vector<int>& at) const {
    for (int line : at) __builtin_prefetch(x + (static_cast<std::size_t>(line) << lineShift));
}

void FastMoves::oldGroupOf(const State& s, int a, int b, Group* g) const {
    const int pops[2] = {a, b};
    g->count = b >= 0 ? 2 : 1;
    for (int p = 0; p < g->count; ++p) {
        g->n[p] = s.psize[pops[p]];
        g->r[p] = s.poprowsum[pops[p]];
        for (int q = 0; q < g->count; ++q)
            g->x[p][q] = s.blocks.at(State::LayerX, pops[p], pops[q]);
    }
}

bool FastMoves::keepsRowSums(const State& s) {
    return static_cast<bool>(s.popsums);
}

// ---- checks --------------------------------------------------------------------------

namespace {

bool close(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

using ValueList = std::map<double, long>;

ValueList valuesOf(const DonorValueCounts& c, int donor) {
    ValueList out;
    c.forEach(donor, [&](double v, long k) { out[v] += k; });
    return out;
}

}  // namespace

bool FastMoves::cachesCurrent(const State& s, double tolerance, std::string* why) {
    std::ostringstream o;
    const int rows = s.getDim();
    const int P = s.getP();
    if (s.blocksT) {
        for (int a = 0; a < P; ++a)
            for (int b = 0; b < P; ++b)
                if (s.blocksT->at(State::LayerX, b, a) != s.blocks.at(State::LayerX, a, b)) {
                    o << "block sums by columns differ at " << a << "," << b;
                    *why = o.str();
                    return false;
                }
    }
    if (s.transposed) {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < rows; ++j)
                if (s.transposedRow(i)[j] != s.data->get(j, i)) {
                    o << "transposed matrix differs at " << i << "," << j;
                    *why = o.str();
                    return false;
                }
    }
    if (s.popsums) {
        if (s.popsums->populations() != P) {
            o << "row sums kept for " << s.popsums->populations() << " populations of " << P;
            *why = o.str();
            return false;
        }
        for (int i = 0; i < rows; ++i)
            for (int p = 0; p < P; ++p) {
                double from = 0, to = 0;
                for (int j : s.indinp[p]) {
                    from += s.data->get(i, j);
                    to += s.data->get(j, i);
                }
                if (!close(from, s.popsums->fromPop(i, p), tolerance) ||
                    !close(to, s.popsums->toPop(i, p), tolerance)) {
                    o << "row sums of row " << i << " towards population " << p << ": "
                      << s.popsums->fromPop(i, p) << "," << s.popsums->toPop(i, p) << " against "
                      << from << "," << to;
                    *why = o.str();
                    return false;
                }
            }
    }
    if (s.donorcounts) {
        if (s.donorcounts->populations() != P) {
            o << "value counts kept for " << s.donorcounts->populations() << " populations of "
              << P;
            *why = o.str();
            return false;
        }
        DonorValueCounts fresh;
        fresh.reset(P);
        for (int a = 0; a < P; ++a)
            for (int b = 0; b < P; ++b)
                if (a != b) fresh.add(b, s.blocks.at(State::LayerX, a, b));
        for (int b = 0; b < P; ++b) {
            if (valuesOf(fresh, b) != valuesOf(*s.donorcounts, b) ||
                fresh.recipients(b) != s.donorcounts->recipients(b)) {
                o << "value counts of donor population " << b << " differ from its block sums";
                *why = o.str();
                return false;
            }
        }
    }
    return true;
}

}  // namespace kiv
