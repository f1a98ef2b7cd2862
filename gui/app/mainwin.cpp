/*
 * Builds the main window: the menus, a scrolled side panel of controls and, beside it, the
 * scrolled display of two data sets. Controls and menu items are tied to their handlers only by
 * numeric id, so the build and bind methods must agree on the numbers. The display is made from
 * the data sets, and the side panel then takes its starting values from the display and data set
 * 1, which fixes the order of construction. The preset methods at the end only store file names in
 * data set 1 and read no file.
 */
#include "gui/app/mainwin.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "gui/app/errorbox.h"
#include "dataset/inputdata.h"
#include "gui/app/kivgui_xpm.h"
#include "gui/display/wholedisplay.h"

namespace {

// The data sets live until the program ends: windows without a parent (the plots, the
// reorder windows) keep pointers to them after the main window has gone.
InputData* newDataSetForTheRun() {
    // The vector owns the data sets through unique_ptr, so when it grows only the owning pointers
    // move and the addresses already handed out stay valid.
    static std::vector<std::unique_ptr<InputData>> kept;
    kept.push_back(std::make_unique<InputData>());
    return kept.back().get();
}

// Stores path in a data set as one of its files, without reading it: the name with its
// extension, and the directory without a trailing separator (empty when path names none).
void presetFile(InputData* data, const wxString& path, void (InputData::*setDir)(wxString),
                void (InputData::*setName)(wxString)) {
    // On a Unix system "/data/run1/a.csv" is stored as directory "/data/run1" and name "a.csv"; a
    // bare "a.csv" gives an empty directory. The volume flag keeps a Windows drive letter in the
    // directory.
    const wxFileName f(path, wxPATH_NATIVE);
    (data->*setDir)(f.GetPath(wxPATH_GET_VOLUME));
    (data->*setName)(f.GetFullName());
}

// The floor in pixels for the width of a text box, so that a box for very short values is still
// easy to click and type in.
constexpr int kLeastBoxWidth = 50;

}  // namespace

// The order of the steps matters. The data sets and scrollsize must be set before buildLayout uses
// them, the menus must exist before buildMenus fills them, and the controls must exist before
// setToolTips touches them. The closing changeViews call passes a change that alters nothing, and
// comes after the menus have been built.
KivMainWindow::KivMainWindow(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(280, 180)) {
    inputdata = newDataSetForTheRun();
    inputdata2 = newDataSetForTheRun();
    // It stays null until setSettings is called, because the settings object is itself constructed
    // from this window.
    settings = nullptr;
    menubar = new wxMenuBar;
    file = new wxMenu;
    organise = new wxMenu;
    view = new wxMenu;
    view2 = new wxMenu;
    plot = new wxMenu;
    SetIcon(wxIcon(kivgui_xpm));
    buildMenus();
    bindMenus();
    SetMinSize(wxSize(720, 540));
    // Pixels per scroll step of the display. buildLayout divides by it, so it must be set first
    // and must not be zero.
    scrollsize = 50;
    buildLayout();
    installReorderOpeners();
    bindSidePanel();
    Centre(wxBOTH);
    setToolTips();
    changeViews([](kiv::ViewState&) {});  // the menus as the rules start them
}

// Nothing is freed by hand: wxWidgets deletes the child controls and the attached menu bar, and
// the data sets belong to the list that lives for the whole run.
KivMainWindow::~KivMainWindow() = default;

// Fills the menus and hands them to the menu bar, which owns them from then on, as the frame owns
// the bar. Each id given here needs its partner in bindMenus; an item without one would show but
// do nothing when chosen.
void KivMainWindow::buildMenus() {
    file->Append(3, "&New Session");
    file->Append(wxID_OPEN, "Manage &Files");
    file->Append(12, "Manage Second dataset");
    file->Append(1, "&Export to image");
    file->AppendSeparator();
    // The text after the tab is the keyboard shortcut, which wxWidgets both displays and binds.
    // The stock id lets the platform treat the item as its own quit command.
    quit = file->Append(wxID_EXIT, "&Quit\tCtrl+W");

    organise->Append(2, "Rename Individuals");
    organise->Append(4, "Rename Populations");
    organise->Append(16, "Reorder Continents");
    organise->Append(35, "Classify Individuals");
    organise->Append(55, "Change colour scale");

    // wxWidgets flips the tick of a check item by itself when it is clicked, before the handler
    // runs, so the tick alone does not show that a view has really changed.
    viewData = view->AppendCheckItem(5, "Raw copy data");
    viewaggregatedData = view->AppendCheckItem(6, "Aggregated copy data");
    viewaggregatedDataSimple = view->AppendCheckItem(601, "Aggregated (alternative)");
    viewCoincidence = view->AppendCheckItem(7, "Pairwise Coincidence");

    view2Enable = view2->AppendCheckItem(8, "Enable Alternative Diagonal View");
    view2AltData = view2->AppendCheckItem(13, "Use second dataset");
    view2Data = view2->AppendCheckItem(9, "Raw copy data");
    view2aggregatedData = view2->AppendCheckItem(10, "Aggregated copy data");
    view2Coincidence = view2->AppendCheckItem(11, "Pairwise Coincidence");

    plotMCMC = plot->Append(14, "MCMC traces");
    plotPCA = plot->Append(15, "Principal Components Analysis");

    menubar->Append(file, "&File");
    menubar->Append(organise, "&Organise");
    menubar->Append(view, "&View");
    menubar->Append(view2, "&Second View");
    menubar->Append(plot, "&Plot");
    SetMenuBar(menubar);
}

// Binds the menu ids of buildMenus to their handlers. Going through bindGuarded rather than Bind
// puts each handler inside the error boundary, so a new menu item should be bound the same way.
void KivMainWindow::bindMenus() {
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnNew, 3);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnOpen, wxID_OPEN);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnOpen2, 12);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnExport, 1);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnQuit, wxID_EXIT);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnEditNames, 2);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnEditPops, 4);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnReorderPops, 16);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnLabelInds, 35);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnScaleChooser, 55);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnViewData, 5);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnViewAgData, 6);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnViewAgDataSimple, 601);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnViewPC, 7);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnView2Enable, 8);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnView2AltData, 13);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnView2Data, 9);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnView2AgData, 10);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnView2PC, 11);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnPlotMCMC, 14);
    bindGuarded(this, wxEVT_MENU, &KivMainWindow::OnPlotPCA, 15);
}

// Nests the window from the outside in: one panel fills the frame and holds two scrolled windows,
// the controls on the left and the display on the right. The left one is sized twice, first with
// provisional numbers and again after the controls exist and their real size is known.
void KivMainWindow::buildLayout() {
    panel = new wxPanel(this, wxID_ANY);
    fgs = new wxFlexGridSizer(1, 2, 0, 0);

    sidescroller = new wxScrolledWindow(panel, wxID_ANY, wxPoint(0, 0), wxSize(180, -1), wxVSCROLL);
    sidescroller->SetMinSize(wxSize(180, -1));
    panelTop = new wxPanel(sidescroller, wxID_ANY, wxPoint(0, 0), wxSize(160, 800));
    panelTop->SetMinSize(wxSize(160, 800));
    auto* sidebox = new wxBoxSizer(wxHORIZONTAL);
    sidebox->Add(panelTop, 0, 0, 0);
    sidescroller->SetSizer(sidebox);
    const wxSize side = sidescroller->GetSize();
    // Whole steps of 25 pixels: a width of 180 gives 180 / 25 = 7 steps. This range is
    // provisional, since FitInside below sets the scrolled area from the real contents.
    sidescroller->SetScrollbars(25, 25, side.x / 25, side.y / 25, 0, 0);

    kivscroller = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxHSCROLL | wxVSCROLL);
    // The minimum is turned into whole scroll steps: 125 pixels at 50 a step give 2, and an unset
    // minimum of -1 divides to 0. The max calls keep a step count from going below zero.
    const wxSize least = kivscroller->GetMinSize();
    kivscroller->SetScrollbars(scrollsize, scrollsize, std::max(0, least.x / scrollsize),
                               std::max(0, least.y / scrollsize), 0, 0);
    // The display must be made before buildSidePanel runs, because the text boxes and flags there
    // are filled from its getters.
    kivdisplay = new KivDisplay(inputdata, inputdata2, kivscroller, wxID_ANY);
    auto* displaybox = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 0 without wxEXPAND leaves the display at its own size instead of stretching it,
    // so that the scrolled window has something to scroll when the display is larger than the
    // view.
    displaybox->Add(kivdisplay, 0, 0, 0);
    kivscroller->SetSizer(displaybox);

    fgs->Add(sidescroller, 1, wxEXPAND | wxALL, 5);
    fgs->Add(kivscroller, 1, wxEXPAND | wxALL, 5);
    // The single row takes any extra height and only column 1, the display, takes extra width; the
    // controls keep their width when the window is enlarged.
    fgs->AddGrowableRow(0);
    fgs->AddGrowableCol(1);

    // This call creates fgsTop, so it has to come before the sizer is given to panelTop and
    // fitted.
    buildSidePanel();
    panelTop->SetSizer(fgsTop);
    fgsTop->Fit(panelTop);
    // The controls need more than the panel's 800 pixels on some desktops, and the boxes
    // more than its 160 pixels' width to show their widest values: the scrolled area must
    // reach the last of them, and be wide enough for them beside its scroll bar.
    panelTop->SetMinSize(panelTop->GetSize());
    // GetMetric answers -1 where the platform does not know the value; 16 pixels then stand in for
    // the width of the scroll bar.
    const int bar = std::max(16, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, sidescroller));
    // With a bar of 16, a panel 210 wide asks for 226 pixels, while one 160 wide asks for 176 and
    // gets the floor of 180.
    sidescroller->SetMinSize(wxSize(std::max(180, panelTop->GetSize().x + bar), -1));
    // FitInside sets the size of the scrolled area, not of the window itself, so the controls can
    // be taller than the visible part.
    sidebox->FitInside(sidescroller);
    panel->SetSizer(fgs);
    kivdisplay->fit(false);
    Update();
    Refresh();
}

namespace {

// A box wide enough to show widest, the widest text of a value it accepts, whole.
wxTextCtrl* textBox(wxWindow* parent, int id, const wxString& value, const wxString& widest) {
    // Without wxTE_PROCESS_ENTER the box would send no wxEVT_TEXT_ENTER, and the handlers bound to
    // that event in bindSidePanel would not run.
    auto* box =
        new wxTextCtrl(parent, id, value, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    // The text's width is measured in the box's own font, then widened by the borders and margins
    // of the control. A need of 38 pixels is raised to 50, while 72 stays 72.
    const int need = box->GetSizeFromTextSize(box->GetTextExtent(widest)).x;
    // SetInitialSize also makes this the minimum size, which the sizers respect; the height of -1
    // leaves the platform's default.
    box->SetInitialSize(wxSize(std::max(kLeastBoxWidth, need), -1));
    return box;
}

wxTextCtrl* sizeBox(wxWindow* parent, int id, const wxString& value, kiv::SizeBox which) {
    // The width follows from the kind of quantity, not from the starting value, so a larger value
    // entered later still fits.
    return textBox(parent, id, value, kiv::widestText(which));
}

wxStaticText* label(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text);
}

// A text over a 2 by 2 grid of "X:" and "Y:" boxes.
wxBoxSizer* xyBoxes(wxWindow* parent, const wxString& title, wxTextCtrl* x, wxTextCtrl* y) {
    // The sizers only arrange x and y; the boxes must already have been created as children of
    // parent. The returned column has no owner until the caller adds it to another sizer. A grid
    // fills row by row, so the order of the Add calls pairs each letter with its box.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(label(parent, title));
    auto* grid = new wxGridSizer(2, 2, 0, 0);
    grid->Add(label(parent, "X:"));
    grid->Add(x);
    grid->Add(label(parent, "Y:"));
    grid->Add(y);
    column->Add(grid);
    return column;
}

wxFlexGridSizer* textAndBox(wxWindow* parent, const wxString& text, wxTextCtrl* box) {
    auto* grid = new wxFlexGridSizer(1, 2, 0, 0);
    grid->Add(label(parent, text));
    grid->Add(box);
    return grid;
}

}  // namespace

// Creates the controls and stacks them in fgsTop, in the order they appear on screen. Creation
// order is also the order in which the Tab key visits them, so moving a constructor call changes
// keyboard navigation even where the layout stays the same. Starting values are set directly, and
// since SetValue on a check box sends no event, no handler runs for them.
void KivMainWindow::buildSidePanel() {
    wxPanel* p = panelTop;
    // Fifteen rows, and the note of a refused value beneath the row of its box.
    fgsTop = new wxFlexGridSizer(0, 1, 9, 10);
    // The only column takes the full width of the panel, whatever the widest row needs.
    fgsTop->AddGrowableCol(0);

    autoRefreshBox = new wxCheckBox(p, 52, "Display");
    autoRefreshBox->SetValue(showdisplay);
    refreshButton = new wxButton(p, 53, "Refresh");
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(autoRefreshBox);
    top->Add(refreshButton);
    fgsTop->Add(top);

    showXlab = new wxCheckBox(p, 21, "Show X labels?");
    showYlab = new wxCheckBox(p, 22, "Show Y labels?");
    showXtree = new wxCheckBox(p, 23, "Show X tree?");
    showYtree = new wxCheckBox(p, 24, "Show Y tree?");
    showScale = new wxCheckBox(p, 41, "Show scale?");
    // The scale starts ticked; the four boxes above it start clear, which is the default of a new
    // check box.
    showScale->SetValue(true);
    for (wxCheckBox* box : {showXlab, showYlab, showXtree, showYtree, showScale}) fgsTop->Add(box);

    const wxSize size = kivdisplay->size;
    wholeXsize = sizeBox(p, 25, kiv::sizeText(size.x), kiv::SizeBox::Width);
    wholeYsize = sizeBox(p, 26, kiv::sizeText(size.y), kiv::SizeBox::Height);
    auto* dimensions = new wxBoxSizer(wxVERTICAL);
    dimensions->Add(label(p, "Dimensions:"));
    auto* wh = new wxBoxSizer(wxHORIZONTAL);
    wh->Add(wholeXsize);
    wh->Add(label(p, "by"));
    wh->Add(wholeYsize);
    dimensions->Add(wh);
    fgsTop->Add(dimensions);

    treeXsize = sizeBox(p, 27, kivdisplay->getXtreeSizeWx(), kiv::SizeBox::TreeX);
    treeYsize = sizeBox(p, 28, kivdisplay->getYtreeSizeWx(), kiv::SizeBox::TreeY);
    fgsTop->Add(xyBoxes(p, "Tree Display Size:", treeXsize, treeYsize));

    treePenWidth = sizeBox(p, 31, kivdisplay->getTreeWidthWx(), kiv::SizeBox::TreeWidth);
    auto* treeWidthRow = new wxFlexGridSizer(1, 2, 0, 0);
    treeWidthRow->Add(label(p, "Tree Width:"));
    treeWidthRow->Add(treePenWidth);
    fgsTop->Add(treeWidthRow);

    labelXsize = sizeBox(p, 29, kivdisplay->getXlabelSizeWx(), kiv::SizeBox::LabelX);
    labelYsize = sizeBox(p, 30, kivdisplay->getYlabelSizeWx(), kiv::SizeBox::LabelY);
    fgsTop->Add(xyBoxes(p, "Label Display Size:", labelXsize, labelYsize));

    // The font size may be negative, meaning a proportion of the space, so its box is measured by
    // a text of its own instead of through sizeBox.
    fontSize = textBox(p, 32, kivdisplay->getFontSizeWx(), kiv::widestFontSizeText());
    auto* fontRow = new wxFlexGridSizer(1, 2, 0, 0);
    fontRow->Add(label(p, "Label size:"));
    fontRow->Add(fontSize);
    fgsTop->Add(fontRow);

    usePopLabels = new wxCheckBox(p, 33, "Population labels?");
    perpPopLabels = new wxCheckBox(p, 34, "Perpendicular?");
    useClassifyLabels = new wxCheckBox(p, 35, "Label Classification?");
    auto* labelChecks = new wxGridSizer(3, 1, 0, 0);
    for (wxCheckBox* box : {usePopLabels, perpPopLabels, useClassifyLabels}) labelChecks->Add(box);
    fgsTop->Add(labelChecks);

    classificationSize =
        sizeBox(p, 36, kivdisplay->getClassificationSizeWx(), kiv::SizeBox::ClassificationSize);
    scaleWidth = sizeBox(p, 42, kivdisplay->getScaleSizeWx(), kiv::SizeBox::ScaleWidth);
    scaleBarSize = sizeBox(p, 43, kivdisplay->getScaleBarSizeWx(), kiv::SizeBox::ScaleBarSize);
    scaleTextSize = sizeBox(p, 44, kivdisplay->getScaleTextSizeWx(), kiv::SizeBox::ScaleTextSize);
    // A format is free text; the box shows as much of one as of the widest limit.
    scaleFormat = textBox(p, 45, kivdisplay->getScaleFormat(), kiv::widestLimitText());
    scaleMin = textBox(p, 47, kivdisplay->getScaleMinWx(), kiv::widestLimitText());
    scaleMax = textBox(p, 46, kivdisplay->getScaleMaxWx(), kiv::widestLimitText());
    // Both dimensions are fixed, and wxWidgets asserts when a grid gets more items than it has
    // cells: an eighth entry in scaleBoxes needs a larger row count here.
    auto* scaleRows = new wxFlexGridSizer(7, 2, 0, 0);
    const std::pair<const char*, wxTextCtrl*> scaleBoxes[] = {
        {"Label Box Size", classificationSize},
        {"Scale Size", scaleWidth},
        {"Scale bar size", scaleBarSize},
        {"Scale text size", scaleTextSize},
        {"Scale format", scaleFormat},
        {"Scale min", scaleMin},
        {"Scale max", scaleMax},
    };
    // Each pair fills one row, text first and box second, so the order of the table is the order
    // on screen.
    for (const auto& [text, box] : scaleBoxes) {
        scaleRows->Add(label(p, text));
        scaleRows->Add(box);
    }
    fgsTop->Add(scaleRows);

    sepContScale = new wxCheckBox(p, 48, "Rescale Continents?");
    showContinentRows = new wxCheckBox(p, 50, "Continent Rows?");
    showContinentCols = new wxCheckBox(p, 51, "Continent Cols?");
    // The continent size belongs to the data set, not the display; the box shows the value of data
    // set 1.
    contSize = sizeBox(p, 49, inputdata->getContSizeWx(), kiv::SizeBox::ContinentSize);
    // Four cells: the three check boxes and, as the last one, the nested row with the size box.
    auto* continents = new wxGridSizer(4, 1, 0, 0);
    for (wxCheckBox* box : {sepContScale, showContinentRows, showContinentCols})
        continents->Add(box);
    continents->Add(textAndBox(p, "Continent Size", contSize));
    fgsTop->Add(continents);

    popSizeScale =
        textBox(p, 54, kivdisplay->getPopSizeScaleWx(), kiv::widestPopulationScaleText());
    fgsTop->Add(textAndBox(p, "Population Scale", popSizeScale));

    // The note starts hidden and is in no sizer yet, so it takes up no room in the panel.
    boxNote = new wxStaticText(p, wxID_ANY, "");
    boxNote->SetForegroundColour(wxColour(160, 0, 0));
    boxNote->Hide();

    // The six flags as the display and data set 1 start them, written back unchanged.
    usePopLabels->SetValue(kivdisplay->getUsePopLabels());
    kivdisplay->setUsePopLabels(usePopLabels->GetValue());
    perpPopLabels->SetValue(kivdisplay->getPerpPopLabels());
    kivdisplay->setPerpPopLabels(perpPopLabels->GetValue());
    useClassifyLabels->SetValue(kivdisplay->getUseClassifyLabels());
    kivdisplay->setUseClassifyLabels(useClassifyLabels->GetValue());
    showContinentRows->SetValue(kivdisplay->getUseContinentRows());
    kivdisplay->setUseContinentRows(showContinentRows->GetValue());
    showContinentCols->SetValue(kivdisplay->getUseContinentCols());
    kivdisplay->setUseContinentCols(showContinentCols->GetValue());
    // Rescaling is a property of the data set, so this flag comes from data set 1, while the five
    // above come from the display.
    sepContScale->SetValue(inputdata->getUseMod());
    kivdisplay->fit(false);
}

// The controls sit several windows below the frame, but their command events travel up through the
// parents, so binding on the frame by id is enough. Text boxes are bound to Enter, not to every
// change, so a half-typed number does not reach a handler.
void KivMainWindow::bindSidePanel() {
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnRefreshChecked, 52);
    bindGuarded(this, wxEVT_BUTTON, &KivMainWindow::OnRefreshButton, 53);
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnXlabCbx, 21);
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnYlabCbx, 22);
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnXtreeCbx, 23);
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnYtreeCbx, 24);
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnShowScale, 41);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnXsizeCtl, 25);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnYsizeCtl, 26);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnTreeXsizeCtl, 27);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnTreeYsizeCtl, 28);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnTreePenWidth, 31);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnLabelXsizeCtl, 29);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnLabelYsizeCtl, 30);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnFontSize, 32);
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnUsePopLabels, 33);
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnPerpPopLabels, 34);
    // The menu item "Classify Individuals" has id 35 too. The two do not collide, because one is
    // bound for wxEVT_MENU and this one for wxEVT_CHECKBOX.
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnUseClassifyLabels, 35);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnClassificationLabelSize, 36);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnScaleWidth, 42);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnScaleBarSize, 43);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnScaleTextSize, 44);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnScaleFormat, 45);
    // The ids run against the order on screen: 47 is the minimum and 46 the maximum.
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnScaleMin, 47);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnScaleMax, 46);
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnSepContScale, 48);
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnUseContinentRows, 50);
    bindGuarded(this, wxEVT_CHECKBOX, &KivMainWindow::OnUseContinentCols, 51);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnContSize, 49);
    bindGuarded(this, wxEVT_TEXT_ENTER, &KivMainWindow::OnPopSizeScale, 54);
}

// Touches nearly every control, so it can run only after buildLayout has created them all.
void KivMainWindow::setToolTips() {
    autoRefreshBox->SetToolTip(
        "Toggles whether the display is visible (useful for large datasets)");
    refreshButton->SetToolTip("Apply all settings and redraw the display");
    showXlab->SetToolTip("Display the left label area?");
    showYlab->SetToolTip("Display the top label area?");
    showXtree->SetToolTip("Display the left tree area?");
    showYtree->SetToolTip("Display the top tree area?");
    showScale->SetToolTip("Display the scale area?");
    wholeXsize->SetToolTip("Width of the whole display");
    wholeYsize->SetToolTip("Height of the whole display");
    treeXsize->SetToolTip("Width of the left tree area");
    treeYsize->SetToolTip("Height of the top tree area");
    treePenWidth->SetToolTip("Tree pen width (integer)");
    labelXsize->SetToolTip("Width of the left label area");
    labelYsize->SetToolTip("Height of the top label area");
    fontSize->SetToolTip(
        "Font size for labels. -ve values: proportion of available space.  +ve values: size in "
        "pixels.");
    usePopLabels->SetToolTip(
        "Display population labels (set in Organise->Rename Populations) instead of individual "
        "labels?");
    perpPopLabels->SetToolTip("Should population labels be rotated?");
    useClassifyLabels->SetToolTip(
        "Display the classification box, selected in Organise->Classify Individuals");
    classificationSize->SetToolTip("Size of classification box");
    scaleWidth->SetToolTip("Width of the scale area");
    scaleBarSize->SetToolTip("Width of the scale bar");
    scaleTextSize->SetToolTip("Font size of the scale area, in pixels");
    // The tip is plain text, not a format, so its percent sign is shown as it stands. As an
    // example of such a format, %0.2f prints 1.5 as 1.50.
    scaleFormat->SetToolTip(
        "Format of the scale (c printf format).  Try %0.xf where x is the number of decimal "
        "places");
    scaleMin->SetToolTip(
        "Minimum value of the scale, below which entries are truncated to white. -1 for no "
        "limit.");
    scaleMax->SetToolTip(
        "Maximum value of the scale, above which entries are truncated to black. -1 for no "
        "limit.");
    sepContScale->SetToolTip(
        "If continents are defined via a force file, should their copy counts be scaled "
        "differently?");
    showContinentRows->SetToolTip(
        "If continents are defined via a force file, should they be shown on the left?");
    showContinentCols->SetToolTip(
        "If continents are defined via a force file, should they be shown on the top?");
    contSize->SetToolTip("If continents are rescaled, how many individuals wide should they be?");
    popSizeScale->SetToolTip(
        "When in viewmode \"Aggregated (alternative)\", change the effective population sizes by "
        "this power.");
}

// Like the three methods below it, this presets data set 1 only; the second data set is left
// alone.
void KivMainWindow::setCopyFile(wxString path) {
    presetFile(inputdata, path, &InputData::setCopyDir, &InputData::setCopyName);
}

void KivMainWindow::setFixedFile(wxString path) {
    presetFile(inputdata, path, &InputData::setFixedDir, &InputData::setFixedName);
    // A fixed file also has to be switched on, which the other three files do not need here;
    // storing its name alone would leave the flag as it was.
    inputdata->setUseFixed(true);
}

void KivMainWindow::setMcmcFile(wxString path) {
    presetFile(inputdata, path, &InputData::setMcmcDir, &InputData::setMcmcName);
}

void KivMainWindow::setTreeFile(wxString path) {
    presetFile(inputdata, path, &InputData::setTreeDir, &InputData::setTreeName);
}
