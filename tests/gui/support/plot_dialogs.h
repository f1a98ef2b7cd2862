#ifndef KIV_TESTS_GUI_SUPPORT_PLOT_DIALOGS_H
#define KIV_TESTS_GUI_SUPPORT_PLOT_DIALOGS_H

// Answers for the dialogs of the plot windows: save-file dialogs get the paths a test gives
// (or Cancel), message boxes OK, and what each showed is recorded; an error reporter that
// records what the error boundary reports; and the fixture of the plot window tests.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "gui/errorboundary.h"
#include "gui/inputdata.h"
#include "gui/support/wxtest_support.h"
#include "kiv/support/files.h"

namespace kiv::test {

class PlotDialogAnswerer : public wxModalDialogHook {
  public:
    PlotDialogAnswerer() { Register(); }
    ~PlotDialogAnswerer() override { Unregister(); }

    // The next save dialog answers with this path; an empty path cancels it.
    void answerWith(const std::string& path) { paths.push_back(path); }

    struct Seen {
        std::string title;
        std::string message;
        std::string directory;  // save dialogs: what they started with
        std::string filename;
        std::string wildcard;
    };
    std::vector<Seen> seen;

  protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            seen.push_back(
                {box->GetTitle().utf8_string(), box->GetMessage().utf8_string(), "", "", ""});
            return wxID_OK;
        }
        // A file dialog passes here twice on the way to its loop; answer it once.
        if (!answered.insert(dialog).second) return wxID_NONE;
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (files == nullptr) return wxID_CANCEL;
        seen.push_back({files->GetTitle().utf8_string(), files->GetMessage().utf8_string(),
                        files->GetDirectory().utf8_string(), files->GetFilename().utf8_string(),
                        files->GetWildcard().utf8_string()});
        std::string path;
        if (!paths.empty()) {
            path = paths.front();
            paths.pop_front();
        }
        files->CallAfter([files, path] {
            if (path.empty()) {
                files->EndModal(wxID_CANCEL);
                return;
            }
            const wxFileName name(wxString::FromUTF8(path.c_str()));
            files->SetDirectory(name.GetPath());
            files->SetFilename(name.GetFullName());
            files->EndModal(wxID_OK);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { answered.erase(dialog); }

  private:
    std::deque<std::string> paths;
    std::set<wxDialog*> answered;
};

// Records what the error boundary reports while it is installed.
class RecordingReporter : public ErrorReporter {
  public:
    RecordingReporter() : previous(setErrorReporter(this)) {}
    ~RecordingReporter() override { setErrorReporter(previous); }
    void showError(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;

  private:
    ErrorReporter* previous;
};

// Two data sets for a plot window test, the dialogs answered and the errors recorded;
// every window a test opens through opening() is closed at the end.
class PlotWindowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (wxWindow* w : opened)
            if (std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), w) !=
                wxTopLevelWindows.end())
                w->Destroy();
        pumpFor(30);
    }
    template <class Window>
    Window* opening(Window* window) {
        if (window != nullptr) opened.push_back(window);
        pumpFor(50);
        return window;
    }
    TempDir dir;
    InputData data, data2;
    std::vector<wxWindow*> opened;
    PlotDialogAnswerer dialogs;
    RecordingReporter errors;
};

}  // namespace kiv::test

#endif
