// The matrices derived from the copy matrix: population averages and the copies in which
// the continents' rows and columns are rescaled into the range of the ordinary individuals.
// Those copies are as large as the copy matrix and read only while the continents are
// scaled separately (usemod); otherwise only the continents' ranges are kept.
#include <vector>

#include "dataset/inputdata.h"
#include "dataset/inputdata_format.h"
#include "dataset/inputdata_parts.h"
#include "kiv/continentscaling.h"
#include "kiv/data.h"
#include "kiv/state.h"

// Turns the copy matrix into population averages and rescaled copies of it, leaving each result in
// member vectors that the display queries read. calcCopyAverages sums the cells by population pair
// and divides by the number of pairs of individuals, leaving out an individual's pairing with
// itself. calcModifierAgg reads those averages and so has to run after it, while calcModifierRaw
// needs just the copy matrix. Both hand the scaling to kiv and swap its results into place, from
// where getContRangeWx formats the range of one continent.
void InputData::calcCopyAverages() {
    noteValueChange();
    const std::size_t Q = popnames.size();
    popaverages.assign(Q, std::vector<double>(Q, 0.0));
    if (d == nullptr || beststate == nullptr) return;
    std::vector<long> counts(Q * Q, 0);
    const int N = d->getDim();
    std::vector<int> pop(static_cast<std::size_t>(N));
    std::vector<long> n(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i) {
        pop[i] = beststate->getPop(i);
        n[i] = d->nindiv(i);
    }
    for (int i = 0; i < N; ++i) {
        const std::size_t a = static_cast<std::size_t>(pop[i]);
        // A negative population number becomes a huge one in the cast to size_t, so this single
        // test drops it together with numbers past the last name.
        if (a >= Q) continue;
        const std::vector<double>& row = d->row(i);
        std::vector<double>& sums = popaverages[a];
        long* count = &counts[a * Q];
        for (int j = 0; j < N; ++j) {
            const std::size_t b = static_cast<std::size_t>(pop[j]);
            if (b >= Q) continue;
            sums[b] += row[static_cast<std::size_t>(j)];
            // Rows of 3 and 4 individuals hold 12 pairs, but a row of 3 paired with itself holds 3
            // * 2 = 6; a row of one adds none.
            count[b] += i != j ? n[i] * n[j] : n[i] * (n[i] - 1);
        }
    }
    // A population of one lone individual has no pairs with itself, so its count stays 0; its
    // diagonal then keeps the plain sum instead of being divided by zero.
    for (std::size_t a = 0; a < Q; ++a)
        for (std::size_t b = 0; b < Q; ++b)
            if (counts[a * Q + b] > 0) popaverages[a][b] /= static_cast<double>(counts[a * Q + b]);
}

void InputData::calcModifierRaw(double min, double max) {
    noteValueChange();
    if (d == nullptr) return;
    // Emptied before the call, so that the old copy is not held in memory while the new one is
    // built.
    modifiedData.clear();
    kiv::ContinentScaling s = kiv::rescaleRawContinents(*d, min, max, usemod);
    modifiedData.swap(s.values);
    contScaleRawMin.swap(s.colMin);
    contScaleRawMax.swap(s.colMax);
    contScaleRowRawMin.swap(s.rowMin);
    contScaleRowRawMax.swap(s.rowMax);
}

void InputData::calcModifierAgg(double min, double max) {
    noteValueChange();
    if (d == nullptr || popaverages.empty() || beststate == nullptr) return;
    modifiedData2.clear();
    const int N = d->getDim();
    const int P = beststate->getP();
    std::vector<int> pop(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i) pop[i] = beststate->getPop(i);
    // A population holds no super individual when it has as many rows as individuals.
    std::vector<char> plain(static_cast<std::size_t>(P));
    for (int p = 0; p < P; ++p) plain[p] = beststate->getPlength(p) == beststate->getPsize(p);
    const std::vector<std::vector<double>>& avg = popaverages;
    // The scaling asks for cells by matrix row; each is answered with the average of the two rows'
    // populations, or 0 where there is none.
    auto cell = [&](int i, int j) {
        const std::size_t a = static_cast<std::size_t>(pop[i]),
                          b = static_cast<std::size_t>(pop[j]);
        return a < avg.size() && b < avg[a].size() ? avg[a][b] : 0.0;
    };
    auto plainPop = [&](int r) { return plain[static_cast<std::size_t>(pop[r])] != 0; };
    kiv::ContinentScaling s =
        kiv::rescaleContinents(*d, cell, plainPop, plainPop, min, max, usemod);
    modifiedData2.swap(s.values);
    contScaleAggMin.swap(s.colMin);
    contScaleAggMax.swap(s.colMax);
    contScaleRowAggMin.swap(s.rowMin);
    contScaleRowAggMax.swap(s.rowMax);
}

wxString InputData::getContRangeWx(int i, int datavis, bool isylab, wxString format) const {
    const std::vector<double>* lo = nullptr;
    const std::vector<double>* hi = nullptr;
    if (datavis == DATAVIS_AGDATA || datavis == DATAVIS_AGDATASIMPLE) {
        lo = isylab ? &contScaleAggMin : &contScaleRowAggMin;
        hi = isylab ? &contScaleAggMax : &contScaleRowAggMax;
    } else if (datavis == DATAVIS_DATA) {
        lo = isylab ? &contScaleRawMin : &contScaleRowRawMin;
        hi = isylab ? &contScaleRawMax : &contScaleRowRawMax;
    } else {
        return wxString();
    }
    // The ranges are empty until a calculation has filled them; the label then gets no range text.
    if (i < 0 || static_cast<std::size_t>(i) >= lo->size() ||
        static_cast<std::size_t>(i) >= hi->size())
        return wxString();
    return "(" + kiv::formatScaleValue(format, (*lo)[static_cast<std::size_t>(i)]) + "-" +
           kiv::formatScaleValue(format, (*hi)[static_cast<std::size_t>(i)]) + ")";
}
