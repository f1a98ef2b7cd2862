/*
 * Stateless arithmetic for label strips: settings and measured extents become font sizes, while
 * cell boundaries become label centres, strip boxes and click hits. Nothing is stored between
 * calls, so a result depends on the arguments alone. Fractional positions pass through pixelOf
 * before they are used as pixels.
 */
#include "gui/labelplacement.h"

#include <algorithm>
#include <cmath>

int labelFontSize(double f, int numlinespace, std::size_t nlabels) {
    if (std::isnan(f)) return 2;
    if (f >= 0) {
        if (f <= 2) return 2;
        return f >= kMaxLabelFont ? kMaxLabelFont : static_cast<int>(f);
    }
    if (nlabels == 0) return 1;
    // The share applies to the pixels per label: f = -0.5 with 1000 pixels and 40 labels gives
    // 12.5, hence 12.
    const double b = std::floor(-f * numlinespace / static_cast<double>(nlabels));
    if (!(b > 1)) return 1;
    return b >= kMaxLabelFont ? kMaxLabelFont : static_cast<int>(b);
}

int fittedFontSize(int size, int extent, int room) {
    if (size <= 1) return 1;
    if (extent <= room) return size;
    if (room <= 0) return 1;
    const int fitted =
        static_cast<int>(static_cast<long long>(size) * room / static_cast<long long>(extent));
    return std::max(1, std::min(size - 1, fitted));
}

std::vector<int> labelPositions(const std::vector<int>& grid, long n, double A, int neff) {
    if (n <= 0 || grid.size() < static_cast<std::size_t>(n) + 1) return {};
    std::vector<int> pts(static_cast<std::size_t>(n));
    // Boundaries 10 and 20 with A = 105 and neff = 10 give half = 10 and a centre of (10 + 20 +
    // 10) * 0.5 = 20.
    const double half = A / (neff + 0.5);
    for (long k = 0; k < n; ++k)
        pts[static_cast<std::size_t>(k)] = pixelOf(
            (grid[static_cast<std::size_t>(k)] + grid[static_cast<std::size_t>(k) + 1] + half) *
            0.5);
    return pts;
}

bool labelDrawn(const std::vector<int>& textpts, std::size_t k) {
    if (k >= textpts.size()) return false;
    if (textpts.size() == 1) return true;
    if (k == 0) return textpts[0] != textpts[1];
    return textpts[k] != textpts[k - 1];
}

Box classificationBox(bool isylab, int W, int H, int g, int a, int b) {
    const int d = b - a;
    if (isylab) return Box{pixelOf(0.1 * d + a), H + 2 - g, pixelOf(0.8 * d), g - 4};
    return Box{W + 2 - g, pixelOf(0.1 * d + a), g - 4, pixelOf(0.8 * d)};
}

int pixelOf(double v) {
    // Negated because a NaN fails every ordering comparison.
    if (!(std::fabs(v) < 1e8)) return 0;
    return static_cast<int>(v);
}

long nearestOnAxis(const std::vector<long>& positions, long m, long long* distance) {
    long best = -1;
    // A position 31623 or more away never beats this start; the strict comparison below keeps the
    // first of equals.
    long long bestD = 1000000000LL;
    for (std::size_t r = 0; r < positions.size(); ++r) {
        if (positions[r] < 0) continue;
        const long long dx = positions[r] - m;
        if (dx * dx < bestD) {
            bestD = dx * dx;
            best = static_cast<long>(r);
        }
    }
    *distance = bestD;
    return best;
}
