#ifndef KIV_GUI_DATAWIN_H
#define KIV_GUI_DATAWIN_H

#include <wx/frame.h>

#include <functional>
#include <optional>
#include <string>

class InputData;
class KivDisplay;
class KivMainWindow;
class SettingsIO;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxFlexGridSizer;
class wxPanel;
class wxStaticText;
class wxTextCtrl;
class wxSizeEvent;

// The file manager of one data set: choose and read the data file and its fixed file,
// generate or read the MCMC sample, generate, read or write the tree, and (in the full
// window of data set 1) save and restore the whole workspace in the settings file. Every
// action reports one "Status: ..." line; the full window also switches the main window's
// views after a successful read or run.
//
// The window is built anew from the data set's values each time it is opened; what an
// action stores lives in the data set and the settings object, not in the window. Controls
// are public: the settings reader fills them.
class DataWindow : public wxFrame {
  public:
    DataWindow(SettingsIO* settings, InputData* inputdata, KivDisplay* fd, bool full,
               KivMainWindow* parent, wxWindow* parentaspanel, int id, const wxString& title);
    ~DataWindow() override;

    int getTreeType() const;
    void setTreeType(int type);
    void fit();
    // The name a name box holds after an edit; puts the box back in its fixed form.
    wxString FilenameStringValidator(wxTextCtrl* textcontrol, wxString oldval);
    // Fills every control of the data set's values from the data set as it stands (after a
    // settings file was read into it).
    void showDataSetValues();
    // The status line: one "Status: ..." report, shown whole, wrapped to the window's width.
    void setStatus(const wxString& text);
    const wxString& statusText() const { return status; }

    // Where a file dialog would ask for a path: a test may answer in its place. Gets the
    // dialog's title, start directory and name and whether the file must exist; gives the
    // chosen path, or nothing for Cancel.
    using PathChooser = std::function<std::optional<wxString>(
        const wxString& title, const wxString& dir, const wxString& name, bool mustExist)>;
    void setPathChooser(PathChooser chooser) { pathChooser = std::move(chooser); }

    void OnMainHelp(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnMetaCbx(wxCommandEvent& event);
    void OnCopyCbx(wxCommandEvent& event);
    void OnMcmcCbx(wxCommandEvent& event);
    void OnTreeCbx(wxCommandEvent& event);
    void OnFixedCbx(wxCommandEvent& event);
    void OnCopyShowExtras(wxCommandEvent& event);
    void OnCopyLoad(wxCommandEvent& event);
    void OnCopyFile(wxCommandEvent& event);
    void OnFixedFile(wxCommandEvent& event);
    void OnMcmcFile(wxCommandEvent& event);
    void OnMcmcGenerate(wxCommandEvent& event);
    void OnMcmcRead(wxCommandEvent& event);
    void OnMcmcHelp(wxCommandEvent& event);
    void OnTreeFile(wxCommandEvent& event);
    void OnTreeGenerate(wxCommandEvent& event);
    void OnTreeRead(wxCommandEvent& event);
    void OnTreeWrite(wxCommandEvent& event);
    void OnMetaLoad(wxCommandEvent& event);
    void OnMetaWrite(wxCommandEvent& event);
    void OnMetaFile(wxCommandEvent& event);
    void OnMetaEdit(wxCommandEvent& event);
    void OnFixedEdit(wxCommandEvent& event);
    void OnDataEdit(wxCommandEvent& event);
    void OnMcmcEdit(wxCommandEvent& event);
    void OnTreeEdit(wxCommandEvent& event);
    // The data-file consistency check before an MCMC file or a tree is read, or a tree is
    // generated.
    bool checkDataFile();

    // The texts of the two help boxes and of the warning after a data file without 'c'.
    static wxString mcmcHelpText();
    static wxString cWarningText();

    bool isfull;
    KivMainWindow* parent;
    wxPanel* panel;
    wxStaticText* datawinstatus;
    wxFlexGridSizer* fgs;
    wxFlexGridSizer* metafgs;
    wxFlexGridSizer* copyfgs;
    wxFlexGridSizer* mcmcfgs;
    wxFlexGridSizer* treefgs;
    wxCheckBox* metacbx;
    wxCheckBox* copycbx;
    wxCheckBox* fixedcbx;
    wxCheckBox* mcmccbx;
    wxCheckBox* treecbx;
    wxPanel* metapanel;
    wxPanel* copypanel;
    wxPanel* mcmcpanel;
    wxPanel* treepanel;
    wxPanel* copyextrapanel;
    wxTextCtrl* metafile;
    wxButton* metaButton;
    wxButton* metaLoadButton;
    wxButton* metaWriteButton;
    wxButton* copyButton;
    wxButton* copyLoadButton;
    wxTextCtrl* copyfile;
    wxTextCtrl* copyskip;
    wxCheckBox* copycbxX;
    wxCheckBox* copycbxY;
    wxCheckBox* copyHideExtras;
    wxButton* fixedFileButton;
    wxTextCtrl* fixedfile;
    wxButton* mcmcFileButton;
    wxButton* mcmcGenerateButton;
    wxTextCtrl* mcmcfile;
    wxTextCtrl* mcmcburnin;
    wxTextCtrl* mcmcruntime;
    wxTextCtrl* mcmcskip;
    wxTextCtrl* mcmcconst;
    wxButton* mcmcReadPCM;
    wxButton* mcmcHelp;
    wxButton* treeFileButton;
    wxButton* treeGenerateButton;
    wxTextCtrl* treefile;
    wxTextCtrl* treearg_maxtry;
    wxTextCtrl* treearg_numits;
    wxButton* treeReadButton;
    wxButton* treeWriteButton;
    wxComboBox* treeType;
    InputData* inputdata;
    wxButton* helpButton;
    wxButton* acceptButton;
    SettingsIO* settings;
    KivDisplay* fd;

  private:
    void buildTopRow();
    void buildMetaSection();
    void buildCopySection();
    void buildMcmcSection();
    void buildTreeSection();
    void bindHandlers();
    void setToolTips();

    void showStatus();
    void OnPanelSize(wxSizeEvent& event);
    void showSection(wxCheckBox* box, wxPanel* section);
    // Asks for a file as the window's file dialogs do; nothing when cancelled.
    std::optional<wxString> choosePath(const wxString& title, const wxString& dir,
                                       const wxString& name, bool mustExist);
    // Asks for one of the data set's files, starting from dir and name, which take the
    // chosen file; box then shows it. False when cancelled.
    bool chooseFile(const wxString& title, bool mustExist, wxString& dir, wxString& name,
                    wxTextCtrl* box);
    // Shows a name box's file without raising its text-changed event.
    void showName(wxTextCtrl* box, const wxString& dir, const wxString& name);
    // Takes the path a user typed into a name box as the file's directory and name.
    void takeTypedName(wxTextCtrl* box, wxString& dir, wxString& name);
    // A load or run of the data set failed: status, and the reason it gave in the error
    // boundary's message box, headed by what.
    void reportFailure(const wxString& status, const wxString& what);
    // A load that succeeded with something to say (an incomplete MCMC file): status, and
    // the note in a warning box.
    void showNotice(const wxString& status);
    // The MCMC file's path as its name box shows it.
    std::string mcmcPathShown() const;
    void redrawMainWindow();
    // The main window's views after a tree was read or made.
    void showTreeViews();
    void showCoincidenceView();

    PathChooser pathChooser;
    wxString status;
    int statusWidth = -1;  // the width the status was last wrapped to
};

#endif
