#ifndef KIV_GUI_SHOWLABELS_H
#define KIV_GUI_SHOWLABELS_H

#include <vector>

#include "gui/virtualpanel.h"

namespace kiv {
class Node;
}
class InputData;
class VisGrid;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;

// A label strip beside the heatmap: the left one (isylab false) along the rows of cells,
// the top one (isylab true) along the columns. It shows an optional classification strip of
// coloured boxes on the edge facing the heatmap, and either the individuals' names or the
// populations' names at their tree positions; a click on a population name hides or shows
// it.
class ShowLabels : public wxVirtualPanel {
  public:
    ShowLabels(InputData* indat, VisGrid* visgrid, bool isylab, wxPanel* parent, int id);
    ~ShowLabels() override;

    // Recomputes the label positions and font size from the cell grid; in the
    // one-cell-per-population view the positions are kept.
    void setGrid();
    void show(wxDC& dc) override;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    int GetFontSize(int numlinespace) const;
    double getLefting(kiv::Node* node) const;
    int getSize() const { return mysize; }
    void setSize(int v);

    const std::vector<int>& labelPoints() const { return textpts; }
    int labelTextSize() const { return textsize; }

  private:
    long axisLength() const;
    const std::vector<int>& axisGrid() const;
    void drawClassification(wxDC& dc, int W, int H);
    void drawIndividualLabels(wxDC& dc, int W, int H);
    void drawPopulationLabels(wxDC& dc, int W, int H);

    int mysize = 50;
    wxPanel* m_parent;
    InputData* dat;
    VisGrid* visgrid;
    std::vector<int> textpts;
    int textsize = 10;
    int classifyboxsize = 1;
    bool isylab;
    std::vector<kiv::Node*> nodes;
};

#endif
