/*
 * Supplies the inner loops of a score built from differences of log gammas, working on whole
 * arrays at a time. No log gamma is taken here: the argument kernels write the values one is
 * needed for, and the summing kernels take the results back in the same layout. Sums come with a
 * size, built from the magnitudes that went into them, which measures how much rounding they may
 * hold. Each loop is written once, compiled for three instruction-set levels by a macro, and
 * reached through a public function that picks its version on the first call and keeps it.
 */
#include "kiv/mergekernels.h"

#include <cfloat>
#include <cmath>

#include "kiv/lgammabatch.h"

namespace kiv {

namespace {

// Merges two populations' counts and lays out the log gamma arguments in two halves of z: with
// count 3, the row arguments are z[0] to z[2] and the column arguments z[3] to z[5]. So z needs
// room for 2 * count values, and no output may overlap an input.
inline bool argumentsLoop(std::size_t count, const double* __restrict xa,
                          const double* __restrict xb, const double* __restrict xta,
                          const double* __restrict xtb, const double* __restrict beta, double bm,
                          double* __restrict x1, double* __restrict x2, double* __restrict z) {
    // Failures are gathered instead of ending the loop, which keeps it free of branches; x1, x2
    // and z are therefore filled completely even when the result is false.
    int bad = 0;
    for (std::size_t c = 0; c < count; ++c) {
        const double r = xa[c] + xb[c], k = xta[c] + xtb[c];
        x1[c] = r;
        x2[c] = k;
        const double z1 = r + beta[c], z2 = k + bm;
        z[c] = z1;
        z[count + c] = z2;
        bad |= !usableArgument(z1) | !usableArgument(z2);
    }
    return bad == 0;
}

// Expects lz in the two-half layout of argumentsLoop. The entries skip1 and skip2 are left out; an
// index of count or more leaves out nothing. *sum is overwritten but *size is added to, so the
// caller must give *size a starting value.
inline void sumLoop(std::size_t count, const double* __restrict x1, const double* __restrict x2,
                    const double* __restrict lz, const double* __restrict lgbeta,
                    const double* __restrict logn, double lgbm, double lognm, std::size_t skip1,
                    std::size_t skip2, double* sum, double* size) {
    // The sum is approximate with a bound, so its order may follow the vectors.
    double s = 0, t = 0;
#pragma omp simd reduction(+ : s, t)
    for (std::size_t c = 0; c < count; ++c) {
        const bool in = (c != skip1) & (c != skip2);
        const double r = x1[c], k = x2[c];
        const double rl = r * logn[c], kl = k * lognm;
        // A zero count adds neither a term nor a size. The values are still computed and then
        // dropped by selection; multiplying by 0 instead would let an infinity turn the sum into
        // NaN.
        const bool hasrow = in & (r != 0), hascol = in & (k != 0);
        const double row = lz[c] - lgbeta[c] - rl, col = lz[count + c] - lgbm - kl;
        // Absolute values keep cancellation from hiding the rounding: lz 3, lgbeta -2 and rl 4
        // give a row of 1 but a rowsize of 10.
        const double rowsize = std::fabs(lz[c]) + std::fabs(lgbeta[c]) + std::fabs(rl) + 1.0;
        const double colsize = std::fabs(lz[count + c]) + std::fabs(lgbm) + std::fabs(kl) + 1.0;
        s += (hasrow ? row : 0.0) + (hascol ? col : 0.0);
        t += (hasrow ? rowsize : 0.0) + (hascol ? colsize : 0.0);
    }
    *sum = s;
    *size += t;
}

// Here lgbeta and logn are shared by the whole run, while the column side has its own lgdonor and
// lognm for each u. term is overwritten and size added to, so the sizes of several calls can pile
// up in one array.
inline void termsLoop(std::size_t count, const double* __restrict xr, const double* __restrict lr,
                      double lgbeta, double logn, bool rowskippable, const double* __restrict xc,
                      const double* __restrict lc, const double* __restrict lgdonor,
                      const double* __restrict lognm, double* __restrict term,
                      double* __restrict size) {
    for (std::size_t u = 0; u < count; ++u) {
        const double r = xr[u], k = xc[u];
        const double rl = r * logn, kl = k * lognm[u];
        // A zero row is dropped only if rowskippable says so, a zero column regardless. With r = 0
        // and skippable, k = 2, lc 5, lgdonor 1 and lognm 0.5, term is 5 - 1 - 1 = 3 and size
        // grows by 5 + 1 + 1 + 2 = 9.
        const bool hasrow = !(r == 0 && rowskippable), hascol = k != 0;
        term[u] = (hasrow ? lr[u] - lgbeta - rl : 0.0) + (hascol ? lc[u] - lgdonor[u] - kl : 0.0);
        size[u] += (hasrow ? std::fabs(lr[u]) + std::fabs(lgbeta) + std::fabs(rl) + 1.0 : 0.0) +
                   (hascol ? std::fabs(lc[u]) + std::fabs(lgdonor[u]) + std::fabs(kl) + 2.0 : 0.0);
    }
}

// The arguments of one t for every pair; good[u] is cleared where one cannot be taken.
inline void carryTermArguments(std::size_t n, double xa, double xta, double beta, bool rowskippable,
                               bool lgbetaknown, const double* __restrict xtb,
                               const double* __restrict xb, const double* __restrict donor,
                               double* __restrict xr, double* __restrict xc, double* __restrict zr,
                               double* __restrict zc, char* __restrict good) {
    for (std::size_t u = 0; u < n; ++u) {
        const double r0 = xa + xtb[u], c0 = xta + xb[u];
        xr[u] = r0;
        xc[u] = c0;
        // The same conditions as in termsLoop: a part that will be left out there needs no
        // argument, so an unusable one must not rule out the pair.
        const bool needrow = !((r0 == 0) & rowskippable);
        const bool needcol = c0 != 0;
        const double r = r0 + beta, c = c0 + donor[u];
        const bool rowfine = usableArgument(r) & lgbetaknown;
        const bool colfine = usableArgument(c);
        // Narrows what is already in good, so the flags have to be set before the first call, and
        // one failing t is enough to clear a pair for good.
        good[u] &= static_cast<char>((!needrow | rowfine) & (!needcol | colfine));
        // Places without a wanted argument get a filler, so that one batch can run over all of z.
        // The result for it is not needed: either the part is skipped or good[u] is 0.
        zr[u] = needrow & rowfine ? r : kStandInArgument;
        zc[u] = needcol & colfine ? c : kStandInArgument;
    }
}

// Fills x with six runs of n values and z with eight: bm, bm0, then a row run and a column run for
// each t. With n = 10 and t = 1, the x runs start at 20 and 30 and the z runs at 40 and 50.
inline void carryLoop(const CarryRow& in, double* __restrict x, double* __restrict z,
                      char* __restrict ok) {
    const std::size_t n = in.count;
    const double* __restrict bm = in.bm;
    const double* __restrict bm0 = in.bm0;
    // This loop must come first, since it assigns ok, which the calls below only narrow.
    for (std::size_t u = 0; u < n; ++u) {
        const bool now = usableArgument(bm[u]), before = usableArgument(bm0[u]);
        ok[u] = static_cast<char>(now & before);
        z[u] = now ? bm[u] : kStandInArgument;
        z[n + u] = before ? bm0[u] : kStandInArgument;
    }
    // The terms 0 and 1 use the donor values bm0 and term 2 uses bm, in step with storeLoopOf,
    // which takes two terms out and puts the third in.
    for (int t = 0; t < 3; ++t)
        carryTermArguments(n, in.xa[t], in.xta[t], in.beta[t], in.rowskippable[t],
                           in.lgbetaknown[t], in.xtb[t], in.xb[t], t == 2 ? bm : bm0,
                           x + (2 * t) * n, x + (2 * t + 1) * n, z + (2 + 2 * t) * n,
                           z + (3 + 2 * t) * n, ok);
}

// Every cell is written, so that the loop has no branch and reads nothing it writes: a cell
// not carried is marked unknown, and what it holds besides is never read.
template <bool withMoves>
inline void storeLoopOf(const CarryStore& s) {
    // The local restrict pointers promise the compiler that the written arrays overlap none of
    // those read, so a sum cannot be carried over in place.
    const double* __restrict third = s.third;
    const double* __restrict thirdsize = s.thirdsize;
    const double* __restrict olddrift = s.olddrift;
    const char* __restrict known = s.known;
    const double* __restrict t0 = s.term0;
    const double* __restrict t1 = s.term1;
    const double* __restrict t2 = s.term2;
    const double* __restrict ts = s.termsize;
    const char* __restrict ok = s.ok;
    const double* __restrict moved = s.moved;
    double* __restrict sum = s.sum;
    double* __restrict size = s.size;
    double* __restrict drift = s.drift;
    char* __restrict isknown = s.isknown;
    const std::size_t n = s.count;
    const double unit = s.unit;
    for (std::size_t u = 0; u < n; ++u) {
        // Replaces two terms by one without summing again: third 12 with terms 3, 4 and 6 gives
        // 11.
        const double value = third[u] - t0[u] - t1[u] + t2[u];
        // The comparison with DBL_MAX is false for infinities and for NaN alike, so a value that
        // is not finite is marked unknown.
        const bool carry = (known[u] != 0) & (ok[u] != 0) & (std::fabs(value) <= DBL_MAX);
        sum[u] = value;
        // The earlier size is kept and the new share added, so the allowance for rounding builds
        // up over repeated carries.
        size[u] = thirdsize[u] + unit * ts[u];
        drift[u] = withMoves ? olddrift[u] + moved[u] : olddrift[u];
        isknown[u] = static_cast<char>(carry);
    }
}

// The null test is made once, outside the loop; the version without moves never reads s.moved.
inline void storeLoop(const CarryStore& s) {
    if (s.moved != nullptr)
        storeLoopOf<true>(s);
    else
        storeLoopOf<false>(s);
}

// Returns the sum of the row, 0 for an empty one. columns and lowest may be null. *lowest is a
// running minimum and must hold a value on entry: from 0, the row 2, -1, 3 returns 4 and leaves
// -1.
inline double addRowLoop(const double* __restrict row, std::size_t n, double* __restrict columns,
                         double* lowest) {
    double sum = 0;
    double low = lowest ? *lowest : 0.0;
    if (columns != nullptr) {
#pragma omp simd reduction(+ : sum) reduction(min : low)
        for (std::size_t b = 0; b < n; ++b) {
            sum += row[b];
            columns[b] += row[b];
            low = row[b] < low ? row[b] : low;
        }
    } else {
#pragma omp simd reduction(+ : sum) reduction(min : low)
        for (std::size_t b = 0; b < n; ++b) {
            sum += row[b];
            low = row[b] < low ? row[b] : low;
        }
    }
    if (lowest) *lowest = low;
    return sum;
}

// The loops are inlined into these wrappers and so compiled with each wrapper's target. Vector
// width and fused operations may differ between levels, and with them the last bits of a result.
#define KIV_KERNEL_LEVEL(suffix, attr)                                                             \
    attr bool arguments##suffix(std::size_t count, const double* xa, const double* xb,             \
                                const double* xta, const double* xtb, const double* beta,          \
                                double bm, double* x1, double* x2, double* z) {                    \
        return argumentsLoop(count, xa, xb, xta, xtb, beta, bm, x1, x2, z);                        \
    }                                                                                              \
    attr void sum##suffix(std::size_t count, const double* x1, const double* x2, const double* lz, \
                          const double* lgbeta, const double* logn, double lgbm, double lognm,     \
                          std::size_t skip1, std::size_t skip2, double* sum, double* size) {       \
        sumLoop(count, x1, x2, lz, lgbeta, logn, lgbm, lognm, skip1, skip2, sum, size);            \
    }                                                                                              \
    attr void terms##suffix(std::size_t count, const double* xr, const double* lr, double lgbeta,  \
                            double logn, bool rowskippable, const double* xc, const double* lc,    \
                            const double* lgdonor, const double* lognm, double* term,              \
                            double* size) {                                                        \
        termsLoop(count, xr, lr, lgbeta, logn, rowskippable, xc, lc, lgdonor, lognm, term, size);  \
    }                                                                                              \
    attr void carry##suffix(const CarryRow& in, double* x, double* z, char* ok) {                  \
        carryLoop(in, x, z, ok);                                                                   \
    }                                                                                              \
    attr void store##suffix(const CarryStore& s) {                                                 \
        storeLoop(s);                                                                              \
    }                                                                                              \
    attr double addRow##suffix(const double* row, std::size_t n, double* columns,                  \
                               double* lowest) {                                                   \
        return addRowLoop(row, n, columns, lowest);                                                \
    }

KIV_KERNEL_LEVEL(V4, __attribute__((target("arch=x86-64-v4"))))
KIV_KERNEL_LEVEL(V3, __attribute__((target("arch=x86-64-v3"))))
KIV_KERNEL_LEVEL(Base, )

#undef KIV_KERNEL_LEVEL

// The version of a kernel for the widest level the processor has.
template <class Kernel>
Kernel widest(Kernel v4, Kernel v3, Kernel base) {
    // The levels are listed lowest first and level 0 is always among them, so back() exists and is
    // the widest.
    static const int level = lgammaLevels().back();
    return level == 4 ? v4 : level == 3 ? v3 : base;
}

}  // namespace

// False means that at least one argument in z is unusable, so the log gammas of z should not be
// relied on for mergedPairSum.
bool mergedPairArguments(std::size_t count, const double* xa, const double* xb, const double* xta,
                         const double* xtb, const double* beta, double bm, double* x1, double* x2,
                         double* z) {
    static const auto kernel = widest(argumentsV4, argumentsV3, argumentsBase);
    return kernel(count, xa, xb, xta, xtb, beta, bm, x1, x2, z);
}

void mergedPairSum(std::size_t count, const double* x1, const double* x2, const double* lz,
                   const double* lgbeta, const double* logn, double lgbm, double lognm,
                   std::size_t skip1, std::size_t skip2, double* sum, double* size) {
    static const auto kernel = widest(sumV4, sumV3, sumBase);
    kernel(count, x1, x2, lz, lgbeta, logn, lgbm, lognm, skip1, skip2, sum, size);
}

void thirdPopulationTerms(std::size_t count, const double* xr, const double* lr, double lgbeta,
                          double logn, bool rowskippable, const double* xc, const double* lc,
                          const double* lgdonor, const double* lognm, double* term, double* size) {
    static const auto kernel = widest(termsV4, termsV3, termsBase);
    kernel(count, xr, lr, lgbeta, logn, rowskippable, xc, lc, lgdonor, lognm, term, size);
}

// ok is set afresh here and needs no preparation by the caller.
void carryArguments(const CarryRow& in, double* x, double* z, char* ok) {
    static const auto kernel = widest(carryV4, carryV3, carryBase);
    kernel(in, x, z, ok);
}

void storeCarried(const CarryStore& s) {
    static const auto kernel = widest(storeV4, storeV3, storeBase);
    kernel(s);
}

double addRow(const double* row, std::size_t n, double* columns, double* lowest) {
    static const auto kernel = widest(addRowV4, addRowV3, addRowBase);
    return kernel(row, n, columns, lowest);
}

}  // namespace kiv
