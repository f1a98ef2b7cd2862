/*
 * Chooses label font sizes and works out where names, ranges and classification boxes go along the
 * two axes. Sizes are picked first and then reduced to the room; positions come from the midpoints
 * of the grid cells, and placeLabel turns each one into text anchors that inkShift and shiftAlong
 * can correct. Results computed in floating point pass through pixelOf before they become
 * coordinates.
 */
#include "logic/display/labelplacement.h"

#include <algorithm>
#include <cmath>

#include "dataset/inputdata.h"

int labelFontSize(double f, int numlinespace, std::size_t nlabels) {
    if (std::isnan(f)) return 2;
    if (f >= 0) {
        if (f <= 2) return 2;
        return f >= kMaxLabelFont ? kMaxLabelFont : static_cast<int>(f);
    }
    // A negative f is a share of the space per label: f = -0.5 with 600 pixels and 25 labels gives
    // 12.
    if (nlabels == 0) return 1;
    const double b = std::floor(-f * numlinespace / static_cast<double>(nlabels));
    if (!(b > 1)) return 1;
    return b >= kMaxLabelFont ? kMaxLabelFont : static_cast<int>(b);
}

int fittedFontSize(int size, int extent, int room) {
    if (size <= 1) return 1;
    if (extent <= room) return size;
    if (room <= 0) return 1;
    // Scales in proportion, in long long so the product cannot overflow: size 12 with extent 90
    // and room 60 gives 8. As extent exceeds room here, the result is below size.
    const int fitted =
        static_cast<int>(static_cast<long long>(size) * room / static_cast<long long>(extent));
    return std::max(1, std::min(size - 1, fitted));
}

int shrunkFontSize(int size, int fitted, int readable) {
    // Shrinking stops at readable unless size was smaller already: 12 fitted to 3 with readable 6
    // gives 6, but 5 stays 5.
    return std::max(fitted, std::min(size, readable));
}

std::vector<int> labelPositions(const std::vector<int>& grid, long n) {
    if (n <= 0 || grid.size() < static_cast<std::size_t>(n) + 1) return {};
    std::vector<int> pts(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < pts.size(); ++k)
        pts[k] = pixelOf(std::floor(0.5 * (static_cast<double>(grid[k]) + grid[k + 1])));
    return pts;
}

int labelAngle(bool isylab, bool along) {
    if (along) return isylab ? 0 : 90;
    return isylab ? 270 : 0;
}

LabelAnchors placeLabel(const LabelTexts& t) {
    LabelAnchors a;
    a.angle = labelAngle(t.isylab, t.along);
    // Along the axis only the name is placed; the range anchors keep their defaults.
    if (t.along) {
        // The name's width runs along the axis, its height across the strip.
        if (t.isylab) {
            a.nameX = pixelOf(std::round(t.p - 0.5 * t.name.w));
            a.nameY = t.edge - t.name.h;
        } else {
            // Turned to read upward, the text lies above its anchor.
            a.nameX = t.edge - t.name.h;
            a.nameY = pixelOf(std::round(t.p + 0.5 * t.name.w));
        }
        return a;
    }
    // The name's height runs along the axis; with a range the two overlap by 0.3 of the
    // range's height, and their whole thickness is centred.
    const double rangeStep = t.withRange ? 0.7 * t.range.h : 0;
    // With p = 100 and both heights 20, rangeStep is 14 and start 83. Upright, the name begins at
    // 83 and the range at 97, so the pair covers 83 to 117, centred on 100.
    const double start = t.p - 0.5 * (t.name.h + rangeStep);
    if (!t.isylab) {
        // The name first, the range below it.
        a.nameX = t.edge - t.name.w;
        a.nameY = pixelOf(std::round(start));
        a.rangeX = t.edge - t.range.w;
        a.rangeY = pixelOf(std::round(start + t.name.h - 0.3 * t.range.h));
    } else {
        // Turned to read downward, a text lies to the left of its anchor: the range first,
        // then the name.
        a.rangeX = pixelOf(std::round(start + t.range.h));
        a.rangeY = t.edge - t.range.w;
        a.nameX = pixelOf(std::round(start + rangeStep + t.name.h));
        a.nameY = t.edge - t.name.w;
    }
    return a;
}

int inkShift(int p, int lo, int hi) {
    // An empty span means no ink was found, so nothing moves. Otherwise ink from 90 to 104 around
    // p = 100 has its middle at 97 and moves by 3.
    if (hi < lo) return 0;
    return pixelOf(std::floor(p - 0.5 * (static_cast<double>(lo) + hi) + 0.5));
}

void shiftAlong(LabelAnchors* a, bool isylab, int shift) {
    if (isylab) {
        a->nameX += shift;
        a->rangeX += shift;
    } else {
        a->nameY += shift;
        a->rangeY += shift;
    }
}

bool labelDrawn(const std::vector<int>& textpts, std::size_t k) {
    if (k >= textpts.size()) return false;
    if (textpts.size() == 1) return true;
    // The first label has no predecessor and is compared with the next one. For positions 3, 7, 7,
    // 7, 9 the labels 0, 1 and 4 are drawn.
    if (k == 0) return textpts[0] != textpts[1];
    return textpts[k] != textpts[k - 1];
}

Box classificationBox(bool isylab, int W, int H, int g, int a, int b) {
    // A tenth of the cell stays free at either end: a = 20 and b = 70 give a start of 25 and a
    // length of 40.
    const int d = b - a;
    if (isylab) return Box{pixelOf(0.1 * d + a), H + 2 - g, pixelOf(0.8 * d), g - 4};
    return Box{W + 2 - g, pixelOf(0.1 * d + a), g - 4, pixelOf(0.8 * d)};
}

int pixelOf(double v) {
    // Converting NaN or a double beyond the range of int is undefined, so both become 0; the
    // negated test is what catches NaN.
    if (!(std::fabs(v) < 1e8)) return 0;
    return static_cast<int>(v);
}

long nearestOnAxis(const std::vector<long>& positions, long m, long long* distance) {
    long best = -1;
    // Distances are squared, so positions more than 31622 pixels away do not count. With no hit
    // the result is -1 and *distance keeps this value. On a tie the earlier position wins.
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

void addNames(Signature& sig, const InputData* dat) {
    if (dat == nullptr) return;
    // The count marks where renamed ends and popnames begins, so moving a name from one list to
    // the other changes what is added.
    sig.add(static_cast<std::uint64_t>(dat->renamed.size()));
    for (const wxString& s : dat->renamed) sig.add(s);
    for (const wxString& s : dat->popnames) sig.add(s);
    sig.add(dat->displaylabels);
}
