#ifndef KIV_MERGEKERNELS_H
#define KIV_MERGEKERNELS_H

// The inner loops of scoring merges by change, over plain arrays. Each is compiled for
// three instruction-set levels of x86-64 and the widest one the processor has is taken,
// as lgammaBatch does. Internal to the tree builder.

#include <cstddef>

namespace kiv {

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
                          const double* lgdonor, const double* lognm, double* term,
                          double* size);

}  // namespace kiv

#endif
