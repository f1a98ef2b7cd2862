#ifndef KIV_GUI_SHOWLABELS_H
#define KIV_GUI_SHOWLABELS_H

#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

#include "logic/display/labelplacement.h"
#include "gui/display/labelstamps.h"
#include "gui/display/panelpicture.h"
#include "gui/display/virtualpanel.h"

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
    // The size the labels were last drawn at: labelTextSize, or, for a size that follows
    // the space per label, smaller where the longest label would not fit the strip (but not
    // below a readable size; a longer label is cut at the strip's outer edge).
    int labelDrawnSize() const { return drawsize; }

    // How many times the kept picture was drawn anew (for tests).
    long pictureDraws() const { return kept.draws(); }
    // Paints the part r of the panel into dc from the kept picture, as a paint of that
    // region does; the picture and its limit, for tests and benchmarks.
    void paintPart(wxDC& dc, const wxRect& r);
    PanelPicture& keptPicture() { return kept; }

  private:
    std::uint64_t pictureSignature();
    PanelPicture kept;
    long axisLength() const;
    const std::vector<int>& axisGrid() const;
    void drawClassification(wxDC& dc, int W, int H);
    void drawIndividualLabels(wxDC& dc, int W, int H);
    // Where a label's texts go so that the middle of their ink lies on its centre t.p.
    LabelAnchors centredLabel(const LabelTexts& t, const LabelStamps::Stamp& name,
                              const LabelStamps::Stamp& range);
    void drawPopulationLabels(wxDC& dc, int W, int H);

    // The longest extent across the strip, at the given label size, of what the labels
    // draw: names and continent ranges (names across for perpendicular population labels).
    int widestLabel(wxDC& dc, int points);
    int fittedTextSize(wxDC& dc, int W, int H);
    // The smallest label size whose lines are kReadableLinePixels high: a label shrunk to
    // fit the strip stays at least that large where its row has the room.
    static constexpr int kReadableLinePixels = 12;
    int readableSize(wxDC& dc);
    std::size_t labelCount() const;

    // The labels' texts, measured and drawn once per size and direction.
    LabelStamps stamps;
    int mysize = 50;
    wxPanel* m_parent;
    InputData* dat;
    VisGrid* visgrid;
    std::vector<int> textpts;
    int textsize = 10;
    int drawsize = 10;
    int classifyboxsize = 1;
    bool isylab;
    std::vector<kiv::Node*> nodes;
};

#endif
