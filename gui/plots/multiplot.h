#ifndef KIV_GUI_MULTIPLOT_H
#define KIV_GUI_MULTIPLOT_H

#include <string>
#include <vector>

#include "logic/plots/plotcsv.h"
#include "gui/plots/plotframe.h"
#include "gui/plots/plotpanel.h"
#include "logic/plots/tracesource.h"

class InputData;
class wxActivateEvent;
class wxComboBox;
class wxCommandEvent;

// The trace plot: data set 1's trace as a red line against the sample index, data set 2's
// as a green line over it, with the value range on the vertical axis and the number of
// samples on the horizontal one. show() draws it on any drawing context.
class PlotSpace : public PlotPanel {
  public:
    PlotSpace(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);
    ~PlotSpace() override;

    void setData(const std::vector<double>* values) { data = *values; }
    void setData2(const std::vector<double>* values) { data2 = *values; }
    void setDataName(const wxString& name) { dataname = name; }
    const std::vector<double>& getData() const { return data; }
    const std::vector<double>& getData2() const { return data2; }
    const wxString& getDataName() const { return dataname; }

    void show(wxDC& dc) override;
    static int getformatscale(double difference);

  private:
    std::vector<double> data;
    std::vector<double> data2;
    wxString dataname;
    double borderx = 0.1, bordery = 0.1;
};

// The window of the MCMC traces of data sets 1 and 2. The traces shown are always those of
// each data set's MCMC file in force: whenever a data set's traces belong to an earlier file
// (a new run, another file, New Session) they are read again, when the plot type changes,
// when the window comes to the front and before a CSV export. A free frame without parent:
// it stays open when the main window closes.
class MultiPlot : public PlotFrame {
  public:
    MultiPlot(InputData* inputdata, InputData* inputdata2, const wxString& title);
    ~MultiPlot() override;

    // Reads traces that are missing or stale and hands the chosen one of each data set to
    // the panel. A read that fails is reported (once for each file).
    void setPlot();
    int getChoice() const;
    PlotSpace* plotPanel() const { return drawdisplay; }
    // The CSV table of what the window shows: every sample of both data sets.
    std::string csvText() const;

    static const int kChoiceId = 1004;
    static wxString helpText();

  protected:
    wxString helpCaption() const override { return "Traceplot help"; }
    wxString helpBody() const override { return helpText(); }
    // Brings the traces up to date first, so that the table holds what the plot shows.
    std::string csvTable() override;

  private:
    void refreshTraces();
    void OnChoice(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);

    PlotSpace* drawdisplay = nullptr;
    wxComboBox* plotData = nullptr;
    kiv::TraceSource source1, source2;
    kiv::TraceSet traces1, traces2;
};

// The Plot menu's "MCMC traces": a new "MCMC Trace plot" window, shown.
MultiPlot* openTracePlot(InputData* inputdata, InputData* inputdata2);

#endif
