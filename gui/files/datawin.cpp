// The file manager window: construction, layout, the name-box rule and the help boxes.
#include "gui/files/datawin.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "logic/files/datawin_logic.h"
#include "gui/app/errorbox.h"
#include "dataset/inputdata.h"
#include "gui/app/kivgui_xpm.h"
#include "gui/boxes/messageboxex.h"
#include "logic/files/settings_io.h"

namespace {

// These ids tie controls to the handlers in bindHandlers(). The bindings sit on the frame and pick
// a handler by event type and id, so two controls of the same kind must not share a value.
// Controls that have no handler of their own are created with wxID_ANY.
enum Id {
    ID_HELP = 3,
    ID_DONE = 4,
    ID_METACBX = 11,
    ID_COPYCBX = 12,
    ID_MCMCCBX = 13,
    ID_TREECBX = 14,
    ID_FIXEDCBX = 15,
    ID_COPYLOAD = 31,
    ID_COPYFILE = 32,
    ID_MCMCFILE = 33,
    ID_MCMCGENERATE = 34,
    ID_MCMCREAD = 35,
    ID_MCMCHELP = 36,
    ID_TREEFILE = 37,
    ID_TREEGENERATE = 38,
    ID_TREEREAD = 39,
    ID_TREEWRITE = 40,
    ID_METALOAD = 51,
    ID_METAWRITE = 52,
    ID_METAFILE = 53,
    ID_FIXEDFILE = 59,
    ID_COPYEXTRAS = 61,
    ID_METAEDIT = 62,
    ID_FIXEDEDIT = 63,
    ID_DATAEDIT = 64,
    ID_MCMCEDIT = 65,
    ID_TREEEDIT = 66,
};

// Shared by the Done and Help buttons and the buttons of the raw data section, so that these line
// up; the other buttons take their natural size.
const wxSize kButtonSize(150, 30);

// The grid has two columns and fills from left to right, so a section must add its cells in pairs;
// one cell too few shifts everything after it. Only the right column grows, which is why the file
// name boxes go there with wxEXPAND.
wxFlexGridSizer* sectionGrid() {
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    return grid;
}

// A horizontal row of controls, for a grid cell that holds several.
wxBoxSizer* row(std::initializer_list<wxWindow*> items) {
    // A sizer does not change the parent of what it holds, so the items must already be children
    // of the section panel. The grid that the row is added to takes ownership of it.
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* w : items) box->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    return box;
}

// To be called once the grid holds all its cells: the size hints are measured from the contents at
// that moment and become the section's minimum size. SetSizer also hands the grid over to the
// panel.
void finishSection(wxPanel* section, wxFlexGridSizer* grid) {
    section->SetSizer(grid);
    grid->SetSizeHints(section);
}

// With an empty text this serves as a filler for a grid cell that would otherwise be taken by the
// next control.
wxStaticText* label(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text);
}

}  // namespace

// Builds the window in a fixed order: section panels first, since the controls are created as
// their children, then the controls, the layout, and last the handlers and tooltips. The settings
// and inputdata pointers must be valid here, because the sections read their starting values
// through them; fd and parent are only stored. The wxWidgets parent is parentaspanel, not parent.
DataWindow::DataWindow(SettingsIO* settings, InputData* inputdata, KivDisplay* fd, bool full,
                       KivMainWindow* parent, wxWindow* parentaspanel, int id,
                       const wxString& title)
    : wxFrame(parentaspanel, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      isfull(full),
      parent(parent),
      inputdata(inputdata),
      settings(settings),
      fd(fd) {
    SetIcon(wxIcon(kivgui_xpm));
    panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                        wxTAB_TRAVERSAL | wxBORDER_NONE);
    // A single growable column, so that the sections added with wxEXPAND widen with the window.
    fgs = new wxFlexGridSizer(1, 10, 10);
    fgs->AddGrowableCol(0);

    metacbx = new wxCheckBox(panel, ID_METACBX, "Meta file:");
    copycbx = new wxCheckBox(panel, ID_COPYCBX, "Raw data file:");
    mcmccbx = new wxCheckBox(panel, ID_MCMCCBX, "MCMC output file:");
    treecbx = new wxCheckBox(panel, ID_TREECBX, "Processed Tree file:");
    const auto section = [this](int height) {
        auto* p = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(600, height),
                              wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
        p->SetMinSize(wxSize(600, height));
        return p;
    };
    // The heights are starting values in pixels; finishSection() later sets each section's minimum
    // from its controls.
    metapanel = section(65);
    copypanel = section(135);
    mcmcpanel = section(100);
    treepanel = section(100);
    // The boxes start ticked to agree with the panels, which are visible from creation. SetValue
    // sends no event, so no section handler runs.
    for (wxCheckBox* box : {metacbx, copycbx, mcmccbx, treecbx}) box->SetValue(true);

    buildMetaSection();
    buildCopySection();
    buildMcmcSection();
    buildTreeSection();
    buildTopRow();

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(acceptButton);
    top->Add(helpButton);
    fgs->Add(top);
    // The status has a row of its own across the window, wrapped to its width, so that a
    // long report is read whole; it never makes the window wider.
    datawinstatus->SetMinSize(wxSize(1, -1));
    fgs->Add(datawinstatus, 0, wxEXPAND);
    fgs->Add(metacbx);
    fgs->Add(metapanel, 0, wxEXPAND);
    fgs->Add(copycbx);
    fgs->Add(copypanel, 0, wxEXPAND);
    fgs->Add(mcmccbx);
    fgs->Add(mcmcpanel, 0, wxEXPAND);
    fgs->Add(treecbx);
    fgs->Add(treepanel, 0, wxEXPAND);
    panel->SetSizer(fgs);
    fgs->SetSizeHints(panel);

    // The meta controls are built even when the section is not offered, since setToolTips() uses
    // them all. Hiding comes before fit(), so that the window is measured without the section.
    if (!isfull) {
        metacbx->Disable();
        metapanel->Hide();
    }
    fit();
    bindHandlers();
    panel->Bind(wxEVT_SIZE,
                [this](wxSizeEvent& event) { runGuardedQuietly([&] { OnPanelSize(event); }); });
    CentreOnParent(wxBOTH);
    setToolTips();
}

DataWindow::~DataWindow() = default;

// Only creates the status text and the two buttons; the constructor places them in the layout and
// therefore must call this before it adds them.
void DataWindow::buildTopRow() {
    status = "Status: Nothing to report";
    datawinstatus = new wxStaticText(panel, wxID_ANY, status);
    acceptButton = new wxButton(panel, ID_DONE, "Done", wxDefaultPosition, kButtonSize);
    helpButton = new wxButton(panel, ID_HELP, "Help", wxDefaultPosition, kButtonSize);
}

// The box is filled from the settings object, whereas the other sections read the data set. No
// text handler is bound yet at this stage, so filling a box is not taken for typing by the user.
void DataWindow::buildMetaSection() {
    metafgs = sectionGrid();
    metaButton = new wxButton(metapanel, ID_METAFILE, "Change file");
    metafile = new wxTextCtrl(
        metapanel, ID_METAEDIT,
        datawin::filenameBoxText(settings->getFileDir(), settings->getFileNameOnlyString()),
        wxDefaultPosition, wxSize(515, 30));
    metaLoadButton = new wxButton(metapanel, ID_METALOAD, "Read file");
    metaWriteButton = new wxButton(metapanel, ID_METAWRITE, "Write file");
    metafgs->Add(metaButton);
    metafgs->Add(metafile, 0, wxEXPAND);
    metafgs->Add(metaLoadButton);
    metafgs->Add(metaWriteButton);
    finishSection(metapanel, metafgs);
}

void DataWindow::buildCopySection() {
    copyfgs = sectionGrid();
    // The label is padded with 15 spaces: "Use fixed:" has 10 characters, so the text is 25 long
    // and pushes the button beside it to the right.
    fixedcbx = new wxCheckBox(copypanel, ID_FIXEDCBX, "Use fixed:" + wxString(' ', 15));
    fixedcbx->SetValue(inputdata->getUseFixed());
    fixedFileButton =
        new wxButton(copypanel, ID_FIXEDFILE, "Change fixed file", wxDefaultPosition, kButtonSize);
    fixedfile = new wxTextCtrl(
        copypanel, ID_FIXEDEDIT,
        datawin::filenameBoxText(inputdata->getFixedDir(), inputdata->getFixedName()),
        wxDefaultPosition, wxSize(300, 30));
    // The file button and name box are usable only while the box is ticked. showDataSetValues()
    // repeats this rule, because setting the tick from code sends no event.
    fixedFileButton->Enable(fixedcbx->GetValue());
    fixedfile->Enable(fixedcbx->GetValue());
    copyButton =
        new wxButton(copypanel, ID_COPYFILE, "Change data file", wxDefaultPosition, kButtonSize);
    copyLoadButton =
        new wxButton(copypanel, ID_COPYLOAD, "Read data file", wxDefaultPosition, kButtonSize);
    copyfile =
        new wxTextCtrl(copypanel, ID_DATAEDIT,
                       datawin::filenameBoxText(inputdata->getCopyDir(), inputdata->getCopyName()),
                       wxDefaultPosition, wxSize(300, 30));

    // The skip and inflation boxes share a panel with their labels, so one Disable() or Enable()
    // call on the panel covers all four. The two label checkboxes belong to copypanel instead and
    // have to be switched separately.
    copyextrapanel = new wxPanel(copypanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxBORDER_NONE);
    auto* extras = new wxBoxSizer(wxHORIZONTAL);
    copyskip = new wxTextCtrl(copyextrapanel, wxID_ANY, inputdata->getCopySkip(), wxDefaultPosition,
                              wxSize(60, 20));
    mcmcconst =
        new wxTextCtrl(copyextrapanel, wxID_ANY, datawin::cBoxText(datawin::initialC(*inputdata)),
                       wxDefaultPosition, wxSize(90, 20));
    extras->Add(label(copyextrapanel, "Skip lines:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    extras->Add(copyskip, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    extras->Add(label(copyextrapanel, "Inflation 'c':"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    extras->Add(mcmcconst, 0, wxALIGN_CENTER_VERTICAL);
    copyextrapanel->SetSizer(extras);
    extras->SetSizeHints(copyextrapanel);

    copyHideExtras = new wxCheckBox(copypanel, ID_COPYEXTRAS, "Enable extra options?");
    copycbxX = new wxCheckBox(copypanel, wxID_ANY, "X labels present?");
    copycbxY = new wxCheckBox(copypanel, wxID_ANY, "Y labels present?");
    copycbxX->SetValue(inputdata->getCopyX());
    copycbxY->SetValue(inputdata->getCopyY());
    // The extras start disabled to match copyHideExtras, which a new checkbox leaves unticked.
    copyextrapanel->Disable();
    copycbxX->Disable();
    copycbxY->Disable();

    copyfgs->Add(row({fixedcbx, fixedFileButton}));
    copyfgs->Add(fixedfile, 0, wxEXPAND);
    copyfgs->Add(row({copyButton, copyLoadButton}));
    copyfgs->Add(copyfile, 0, wxEXPAND);
    // The filler takes the left cell of the third row, which puts the extras panel in the right
    // column. With it the section has eight cells, making four full rows.
    copyfgs->Add(label(copypanel, ""));
    copyfgs->Add(copyextrapanel);
    copyfgs->Add(copyHideExtras);
    copyfgs->Add(row({copycbxX, copycbxY}));
    finishSection(copypanel, copyfgs);
}

void DataWindow::buildMcmcSection() {
    mcmcfgs = sectionGrid();
    mcmcFileButton = new wxButton(mcmcpanel, ID_MCMCFILE, "Change file");
    mcmcHelp = new wxButton(mcmcpanel, ID_MCMCHELP, "Help on MCMC options");
    mcmcfile =
        new wxTextCtrl(mcmcpanel, ID_MCMCEDIT,
                       datawin::filenameBoxText(inputdata->getMcmcDir(), inputdata->getMcmcName()),
                       wxDefaultPosition, wxSize(330, 30));
    mcmcGenerateButton = new wxButton(mcmcpanel, ID_MCMCGENERATE, "Generate sample");
    mcmcburnin = new wxTextCtrl(mcmcpanel, wxID_ANY, inputdata->getMcmcBurnin(), wxDefaultPosition,
                                wxSize(100, 20));
    mcmcruntime = new wxTextCtrl(mcmcpanel, wxID_ANY, inputdata->getMcmcRuntime(),
                                 wxDefaultPosition, wxSize(100, 20));
    mcmcskip = new wxTextCtrl(mcmcpanel, wxID_ANY, inputdata->getMcmcSkip(), wxDefaultPosition,
                              wxSize(60, 20));
    mcmcReadPCM = new wxButton(mcmcpanel, ID_MCMCREAD, "Read Pairwise Coincidence");

    mcmcfgs->Add(row({mcmcFileButton, mcmcHelp}));
    mcmcfgs->Add(mcmcfile, 0, wxEXPAND);
    mcmcfgs->Add(row({mcmcGenerateButton, label(mcmcpanel, "Burnin:"), mcmcburnin}));
    mcmcfgs->Add(
        row({label(mcmcpanel, "Runtime:"), mcmcruntime, label(mcmcpanel, "Skip:"), mcmcskip}));
    mcmcfgs->Add(mcmcReadPCM);
    // The filler completes the third row beside the read button: six cells, three rows.
    mcmcfgs->Add(label(mcmcpanel, ""));
    finishSection(mcmcpanel, mcmcfgs);
}

void DataWindow::buildTreeSection() {
    treefgs = sectionGrid();
    treeFileButton = new wxButton(treepanel, ID_TREEFILE, "Change file");
    treefile =
        new wxTextCtrl(treepanel, ID_TREEEDIT,
                       datawin::filenameBoxText(inputdata->getTreeDir(), inputdata->getTreeName()),
                       wxDefaultPosition, wxSize(335, 30));
    treeGenerateButton = new wxButton(treepanel, ID_TREEGENERATE, "Generate tree");
    // The choices are the texts for types 1, 2 and 3. The box is read-only, so its value is one of
    // these, and getTreeType() turns that text back into the number; both directions must agree on
    // the wording.
    const wxString types[] = {datawin::treeTypeText(1), datawin::treeTypeText(2),
                              datawin::treeTypeText(3)};
    treeType = new wxComboBox(treepanel, wxID_ANY, datawin::treeTypeText(3), wxDefaultPosition,
                              wxSize(130, 20), 3, types, wxCB_READONLY);
    // At least wide enough for its longest choice, which GTK draws with a wider margin.
    treeType->SetMinSize(wxSize(std::max(130, treeType->GetBestSize().GetWidth()), -1));
    // The box was created showing type 3; this replaces it with the type of the data set, and type
    // 3 stays if that type has no text.
    setTreeType(inputdata->getTreeType());
    treearg_maxtry = new wxTextCtrl(treepanel, wxID_ANY, inputdata->getTreeTestMax(),
                                    wxDefaultPosition, wxSize(100, 20));
    treeReadButton = new wxButton(treepanel, ID_TREEREAD, "Read Tree");
    treeWriteButton = new wxButton(treepanel, ID_TREEWRITE, "Write Tree");
    treearg_numits = new wxTextCtrl(treepanel, wxID_ANY, inputdata->getTreeHillClimbSteps(),
                                    wxDefaultPosition, wxSize(100, 20));

    treefgs->Add(treeFileButton);
    treefgs->Add(treefile, 0, wxEXPAND);
    treefgs->Add(row({treeGenerateButton, label(treepanel, "Type:"), treeType}));
    treefgs->Add(row({label(treepanel, "Max states per merge:"), treearg_maxtry}));
    treefgs->Add(row({treeReadButton, treeWriteButton}));
    treefgs->Add(row({label(treepanel, "Hill climbing Iterations:"), treearg_numits}));
    finishSection(treepanel, treefgs);
}

// Command events climb from a control through its section panel to the frame, so binding here with
// an id is enough and the controls themselves need no bindings. The text handlers answer typing;
// code that fills a name box uses ChangeValue, which sends no text event, and so does not reach
// them. A new control with a handler needs an id in the enum and a line here.
void DataWindow::bindHandlers() {
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnMainHelp, ID_HELP);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnQuit, ID_DONE);
    bindGuarded(this, wxEVT_CHECKBOX, &DataWindow::OnMetaCbx, ID_METACBX);
    bindGuarded(this, wxEVT_CHECKBOX, &DataWindow::OnCopyCbx, ID_COPYCBX);
    bindGuarded(this, wxEVT_CHECKBOX, &DataWindow::OnMcmcCbx, ID_MCMCCBX);
    bindGuarded(this, wxEVT_CHECKBOX, &DataWindow::OnTreeCbx, ID_TREECBX);
    bindGuarded(this, wxEVT_CHECKBOX, &DataWindow::OnFixedCbx, ID_FIXEDCBX);
    bindGuarded(this, wxEVT_CHECKBOX, &DataWindow::OnCopyShowExtras, ID_COPYEXTRAS);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnCopyLoad, ID_COPYLOAD);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnCopyFile, ID_COPYFILE);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnFixedFile, ID_FIXEDFILE);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnMcmcFile, ID_MCMCFILE);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnMcmcGenerate, ID_MCMCGENERATE);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnMcmcRead, ID_MCMCREAD);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnMcmcHelp, ID_MCMCHELP);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnTreeFile, ID_TREEFILE);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnTreeGenerate, ID_TREEGENERATE);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnTreeRead, ID_TREEREAD);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnTreeWrite, ID_TREEWRITE);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnMetaLoad, ID_METALOAD);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnMetaWrite, ID_METAWRITE);
    bindGuarded(this, wxEVT_BUTTON, &DataWindow::OnMetaFile, ID_METAFILE);
    bindGuarded(this, wxEVT_TEXT, &DataWindow::OnMetaEdit, ID_METAEDIT);
    bindGuarded(this, wxEVT_TEXT, &DataWindow::OnFixedEdit, ID_FIXEDEDIT);
    bindGuarded(this, wxEVT_TEXT, &DataWindow::OnDataEdit, ID_DATAEDIT);
    bindGuarded(this, wxEVT_TEXT, &DataWindow::OnMcmcEdit, ID_MCMCEDIT);
    bindGuarded(this, wxEVT_TEXT, &DataWindow::OnTreeEdit, ID_TREEEDIT);
}

// Uses controls of every section without checking them, so it has to run after all the build
// methods, whether or not the meta section is hidden.
void DataWindow::setToolTips() {
    acceptButton->SetToolTip("Dismiss this window (all useful settings are maintained)");
    helpButton->SetToolTip("Help on all options");
    metacbx->SetToolTip("Hide/Show the Kivra internal file format options");
    copycbx->SetToolTip("Hide/Show the input data file section");
    mcmccbx->SetToolTip("Hide/Show the MCMC options for Kivra");
    treecbx->SetToolTip("Hide/Show the Tree options for Kivra");
    metaButton->SetToolTip("Choose the Kivra settings file to read or write");
    metafile->SetToolTip("Currently chosen Kivra settings file");
    metaLoadButton->SetToolTip("Load the chosen file (which must exist)");
    metaWriteButton->SetToolTip("Save to the chosen file (which will be overwritten)");
    fixedcbx->SetToolTip("Use a fixed continent file?");
    fixedFileButton->SetToolTip(
        "Change the fixed population (\"Continent\") file, (read only if \"Use fixed\" "
        "enabled)");
    fixedfile->SetToolTip("Currently chosen fixed population file");
    copyButton->SetToolTip("Choose an input data file (but don't yet read it)");
    copyLoadButton->SetToolTip("Read the copy file with the currently chosen settings");
    copyfile->SetToolTip("Currently chosen input file");
    copyskip->SetToolTip(
        "Choose the number of lines in the input file to skip (not necessary if you used "
        "Tintora to generate the files)");
    mcmcconst->SetToolTip(
        "The value of \"c\" that has been read from the data.  You can set a new value to "
        "perform MCMC, but the default should be correct.");
    copyHideExtras->SetToolTip("Enable extra options that are not necessary for normal usage");
    copycbxX->SetToolTip(
        "Does the input file have row names? (Not necessary if you used Tintora to generate "
        "the files)");
    copycbxY->SetToolTip(
        "Does the input file have column names? (Not necessary if you used Tintora to "
        "generate the files)");
    mcmcFileButton->SetToolTip("Change the MCMC file name (without reading or writing to it)");
    mcmcHelp->SetToolTip("More help on MCMC options");
    mcmcfile->SetToolTip("Currently chosen MCMC file name");
    mcmcGenerateButton->SetToolTip(
        "Generate a new MCMC sample with the currently chosen parameters (overwrites the file "
        "and loads the results)");
    mcmcburnin->SetToolTip("Set the MCMC burnin iterations");
    mcmcruntime->SetToolTip("Set the MCMC number of iterations for sampling");
    mcmcskip->SetToolTip("Set the number of iterations between samples being taken");
    mcmcReadPCM->SetToolTip("Read the currently selected MCMC file");
    treeFileButton->SetToolTip("Change the Tree file name (without reading or writing to it)");
    treefile->SetToolTip("Currently chosen tree file name");
    treeGenerateButton->SetToolTip(
        "Generate a new Tree with the currently chosen parameters (overwrites the file and "
        "loads the results)");
    treeType->SetToolTip(
        "How to generate the tree.  Full hill climb does a greedy search for a best "
        "population, merge forces merges only (so guarentees consistency with the sample) and "
        "observed uses the best state in the sample.");
    treearg_maxtry->SetToolTip(
        "Maximum number of states to consider for each merge of the tree.  Set this to > "
        "N(N-1)/2 to get all possiblities");
    treeReadButton->SetToolTip("Read a tree from the currently selected file.");
    treeWriteButton->SetToolTip(
        "Write the current tree to the selected file, overwriting it.  Do this after changing "
        "tree order.");
    treearg_numits->SetToolTip("Number of iterations for hill-climbing.");
}

int DataWindow::getTreeType() const {
    return datawin::treeTypeOf(treeType->GetValue());
}

// A type without a text leaves the current choice as it is, so the box is not emptied by an
// unknown number. The change sends no event.
void DataWindow::setTreeType(int type) {
    const wxString text = datawin::treeTypeText(type);
    if (!text.empty()) treeType->SetValue(text);
}

// Sets the window to exactly the size its visible sections need, so it shrinks as well as grows
// and drops any enlargement made by the user. If hiding a section lowers the needed height from
// 700 to 600 pixels, both the minimum and the actual height become 600. showStatus(), by contrast,
// only enlarges.
void DataWindow::fit() {
    // The frame has no sizer of its own, so this stretches its one child, the panel, over the
    // client area; the sizer inside the panel is laid out by the next call.
    Layout();
    fgs->Layout();
    const wxSize min = ClientToWindowSize(fgs->GetMinSize());
    // The old minimum is cleared first, so that it has no part in setting the new one, which may
    // be smaller.
    SetMinSize(wxDefaultSize);
    SetMinSize(min);
    SetSize(min);
}

// Passes the box's text, the caret and the last accepted name to the logic, then writes back the
// text it decides on. ChangeValue is needed here: SetValue would send another text event and enter
// the edit handler again. The caret is restored after the text, because replacing the text moves
// it. Returns the name that results from the edit.
wxString DataWindow::FilenameStringValidator(wxTextCtrl* textcontrol, wxString oldval) {
    const datawin::FilenameBoxEdit edit =
        datawin::filenameBoxEdit(textcontrol->GetValue(), textcontrol->GetInsertionPoint(), oldval);
    textcontrol->ChangeValue(edit.text);
    textcontrol->SetInsertionPoint(edit.insertion);
    return edit.name;
}

// Brings the controls into line with the data set after its values have changed elsewhere. Nothing
// here sends an event, so no handler writes the values back, and whatever a handler would have
// done, such as enabling the fixed file controls, must be done here too. The meta file box is not
// touched, as its name comes from the settings.
void DataWindow::showDataSetValues() {
    showName(copyfile, inputdata->getCopyDir(), inputdata->getCopyName());
    showName(fixedfile, inputdata->getFixedDir(), inputdata->getFixedName());
    showName(mcmcfile, inputdata->getMcmcDir(), inputdata->getMcmcName());
    showName(treefile, inputdata->getTreeDir(), inputdata->getTreeName());
    copyskip->ChangeValue(inputdata->getCopySkip());
    copycbxX->SetValue(inputdata->getCopyX());
    copycbxY->SetValue(inputdata->getCopyY());
    fixedcbx->SetValue(inputdata->getUseFixed());
    fixedFileButton->Enable(fixedcbx->GetValue());
    fixedfile->Enable(fixedcbx->GetValue());
    mcmcconst->ChangeValue(datawin::cBoxText(datawin::initialC(*inputdata)));
    mcmcburnin->ChangeValue(inputdata->getMcmcBurnin());
    mcmcruntime->ChangeValue(inputdata->getMcmcRuntime());
    mcmcskip->ChangeValue(inputdata->getMcmcSkip());
    treearg_numits->ChangeValue(inputdata->getTreeHillClimbSteps());
    treearg_maxtry->ChangeValue(inputdata->getTreeTestMax());
    setTreeType(inputdata->getTreeType());
}

void DataWindow::OnMainHelp(wxCommandEvent&) {
    wxHelpBoxEx("For more detailed help, see the manual.", "Input format help", wxOK, nullptr);
}

// The true argument forces the close, so a close handler cannot veto it.
void DataWindow::OnQuit(wxCommandEvent&) {
    Close(true);
}

void DataWindow::OnMcmcHelp(wxCommandEvent&) {
    wxMessageBox(mcmcHelpText(), "MCMC format help", wxOK | wxCENTRE, nullptr);
}

// Each array entry is one line of the message. Adjacent literals are joined by the compiler, so
// the comma is what ends an entry: leaving one out silently merges two lines. Empty entries give
// the blank lines between the points.
wxString DataWindow::mcmcHelpText() {
    const char* const lines[] = {
        "  General help:",
        "",
        "  1) If you have already generated an MCMC file, e.g. using the Kivra command line, "
        "then 'Change File' to this file and press 'Read Pairwise Coincidence'.  This is all "
        "you need to do.  For more help on how to use the Kivra command line, see the manual.",
        "",
        "  2) If you want to generate an MCMC sample, think about your data. How many "
        "individuals do you have?  If it is more than a few hundred, you will need to run "
        "Kivra for a long time (days).",
        "  \t a) You should not have to worry about \"c\" factors if you used Tintmerge to "
        "generate your data.  You can however change this in the data section if you want to "
        "e.g. explore how it affects inference.",
        "  \t b) For small easy datasets (100 individuals or less), you should set burnin and "
        "runtime to around 100000; 10x longer if the populations are not well defined.  "
        "Larger datasets (e.g. 1000 individuals) have been successfully mixed in 10,000,000 "
        "iterations (each for burnin and runtime).  You probably want S=1000 MCMC samples for "
        "a publication and S=100 for exploration; set the skip so that S='runtime/skip'.",
        "  \t c) When you are done, press 'Generate Sample'.  If you aren't sure if the MCMC "
        "has mixed, you should generate a second dataset with identical parameters (Main "
        "Window->File->Second Dataset), and display it on the second diagonal (Main "
        "Window->Second View->Enable Alternative Diagonal View, and then Main Window->Second "
        "View->Use Second Dataset).",
        "  ",
    };
    wxString text;
    // The count comes from the array's size, so entries can be added freely. The newline goes
    // before each entry but the first: "a", "b", "c" become "a\nb\nc" with none at the end.
    for (std::size_t k = 0; k < sizeof lines / sizeof lines[0]; ++k) {
        if (k > 0) text += "\n";
        text += lines[k];
    }
    return text;
}

// For the unlinked case mentioned in the text, N = 101 gives 1/100, that is 0.01.
wxString DataWindow::cWarningText() {
    return "The datafile you have loaded does not contain an estimate of 'C'. If you have used "
           "Tintora to create this file, you should use 'Tintmerge' to estimate 'C'.  This "
           "is necessary for Kivra to correctly compute the variance expected in the data. If "
           "you cannot use Tintmerge, you can manually set 'C': the theoretical value if the "
           "data are strongly linked is 1, and if the data are completely unlinked it is "
           "1/(N-1).  You should understand the implications of it being set incorrectly.\n"
           " See the documentation that comes with Tintmerge for how to estimate 'C'.";
}

// Keeps the text as given, without line breaks, so that showStatus() can wrap it afresh from the
// original whenever the width changes.
void DataWindow::setStatus(const wxString& text) {
    status = text;
    showStatus();
}

// Wraps the stored status to the present width of its row and makes the window larger if the
// result needs it. The width used is remembered in statusWidth, which OnPanelSize() compares to
// decide whether wrapping again is necessary. Lines are measured in pixels with the control's own
// font.
void DataWindow::showStatus() {
    statusWidth = datawinstatus->GetSize().GetWidth();
    const std::vector<wxString> lines = datawin::statusLines(
        status, statusWidth,
        [this](const wxString& s) { return datawinstatus->GetTextExtent(s).x; });
    wxString shown;
    for (const wxString& line : lines) shown += (shown.empty() ? "" : "\n") + line;
    // SetLabelText shows the text literally; with SetLabel an ampersand in a file name would be
    // taken as a shortcut mark and disappear.
    datawinstatus->SetLabelText(shown);
    // A status of more lines than the window has room for makes it taller.
    const wxSize need = ClientToWindowSize(fgs->GetMinSize());
    SetMinSize(wxDefaultSize);
    SetMinSize(need);
    const wxSize now = GetSize();
    // Each dimension takes the larger of the present and the needed size, so a window enlarged by
    // the user keeps its size. With 640 x 480 now and 620 x 520 needed, it becomes 640 x 520.
    if (now.y < need.y || now.x < need.x)
        SetSize(wxSize(std::max(now.x, need.x), std::max(now.y, need.y)));
    // Needed even when the window keeps its size, since the status row may have become taller or
    // shorter and the sections below have to move.
    panel->Layout();
}

// Skip() lets the panel's normal size handling go on, which lays out the sizer. The row has its
// new width only after that, hence the delay through CallAfter.
void DataWindow::OnPanelSize(wxSizeEvent& event) {
    event.Skip();
    // The status is wrapped again to the width the row takes after this layout.
    CallAfter([this] {
        // Comparing widths stops a cycle: showStatus() can resize the window and so cause another
        // size event, but once the width stays the same nothing more happens. A change of height
        // alone does not wrap again.
        if (datawinstatus->GetSize().GetWidth() != statusWidth) showStatus();
    });
}

// The tick decides visibility. The window is then fitted again, because a hidden section no longer
// counts towards the minimum size and would otherwise leave a gap.
void DataWindow::showSection(wxCheckBox* box, wxPanel* section) {
    section->Show(box->GetValue());
    fit();
}

// Gives the full path chosen, or no value when the user cancels. If pathChooser is set it answers
// in place of the dialog and gets the same arguments, so a path can be supplied without user
// action.
std::optional<wxString> DataWindow::choosePath(const wxString& title, const wxString& dir,
                                               const wxString& name, bool mustExist) {
    if (pathChooser) return pathChooser(title, dir, name, mustExist);
    // For reading, the dialog accepts only existing files; otherwise the save style lets the user
    // name one that does not exist yet.
    const long style = mustExist ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE;
    wxFileDialog dialog(this, title, dir, name, "*.*", style);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
}

// dir and name work both ways: they tell the dialog where to start and receive the chosen path in
// two parts. On cancel they and the box stay untouched and the result is false, so a caller can
// store the values only after true.
bool DataWindow::chooseFile(const wxString& title, bool mustExist, wxString& dir, wxString& name,
                            wxTextCtrl* box) {
    const std::optional<wxString> path = choosePath(title, dir, name, mustExist);
    if (!path) return false;
    const datawin::SplitPath p = datawin::splitPath(*path);
    dir = p.dir;
    name = p.name;
    showName(box, dir, name);
    return true;
}

// Uses ChangeValue so that showing a name is not mistaken for typing, which would send it through
// the edit handler.
void DataWindow::showName(wxTextCtrl* box, const wxString& dir, const wxString& name) {
    box->ChangeValue(datawin::filenameBoxText(dir, name));
}

// Turns what the user typed into a directory and a name, both of which are overwritten. The values
// passed in must be those shown before the edit, as they supply the earlier name that the
// validator works from.
void DataWindow::takeTypedName(wxTextCtrl* box, wxString& dir, wxString& name) {
    // Drops the first ten characters of the box text, leaving the name part: of 25 characters the
    // last 15 remain. The number must stay in step with what filenameBoxText() puts in front of
    // the name.
    const wxString shown = datawin::filenameBoxText(dir, name).Mid(10);
    const datawin::SplitPath typed = datawin::splitPath(FilenameStringValidator(box, shown));
    dir = typed.dir;
    name = typed.name;
}
