#ifndef KIV_GUI_SHOWTREE_H
#define KIV_GUI_SHOWTREE_H

#include <cstdint>
#include <vector>

#include "gui/display/panelpicture.h"
#include "logic/display/treegeometry.h"
#include "gui/display/virtualpanel.h"

namespace kiv {
class Node;
}
class InputData;
class KivDisplay;
class VisGrid;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;

// The population tree of data set 1 beside the heatmap: treeX to its left (isylab false,
// leaves down the y axis) and treeY above it (isylab true, leaves along x). A click in front
// of the continents opens the window that reorders continents and populations; a click on a
// node above every population exchanges its two subtrees; a click on a node inside a
// population opens the window that reorders that population's individuals. Every click
// that does not open the continent window lays the tree out again and repaints the display.
class ShowTree : public wxVirtualPanel {
  public:
    ShowTree(InputData* dat, VisGrid* visgrid, bool isylab, KivDisplay* parent, int id);
    ~ShowTree() override;

    void show(wxDC& dc) override;
    double getLefting(kiv::Node* node) const;
    void setSize(int v);
    int getSize() const { return size; }
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    // How many times the kept picture was drawn anew (for tests).
    long pictureDraws() const { return kept.draws(); }
    // Paints the part r of the panel into dc from the kept picture, as a paint of that
    // region does; the picture and its limit, for tests and benchmarks.
    void paintPart(wxDC& dc, const wxRect& r);
    PanelPicture& keptPicture() { return kept; }

  private:
    std::uint64_t pictureSignature();
    PanelPicture kept;
    TreeGeometry geometryFor(int w, int h) const;
    // The lines of the drawing, in drawing order, into segments.
    void addStub(const TreeGeometry& g, kiv::Node* n);
    void addBracket(const TreeGeometry& g, kiv::Node* n);
    void addLine(int colour, int a0, int d0, int a1, int d1);
    std::vector<TreeSegment> segments;
    // The continent at the click, or -1.
    bool clickedBeforeContinent(const TreeGeometry& g, long m);

    int size = 50;
    KivDisplay* m_parent;
    VisGrid* visgrid;
    InputData* dat;
    std::vector<int> textpts;
    int textsize = 0;
    bool isylab;
    std::vector<kiv::Node*> nodes;
};

#endif
