/*
 * Builds a second copy of a square matrix of doubles and its transpose in 8-bit or 16-bit unsigned
 * integers, and adds up chosen stretches of its rows. The build scans the rows to settle one width
 * for the whole matrix, then fills the two arrays of that width; a matrix that fits neither width
 * leaves the object cleared. The free functions keep no state: they take row pointers and a list
 * of line numbers, and work through 64 bytes per line. With SSE2 they take 16 bytes at a time,
 * otherwise they fall back on the scalar templates, with the same integer results.
 */
#include "kiv/fastmoves_narrow.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kiv/data.h"

namespace kiv {

namespace {

// Whether v is a whole number from 0 to top. Checked on the range first, so that no
// value is converted to an integer that cannot hold it; a NaN fails the range.
bool wholeUpTo(double v, double top) {
    // The round trip through an integer drops any fraction: 2.5 becomes 2, which differs from 2.5,
    // so it fails.
    return v >= 0 && v <= top && static_cast<double>(static_cast<long>(v)) == v;
}

}  // namespace

NarrowMatrix::Width NarrowMatrix::widthFor(const double* v, std::size_t count) {
    Width out = Width::Byte;
    for (std::size_t k = 0; k < count; ++k) {
        if (wholeUpTo(v[k], 255)) continue;
        if (!wholeUpTo(v[k], 65535)) return Width::None;
        out = Width::Short;
    }
    return out;
}

void NarrowMatrix::clear() {
    w = Width::None;
    n = 0;
    // Swapping with an empty temporary gives the memory back, where vector::clear would keep the
    // capacity.
    for (auto* v : {&rows8, &cols8}) std::vector<std::uint8_t>().swap(*v);
    for (auto* v : {&rows16, &cols16}) std::vector<std::uint16_t>().swap(*v);
}

// Whatever was held before is dropped first, so each early return leaves width() at None and the
// arrays empty.
void NarrowMatrix::build(const Data& d, const double* xt) {
    clear();
    const int dim = d.getDim();
    // The allocations add up to dim values of a column in 32 bits.
    if (dim > 65536) return;
    Width width = Width::Byte;
    for (int i = 0; i < dim && width != Width::None; ++i) {
        const Width rowWidth = widthFor(d.row(i).data(), static_cast<std::size_t>(dim));
        // A Byte row leaves width alone, so rows of Byte, Short, Byte end as Short; None stops the
        // loop.
        if (rowWidth == Width::None || rowWidth == Width::Short) width = rowWidth;
    }
    if (width == Width::None) return;
    // Must be set before copy, which takes its row length and array sizes from n.
    n = static_cast<std::size_t>(dim);
    w = width;
    if (w == Width::Byte)
        copy(d, xt, &rows8, &cols8);
    else
        copy(d, xt, &rows16, &cols16);
}

template <class T>
void NarrowMatrix::copy(const Data& d, const double* xt, std::vector<T>* rows,
                        std::vector<T>* cols) {
    // The rows lie end to end without padding between them; only the kPad zeros after the last one
    // keep a whole-line read there inside the array.
    rows->assign(n * n + kPad, 0);
    cols->assign(n * n + kPad, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double* r = d.row(static_cast<int>(i)).data();
        // The casts lose nothing, since build has already checked every value against the width
        // that T stands for.
        std::transform(r, r + n, rows->data() + i * n, [](double v) { return static_cast<T>(v); });
        const double* c = xt + i * n;
        std::transform(c, c + n, cols->data() + i * n, [](double v) { return static_cast<T>(v); });
    }
}

namespace {

template <class T>
MaskedSums maskedSumsScalar(const T* xr, const T* xc, const T* m0, const T* m1, const int* lines,
                            std::size_t count) {
    constexpr int per = NarrowMatrix::lineValues<T>();
    MaskedSums out;
    for (std::size_t l = 0; l < count; ++l) {
        const std::size_t base = static_cast<std::size_t>(lines[l]) * per;
        for (int k = 0; k < per; ++k) {
            const std::size_t at = base + k;
            // The mask is applied bit by bit, so it has to be all ones to let a value through
            // whole; a mask of 1 would keep just the lowest bit.
            out.row[0] += xr[at] & m0[at];
            out.row[1] += xr[at] & m1[at];
            if (xc == nullptr) continue;
            out.col[0] += xc[at] & m0[at];
            out.col[1] += xc[at] & m1[at];
        }
    }
    return out;
}

#if defined(__SSE2__)

inline __m128i at(const void* p, int q) {
    // The unaligned load is needed because a row starts at i * n values, which need not be a
    // multiple of 16 bytes. q counts registers, not bytes.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + q);
}

inline std::uint64_t lanes64(__m128i v) {
    // The aligned store below requires this 16-byte alignment.
    alignas(16) std::uint64_t l[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), v);
    return l[0] + l[1];
}

MaskedSums sumsOfLanes(__m128i r0, __m128i r1, __m128i c0, __m128i c1) {
    MaskedSums out;
    out.row[0] = lanes64(r0);
    out.row[1] = lanes64(r1);
    out.col[0] = lanes64(c0);
    out.col[1] = lanes64(c1);
    return out;
}

// The four 16-bit halves of v summed into 32-bit lanes.
inline __m128i widen16(__m128i v) {
    // Interleaving with zero widens without a sign, so 65535 stays 65535. Lane k receives values k
    // and k + 4, at most 131070 together.
    const __m128i zero = _mm_setzero_si128();
    return _mm_add_epi32(_mm_unpacklo_epi16(v, zero), _mm_unpackhi_epi16(v, zero));
}

// The 32-bit lanes 0 and 2 go into the low 64-bit lane, 1 and 3 into the high one, again unsigned.
inline __m128i widen32(__m128i v) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_add_epi64(_mm_unpacklo_epi32(v, zero), _mm_unpackhi_epi32(v, zero));
}

#endif

}  // namespace

namespace {

// Positions past the row's end take in values of the next row, so the counts in acc mean something
// only below the matrix dimension. A line listed twice is added twice.
template <class T>
void addLinesScalar(const T* xr, std::uint32_t* acc, const int* lines, std::size_t count) {
    constexpr int per = NarrowMatrix::lineValues<T>();
    for (std::size_t l = 0; l < count; ++l) {
        const std::size_t base = static_cast<std::size_t>(lines[l]) * per;
        for (int k = 0; k < per; ++k) acc[base + k] += xr[base + k];
    }
}

#if defined(__SSE2__)

// Adds the four 32-bit lanes of v into acc[0..3].
inline void addInto(std::uint32_t* acc, __m128i v) {
    __m128i* p = reinterpret_cast<__m128i*>(acc);
    _mm_storeu_si128(p, _mm_add_epi32(_mm_loadu_si128(p), v));
}

// The eight 16-bit values of v into acc[0..7].
inline void addShorts(std::uint32_t* acc, __m128i v) {
    // Zero-extends the values to 32 bits before adding, the low four into acc[0..3] and the high
    // four into acc[4..7].
    const __m128i zero = _mm_setzero_si128();
    addInto(acc, _mm_unpacklo_epi16(v, zero));
    addInto(acc + 4, _mm_unpackhi_epi16(v, zero));
}

#endif

}  // namespace

void addLinesPlain(const std::uint8_t* xr, std::uint32_t* acc, const int* lines,
                   std::size_t count) {
    addLinesScalar(xr, acc, lines, count);
}

void addLinesPlain(const std::uint16_t* xr, std::uint32_t* acc, const int* lines,
                   std::size_t count) {
    addLinesScalar(xr, acc, lines, count);
}

void addLines(const std::uint8_t* xr, std::uint32_t* acc, const int* lines, std::size_t count) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t l = 0; l < count; ++l) {
        const std::size_t base = static_cast<std::size_t>(lines[l]) * 64;
        // Four registers of 16 bytes make up the line; each is split into two halves of eight
        // 16-bit values, hence the steps of 16 and 8 in acc.
        for (int q = 0; q < 4; ++q) {
            const __m128i a = at(xr + base, q);
            addShorts(acc + base + 16 * q, _mm_unpacklo_epi8(a, zero));
            addShorts(acc + base + 16 * q + 8, _mm_unpackhi_epi8(a, zero));
        }
    }
#else
    addLinesPlain(xr, acc, lines, count);
#endif
}

void addLines(const std::uint16_t* xr, std::uint32_t* acc, const int* lines, std::size_t count) {
#if defined(__SSE2__)
    for (std::size_t l = 0; l < count; ++l) {
        const std::size_t base = static_cast<std::size_t>(lines[l]) * 32;
        for (int q = 0; q < 4; ++q) addShorts(acc + base + 8 * q, at(xr + base, q));
    }
#else
    addLinesPlain(xr, acc, lines, count);
#endif
}

MaskedSums maskedSumsPlain(const std::uint8_t* xr, const std::uint8_t* xc, const std::uint8_t* m0,
                           const std::uint8_t* m1, const int* lines, std::size_t count) {
    return maskedSumsScalar(xr, xc, m0, m1, lines, count);
}

MaskedSums maskedSumsPlain(const std::uint16_t* xr, const std::uint16_t* xc,
                           const std::uint16_t* m0, const std::uint16_t* m1, const int* lines,
                           std::size_t count) {
    return maskedSumsScalar(xr, xc, m0, m1, lines, count);
}

MaskedSums maskedSums(const std::uint8_t* xr, const std::uint8_t* xc, const std::uint8_t* m0,
                      const std::uint8_t* m1, const int* lines, std::size_t count) {
#if defined(__SSE2__)
    // psadbw against zero adds each half of 16 bytes into a 64-bit lane.
    const __m128i zero = _mm_setzero_si128();
    __m128i r0 = zero, r1 = zero, c0 = zero, c1 = zero;
    for (std::size_t l = 0; l < count; ++l) {
        const std::size_t base = static_cast<std::size_t>(lines[l]) * 64;
        for (int q = 0; q < 4; ++q) {
            const __m128i a = at(xr + base, q);
            const __m128i k0 = at(m0 + base, q), k1 = at(m1 + base, q);
            // One step adds at most 8 * 255 = 2040 to a 64-bit lane, so no intermediate widening
            // is needed.
            r0 = _mm_add_epi64(r0, _mm_sad_epu8(_mm_and_si128(a, k0), zero));
            r1 = _mm_add_epi64(r1, _mm_sad_epu8(_mm_and_si128(a, k1), zero));
            // Skips just the column's part; c0 and c1 stay zero and come out as zero sums.
            if (xc == nullptr) continue;
            const __m128i b = at(xc + base, q);
            c0 = _mm_add_epi64(c0, _mm_sad_epu8(_mm_and_si128(b, k0), zero));
            c1 = _mm_add_epi64(c1, _mm_sad_epu8(_mm_and_si128(b, k1), zero));
        }
    }
    return sumsOfLanes(r0, r1, c0, c1);
#else
    return maskedSumsPlain(xr, xc, m0, m1, lines, count);
#endif
}

MaskedSums maskedSums(const std::uint16_t* xr, const std::uint16_t* xc, const std::uint16_t* m0,
                      const std::uint16_t* m1, const int* lines, std::size_t count) {
#if defined(__SSE2__)
    // A line adds at most 8 values of 65535 to each 32-bit lane, so the lanes are widened
    // to 64 bits once per line.
    const __m128i zero = _mm_setzero_si128();
    __m128i r0 = zero, r1 = zero, c0 = zero, c1 = zero;
    for (std::size_t l = 0; l < count; ++l) {
        const std::size_t base = static_cast<std::size_t>(lines[l]) * 32;
        // Fresh 32-bit subtotals for each line: they reach at most 8 * 65535 = 524280 before they
        // are folded into the 64-bit totals.
        __m128i lr0 = zero, lr1 = zero, lc0 = zero, lc1 = zero;
        for (int q = 0; q < 4; ++q) {
            const __m128i a = at(xr + base, q);
            const __m128i k0 = at(m0 + base, q), k1 = at(m1 + base, q);
            lr0 = _mm_add_epi32(lr0, widen16(_mm_and_si128(a, k0)));
            lr1 = _mm_add_epi32(lr1, widen16(_mm_and_si128(a, k1)));
            if (xc == nullptr) continue;
            const __m128i b = at(xc + base, q);
            lc0 = _mm_add_epi32(lc0, widen16(_mm_and_si128(b, k0)));
            lc1 = _mm_add_epi32(lc1, widen16(_mm_and_si128(b, k1)));
        }
        // Without a column the lc subtotals are still zero here, so adding them changes nothing.
        r0 = _mm_add_epi64(r0, widen32(lr0));
        r1 = _mm_add_epi64(r1, widen32(lr1));
        c0 = _mm_add_epi64(c0, widen32(lc0));
        c1 = _mm_add_epi64(c1, widen32(lc1));
    }
    return sumsOfLanes(r0, r1, c0, c1);
#else
    return maskedSumsPlain(xr, xc, m0, m1, lines, count);
#endif
}

}  // namespace kiv
