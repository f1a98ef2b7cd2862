#include "kiv/lgammabatch.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "kiv/state.h"

namespace kiv {

namespace {

double fromBits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

std::uint64_t toBits(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// ln x for a positive, normal, finite x, without branches so that a loop of it
// vectorises: x = 2^k m with m in [sqrt(2)/2, sqrt(2)), and ln m from the series of
// ln((1 + s) / (1 - s)) in s = (m - 1) / (m + 1) (the method and constants of fdlibm's
// log, error below 1 ulp).
inline double logPositive(double x) {
    const double ln2hi = 6.93147180369123816490e-01, ln2lo = 1.90821492927058770002e-10;
    const double lg1 = 6.666666666666735130e-01, lg2 = 3.999999999940941908e-01,
                 lg3 = 2.857142874366239149e-01, lg4 = 2.222219843214978396e-01,
                 lg5 = 1.818357216161805012e-01, lg6 = 1.531383769920937332e-01,
                 lg7 = 1.479819860511658591e-01;
    std::uint64_t u = toBits(x);
    // Moving the high word by 1 - sqrt(2)/2 puts the split of the exponent at sqrt(2).
    std::uint64_t high = (u >> 32) + (0x3ff00000 - 0x3fe6a09e);
    const std::uint64_t biased = high >> 20;
    high = (high & 0x000fffff) + 0x3fe6a09e;
    const double m = fromBits((high << 32) | (u & 0xffffffffULL));
    // The exponent as a double, from the bits of 2^52 + biased.
    const double k = fromBits(0x4330000000000000ULL | biased) - 4503599627370496.0 - 1023.0;
    const double f = m - 1.0;
    const double hfsq = 0.5 * f * f;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double t1 = w * (lg2 + w * (lg4 + w * lg6));
    const double t2 = z * (lg1 + w * (lg3 + w * (lg5 + w * lg7)));
    return s * (hfsq + t2 + t1) + k * ln2lo - hfsq + f + k * ln2hi;
}

// State::mylgamma's formula, term by term in the same order.
inline double lanczosLgamma(double z) {
    const double c[9] = {0.9999999999995183,  676.5203681218835,     -1259.139216722289,
                         771.3234287757674,   -176.6150291498386,    12.50734324009056,
                         -0.1385710331296526, 9.934937113930748e-06, 1.659470187408462e-07};
    double a = 0;
    for (int k = 8; k >= 1; --k) a += c[k] / (z + (k - 1));
    a += c[0];
    return -5.581061466795328 - z + logPositive(a) + (z - 0.5) * logPositive(z + 6.5);
}

// Stirling's series, for z of at least 10, where its first omitted term is below 1e-15:
// (z - 1/2) ln z - z + ln(2 pi) / 2 + the sum of B_2k / (2k (2k - 1) z^(2k - 1)), k to 6.
inline double stirlingLgamma(double z) {
    const double r = 1.0 / z;
    const double r2 = r * r;
    const double series =
        r *
        (1.0 / 12 +
         r2 * (-1.0 / 360 + r2 * (1.0 / 1260 + r2 * (-1.0 / 1680 +
                                                     r2 * (1.0 / 1188 + r2 * (-691.0 / 360360))))));
    return (z - 0.5) * logPositive(z) - z + 0.91893853320467274178 + series;
}

constexpr double kStirlingFrom = 10.0;

inline double stirlingFrom(double z) {
    return stirlingLgamma(z < kStirlingFrom ? kStirlingFrom : z);
}

// Each returns whether some z lies below 10, where the series is not good enough.
inline bool stirlingLoop(const double* __restrict z, double* __restrict out, std::size_t n) {
    int below = 0;
    for (std::size_t k = 0; k < n; ++k) {
        out[k] = stirlingFrom(z[k]);
        below |= z[k] < kStirlingFrom;
    }
    return below != 0;
}

__attribute__((target("arch=x86-64-v4"))) bool stirlingV4(const double* z, double* out,
                                                          std::size_t n) {
    return stirlingLoop(z, out, n);
}

__attribute__((target("arch=x86-64-v3"))) bool stirlingV3(const double* z, double* out,
                                                          std::size_t n) {
    return stirlingLoop(z, out, n);
}

bool stirlingBase(const double* z, double* out, std::size_t n) {
    return stirlingLoop(z, out, n);
}

// The one loop, compiled once for each level; the formula is inlined into each.
__attribute__((target("arch=x86-64-v4"))) void batchV4(const double* z, double* out,
                                                       std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = lanczosLgamma(z[k]);
}

__attribute__((target("arch=x86-64-v3"))) void batchV3(const double* z, double* out,
                                                       std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = lanczosLgamma(z[k]);
}

void batchBase(const double* z, double* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = lanczosLgamma(z[k]);
}

using Batch = void (*)(const double*, double*, std::size_t);

constexpr std::size_t kGroup = 8;

// The values of z below 10 and their places, into small and where (each with room for
// n + kGroup); returns how many. Each value is written and the end moves on only past
// those below 10, without a branch per value.
std::size_t gatherSmallPlain(const double* z, std::size_t n, double* small, std::size_t* where) {
    std::size_t count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        small[count] = z[k];
        where[count] = k;
        count += z[k] < kStirlingFrom ? 1 : 0;
    }
    return count;
}

// The same eight values at a time, by the compressing stores of AVX-512.
__attribute__((target("arch=x86-64-v4"))) std::size_t gatherSmallV4(const double* z, std::size_t n,
                                                                    double* small,
                                                                    std::size_t* where) {
    static_assert(sizeof(std::size_t) == sizeof(long long), "places are stored as 64-bit values");
    std::size_t count = 0, k = 0;
    const __m512d limit = _mm512_set1_pd(kStirlingFrom);
    const __m512i step = _mm512_set1_epi64(static_cast<long long>(kGroup));
    __m512i places = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
    for (; k + kGroup <= n; k += kGroup) {
        const __m512d v = _mm512_loadu_pd(z + k);
        const __mmask8 below = _mm512_cmp_pd_mask(v, limit, _CMP_LT_OQ);
        if (below) {
            _mm512_mask_compressstoreu_pd(small + count, below, v);
            _mm512_mask_compressstoreu_epi64(where + count, below, places);
            count += static_cast<std::size_t>(__builtin_popcount(below));
        }
        places = _mm512_add_epi64(places, step);
    }
    for (; k < n; ++k) {
        small[count] = z[k];
        where[count] = k;
        count += z[k] < kStirlingFrom ? 1 : 0;
    }
    return count;
}

using Gather = std::size_t (*)(const double*, std::size_t, double*, std::size_t*);

Batch batchOf(int level) {
    switch (level) {
        case 4:
            return batchV4;
        case 3:
            return batchV3;
        case 0:
            return batchBase;
    }
    throw std::string("lgammaBatchAt: no level " + std::to_string(level) + "!");
}

bool processorHas(int level) {
    __builtin_cpu_init();
    // Feature by feature, since not every compiler knows the level names.
    const bool v3 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    if (level == 4)
        return v3 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl");
    if (level == 3) return v3;
    return level == 0;
}

}  // namespace

std::vector<int> lgammaLevels() {
    std::vector<int> out;
    for (int level : {0, 3, 4})
        if (processorHas(level)) out.push_back(level);
    return out;
}

void lgammaBatchAt(int level, const double* z, double* out, std::size_t n) {
    if (!processorHas(level))
        throw std::string("lgammaBatchAt: this processor has no level " + std::to_string(level) +
                          "!");
    batchOf(level)(z, out, n);
}

void lgammaBatch(const double* z, double* out, std::size_t n) {
    static const Batch widest = batchOf(lgammaLevels().back());
    widest(z, out, n);
}

void lgammaApprox(const double* z, double* out, std::size_t n) {
    using Series = bool (*)(const double*, double*, std::size_t);
    static const Series stirling = [] {
        const int level = lgammaLevels().back();
        return level == 4 ? stirlingV4 : level == 3 ? stirlingV3 : stirlingBase;
    }();
    if (!stirling(z, out, n)) return;
    // The values below 10 by the Lanczos formula, gathered into one batch.
    thread_local std::vector<double> small, smallout;
    thread_local std::vector<std::size_t> where;
    small.resize(n + kGroup);
    where.resize(n + kGroup);
    static const Gather gather = lgammaLevels().back() == 4 ? gatherSmallV4 : gatherSmallPlain;
    const std::size_t count = gather(z, n, small.data(), where.data());
    if (count == 0) return;
    smallout.resize(count);
    lgammaBatch(small.data(), smallout.data(), count);
    for (std::size_t k = 0; k < count; ++k) out[where[k]] = smallout[k];
}

void lgammaApproxMostlySmall(const double* z, double* out, std::size_t n) {
    std::size_t small = 0;
    for (std::size_t k = 0; k < n; ++k) small += z[k] < kStirlingFrom ? 1 : 0;
    if (2 * small > n)
        lgammaBatch(z, out, n);
    else
        lgammaApprox(z, out, n);
}

void lgammaBatchScalar(const double* z, double* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = State::mylgamma(z[k]);
}

}  // namespace kiv
