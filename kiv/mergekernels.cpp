#include "kiv/mergekernels.h"

#include <cfloat>
#include <cmath>

#include "kiv/lgammabatch.h"

namespace kiv {

namespace {

inline bool usableArgument(double z) {
    return z > 0 && z <= DBL_MAX;
}

inline bool argumentsLoop(std::size_t count, const double* __restrict xa,
                          const double* __restrict xb, const double* __restrict xta,
                          const double* __restrict xtb, const double* __restrict beta, double bm,
                          double* __restrict x1, double* __restrict x2, double* __restrict z) {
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

// Eight sums side by side, so that the loop runs in vectors; they are added at the end.
constexpr std::size_t kLanes = 8;

inline void sumLoop(std::size_t count, const double* __restrict x1, const double* __restrict x2,
                    const double* __restrict lz, const double* __restrict lgbeta,
                    const double* __restrict logn, double lgbm, double lognm, std::size_t skip1,
                    std::size_t skip2, double* sum, double* size) {
    double acc[kLanes] = {}, sz[kLanes] = {};
    for (std::size_t c0 = 0; c0 < count; c0 += kLanes) {
        const std::size_t lanes = count - c0 < kLanes ? count - c0 : kLanes;
        for (std::size_t l = 0; l < lanes; ++l) {
            const std::size_t c = c0 + l;
            const bool in = c != skip1 && c != skip2;
            const double r = x1[c], k = x2[c];
            const double rl = r * logn[c], kl = k * lognm;
            const bool hasrow = in && r != 0, hascol = in && k != 0;
            acc[l] += (hasrow ? lz[c] - lgbeta[c] - rl : 0.0) +
                      (hascol ? lz[count + c] - lgbm - kl : 0.0);
            sz[l] += (hasrow ? std::fabs(lz[c]) + std::fabs(lgbeta[c]) + std::fabs(rl) + 1.0 : 0.0) +
                     (hascol ? std::fabs(lz[count + c]) + std::fabs(lgbm) + std::fabs(kl) + 1.0
                             : 0.0);
        }
    }
    double s = 0, t = 0;
    for (std::size_t l = 0; l < kLanes; ++l) {
        s += acc[l];
        t += sz[l];
    }
    *sum = s;
    *size += t;
}

inline void termsLoop(std::size_t count, const double* __restrict xr, const double* __restrict lr,
                      double lgbeta, double logn, bool rowskippable, const double* __restrict xc,
                      const double* __restrict lc, const double* __restrict lgdonor,
                      const double* __restrict lognm, double* __restrict term,
                      double* __restrict size) {
    for (std::size_t u = 0; u < count; ++u) {
        const double r = xr[u], k = xc[u];
        const double rl = r * logn, kl = k * lognm[u];
        const bool hasrow = !(r == 0 && rowskippable), hascol = k != 0;
        term[u] = (hasrow ? lr[u] - lgbeta - rl : 0.0) + (hascol ? lc[u] - lgdonor[u] - kl : 0.0);
        size[u] += (hasrow ? std::fabs(lr[u]) + std::fabs(lgbeta) + std::fabs(rl) + 1.0 : 0.0) +
                   (hascol ? std::fabs(lc[u]) + std::fabs(lgdonor[u]) + std::fabs(kl) + 2.0 : 0.0);
    }
}

inline void carryLoop(const CarryRow& in, double* __restrict x, double* __restrict z,
                      char* __restrict ok) {
    const std::size_t n = in.count;
    for (std::size_t u = 0; u < n; ++u) {
        const double bm = in.bm[u], bm0 = in.bm0[u];
        int good = usableArgument(bm) & usableArgument(bm0);
        z[u] = usableArgument(bm) ? bm : kStandInArgument;
        z[n + u] = usableArgument(bm0) ? bm0 : kStandInArgument;
        for (int t = 0; t < 3; ++t) {
            const double xr = in.xa[t] + in.xtb[t][u];
            const double xc = in.xta[t] + in.xb[t][u];
            x[(2 * t) * n + u] = xr;
            x[(2 * t + 1) * n + u] = xc;
            const bool needrow = !(xr == 0 && in.rowskippable[t]);
            const bool needcol = xc != 0;
            const double r = xr + in.beta[t], c = xc + (t == 2 ? bm : bm0);
            const bool rowfine = usableArgument(r) & in.lgbetaknown[t];
            const bool colfine = usableArgument(c);
            good &= (!needrow | rowfine) & (!needcol | colfine);
            z[(2 + 2 * t) * n + u] = needrow & rowfine ? r : kStandInArgument;
            z[(3 + 2 * t) * n + u] = needcol & colfine ? c : kStandInArgument;
        }
        ok[u] = static_cast<char>(good);
    }
}

inline void storeLoop(const CarryStore& s) {
    const double* __restrict third = s.third;
    const double* __restrict thirdsize = s.thirdsize;
    const double* __restrict olddrift = s.olddrift;
    const char* __restrict known = s.known;
    const double* __restrict t0 = s.term0;
    const double* __restrict t1 = s.term1;
    const double* __restrict t2 = s.term2;
    const double* __restrict ts = s.termsize;
    const char* __restrict ok = s.ok;
    double* __restrict sum = s.sum;
    double* __restrict size = s.size;
    double* __restrict drift = s.drift;
    char* __restrict isknown = s.isknown;
    for (std::size_t u = 0; u < s.count; ++u) {
        const double value = third[u] - t0[u] - t1[u] + t2[u];
        if (known[u] && ok[u] && std::fabs(value) <= DBL_MAX) {
            sum[u] = value;
            size[u] = thirdsize[u] + s.unit * ts[u];
            drift[u] = olddrift[u] + (s.moved ? s.moved[u] : 0.0);
            isknown[u] = 1;
        }
    }
}

#define KIV_KERNEL_LEVEL(suffix, attr)                                                          \
    attr bool arguments##suffix(std::size_t count, const double* xa, const double* xb,          \
                                const double* xta, const double* xtb, const double* beta,       \
                                double bm, double* x1, double* x2, double* z) {                 \
        return argumentsLoop(count, xa, xb, xta, xtb, beta, bm, x1, x2, z);                     \
    }                                                                                           \
    attr void sum##suffix(std::size_t count, const double* x1, const double* x2,                \
                          const double* lz, const double* lgbeta, const double* logn,           \
                          double lgbm, double lognm, std::size_t skip1, std::size_t skip2,      \
                          double* sum, double* size) {                                          \
        sumLoop(count, x1, x2, lz, lgbeta, logn, lgbm, lognm, skip1, skip2, sum, size);         \
    }                                                                                           \
    attr void terms##suffix(std::size_t count, const double* xr, const double* lr,              \
                            double lgbeta, double logn, bool rowskippable, const double* xc,    \
                            const double* lc, const double* lgdonor, const double* lognm,       \
                            double* term, double* size) {                                       \
        termsLoop(count, xr, lr, lgbeta, logn, rowskippable, xc, lc, lgdonor, lognm, term,      \
                  size);                                                                        \
    }                                                                                           \
    attr void carry##suffix(const CarryRow& in, double* x, double* z, char* ok) {               \
        carryLoop(in, x, z, ok);                                                                \
    }                                                                                           \
    attr void store##suffix(const CarryStore& s) {                                              \
        storeLoop(s);                                                                           \
    }

KIV_KERNEL_LEVEL(V4, __attribute__((target("arch=x86-64-v4"))))
KIV_KERNEL_LEVEL(V3, __attribute__((target("arch=x86-64-v3"))))
KIV_KERNEL_LEVEL(Base, )

#undef KIV_KERNEL_LEVEL

int widestLevel() {
    static const int level = lgammaLevels().back();
    return level;
}

}  // namespace

bool mergedPairArguments(std::size_t count, const double* xa, const double* xb, const double* xta,
                         const double* xtb, const double* beta, double bm, double* x1, double* x2,
                         double* z) {
    switch (widestLevel()) {
        case 4:
            return argumentsV4(count, xa, xb, xta, xtb, beta, bm, x1, x2, z);
        case 3:
            return argumentsV3(count, xa, xb, xta, xtb, beta, bm, x1, x2, z);
        default:
            return argumentsBase(count, xa, xb, xta, xtb, beta, bm, x1, x2, z);
    }
}

void mergedPairSum(std::size_t count, const double* x1, const double* x2, const double* lz,
                   const double* lgbeta, const double* logn, double lgbm, double lognm,
                   std::size_t skip1, std::size_t skip2, double* sum, double* size) {
    switch (widestLevel()) {
        case 4:
            return sumV4(count, x1, x2, lz, lgbeta, logn, lgbm, lognm, skip1, skip2, sum, size);
        case 3:
            return sumV3(count, x1, x2, lz, lgbeta, logn, lgbm, lognm, skip1, skip2, sum, size);
        default:
            return sumBase(count, x1, x2, lz, lgbeta, logn, lgbm, lognm, skip1, skip2, sum, size);
    }
}

void thirdPopulationTerms(std::size_t count, const double* xr, const double* lr, double lgbeta,
                          double logn, bool rowskippable, const double* xc, const double* lc,
                          const double* lgdonor, const double* lognm, double* term,
                          double* size) {
    switch (widestLevel()) {
        case 4:
            return termsV4(count, xr, lr, lgbeta, logn, rowskippable, xc, lc, lgdonor, lognm, term,
                           size);
        case 3:
            return termsV3(count, xr, lr, lgbeta, logn, rowskippable, xc, lc, lgdonor, lognm, term,
                           size);
        default:
            return termsBase(count, xr, lr, lgbeta, logn, rowskippable, xc, lc, lgdonor, lognm,
                             term, size);
    }
}

void carryArguments(const CarryRow& in, double* x, double* z, char* ok) {
    switch (widestLevel()) {
        case 4:
            return carryV4(in, x, z, ok);
        case 3:
            return carryV3(in, x, z, ok);
        default:
            return carryBase(in, x, z, ok);
    }
}

void storeCarried(const CarryStore& s) {
    switch (widestLevel()) {
        case 4:
            return storeV4(s);
        case 3:
            return storeV3(s);
        default:
            return storeBase(s);
    }
}

}  // namespace kiv
