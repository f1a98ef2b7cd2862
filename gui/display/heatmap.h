#ifndef KIV_GUI_HEATMAP_H
#define KIV_GUI_HEATMAP_H

#include <wx/bitmap.h>
#include <wx/colour.h>

#include <cstdint>
#include <vector>

#include "logic/display/colourscale.h"
#include "logic/display/heatmaprender.h"
#include "gui/display/virtualpanel.h"

class InputData;
class VisGrid;
class wxDC;
class wxEraseEvent;
class wxPaintEvent;
class wxSizeEvent;

// The matrix of the current view, each cell in the colour its value has on the colour
// scale: the main view of data set 1 on and above the diagonal, the lower triangle's view
// below it (from data set 2 in the two-data-set mode).
//
// The picture is rendered into an image in one pass and kept; a paint only copies the part
// it must show. Whether the kept picture is still right is decided at paint time from a
// signature of everything it depends on (view codes, data sets, grid, limits, scale), since
// other windows change the data and only ask for a repaint. The colour limits are worked
// out again only when the view, the fixed limits or data set 1 changed.
class Heatmap : public wxVirtualPanel {
  public:
    Heatmap(InputData* indat, InputData* indat2, VisGrid* visgrid, wxPanel* parent, int id);
    ~Heatmap() override;

    void show(wxDC& dc) override;
    // The drawing as one rectangle per cell, for comparing with the rendered picture.
    void showCellByCell(wxDC& dc);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnErase(wxEraseEvent& event);

    wxSize getSize() const { return size; }
    void setSize(wxSize s);

    void showCopy();
    void showPCM();
    void showAggCopy();
    void showAggCopySimple();
    void showSingle();
    void show2Copy();
    void show2PCM();
    void show2AggCopy();
    long datX() const;
    long datY() const;

    // Works out the limits in force (smin, smax) when what they depend on has changed.
    void setScale();
    double getMin() const { return smin; }
    double getMax() const { return smax; }

    std::vector<std::vector<double>> wxStringAsColourVector(wxString myval) const;
    std::vector<double> wxStringAsColourTimes(wxString myval) const;
    std::vector<std::vector<double>> getDefaultColours() const;
    std::vector<double> getDefaultSpeed() const;
    bool setColours(std::vector<std::vector<double>> rgbptsin, std::vector<double> speed);
    void defaultColours();
    std::vector<std::vector<double>> getScaleColours() const { return scale.points(); }
    std::vector<double> getScaleTimes() const { return scale.lengths(); }
    wxColour getCol(double val) const;
    wxColour getColNorm(double val) const;
    const ColourScale& colourScale() const { return scale; }

    // Draws the part r of the heatmap, as a paint of that region does.
    void paintRegion(wxDC& dc, const wxRect& r);
    // How many times the picture has been rendered anew, and the limits worked out anew
    // (for tests and benchmarks).
    long renders() const { return renderCount; }
    long limitScans() const { return scanCount; }
    // The signature of the picture the heatmap would draw now.
    std::uint64_t pictureSignature();

  private:
    // Renders the picture of the whole panel, unless the kept one is still right; false when
    // the panel is too large to be kept whole.
    bool ensurePicture();
    wxBitmap renderRegion(int x0, int y0, int w, int h);
    std::uint64_t limitsSignature() const;

    wxSize size;
    wxPanel* m_parent;
    double smin = 0;
    double smax = 0;
    ColourScale scale;
    VisGrid* visgrid;
    InputData* dat;
    InputData* dat2;

    bool haveLimits = false;
    std::uint64_t limitsKey = 0;
    bool havePicture = false;
    std::uint64_t pictureKey = 0;
    wxBitmap picture;
    long renderCount = 0;
    long scanCount = 0;
};

#endif
