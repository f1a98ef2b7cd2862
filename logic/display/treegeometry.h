#ifndef KIV_GUI_TREEGEOMETRY_H
#define KIV_GUI_TREEGEOMETRY_H

#include <vector>

#include "logic/display/picturekey.h"

// Where the tree panels draw a node and which node a click hits. A panel above the heatmap
// (isylab) runs along x with the root towards its top edge; one to its left runs along y
// with the root towards its left edge. E is the leaf line, 10 pixels short of the edge
// facing the heatmap.
struct TreeGeometry {
    bool isylab = true;
    double A = 1;      // the axis extent: the end of the last cell
    int E = 0;         // the leaf line
    int halfw = 0;     // half the pen width
    double scale = 0;  // the age that the depth axis spans; 0 when every node sits on E
    double rootage = 0;
};

// The pen width of the tree lines: treewidth, within 0..kMaxTreePen.
constexpr int kMaxTreePen = 100;
int treePenWidth(int treewidth);

TreeGeometry treeGeometry(bool isylab, int w, int h, double A, int treewidth, double rootage);

// The depth of a node of age a: E at age 0, towards the outer edge for older nodes.
int nodeDepth(const TreeGeometry& g, double age);
// The axis position of a node whose layout position (already past hidden continents) is
// lefting; -1 for a position that is not a number.
int nodeAxis(const TreeGeometry& g, double lefting);
// The point (x, y) of a node in the panel.
struct TreePoint {
    int x = 0, y = 0;
    bool valid = false;
};
TreePoint nodePoint(const TreeGeometry& g, double lefting, double age);
// The outer end of the root's stem along the depth axis.
int rootStemEnd(const TreeGeometry& g);

// The first of points nearest to (mx, my); -1 when none is valid. *distance is its squared
// distance; a hit needs a distance below 100 (closer than 10 pixels).
long nearestPoint(const std::vector<TreePoint>& points, int mx, int my, long long* distance);
constexpr long long kHitDistance = 100;

// A line of the tree drawing, in panel coordinates, in one of the tree's colours.
struct TreeSegment {
    int colour = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The segments in drawing order with those left out that repeat one already drawn in the
// same colour: a large tree in a small panel maps most of its lines onto a few pixels.
std::vector<TreeSegment> withoutRepeats(const std::vector<TreeSegment>& segments);

// What the tree panels draw depends on: the data set, and the tree's shape and layout.
void addTree(Signature& sig, const InputData* dat);

#endif
