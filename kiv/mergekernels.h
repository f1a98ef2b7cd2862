#ifndef KIV_MERGEKERNELS_H
#define KIV_MERGEKERNELS_H

// The inner loops of scoring merges by change, over plain arrays. Each is compiled for
// three instruction-set levels of x86-64 and the widest one the processor has is taken,
// as lgammaBatch does. Internal to the tree builder.

#include <cfloat>
#include <cstddef>

namespace kiv {

// The log gamma argument that stands in for a term that is skipped or cannot be taken: a
// valid one, on lgammaApprox's fast path (10 and above).
constexpr double kStandInArgument = 16.0;

// Whether z is a log gamma argument: above 0 and finite. Written without a branch, so that
// the loops that test it run in vectors.
inline bool usableArgument(double z) {
    return (z > 0) & (z <= DBL_MAX);
}

// The copying of a merged pair towards (x1) and from (x2) every third population c, and
// the log gamma arguments of its terms: z[c] = x1[c] + beta[c], z[count + c] = x2[c] + bm.
// Returns false when an argument is not above 0 and finite.
bool mergedPairArguments(std::size_t count, const double* xa, const double* xb, const double* xta,
                         const double* xtb, const double* beta, double bm, double* x1, double* x2,
                         double* z);

// The sum over c of the terms of the merged row (x1, its log gamma lz[c], the donor's
// lgbeta and logn) and column (x2, lz[count + c], the merged donor's lgbm and lognm), a
// term being 0 where nothing is copied; c == skip1 and c == skip2 are left out. *size
// grows by the sum of the absolute values of the parts, with one unit more per log gamma.
void mergedPairSum(std::size_t count, const double* x1, const double* x2, const double* lz,
                   const double* lgbeta, const double* logn, double lgbm, double lognm,
                   std::size_t skip1, std::size_t skip2, double* sum, double* size);

// The terms at one third population of count pairs: the row term from xr[u] (skipped when
// it is 0 and rowskippable), log gamma lr[u], the third's lgbeta and logn, and the column
// term from xc[u] (skipped when 0), log gamma lc[u], the pair's merged donor lgdonor[u]
// and lognm[u]. Into term[u]; size[u] grows as in mergedPairSum (two units a column).
void thirdPopulationTerms(std::size_t count, const double* xr, const double* lr, double lgbeta,
                          double logn, bool rowskippable, const double* xc, const double* lc,
                          const double* lgdonor, const double* lognm, double* term, double* size);

// The log gamma arguments of carrying count pairs (a, b) across one merge, b running over
// consecutive populations: the terms at the two populations merged (t = 0, 1, with the
// tables before) go, and those at the merged one (t = 2) come.
struct CarryRow {
    std::size_t count = 0;
    // For each t: the copying of a towards t and of t from a, the prior value of t as a
    // donor, whether its row term may be skipped when nothing is copied, and whether its
    // log gamma is known.
    double xa[3] = {}, xta[3] = {}, beta[3] = {};
    bool rowskippable[3] = {}, lgbetaknown[3] = {};
    // For each t and each pair: the copying of b towards t and of t from b.
    const double* xb[3] = {};
    const double* xtb[3] = {};
    // The merged donor's prior value of each pair, now and before.
    const double* bm = nullptr;
    const double* bm0 = nullptr;
};

// Fills x[(2 t) count + u] (row copying) and x[(2 t + 1) count + u] (column copying),
// z[k count + u] for the eight slots (the merged donor now and before, then row and column
// of each t; a term that is skipped has kStandInArgument in its slot) and ok[u] (0 where an
// argument is not above 0 and finite).
void carryArguments(const CarryRow& in, double* x, double* z, char* ok);

// The sums of count pairs carried: sum[u] = third[u] - term0[u] - term1[u] + term2[u],
// size[u] = thirdsize[u] + unit * termsize[u], drift[u] = olddrift[u] + moved[u] (moved may
// be null: nothing moved) and isknown[u] = 1 where ok[u] and known[u] (the sum before is
// known) and the sum is finite, 0 elsewhere: the other values of such a cell mean nothing.
struct CarryStore {
    std::size_t count = 0;
    const double *third = nullptr, *thirdsize = nullptr, *olddrift = nullptr;
    const char* known = nullptr;
    const double *term0 = nullptr, *term1 = nullptr, *term2 = nullptr, *termsize = nullptr;
    const double* moved = nullptr;
    const char* ok = nullptr;
    double unit = 0;
    double *sum = nullptr, *size = nullptr, *drift = nullptr;
    char* isknown = nullptr;
};
void storeCarried(const CarryStore& s);

// The sum of row[0..n) (in the vectors' order) and, when columns is given, row added into
// columns; *lowest (when given) becomes the least of its values and *lowest.
double addRow(const double* row, std::size_t n, double* columns, double* lowest);

}  // namespace kiv

#endif
