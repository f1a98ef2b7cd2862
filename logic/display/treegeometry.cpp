/*
 * Turns a node's layout position and age into panel pixels, finds the point nearest to a click,
 * and thins out the lines to draw. treeGeometry must run first: the node functions read the leaf
 * line and the age scale from its result. Positions along the axis and depths are computed
 * separately, and nodePoint swaps them into x and y according to the panel's orientation.
 */
#include "logic/display/treegeometry.h"

#include <cmath>
#include <unordered_set>

#include "dataset/inputdata.h"
#include "kiv/node.h"
#include "logic/display/labelplacement.h"

int treePenWidth(int treewidth) {
    return treewidth < 0 ? 0 : (treewidth > kMaxTreePen ? kMaxTreePen : treewidth);
}

TreeGeometry treeGeometry(bool isylab, int w, int h, double A, int treewidth, double rootage) {
    TreeGeometry g;
    g.isylab = isylab;
    g.A = A;
    g.E = (isylab ? h : w) - 10;
    g.halfw = treePenWidth(treewidth) / 2;
    g.rootage = rootage;
    // Normally the root lies 10 pixels (plus half a pen) from the outer edge; a panel too
    // thin for that puts it on the outer edge, and a tree of no age keeps every node on the
    // leaf line.
    if (std::isfinite(rootage) && rootage > 0 && g.E > 0) {
        // With E = 100, no half pen and a root age of 1, the scale is 100 / 90, so the root lands
        // at 100 - 90 = 10.
        const double s = g.E > 10 ? rootage * (g.E + g.halfw) / (g.E - 10) : rootage;
        g.scale = std::isfinite(s) && s > 0 ? s : 0;
    }
    return g;
}

int nodeDepth(const TreeGeometry& g, double age) {
    // A scale of 0 marks a tree or panel without usable depth, and returning here also avoids
    // dividing by it.
    if (g.scale <= 0) return g.E;
    return pixelOf(g.E - g.E * age / g.scale);
}

int nodeAxis(const TreeGeometry& g, double lefting) {
    const double p = lefting * g.A;
    if (!std::isfinite(p)) return -1;
    return pixelOf(p);
}

TreePoint nodePoint(const TreeGeometry& g, double lefting, double age) {
    TreePoint p;
    const double along = lefting * g.A;
    // The coordinates are filled in even for an unusable node, and a NaN age can give an
    // ordinary-looking depth of 0, so callers must check valid first.
    p.valid = std::isfinite(along) && std::isfinite(age);
    const int a = nodeAxis(g, lefting), d = nodeDepth(g, age);
    p.x = g.isylab ? a : d;
    p.y = g.isylab ? d : a;
    return p;
}

int rootStemEnd(const TreeGeometry& g) {
    if (g.E + g.halfw <= 0) return 0;
    return pixelOf((1 - g.rootage * g.E / (g.E + g.halfw)) * g.E);
}

long nearestPoint(const std::vector<TreePoint>& points, int mx, int my, long long* distance) {
    long best = -1;
    // This start value is also a limit: a point 31,623 pixels or more away is not chosen, and the
    // result can then be -1. On equal distances the strict comparison below keeps the earlier
    // point.
    long long bestD = 1000000000LL;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i].valid) continue;
        const long long dx = points[i].x - mx, dy = points[i].y - my;
        const long long D = dx * dx + dy * dy;
        if (D < bestD) {
            bestD = D;
            best = static_cast<long>(i);
        }
    }
    *distance = bestD;
    return best;
}

namespace {

// Hashes the same five fields that SegmentEqual compares, because the set needs equal segments to
// have equal hashes.
struct SegmentHash {
    std::size_t operator()(const TreeSegment& s) const {
        std::size_t h = static_cast<std::size_t>(s.colour);
        for (int v : {s.x0, s.y0, s.x1, s.y1}) h = h * 1000003u ^ static_cast<std::size_t>(v);
        return h;
    }
};

struct SegmentEqual {
    bool operator()(const TreeSegment& a, const TreeSegment& b) const {
        return a.colour == b.colour && a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
    }
};

}  // namespace

// The first occurrence keeps its place in the drawing order. A line with its two ends swapped
// counts as a different one.
std::vector<TreeSegment> withoutRepeats(const std::vector<TreeSegment>& segments) {
    std::unordered_set<TreeSegment, SegmentHash, SegmentEqual> seen;
    seen.reserve(segments.size());
    std::vector<TreeSegment> out;
    for (const TreeSegment& s : segments)
        if (seen.insert(s).second) out.push_back(s);
    return out;
}

void addTree(Signature& sig, const InputData* dat) {
    addDataSet(sig, dat, true);
    if (dat == nullptr) return;
    sig.add(dat->popnodes);
    sig.add(dat->contindex);
    for (const kiv::Node* n : dat->getNodes()) {
        sig.add(n->lefting);
        sig.add(n->age);
        sig.add(static_cast<std::uint64_t>(n->popnodeid));
        sig.add(addressOf(n->left));
        sig.add(addressOf(n->right));
    }
}
