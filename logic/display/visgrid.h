#ifndef KIV_GUI_VISGRID_H
#define KIV_GUI_VISGRID_H

#include <wx/string.h>

#include <vector>

#include "dataset/inputdata.h"
#include "logic/display/rgb.h"

// The view options that every panel of the matrix display shares, and the pixel boundaries
// of the heatmap's cells. Cell (i, j) covers x from gridx[i] to gridx[i+1] and y from
// gridy[j] to gridy[j+1]; the panels above the heatmap run along gridx, those to its left
// along gridy.
//
// The first nsuper cells of each axis are super (continent) cells weighing supersize
// ordinary cells each, or nothing along an axis whose continent flag is off.
class VisGrid {
  public:
    VisGrid(long n, long width, long height);

    // n cells of equal weight (super cells weighted); half a cell of room is left after the
    // last one. A negative nsuper or supersize keeps the stored value.
    void setGrid(long n, long width, long height, int nsuper, int supersize);
    // n cells of the given relative widths; throws "Invalid sizes passed to setGrid!" when
    // widths has not n entries. Widths whose sum cannot be used (zero, negative, infinite)
    // give every cell no width.
    void setGrid(long n, const std::vector<double>& widths, long width, long height, int nsuper,
                 int supersize);

    // A tree position in [0, 1] (a share of the tree's layout) mapped onto the axis when
    // the continents are hidden along it: their share of the layout is cut off and the rest
    // stretched over the axis.
    double convertLefting(double lefting, bool isylab) const;

    long getMaxX() const { return gridx.empty() ? 1 : gridx.back(); }
    long getMaxY() const { return gridy.empty() ? 1 : gridy.back(); }
    // x, y, width, height of cell (i, j); zeros for a cell the grid does not hold.
    std::vector<int> getRect(unsigned i, unsigned j) const;
    int getNeff() const;
    // The label colour shown at display position i; black where none is known.
    Rgb getLabelCol(int i) const;
    std::vector<Rgb> getLabelColUnordered() const { return labelCol; }
    void setLabelCol(std::vector<int>* order, std::vector<Rgb> colours);
    // True when gridx and gridy hold n + 1 boundaries each.
    bool holdsCells(long cells) const;

    int getDatavis() const { return datavis; }
    void setDatavis(int v) { datavis = v; }
    int getDatavis2() const { return datavis2; }
    void setDatavis2(int v) { datavis2 = v; }
    double getScaleMin() const { return scalemin; }
    void setScaleMin(double v) { scalemin = v; }
    double getScale() const { return scalemax; }
    void setScale(double v) { scalemax = v; }
    wxString getScaleFormat() const { return scaleformat; }
    void setScaleFormat(const wxString& v) { scaleformat = v; }
    int getScaleBarSize() const { return scalesize; }
    void setScaleBarSize(int v) { scalesize = v; }
    int getGrad() const { return scalecount; }
    int getScaleTextSize() const { return scaletextsize; }
    void setScaleTextSize(int v) { scaletextsize = v; }
    double getFontSize() const { return fontsize; }
    void setFontSize(double v) { fontsize = v; }
    int getTreeWidth() const { return treewidth; }
    void setTreeWidth(int v) { treewidth = v; }
    bool getUsePopLabels() const { return usePopLabels; }
    void setUsePopLabels(bool v) { usePopLabels = v; }
    bool getPerpPopLabels() const { return perpPopLabels; }
    void setPerpPopLabels(bool v) { perpPopLabels = v; }
    bool getUseClassificationLabels() const { return useClassificationLabels; }
    void setUseClassificationLabels(bool v) { useClassificationLabels = v; }
    int getLabelGap() const { return labelgap; }
    void setLabelGap(int v) { labelgap = v; }
    bool getUseContinentCols() const { return contsenabledx; }
    void setUseContinentCols(bool v) { contsenabledx = v; }
    bool getUseContinentRows() const { return contsenabledy; }
    void setUseContinentRows(bool v) { contsenabledy = v; }
    bool getData2() const { return usedata2; }
    void setData2(bool v) { usedata2 = v; }
    double getPopScale() const { return popscale; }
    void setPopScale(double v) { popscale = v; }

    wxString scaleformat;
    double scalemin;
    double scalemax;
    int scalesize;
    int scalecount;
    int scaleskip;
    int scaletextsize;
    int scaleprecision;
    bool usedata2;
    double fontsize;
    int treewidth;
    long n = -1;  // no grid yet
    bool usePopLabels;
    bool perpPopLabels;
    bool useClassificationLabels;
    int nsuper;
    int supersize;
    int classificationLabelSize = 0;
    int labelgap;
    bool contsenabledx;
    bool contsenabledy;
    int datavis;
    int datavis2;
    std::vector<int> gridx;
    std::vector<int> gridy;
    std::vector<int>* laborder;
    std::vector<Rgb> labelCol;
    double popscale;
    // The continents' share of the tree layout that the last setGrid laid cells out for.
    double contshare = 0;

  private:
    void resize(long cells, int newNsuper, int newSupersize);
};

#endif
