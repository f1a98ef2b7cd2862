#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>
#include <string>

#include "kiv/data.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// Free slots kept beyond the populations: a split adds two populations before it
// removes one.
constexpr int kHeadroom = 2;

int roomyCapacity(int npop) {
    return npop + kHeadroom + npop / 8;
}

}  // namespace

// ---- BlockTable ----------------------------------------------------------------------

void State::BlockTable::reset(int npop, int layercount) {
    nlayers = layercount;
    cap = npop + kHeadroom;
    slot.resize(npop);
    std::iota(slot.begin(), slot.end(), 0);
    spare.clear();
    for (int s = cap - 1; s >= npop; --s) spare.push_back(s);
    cells.assign(static_cast<std::size_t>(nlayers) * cap * cap, 0.0);
}

int State::BlockTable::append() {
    if (spare.empty()) rebuild(cap + std::max(kHeadroom, cap / 4));
    const int s = spare.back();
    spare.pop_back();
    for (int layer = 0; layer < nlayers; ++layer) {
        double* base = cells.data() + static_cast<std::size_t>(layer) * cap * cap;
        std::fill(base + static_cast<std::size_t>(s) * cap,
                  base + static_cast<std::size_t>(s + 1) * cap, 0.0);
        for (int r = 0; r < cap; ++r) base[static_cast<std::size_t>(r) * cap + s] = 0.0;
    }
    slot.push_back(s);
    return size() - 1;
}

void State::BlockTable::erase(int a) {
    spare.push_back(slot[a]);
    slot.erase(slot.begin() + a);
    const int npop = size();
    if (cap > 64 && 4 * (npop + kHeadroom) < cap) rebuild(roomyCapacity(npop));
}

// Moves the populations into slots 0 .. P-1 of tables of newcap slots.
void State::BlockTable::rebuild(int newcap) {
    const int npop = size();
    std::vector<double> fresh(static_cast<std::size_t>(nlayers) * newcap * newcap, 0.0);
    for (int layer = 0; layer < nlayers; ++layer)
        for (int a = 0; a < npop; ++a) {
            const double* src = row(layer, a);
            double* dst = fresh.data() + (static_cast<std::size_t>(layer) * newcap + a) * newcap;
            for (int b = 0; b < npop; ++b) dst[b] = src[slot[b]];
        }
    cells.swap(fresh);
    cap = newcap;
    std::iota(slot.begin(), slot.end(), 0);
    spare.clear();
    for (int s = cap - 1; s >= npop; --s) spare.push_back(s);
}

State::BlockTable State::BlockTable::compacted() const {
    BlockTable out = *this;
    if (cap > roomyCapacity(size())) out.rebuild(roomyCapacity(size()));
    return out;
}

// ---- matrix entries ------------------------------------------------------------------

double State::entryX(int i, int j) const {
    return data->get(i, j) / corfactor;
}

double State::entryL(int i, int j) const {
    return dlength->get(i, j) * data->get(i, j);
}

double State::entryLogLpi(int i, int j) const {
    const double l = entryL(i, j);
    if (i == j || l == 0) return 0;
    return (data->get(i, j) - 1) * std::log(l);
}

// The gamma term of an entry as the block sums count it: only where a length was copied.
double State::entryLogLgamma(int i, int j) const {
    return entryL(i, j) != 0 ? mylgamma(data->get(i, j)) : 0.0;
}

void State::checkRowIndex(int i, const char* where) const {
    if (i < 0 || i >= getDim())
        throw std::string(where) + ": invalid individual " + std::to_string(i) + "!";
}

void State::checkLengthsKept(const char* where) const {
    if (!uselengths || dlength == nullptr)
        throw std::string(where) + ": this state keeps no chunk lengths!";
}

// ---- cached block sums ---------------------------------------------------------------

double State::sumXab(int a, int b, bool cf) const {
    checkPopIndex(a, "Error in sumXab");
    checkPopIndex(b, "Error in sumXab");
    const double x = blocks.at(LayerX, a, b);
    return cf ? x : x * corfactor;
}

double State::sumLab(int a, int b) const {
    checkLengthsKept("Error in sumLab");
    checkPopIndex(a, "Error in sumLab");
    checkPopIndex(b, "Error in sumLab");
    return blocks.at(LayerL, a, b);
}

double State::sumlogLpiab(int a, int b) const {
    checkLengthsKept("Error in sumlogLpiab");
    checkPopIndex(a, "Error in sumlogLpiab");
    checkPopIndex(b, "Error in sumlogLpiab");
    return blocks.at(LayerLogLpi, a, b);
}

double State::sumlogLgammaab(int a, int b) const {
    checkLengthsKept("Error in sumlogLgammaab");
    checkPopIndex(a, "Error in sumlogLgammaab");
    checkPopIndex(b, "Error in sumlogLgammaab");
    return blocks.at(LayerLogLgamma, a, b);
}

// ---- sums from the matrix ------------------------------------------------------------

double State::calcSumXab(int a, int b, bool cf) const {
    checkPopIndex(a, "Error in calcSumXab");
    double sum = 0;
    for (int i : indinp[a]) sum += sumX(i, b, cf);
    return sum;
}

double State::sumX(int i, int pop, bool cf) const {
    return sumOverMembers(i, pop, false, "Error in sumX",
                          [&](int j) { return cf ? entryX(i, j) : data->get(i, j); });
}

double State::sumY(int pop, int i, bool cf) const {
    return sumOverMembers(i, pop, false, "Error in sumY",
                          [&](int j) { return cf ? entryX(j, i) : data->get(j, i); });
}

double State::sumLx(int i, int pop) const {
    return sumOverMembers(i, pop, true, "Error in sumLx", [&](int j) { return entryL(i, j); });
}

double State::sumLy(int pop, int i) const {
    return sumOverMembers(i, pop, true, "Error in sumLy", [&](int j) { return entryL(j, i); });
}

double State::sumlogLpix(int i, int pop) const {
    return sumOverMembers(i, pop, true, "Error in sumlogLpix",
                          [&](int j) { return entryLogLpi(i, j); });
}

double State::sumlogLpiy(int pop, int i) const {
    return sumOverMembers(i, pop, true, "Error in sumlogLpiy",
                          [&](int j) { return entryLogLpi(j, i); });
}

double State::sumlogLgammax(int i, int pop) const {
    return sumOverMembers(i, pop, false, "Error in sumlogLgammax", [&](int j) {
        const double v = data->get(i, j);
        return v != 0 ? mylgamma(v) : 0.0;
    });
}

double State::sumlogLgammay(int pop, int i) const {
    return sumOverMembers(i, pop, false, "Error in sumlogLgammay", [&](int j) {
        const double v = data->get(j, i);
        return v != 0 ? mylgamma(v) : 0.0;
    });
}

double State::calcSumLab(int a, int b) const {
    return sumOverBlock(a, b, "Error in calcSumLab", [&](int i, int j) { return entryL(i, j); });
}

double State::calcSumlogLpi(int a, int b) const {
    return sumOverBlock(a, b, "Error in calcSumlogLpi",
                        [&](int i, int j) { return entryLogLpi(i, j); });
}

double State::calcSumlogLgamma(int a, int b) const {
    return sumOverBlock(a, b, "Error in calcSumlogLgamma", [&](int i, int j) {
        if (entryL(i, j) == 0) return 0.0;
        std::cout << "R" << data->get(i, j) << std::endl;
        return mylgamma(data->get(i, j));
    });
}

double State::calcMu(int i) const {
    checkRowIndex(i, "Error in calcMu");
    return data->allsum() / data->rowsum(i);
}

double State::mu(int i) const {
    if (i < 0 || i >= static_cast<int>(muvec.size()))
        throw std::string("Incorrect mu entry requested!");
    return muvec[i];
}

double State::sumXall(int i) const {
    checkRowIndex(i, "Error in sumXall");
    return data->rowsum(i) / corfactor;
}

double State::getLalpha(int a, int b) const {
    const double shape = getpriorLengthsParam(0);
    return a == b ? (getpriorLengthsParam(2) + 1) * shape : shape;
}

double State::getLbeta(int a, int b) const {
    const double rate = getpriorLengthsParam(1);
    return a == b ? (getpriorLengthsParam(3) + 1) * rate : rate;
}

// ---- building and updating the block sums --------------------------------------------

// Builds every block sum from the matrix. With traceGammaPairs the gamma sums report each
// counted pair on the standard output, as calcSumlogLgamma does.
void State::rebuildBlockSums(bool traceGammaPairs) {
    const int P = getP();
    const int rows = getDim();
    blocks.reset(P, uselengths ? 4 : 1);
    std::vector<double> acc(P);
    for (int i = 0; i < rows; ++i) {
        std::fill(acc.begin(), acc.end(), 0.0);
        const std::vector<double>& r = data->row(i);
        for (int j = 0; j < rows; ++j) acc[ind[j]] += r[j];
        double* out = blocks.row(LayerX, ind[i]);
        for (int b = 0; b < P; ++b) out[blocks.slotOf(b)] += acc[b] / corfactor;
    }
    if (!uselengths) return;
    for (int a = 0; a < P; ++a)
        for (int b = 0; b < P; ++b) {
            blocks.at(LayerL, a, b) = calcSumLab(a, b);
            blocks.at(LayerLogLpi, a, b) = calcSumlogLpi(a, b);
            if (traceGammaPairs) {
                blocks.at(LayerLogLgamma, a, b) = calcSumlogLgamma(a, b);
            } else {
                double sum = 0;
                for (int i : indinp[a])
                    for (int j : indinp[b]) sum += entryLogLgamma(i, j);
                blocks.at(LayerLogLgamma, a, b) = sum;
            }
        }
}

// Sums of row i (recipient i) over the columns of each population.
void State::rowSumsByPop(int i, RowSums* out, bool withlengths) const {
    const int P = getP();
    const int rows = getDim();
    out->x.assign(P, 0.0);
    const std::vector<double>& r = data->row(i);
    for (int j = 0; j < rows; ++j) out->x[ind[j]] += r[j];
    finishSumsByPop(i, false, out, withlengths);
}

// Sums of column i (donor i) over the rows of each population.
void State::colSumsByPop(int i, RowSums* out, bool withlengths) const {
    const int P = getP();
    const int rows = getDim();
    out->x.assign(P, 0.0);
    // Column i lies across every row: ask for the cells some rows ahead.
    constexpr int kAhead = 32;
    for (int j = 0; j < rows; ++j) {
        if (j + kAhead < rows) __builtin_prefetch(data->row(j + kAhead).data() + i);
        out->x[ind[j]] += data->get(j, i);
    }
    finishSumsByPop(i, true, out, withlengths);
}

// Scales the copy sums by c and adds the chunk-length sums of row i (cells (i, j)), or of
// column i (cells (j, i)), over the rows of each population; without lengths they stay
// empty.
void State::finishSumsByPop(int i, bool column, RowSums* out, bool withlengths) const {
    for (double& v : out->x) v /= corfactor;
    if (!withlengths) {
        out->l.clear();
        out->logLpi.clear();
        out->logLgamma.clear();
        return;
    }
    const int P = getP();
    out->l.assign(P, 0.0);
    out->logLpi.assign(P, 0.0);
    out->logLgamma.assign(P, 0.0);
    for (int j = 0; j < getDim(); ++j) {
        const int r = column ? j : i, c = column ? i : j;
        out->l[ind[j]] += entryL(r, c);
        out->logLpi[ind[j]] += entryLogLpi(r, c);
        out->logLgamma[ind[j]] += entryLogLgamma(r, c);
    }
}

// Updates every block sum for row i leaving popfrom for popto. The row and column sums
// are taken while i still belongs to popfrom; the self term corrects the four entries
// where they count the cell (i, i) wrongly.
void State::applyMoveToBlocks(int i, int popfrom, int popto, const RowSums& rowsums,
                              const RowSums& colsums) {
    const int P = getP();
    const std::vector<double>* rowlayers[4] = {&rowsums.x, &rowsums.l, &rowsums.logLpi,
                                               &rowsums.logLgamma};
    const std::vector<double>* collayers[4] = {&colsums.x, &colsums.l, &colsums.logLpi,
                                               &colsums.logLgamma};
    for (int layer = 0; layer < blocks.layers(); ++layer) {
        double self;
        switch (layer) {
            case LayerX:
                self = entryX(i, i);
                break;
            case LayerL:
                self = entryL(i, i);
                break;
            case LayerLogLpi:
                self = entryLogLpi(i, i);
                break;
            default:
                self = entryLogLgamma(i, i);
                break;
        }
        blocks.at(layer, popto, popto) += self;
        blocks.at(layer, popfrom, popfrom) += self;
        blocks.at(layer, popto, popfrom) -= self;
        blocks.at(layer, popfrom, popto) -= self;
        const std::vector<double>& rs = *rowlayers[layer];
        const std::vector<double>& cs = *collayers[layer];
        double* rowto = blocks.row(layer, popto);
        double* rowfrom = blocks.row(layer, popfrom);
        const int slotto = blocks.slotOf(popto);
        const int slotfrom = blocks.slotOf(popfrom);
        for (int a = 0; a < P; ++a) {
            double* rowa = blocks.row(layer, a);
            rowa[slotto] += cs[a];
            rowto[blocks.slotOf(a)] += rs[a];
            rowa[slotfrom] -= cs[a];
            rowfrom[blocks.slotOf(a)] -= rs[a];
        }
    }
}

// Sets the block sums of an emptied population to exactly 0, so that rounding left by
// the incremental updates does not follow it when it is filled again.
void State::clearEmptyPopulation(int pop) {
    for (int layer = 0; layer < blocks.layers(); ++layer)
        for (int b = 0; b < getP(); ++b) {
            blocks.at(layer, pop, b) = 0;
            blocks.at(layer, b, pop) = 0;
        }
    poprowsum[pop] = 0;
}

// Adds population lose into keep in every block sum; any order of the two.
void State::foldPopulation(int lose, int keep) {
    const int P = getP();
    for (int layer = 0; layer < blocks.layers(); ++layer) {
        for (int b = 0; b < P; ++b) {
            if (b == keep || b == lose) continue;
            blocks.at(layer, b, keep) += blocks.at(layer, b, lose);
            blocks.at(layer, keep, b) += blocks.at(layer, lose, b);
        }
        double& kk = blocks.at(layer, keep, keep);
        kk += blocks.at(layer, keep, lose);
        kk += blocks.at(layer, lose, keep);
        kk += blocks.at(layer, lose, lose);
    }
}

}  // namespace kiv
