#ifndef KIV_GUI_PLOTFRAME_H
#define KIV_GUI_PLOTFRAME_H

#include <wx/frame.h>

#include <string>

class InputData;
class PlotPanel;
class wxButton;
class wxCommandEvent;
class wxFlexGridSizer;
class wxPanel;
class wxScrolledWindow;

// What the two plot windows share: a free frame (no parent, so it stays open when the main
// window closes) with the application icon and a minimum size of 720 x 540, in two
// columns: on the left the control column (160 x 800) in a vertically scrolled area 180
// pixels wide, starting with the buttons "Close", "Help", "Export Image" and "Export CSV
// Data"; on the right the scrolled plot area around the drawing panel, which grows with
// the window. Every handler runs through the error boundary.
class PlotFrame : public wxFrame {
  public:
    static const int kCloseId = 1002, kHelpId = 1001, kExportId = 1003, kCsvId = 1005;

  protected:
    PlotFrame(InputData* inputdata, InputData* inputdata2, const wxString& title);
    ~PlotFrame() override;

    // Puts the drawing panel (a child of kivscroller) and the controls (children of
    // panelTop, added to fgsTop after the buttons) in place, then centres the window.
    void finishLayout(PlotPanel* drawing);

    // The help box's caption and text, and the CSV table of the window.
    virtual wxString helpCaption() const = 0;
    virtual wxString helpBody() const = 0;
    virtual std::string csvTable() = 0;
    // "Export CSV Data": by default the text of csvTable() under the name the user chooses.
    virtual void exportCsv();

    int scrollsize = 50;
    wxPanel* panel = nullptr;
    wxPanel* panelTop = nullptr;
    wxFlexGridSizer* fgs = nullptr;
    wxFlexGridSizer* fgsTop = nullptr;
    wxScrolledWindow* kivscroller = nullptr;
    wxScrolledWindow* sidescroller = nullptr;
    wxButton* closeButton = nullptr;
    wxButton* HelpButton = nullptr;
    wxButton* ExportButton = nullptr;
    wxButton* CsvButton = nullptr;
    InputData* inputdata;
    InputData* inputdata2;

  private:
    void wheelScrollsTheColumn();
    void OnQuit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnExportCsv(wxCommandEvent& event);

    PlotPanel* drawing = nullptr;
};

#endif
