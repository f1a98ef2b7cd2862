#ifndef KIV_GUI_PCA_H
#define KIV_GUI_PCA_H

#include <iosfwd>
#include <string>
#include <vector>

#include "logic/plots/pcaresult.h"
#include "logic/plots/pcascatter.h"
#include "gui/plots/plotframe.h"
#include "gui/plots/plotpanel.h"

class InputData;
class wxComboBox;
class wxCommandEvent;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;

// The scatter plot of two principal components: one disc per individual in its
// population's colour, axes through the centre with their largest values at the ends, the
// axis names with their eigenvalues, and a legend of population names. show() draws it on
// any drawing context, the screen's and the image export's alike.
class PlotSpacePCA : public PlotPanel {
  public:
    PlotSpacePCA(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 long style, const wxString& name);
    ~PlotSpacePCA() override;

    void setXName(const wxString& name) { nameX = name; }
    void setYName(const wxString& name) { nameY = name; }
    void setXData(const std::vector<double>* values) { dataX = *values; }
    void setYData(const std::vector<double>* values) { dataY = *values; }
    // Keeps the first two values: the eigenvalues of the horizontal and vertical component.
    void setEvals(const std::vector<double>& values);
    void setPops(const std::vector<int>* values) { pops = *values; }
    void setPopNames(const std::vector<std::string>& names) { popnames = names; }
    void setNumPops(int n) { numpops = n; }
    void setPtSize(int size) { ptsize = size; }
    void setLegSize(int size) { legfontsize = size; }
    void setLegLoc(int location) { legloc = location; }
    wxString getPtSize() const;
    wxString getLegSize() const;
    int getLegLoc() const { return legloc; }
    const std::vector<double>& getXData() const { return dataX; }
    const std::vector<double>& getYData() const { return dataY; }
    const std::vector<double>& getEvals() const { return eval; }
    const std::vector<int>& getPops() const { return pops; }
    const std::vector<std::string>& getPopNames() const { return popnames; }
    int getNumPops() const { return numpops; }
    const wxString& getXName() const { return nameX; }
    const wxString& getYName() const { return nameY; }

    wxColour getColNorm(double v) const;
    wxColour getCol(int i) const;

    void show(wxDC& dc) override;

  private:
    void drawAxes(wxDC& dc, const kiv::PcaScatterGeometry& g);
    void drawLabels(wxDC& dc, const kiv::PcaScatterGeometry& g);
    void drawPoints(wxDC& dc, const kiv::PcaScatterGeometry& g);
    void drawLegend(wxDC& dc, const kiv::PcaScatterGeometry& g);

    int numpops = 0;
    std::vector<double> dataX, dataY;
    std::vector<double> eval;
    std::vector<int> pops;
    wxString nameX, nameY;
    double borderx = 0.1, bordery = 0.1;
    std::vector<std::string> popnames;
    int ptsize = 3;
    int legfontsize = 10;
    int legloc = 0;
    int secondsymbol = 0;
};

// The window of the principal components analysis of data set 1's copy matrix: the
// leading components are computed when the window opens, and more when the user asks for
// a higher one; the window keeps only those. The two spin boxes choose the components
// (1 .. N), the other controls the point and legend sizes and the legend's place; the
// buttons export the picture and the whole analysis, all N components, which are computed
// for the table only and not kept. A step of more than a second shows its progress and
// can be cancelled. A free frame without parent: it stays open when the main window closes.
class PcaPlot : public PlotFrame {
  public:
    // Builds the window and runs the analysis. When data set 1 cannot be analysed (no
    // matrix, fewer than two individuals, a failed computation) it says why in a box
    // captioned "PCA needs data" and closes itself; when the user cancels the analysis it
    // closes itself without a word. refused() is then true and the caller must not show it.
    PcaPlot(InputData* inputdata, InputData* inputdata2, const wxString& title);
    ~PcaPlot() override;

    bool refused() const { return refusedData; }
    void svdOfData(int matnum);
    void setPlot();
    // The component (counted from 0) chosen for the horizontal (n = 1) or vertical axis.
    int getChoice(int n) const;
    PlotSpacePCA* plotPanel() const { return drawdisplay; }
    const kiv::PcaResult& result() const { return analysis; }

    static const int kComp1Id = 1004, kComp2Id = 1006, kPtSizeId = 1007, kLegSizeId = 1009,
                     kLegLocId = 1008;
    static wxString helpText();

  protected:
    wxString helpCaption() const override { return "PCA plot help"; }
    wxString helpBody() const override { return helpText(); }
    // The whole table, all components computed on the spot.
    std::string csvTable() override;
    void exportCsv() override;

  private:
    void buildControls();
    void bindHandlers();
    void refuse(const std::string& message);
    bool writeCsv(std::ostream& out);
    // Computes the components the boxes ask for when they are not there yet; false (the
    // boxes back at the components shown) when the user cancelled.
    bool computeChosen();
    void showChosenAgain();
    // A size of 1 or more typed into box goes to the panel; anything else puts the size in
    // force back into the box.
    void readSizeBox(wxTextCtrl* box, void (PlotSpacePCA::*set)(int),
                     wxString (PlotSpacePCA::*get)() const);
    void OnChoice(wxSpinEvent& event);
    void OnPtSize(wxCommandEvent& event);
    void OnLegSize(wxCommandEvent& event);
    void OnLegLoc(wxCommandEvent& event);

    PlotSpacePCA* drawdisplay = nullptr;
    wxSpinCtrl* plotComp1 = nullptr;
    wxSpinCtrl* plotComp2 = nullptr;
    wxTextCtrl* ptsizectrl = nullptr;
    wxTextCtrl* legsizectrl = nullptr;
    wxComboBox* legloc = nullptr;
    kiv::PcaResult analysis;
    int shownX = 0, shownY = 1;
    bool refusedData = false;
};

// The Plot menu's "Principal Components Analysis": when data set 1 holds no copy matrix, a
// box "Cannot plot PCA data without first loading some data." captioned "PCA not ready"
// and no window; otherwise a new "PCA plot" window, shown, unless it refused the data.
// Returns the window, or nullptr when none was opened.
PcaPlot* openPcaPlot(InputData* inputdata, InputData* inputdata2);

#endif
