#ifndef KIV_TESTS_GUI_SUPPORT_DATAWIN_DRIVER_H
#define KIV_TESTS_GUI_SUPPORT_DATAWIN_DRIVER_H

// A main window with its settings object and file managers, driven as a user would: menu
// commands, button presses (press, from organise_windows.h), ticks and typed file names.

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "gui/files/datawin.h"
#include "dataset/inputdata.h"
#include "gui/app/mainwin.h"
#include "logic/files/settings_io.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/organise_windows.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"
#include "tools/simdata.h"

namespace kiv::test {

inline void tick(wxCheckBox* box, bool value) {
    box->SetValue(value);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetInt(value ? 1 : 0);
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
}

// A name box typed into: the text replaced as a whole, with its text-changed event.
inline void typeInto(wxTextCtrl* box, const wxString& text) {
    box->SetValue(text);
}

inline void menu(wxFrame* frame, int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    frame->ProcessWindowEvent(command);
}

inline void menuCheck(KivMainWindow* frame, wxMenuItem* item, bool value) {
    item->Check(value);
    wxCommandEvent command(wxEVT_MENU, item->GetId());
    command.SetInt(value ? 1 : 0);
    frame->ProcessWindowEvent(command);
}

inline std::string statusOf(DataWindow* w) {
    return w->statusText().utf8_string();
}

// The status line as a user reads it: on its own row below the buttons, inside the window,
// each of its lines no wider than the row and all of them within it, the whole status
// shown, and its last line drawn (dark pixels there).
inline void expectStatusReadable(DataWindow* w) {
    pumpFor(30);
    wxStaticText* status = w->datawinstatus;
    const wxRect r = status->GetRect();
    const wxSize panel = w->panel->GetClientSize();
    EXPECT_GE(r.GetTop(), w->acceptButton->GetRect().GetBottom());
    EXPECT_GE(r.GetLeft(), 0);
    EXPECT_LE(r.GetRight(), panel.x - 1);
    EXPECT_LE(r.GetBottom(), panel.y - 1);
    EXPECT_LE(panel.x, w->GetClientSize().x);
    const wxArrayString lines = wxSplit(status->GetLabelText(), '\n', '\0');
    wxString shown;
    for (const wxString& line : lines) {
        EXPECT_LE(status->GetTextExtent(line).x, r.width) << line;
        shown += line;
    }
    EXPECT_GE(r.height, static_cast<int>(lines.size()) * status->GetCharHeight() - 2);
    wxString whole = w->statusText();
    whole.Replace(" ", "");
    shown.Replace(" ", "");
    EXPECT_EQ(shown, whole);
    const wxImage picture = grabFromScreen(w->panel).ConvertToImage();
    int dark = 0;
    for (int y = std::max(r.y, r.GetBottom() - status->GetCharHeight()); y <= r.GetBottom(); ++y)
        for (int x = r.x; x <= std::min(r.GetRight(), picture.GetWidth() - 1); ++x)
            if (picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 300) ++dark;
    EXPECT_GT(dark, 0) << "nothing drawn on the status's last line";
}

// Writes n simulated individuals in two planted groups with c = 2 to path.
inline void writeSimulatedData(const std::string& path, int n, unsigned long seed, double c = 2.0) {
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = 2;
    opts.seed = seed;
    std::ofstream out(path);
    kivsim::writeCopyFile(out, kivsim::simulate(opts), c);
}

// Presses Cancel on the first progress dialog titled title that shows up while it runs.
class ProgressCanceller : public wxTimer {
  public:
    explicit ProgressCanceller(const wxString& title) : title(title) { Start(20); }
    void Notify() override {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dlg = dynamic_cast<wxProgressDialog*>(w);
            if (dlg == nullptr || !dlg->IsShown() || dlg->GetTitle() != title) continue;
            wxWindow* cancel = dlg->FindWindow(wxID_CANCEL);
            if (cancel == nullptr) continue;
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(cancel);
            cancel->GetEventHandler()->ProcessEvent(click);
            pressed = true;
            Stop();
            return;
        }
    }
    bool pressed = false;

  private:
    wxString title;
};

// Records the progress dialogs shown while it lives (by title) and whether each was gone
// at the end.
class ProgressWatcher : public wxTimer {
  public:
    ProgressWatcher() { Start(5); }
    void Notify() override {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dlg = dynamic_cast<wxProgressDialog*>(w);
            if (dlg != nullptr && dlg->IsShown()) seen.insert(dlg->GetTitle().utf8_string());
        }
    }
    static bool anyShown() {
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<wxProgressDialog*>(w) != nullptr && w->IsShown()) return true;
        return false;
    }
    std::set<std::string> seen;
};

// The program's main window, shown, with its settings file in a fresh directory that also
// holds a simulated data file data.csv (20 individuals, c = 2) and its names for the MCMC
// file and the tree file.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        main = new KivMainWindow("Kivra GUI");
        settings = std::make_unique<SettingsIO>(main);
        main->setSettings(settings.get());
        main->setShowDisplay(true);
        main->Show();
        settings->setFileName(wxString(dir.path()), "kvgui_settings.xml");
        writeSimulatedData(dir.file("data.csv"), 20, 5);
    }
    void TearDown() override {
        main->Destroy();
        pumpFor(20);
    }

    DataWindow* openFileManager() {
        menu(main, wxID_OPEN);
        return main->datawin;
    }
    DataWindow* openSecondFileManager() {
        menu(main, 12);
        return main->datawin2;
    }
    // Names the files of dir in a file manager as a user would: the data file through its
    // button and file dialog, the MCMC and tree files typed into their boxes.
    void nameFiles(DataWindow* w, const std::string& data = "data.csv") {
        w->setPathChooser(
            [this, data](const wxString&, const wxString&, const wxString&,
                         bool) -> std::optional<wxString> { return wxString(dir.file(data)); });
        press(w->copyButton);
        w->setPathChooser({});
        typeInto(w->mcmcfile, "Filename: " + wxString(dir.file("run.xml")));
        typeInto(w->treefile, "Filename: " + wxString(dir.file("tree.xml")));
    }
    // A short run: reads the data, samples, builds the tree, all through the buttons.
    void readSampleAndTree(DataWindow* w) {
        nameFiles(w);
        press(w->copyLoadButton);
        w->mcmcburnin->ChangeValue("200");
        w->mcmcruntime->ChangeValue("400");
        w->mcmcskip->ChangeValue("20");
        press(w->mcmcGenerateButton);
        w->treearg_maxtry->ChangeValue("50");
        w->treearg_numits->ChangeValue("50");
        press(w->treeGenerateButton);
    }

    TempDir dir;
    KivMainWindow* main = nullptr;
    std::unique_ptr<SettingsIO> settings;
};

}  // namespace kiv::test

#endif
