#include "gui/display/showtree.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <vector>

#include "dataset/inputdata.h"
#include "gui/app/errorbox.h"
#include "gui/display/penfill.h"
#include "gui/display/wholedisplay.h"
#include "kiv/node.h"
#include "logic/display/labelplacement.h"
#include "logic/display/picturekey.h"
#include "logic/display/treegeometry.h"
#include "logic/display/visgrid.h"

namespace {

const wxColour kGrey(155, 155, 155);

// Lines from..to of one colour, in the pen already chosen: as one path where the context
// allows it, since stroking thousands of lines one by one costs far more than one stroke.
void strokeLines(wxDC& dc, const std::vector<TreeSegment>& lines, std::size_t from,
                 std::size_t to) {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc == nullptr) {
        for (std::size_t k = from; k < to; ++k)
            dc.DrawLine(lines[k].x0, lines[k].y0, lines[k].x1, lines[k].y1);
        return;
    }
    std::vector<wxPoint2DDouble> begins, ends;
    begins.reserve(to - from);
    ends.reserve(to - from);
    for (std::size_t k = from; k < to; ++k) {
        begins.emplace_back(lines[k].x0, lines[k].y0);
        ends.emplace_back(lines[k].x1, lines[k].y1);
    }
    gc->StrokeLines(begins.size(), begins.data(), ends.data());
}

}  // namespace

ShowTree::ShowTree(InputData* d, VisGrid* grid, bool ylab, KivDisplay* parent, int id)
    : wxVirtualPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "panel"),
      m_parent(parent),
      visgrid(grid),
      dat(d),
      isylab(ylab) {
    bindGuardedQuietly(this, wxEVT_PAINT, &ShowTree::OnPaint);
    bindGuardedQuietly(this, wxEVT_SIZE, &ShowTree::OnSize);
    bindGuarded(this, wxEVT_LEFT_DOWN, &ShowTree::OnLeftDown);
    setSize(50);
}

ShowTree::~ShowTree() {}

void ShowTree::setSize(int v) {
    if (isylab) {
        SetMinSize(wxSize(-1, v));
        SetSize(0, 0, -1, v, wxSIZE_FORCE);
    } else {
        SetMinSize(wxSize(v, -1));
        SetSize(0, 0, v, -1, wxSIZE_FORCE);
    }
    size = v;
}

double ShowTree::getLefting(kiv::Node* node) const {
    return visgrid->convertLefting(node->lefting, isylab);
}

TreeGeometry ShowTree::geometryFor(int w, int h) const {
    const double A = static_cast<double>(isylab ? visgrid->getMaxX() : visgrid->getMaxY());
    const kiv::Node* root = dat->getRoot();
    return treeGeometry(isylab, w, h, A, visgrid->treewidth, root ? root->age : 0);
}

namespace {

enum SegmentColour { kGreySegment = 0, kBlackSegment = 1 };

}  // namespace

void ShowTree::addLine(int colour, int a0, int d0, int a1, int d1) {
    if (isylab)
        segments.push_back(TreeSegment{colour, a0, d0, a1, d1});
    else
        segments.push_back(TreeSegment{colour, d0, a0, d1, a1});
}

// A grey stub from the node's point to the edge facing the heatmap.
void ShowTree::addStub(const TreeGeometry& g, kiv::Node* n) {
    const TreePoint pt = nodePoint(g, getLefting(n), n->age);
    if (!pt.valid) return;
    const int p = isylab ? pt.x : pt.y, d = isylab ? pt.y : pt.x;
    addLine(kGreySegment, p, d, p, g.E + 10);
}

// The black bracket of a node with two children.
void ShowTree::addBracket(const TreeGeometry& g, kiv::Node* n) {
    const TreePoint l = nodePoint(g, getLefting(n->left), n->left->age);
    const TreePoint r = nodePoint(g, getLefting(n->right), n->right->age);
    if (!l.valid || !r.valid) return;
    const int d = nodeDepth(g, n->age);
    const int la = isylab ? l.x : l.y, ld = isylab ? l.y : l.x;
    const int ra = isylab ? r.x : r.y, rd = isylab ? r.y : r.x;
    addLine(kBlackSegment, la, ld, la, d);
    addLine(kBlackSegment, ra, rd, ra, d);
    addLine(kBlackSegment, la, d, ra, d);
}

void ShowTree::show(wxDC& dc) {
    const wxSize panel = GetClientSize();
    usePenAndFill(dc, *wxWHITE, 1);
    dc.DrawRectangle(0, 0, panel.x, panel.y);
    const TreeGeometry g = geometryFor(panel.x, panel.y);
    kiv::Node* root = dat->getRoot();
    if (!dat->hasTree() || root == nullptr) return;
    nodes = dat->getNodes();
    segments.clear();
    const bool perPopulation = visgrid->datavis == DATAVIS_AGDATASIMPLE;
    if (!perPopulation)
        for (kiv::Node* n : nodes)
            if (n->left == nullptr && n->right == nullptr && n->father != nullptr) addStub(g, n);
    for (kiv::Node* n : nodes) {
        const bool popnode = n->popnodeid == n->id;
        if (n->left != nullptr && n->right != nullptr) {
            if (n->popnodeid > 0 && perPopulation) {
                if (popnode) addStub(g, n);
            } else {
                addBracket(g, n);
            }
        } else if (popnode && perPopulation && n->father != nullptr) {
            addStub(g, n);
        }
    }
    // The root's stem, in the colour of the last line (grey when there was none).
    const TreePoint r = nodePoint(g, getLefting(root), root->age);
    if (r.valid) {
        const int a = isylab ? r.x : r.y, d = isylab ? r.y : r.x;
        addLine(segments.empty() ? kGreySegment : segments.back().colour, a, d, a, rootStemEnd(g));
    }
    const std::vector<TreeSegment> lines = withoutRepeats(segments);
    const int width = treePenWidth(visgrid->treewidth);
    for (std::size_t from = 0; from < lines.size();) {
        std::size_t to = from;
        while (to < lines.size() && lines[to].colour == lines[from].colour) ++to;
        usePenAndFill(dc, lines[from].colour == kBlackSegment ? *wxBLACK : kGrey, width);
        strokeLines(dc, lines, from, to);
        from = to;
    }
}

bool ShowTree::clickedBeforeContinent(const TreeGeometry& g, long m) {
    const int G = dat->getNumContinents();
    for (int k = 0; k < G; ++k) {
        const int r = dat->getorder(k);
        if (r < 0 || static_cast<std::size_t>(r) >= nodes.size()) continue;
        const double q = getLefting(nodes[static_cast<std::size_t>(r)]) * g.A;
        if (q > m) return true;
    }
    return false;
}

void ShowTree::OnLeftDown(wxMouseEvent& event) {
    const wxSize panel = GetClientSize();
    const TreeGeometry g = geometryFor(panel.x, panel.y);
    const int mx = event.GetX(), my = event.GetY();
    const long m = isylab ? mx : my;
    nodes = dat->getNodes();
    if (nodes.empty() || dat->getRoot() == nullptr) return;
    if (clickedBeforeContinent(g, m)) {
        m_parent->openReorderAll(this);
        return;
    }
    std::vector<TreePoint> points;
    points.reserve(nodes.size());
    for (kiv::Node* n : nodes) points.push_back(nodePoint(g, getLefting(n), n->age));
    long long distance = 0;
    const long found = nearestPoint(points, mx, my, &distance);
    if (found >= 0 && distance < kHitDistance) {
        kiv::Node* n = nodes[static_cast<std::size_t>(found)];
        const long p = dat->insidePopNode(n);
        if (p < 0)
            std::swap(n->left, n->right);
        else
            m_parent->openReorderPop(static_cast<int>(p));
    }
    dat->applytree();
    dat->setPopOrderFromTree();
    if (visgrid->datavis == DATAVIS_AGDATASIMPLE) m_parent->refreshGrid();
    m_parent->Refresh(true);
}

std::uint64_t ShowTree::pictureSignature() {
    Signature sig;
    addGrid(sig, *visgrid);
    addTree(sig, dat);
    return sig.value();
}

void ShowTree::OnPaint(wxPaintEvent&) {
    kept.paint(this, pictureSignature());
}

void ShowTree::paintPart(wxDC& dc, const wxRect& r) {
    kept.paintRegion(this, pictureSignature(), dc, r);
}

void ShowTree::OnSize(wxSizeEvent& event) {
    Refresh(true);
    event.Skip();
}
