#ifndef KIV_GUI_WHOLEDISPLAY_H
#define KIV_GUI_WHOLEDISPLAY_H

#include <wx/colour.h>
#include <wx/panel.h>

#include <functional>
#include <memory>
#include <vector>

#include "logic/organise/labelcolours.h"

class Heatmap;
class OpenerLink;
class InputData;
class Scale;
class ShowLabels;
class ShowTree;
class VisGrid;
class wxBoxSizer;
class wxDC;
class wxFlexGridSizer;
class wxPaintEvent;
class wxScrolledWindow;
class wxSizeEvent;
class wxVirtualPanel;

// Opens the organise windows that a click on a tree asks for: the window that reorders
// continents and populations, and the one that reorders the individuals of a population.
// Without openers of its own the display opens the organise windows itself; tests and
// other callers may install their own.
struct ReorderOpeners {
    std::function<void(InputData* data, wxWindow* parent, const wxString& title)> all;
    std::function<void(int popnumber, InputData* data, wxWindow* parent, const wxString& title)>
        pop;
};

// The whole matrix display inside the main window's scrolled area: the heatmap with a tree
// panel and a label strip to its left and above it, and the colour bar to its right. It owns
// the shared view record and the six panels, lays them out for its size (fit), recomputes
// the cell grid for the current view (refreshGrid), composes the shown panels into one
// picture (show) for export, and forwards the view options to the record and the heatmap.
class KivDisplay : public wxPanel, public LabelColours {
  public:
    KivDisplay(InputData* inputdata, InputData* inputdata2, wxScrolledWindow* parent, int id);
    ~KivDisplay() override;

    void fit(bool refresh);
    void refreshGrid();
    void show(wxDC& dc);
    void showItem(wxDC& dc, wxVirtualPanel* pan, int bufleft, int bufright, int buftop,
                  int bufbottom);
    // Writes a picture of the shown panels; a failure (PostScript, a picture too large, a
    // file that cannot be written) is reported and gives false.
    bool exportToFile(const wxString& filename);
    bool exportToPostscript(const wxString& filename);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    void setReorderOpeners(ReorderOpeners openers) { reorderOpeners = std::move(openers); }
    // from is the tree panel that was clicked (the top one when none is given).
    void openReorderAll(wxWindow* from = nullptr);
    void openReorderPop(int popnumber);

    void setHeatmapAsCopy();
    void setHeatmapAsPCM();
    void setHeatmapAsAggCopy();
    void setHeatmapAsAggCopySimple();
    void setHeatmap2AsHeatmap();
    void setHeatmap2AsCopy();
    void setHeatmap2AsPCM();
    void setHeatmap2AsAggCopy();
    int getDataVis() const;
    void setDataVis(int v);
    int getSecondVis() const;
    void setSecondVis(int v);

    void setTreeXVis(bool v);
    void setTreeYVis(bool v);
    void setLabXVis(bool v);
    void setLabYVis(bool v);
    void setShowScale(bool v);
    void setXtreeSize(int v);
    void setYtreeSize(int v);
    void setXlabelSize(int v);
    void setYlabelSize(int v);
    void setScaleSize(int v);
    int getXtreeSize() const;
    int getYtreeSize() const;
    int getXlabelSize() const;
    int getYlabelSize() const;
    wxString getXtreeSizeWx() const;
    wxString getYtreeSizeWx() const;
    wxString getXlabelSizeWx() const;
    wxString getYlabelSizeWx() const;
    wxString getScaleSizeWx() const;
    void setSize(wxSize s);

    void setTreeWidth(int v);
    int getTreeWidth() const;
    wxString getTreeWidthWx() const;
    void setFontSize(double v);
    wxString getFontSizeWx() const;
    void setUsePopLabels(bool v);
    bool getUsePopLabels() const;
    void setPerpPopLabels(bool v);
    bool getPerpPopLabels() const;
    void setUseClassifyLabels(bool v);
    bool getUseClassifyLabels() const;
    void setClassificationSize(int v);
    wxString getClassificationSizeWx() const;
    void setScaleBarSize(int v);
    wxString getScaleBarSizeWx() const;
    void setScaleTextSize(int v);
    wxString getScaleTextSizeWx() const;
    // A format that cannot be used safely is refused (false) and the one in force kept.
    bool setScaleFormat(wxString v);
    wxString getScaleFormat() const;
    // A limit that is negative, infinite or not a number is automatic: taken from the data.
    void setScaleMin(double v);
    double getScaleMin() const;
    wxString getScaleMinWx() const;
    void setScaleMax(double v);
    double getScaleMax() const;
    wxString getScaleMaxWx() const;
    void setData2(bool v);
    void setUseContinentCols(bool v);
    bool getUseContinentCols() const;
    void setUseContinentRows(bool v);
    bool getUseContinentRows() const;
    void setPopSizeScale(double v);
    double getPopSizeScale() const;
    wxString getPopSizeScaleWx() const;
    void setLabelCol(std::vector<int>* order, std::vector<wxColour> colours);
    void setLabelCol(std::vector<int>* order, std::vector<Rgb> colours) override;
    Rgb getLabelCol(int i) const override;
    std::vector<wxColour> getLabelColUnordered() const;

    Heatmap* getHeatmap() const { return heatmap; }
    std::vector<std::vector<double>> getScaleColours() const;
    std::vector<double> getScaleTimes() const;
    bool setColours(std::vector<std::vector<double>> points, std::vector<double> lengths);
    std::vector<std::vector<double>> wxStringAsColourVector(wxString v) const;
    std::vector<double> wxStringAsColourTimes(wxString v) const;

    ShowLabels* getLabelX() const { return labelX; }
    ShowLabels* getLabelY() const { return labelY; }
    ShowTree* getTreeX() const { return treeX; }
    ShowTree* getTreeY() const { return treeY; }
    Scale* getScale() const { return scale; }

    wxSize size;
    wxScrolledWindow* parent;
    wxBoxSizer* hbox = nullptr;
    wxFlexGridSizer* fgs = nullptr;
    ShowLabels* labelX;
    ShowLabels* labelY;
    ShowTree* treeX;
    ShowTree* treeY;
    Scale* scale;
    Heatmap* heatmap;
    InputData* inputdata;
    InputData* inputdata2;
    VisGrid* visgrid;

  private:
    // The display as the opener of a reorder window: its view code and grid refresh, and a
    // redraw of the whole display after a change.
    OpenerLink asOpener();

    std::unique_ptr<VisGrid> ownedGrid;
    ReorderOpeners reorderOpeners;
};

#endif
