/*
 * Keeps the sums of the copy matrix over each pair of populations, and the matching chunk-length
 * sums when lengths are in use. BlockTable stores them in physical slots, so that adding or
 * removing a population seldom moves cells. rebuildBlockSums fills the tables from the matrix;
 * afterwards applyMoveToBlocks and foldPopulation adjust them for a moved row or a merge. The
 * optional column-wise table and the donor value counts must follow these changes, which fixes the
 * order of several steps. The calc and single-row sums read the matrix directly, not the cache.
 */
#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>
#include <string>

#include "kiv/data.h"
#include "kiv/donorcounts.h"
#include "kiv/popsums.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// Free slots kept beyond the populations: a split adds two populations before it
// removes one.
constexpr int kHeadroom = 2;

// Capacity with room to grow by about an eighth: 16 populations get 16 + 2 + 2 = 20 slots.
int roomyCapacity(int npop) {
    return npop + kHeadroom + npop / 8;
}

}  // namespace

// ---- BlockTable ----------------------------------------------------------------------

void State::BlockTable::reset(int npop, int layercount) {
    // Slots are numbered from 0 and the spare list is filled downwards, so its back is the lowest
    // free slot. With 3 populations cap is 5, spare is {4, 3}, and the next population takes slot
    // 3.
    nlayers = layercount;
    cap = npop + kHeadroom;
    slot.resize(npop);
    std::iota(slot.begin(), slot.end(), 0);
    spare.clear();
    for (int s = cap - 1; s >= npop; --s) spare.push_back(s);
    cells.assign(static_cast<std::size_t>(nlayers) * cap * cap, 0.0);
}

int State::BlockTable::append() {
    // Growing may replace the cell storage, so row pointers and cell references taken before an
    // append are no longer valid. The step is a quarter of the capacity but at least 2: 10 slots
    // become 12, and 40 become 50.
    if (spare.empty()) rebuild(cap + std::max(kHeadroom, cap / 4));
    const int s = spare.back();
    spare.pop_back();
    for (int layer = 0; layer < nlayers; ++layer) {
        double* base = cells.data() + static_cast<std::size_t>(layer) * cap * cap;
        // A reused slot still holds the numbers of the population that left it, since erase does
        // not wipe cells. Both its row and its column must be zeroed in each layer.
        std::fill(base + static_cast<std::size_t>(s) * cap,
                  base + static_cast<std::size_t>(s + 1) * cap, 0.0);
        for (int r = 0; r < cap; ++r) base[static_cast<std::size_t>(r) * cap + s] = 0.0;
    }
    slot.push_back(s);
    return size() - 1;
}

// Only the slot list closes up; cells stay where they are. Erasing 1 from slots {0, 1, 2} leaves
// {0, 2}, so population 2 becomes population 1 and still reads slot 2.
void State::BlockTable::erase(int a) {
    spare.push_back(slot[a]);
    slot.erase(slot.begin() + a);
    const int npop = size();
    // Shrinks once the table is far too large. With cap 80, going down to 17 populations gives 4 *
    // 19 = 76 < 80, and the table is rebuilt with 21 slots. Pointers into the cells are then
    // invalid, as after growth.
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
            // Reading through slot and writing in plain order closes the gaps left by erased
            // populations. The old slot list is therefore needed until this copy is complete, and
            // is renumbered only afterwards.
            for (int b = 0; b < npop; ++b) dst[b] = src[slot[b]];
        }
    cells.swap(fresh);
    cap = newcap;
    std::iota(slot.begin(), slot.end(), 0);
    spare.clear();
    for (int s = cap - 1; s >= npop; --s) spare.push_back(s);
}

State::BlockTable State::BlockTable::transposed() const {
    // The copy keeps the slot list, so a population has the same slot in both tables. All cap by
    // cap cells are exchanged, the unused ones included.
    BlockTable out = *this;
    for (int layer = 0; layer < nlayers; ++layer)
        for (int s1 = 0; s1 < cap; ++s1)
            for (int s2 = 0; s2 < cap; ++s2) {
                const std::size_t base = static_cast<std::size_t>(layer) * cap;
                out.cells[(base + s1) * cap + s2] = cells[(base + s2) * cap + s1];
            }
    return out;
}

State::BlockTable State::BlockTable::compacted() const {
    BlockTable out = *this;
    // Works on a copy and leaves this table alone; the rebuild happens only if the capacity
    // exceeds what the population count calls for.
    if (cap > roomyCapacity(size())) out.rebuild(roomyCapacity(size()));
    return out;
}

// ---- matrix entries ------------------------------------------------------------------

double State::entryX(int i, int j) const {
    // Copy counts enter the block sums divided by corfactor. The length terms below use the raw
    // counts, which is why callers mixing the two have to scale.
    return data->get(i, j) / corfactor;
}

double State::entryL(int i, int j) const {
    return dlength->get(i, j) * data->get(i, j);
}

double State::entryLogLpi(int i, int j) const {
    const double l = entryL(i, j);
    // The test on l keeps log(0) out of the sums. The diagonal is left out here, although entryL
    // and entryLogLgamma do not exclude it.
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

// Needs to run before a length layer is read: without lengths the table has a single layer, and
// dlength may be null.
void State::checkLengthsKept(const char* where) const {
    if (!uselengths || dlength == nullptr)
        throw std::string(where) + ": this state keeps no chunk lengths!";
}

// ---- cached block sums ---------------------------------------------------------------

double State::sumXab(int a, int b, bool cf) const {
    checkPopIndex(a, "Error in sumXab");
    checkPopIndex(b, "Error in sumXab");
    const double x = blocks.at(LayerX, a, b);
    // The cache holds corrected sums, so cf = false multiplies the correction back in.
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

// Row i is the recipient and the members of pop are the donors; sumY below takes the column
// instead. The boolean handed to sumOverMembers is true for just those sums that read the lengths.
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

// Tests the copy count itself for zero, whereas entryLogLgamma tests the copied length, so the two
// differ where copies have length 0.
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
        // Writes one line for each counted pair, which makes this unsuitable for repeated use;
        // entryLogLgamma gives the same value silently.
        std::cout << "R" << data->get(i, j) << std::endl;
        return mylgamma(data->get(i, j));
    });
}

double State::calcMu(int i) const {
    checkRowIndex(i, "Error in calcMu");
    // The matrix total relative to the total of row i: with 100 in all and 20 in the row the
    // result is 5.
    return data->allsum() / data->rowsum(i);
}

double State::mu(int i) const {
    // The range is that of muvec itself, so a vector not filled yet is reported as a bad index
    // instead of being read.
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
    // Parameter 2 is the extra weight within a population, added to 1. A shape of 2 and an extra
    // of 0.5 give 3 on the diagonal and 2 elsewhere; getLbeta treats the rate in the same way with
    // parameter 3.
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
    // Caches tied to the old partition go first, before the block sums they could disagree with
    // are replaced.
    dropPartitionCaches();
    const int P = getP();
    const int rows = getDim();
    blocks.reset(P, uselengths ? 4 : 1);
    // One row is gathered by population in plain order and then added through the slots, so each
    // row needs one pass over the matrix and one division per population.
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
                // Adds the same terms as calcSumlogLgamma but without its output.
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
    // x holds raw counts up to this point; the call divides them by corfactor, so it must run
    // exactly once.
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
        // The bound keeps the hint from asking for a row past the end. It affects speed only, not
        // the sums.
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
    // The destination is chosen by the population of j in both cases; only the roles of i and j in
    // the cell change with column.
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
    // The counts are keyed by cell value, so the old values must be taken out before any cell
    // changes, and the new ones put in after the last change. This call and the one at the end
    // belong together.
    if (donorcounts) countCells(popfrom, popto, -1, false);
    // The order of these pointers has to match the layer numbers. Without lengths there is one
    // layer, so the empty length vectors are not read.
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
        const std::vector<double>& rs = *rowlayers[layer];
        const std::vector<double>& cs = *collayers[layer];
        // The same additions on the table by columns, with rows and columns exchanged.
        BlockTable* tables[2] = {&blocks, layer == LayerX ? blocksT.get() : nullptr};
        for (int t = 0; t < 2; ++t) {
            if (tables[t] == nullptr) continue;
            BlockTable& bt = *tables[t];
            const bool bycol = t == 1;
            // Both sums taken in popfrom include the cell (i, i). With self 1, row sum 4 and
            // column sum 5 there, the loop takes 9 from the diagonal of popfrom although only 8
            // leave it, so 1 is given back. The diagonal of popto lacks the cell and gains it,
            // while the two mixed entries would receive it wrongly and lose it.
            bt.at(layer, popto, popto) += self;
            bt.at(layer, popfrom, popfrom) += self;
            (bycol ? bt.at(layer, popfrom, popto) : bt.at(layer, popto, popfrom)) -= self;
            (bycol ? bt.at(layer, popto, popfrom) : bt.at(layer, popfrom, popto)) -= self;
            // Entry [a][to] of the row-wise table gets cs[a]; [to][a] gets rs[a].
            const std::vector<double>& down = bycol ? rs : cs;
            const std::vector<double>& across = bycol ? cs : rs;
            double* rowto = bt.row(layer, popto);
            double* rowfrom = bt.row(layer, popfrom);
            const int slotto = bt.slotOf(popto);
            const int slotfrom = bt.slotOf(popfrom);
            for (int a = 0; a < P; ++a) {
                double* rowa = bt.row(layer, a);
                const int sa = bt.slotOf(a);
                // Both branches apply the same four changes to a given logical cell in the same
                // order. Floating-point sums depend on that order, so swapping lines in one branch
                // could let the two tables drift apart in the last bits.
                if (!bycol) {
                    rowa[slotto] += down[a];
                    rowto[sa] += across[a];
                    rowa[slotfrom] -= down[a];
                    rowfrom[sa] -= across[a];
                } else {
                    rowto[sa] += across[a];
                    rowa[slotto] += down[a];
                    rowfrom[sa] -= across[a];
                    rowa[slotfrom] -= down[a];
                }
            }
        }
    }
    if (donorcounts) countCells(popfrom, popto, -1, true);
}

// Adds or removes the values of the off-diagonal cells in the rows and columns of p and q, each
// cell once. A q of -1 means p alone, and exclude drops one population both as donor and as
// recipient.
void State::countCells(int p, int q, int exclude, bool add) {
    const int P = getP();
    DonorValueCounts& counts = *donorcounts;
    auto count = [&](double v, int donor) {
        if (add)
            counts.add(donor, v);
        else
            counts.remove(donor, v);
    };
    const double* rowp = blocks.row(LayerX, p);
    const double* rowq = q >= 0 ? blocks.row(LayerX, q) : nullptr;
    for (int b = 0; b < P; ++b) {
        if (b == exclude) continue;
        const int s = blocks.slotOf(b);
        if (b != p) count(rowp[s], b);
        if (rowq != nullptr && b != q) count(rowq[s], b);
    }
    for (int a = 0; a < P; ++a) {
        // The rows of p and q are done above, so their crossing cells must not be counted again
        // here. With 4 populations the rows give 3 + 3 cells and the other two recipients add 2
        // each, 10 in total.
        if (a == exclude || a == p || a == q) continue;
        count(blockAt(a, p), p);
        if (q >= 0) count(blockAt(a, q), q);
    }
}

// Sets the block sums of an emptied population to exactly 0, so that rounding left by
// the incremental updates does not follow it when it is filled again.
void State::clearEmptyPopulation(int pop) {
    // Has to come before the zeroing, because the values to remove are read from the cells
    // themselves.
    if (donorcounts) countCells(pop, -1, -1, false);
    if (popsums) popsums->clearPopulation(pop);
    for (int layer = 0; layer < blocks.layers(); ++layer)
        for (int b = 0; b < getP(); ++b) {
            blocks.at(layer, pop, b) = 0;
            blocks.at(layer, b, pop) = 0;
            if (blocksT && layer == LayerX) {
                blocksT->at(layer, pop, b) = 0;
                blocksT->at(layer, b, pop) = 0;
            }
        }
    poprowsum[pop] = 0;
}

// Adds population lose into keep in every block sum; any order of the two. The table by
// columns, when kept, gets the same additions with rows and columns exchanged.
void State::foldPopulation(int lose, int keep) {
    const int P = getP();
    auto fold = [&](BlockTable& t, int layer, bool bycol) {
        // Swapping the indices here lets one body serve both tables, with the additions in the
        // same order for each logical cell.
        auto cell = [&](int a, int b) -> double& {
            return bycol ? t.at(layer, b, a) : t.at(layer, a, b);
        };
        for (int b = 0; b < P; ++b) {
            if (b == keep || b == lose) continue;
            cell(b, keep) += cell(b, lose);
            cell(keep, b) += cell(lose, b);
        }
        // The merged diagonal takes in copying within each part and in both directions between
        // them: 5 in keep, 2 and 3 across and 4 in lose make 14. The row and column of lose keep
        // their old values, so the caller still has to clear or erase that population. The donor
        // counts and row totals are not touched here either.
        double& kk = cell(keep, keep);
        kk += cell(keep, lose);
        kk += cell(lose, keep);
        kk += cell(lose, lose);
    };
    for (int layer = 0; layer < blocks.layers(); ++layer) fold(blocks, layer, false);
    if (blocksT) fold(*blocksT, LayerX, true);
}

}  // namespace kiv
