#ifndef KIV_GUI_MAINWIN_H
#define KIV_GUI_MAINWIN_H

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gui/organise/openerlink.h"
#include "logic/app/panelvalues.h"
#include "logic/app/viewstate.h"

class DataWindow;
class InputData;
class KivDisplay;
class LabelWindow;
class NamesWindow;
class PopsWindow;
class ScaleChooser;
class SettingsIO;
class wxButton;
class wxCheckBox;
class wxFlexGridSizer;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxPanel;
class wxScrolledWindow;
class wxStaticText;
class wxTextCtrl;

// The program's main frame: the File, Organise, View, Second View and Plot menus, a side
// panel of view settings and, beside it in a scrolled area, the matrix display of the two
// data sets.
//
// Every handler runs through the error boundary and ends with conditionalRefresh: the
// display is laid out again where the change needs it, and the frame is redrawn only while
// the display is shown ("Display" ticked), so that large data sets can be changed without
// a redraw after each step. Handlers read the controls, not the event, because the settings
// reader and other windows call them with an empty event.
//
// The data sets are created here and kept for the whole run, also after the frame has
// gone: the plot and reorder windows, which have no parent, keep pointers to them. The
// settings object is the application's; this window never deletes either.
class KivMainWindow : public wxFrame {
  public:
    explicit KivMainWindow(const wxString& title);
    ~KivMainWindow() override;

    void setSettings(SettingsIO* s) { settings = s; }
    SettingsIO* getSettings() const { return settings; }
    InputData* getInputData() const { return inputdata; }
    InputData* getInputData2() const { return inputdata2; }
    KivDisplay* getKivDisplay() const { return kivdisplay; }

    // Store a file's name and directory in data set 1 without reading it; setFixedFile also
    // switches the use of the fixed file on.
    void setCopyFile(wxString path);
    void setFixedFile(wxString path);
    void setMcmcFile(wxString path);
    void setTreeFile(wxString path);

    // View and Second View menus.
    void checkViewRawData(bool val);
    void checkViewAggregatedData(bool val);
    void checkViewPairwiseCoincidence(bool val);
    void checkViewAggregatedDataSimple(bool val);
    void checkView2RawData(bool val);
    void checkView2AggregatedData(bool val);
    void checkView2PairwiseCoincidence(bool val);
    void checkView2Enable(bool val);
    void checkView2AltData(bool val);
    void enableViewRawData(bool val);
    void enableViewAggregatedData(bool val);
    void enableViewPairwiseCoincidence(bool val);
    const kiv::ViewState& getViewState() const { return viewstate; }

    void OnViewData(wxCommandEvent& event);
    void OnViewAgData(wxCommandEvent& event);
    void OnViewAgDataSimple(wxCommandEvent& event);
    void OnViewPC(wxCommandEvent& event);
    void OnView2Enable(wxCommandEvent& event);
    void OnView2AltData(wxCommandEvent& event);
    void OnView2Data(wxCommandEvent& event);
    void OnView2AgData(wxCommandEvent& event);
    void OnView2PC(wxCommandEvent& event);

    // Side panel.
    void conditionalRefresh(bool complete);
    void setShowDisplay(bool val);
    bool getShowDisplay() const { return showdisplay; }
    void applySettings(bool showafter);
    void acceptSizing(wxSize size);
    void rejectSizing();
    void checkXtree(bool val, bool refresh);
    void checkYtree(bool val, bool refresh);
    void checkXlabels(bool val, bool refresh);
    void checkYlabels(bool val, bool refresh);
    void applyShowScale(bool refresh);
    void checkUsePopLabels(bool val);
    void checkPerpPopLabels(bool val);
    void checkUseClassifyLabels(bool val);
    void checkUseContinentRows(bool val);
    void checkUseContinentCols(bool val);
    void checkSepContScale(bool val);
    void applyPopSizeScale(double newscale, bool refresh);
    double getPopSizeScale() const;
    // The sizes in force that bound one another (display, trees, labels, colour bar).
    kiv::PanelSizes panelSizes() const;
    // Puts a whole set of sizes in force at once and into their boxes; the caller has
    // checked that they fit together (kiv::sizesMisfit).
    void applyPanelSizes(const kiv::PanelSizes& sizes);
    // The side panel's note under the row of box: why the value typed there was not used.
    // It stays until that box next accepts a value.
    void showBoxNote(wxTextCtrl* box, const wxString& why);
    void clearBoxNote(wxTextCtrl* box);

    void OnRefreshChecked(wxCommandEvent& event);
    void OnRefreshButton(wxCommandEvent& event);
    void OnXlabCbx(wxCommandEvent& event);
    void OnYlabCbx(wxCommandEvent& event);
    void OnXtreeCbx(wxCommandEvent& event);
    void OnYtreeCbx(wxCommandEvent& event);
    void OnShowScale(wxCommandEvent& event);
    void OnUsePopLabels(wxCommandEvent& event);
    void OnPerpPopLabels(wxCommandEvent& event);
    void OnUseClassifyLabels(wxCommandEvent& event);
    void OnSepContScale(wxCommandEvent& event);
    void OnUseContinentRows(wxCommandEvent& event);
    void OnUseContinentCols(wxCommandEvent& event);
    void OnXsizeCtl(wxCommandEvent& event);
    void OnYsizeCtl(wxCommandEvent& event);
    void OnTreeXsizeCtl(wxCommandEvent& event);
    void OnTreeYsizeCtl(wxCommandEvent& event);
    void OnLabelXsizeCtl(wxCommandEvent& event);
    void OnLabelYsizeCtl(wxCommandEvent& event);
    void OnTreePenWidth(wxCommandEvent& event);
    void OnFontSize(wxCommandEvent& event);
    void OnClassificationLabelSize(wxCommandEvent& event);
    void OnScaleWidth(wxCommandEvent& event);
    void OnScaleBarSize(wxCommandEvent& event);
    void OnScaleTextSize(wxCommandEvent& event);
    void OnScaleFormat(wxCommandEvent& event);
    void OnScaleMin(wxCommandEvent& event);
    void OnScaleMax(wxCommandEvent& event);
    void OnContSize(wxCommandEvent& event);
    void OnPopSizeScale(wxCommandEvent& event);

    // File menu.
    void unloadAllFiles();
    void SetupInputData2();
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnOpen2(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);

    // Plot and Organise menus.
    void OnPlotMCMC(wxCommandEvent& event);
    void OnPlotPCA(wxCommandEvent& event);
    void OnEditNames(wxCommandEvent& event);
    void OnEditPops(wxCommandEvent& event);
    void OnReorderPops(wxCommandEvent& event);
    void OnLabelInds(wxCommandEvent& event);
    void OnScaleChooser(wxCommandEvent& event);

    wxMenuBar* menubar;
    wxMenu* file;
    wxMenuItem* quit;
    wxMenu* organise;
    wxMenu* view;
    wxMenuItem* viewData;
    wxMenuItem* viewCoincidence;
    wxMenuItem* viewaggregatedData;
    wxMenuItem* viewaggregatedDataSimple;
    wxMenu* view2;
    wxMenuItem* view2Enable;
    wxMenuItem* view2AltData;
    wxMenuItem* view2Data;
    wxMenuItem* view2Coincidence;
    wxMenuItem* view2aggregatedData;
    wxMenu* plot;
    wxMenuItem* plotMCMC;
    wxMenuItem* plotPCA;
    int scrollsize = 50;
    wxPanel* panel;
    wxPanel* panelTop;
    wxFlexGridSizer* fgs;
    wxFlexGridSizer* fgsTop;
    wxScrolledWindow* kivscroller;
    wxScrolledWindow* sidescroller;
    wxCheckBox* autoRefreshBox;
    wxButton* refreshButton;
    wxTextCtrl* treeXsize;
    wxTextCtrl* treeYsize;
    wxTextCtrl* labelXsize;
    wxTextCtrl* labelYsize;
    wxTextCtrl* wholeXsize;
    wxTextCtrl* wholeYsize;
    wxCheckBox* showXlab;
    wxCheckBox* showYlab;
    wxCheckBox* showXtree;
    wxCheckBox* showYtree;
    wxCheckBox* showScale;
    wxTextCtrl* treePenWidth;
    wxTextCtrl* fontSize;
    wxCheckBox* usePopLabels;
    wxCheckBox* perpPopLabels;
    wxCheckBox* useClassifyLabels;
    wxTextCtrl* classificationSize;
    wxTextCtrl* scaleWidth;
    wxTextCtrl* scaleBarSize;
    wxTextCtrl* scaleTextSize;
    wxTextCtrl* scaleFormat;
    wxTextCtrl* scaleMin;
    wxTextCtrl* scaleMax;
    wxTextCtrl* contSize;
    wxCheckBox* sepContScale;
    wxCheckBox* showContinentRows;
    wxCheckBox* showContinentCols;
    wxTextCtrl* popSizeScale;
    wxStaticText* boxNote;
    wxTextCtrl* noteBox = nullptr;  // the box boxNote is about
    KivDisplay* kivdisplay;
    InputData* inputdata;
    InputData* inputdata2;
    DataWindow* datawin = nullptr;
    DataWindow* datawin2 = nullptr;
    NamesWindow* nameswindow = nullptr;
    LabelWindow* labelwindow = nullptr;
    ScaleChooser* scalechooser = nullptr;
    PopsWindow* popswindow = nullptr;
    SettingsIO* settings = nullptr;
    bool data2inuse = false;
    bool showdisplay = false;

  private:
    void buildMenus();
    void bindMenus();
    void buildLayout();
    void buildSidePanel();
    void bindSidePanel();
    void setToolTips();

    // Runs change on the view rules with what the data sets hold and the codes the display
    // shows now, then puts the result into the menus and the display.
    void changeViews(const std::function<void(kiv::ViewState&)>& change);
    void showViewState();
    void chooseView(int datavis);
    void chooseSecondView(int datavis);

    // The value typed in box when its rules accept it (the box then shows it as it is read);
    // otherwise the box is refilled with inForce, the note says why, and nothing is returned.
    std::optional<long> acceptedSize(wxTextCtrl* box, kiv::SizeBox which, const wxString& inForce);
    void refuse(wxTextCtrl* box, const std::string& why, const wxString& inForce);
    // The seven size boxes as typed, applied as one set when they fit together, so that no
    // order of the handlers refuses sizes that only fit together.
    void applySizeBoxesTogether();
    void layOutSidePanel();
    void applyScaleLimit(wxTextCtrl* box, bool upper);

    OpenerLink organiseLink(wxWindow* opener);
    // The display's tree panels open the reorder windows through these.
    void installReorderOpeners();

    kiv::ViewState viewstate;
};

#endif
