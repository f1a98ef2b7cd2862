#ifndef KIV_TESTS_GUI_SUPPORT_PLOT_DIALOGS_H
#define KIV_TESTS_GUI_SUPPORT_PLOT_DIALOGS_H

// Answers for the dialogs of the plot windows: the real save-file dialogs get the paths a
// test gives typed into them (or Escape), message boxes OK (a question the answer the test
// gives), and what each showed is recorded; an error reporter that records what the error
// boundary reports; and the fixture of the plot window tests.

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

#include "logic/app/errorboundary.h"
#include "dataset/inputdata.h"
#include "gui/support/real_file_dialog.h"
#include "gui/support/wxtest_support.h"
#include "kiv/support/files.h"

namespace kiv::test {

class PlotDialogAnswerer : public wxModalDialogHook {
  public:
    PlotDialogAnswerer() { Register(); }
    ~PlotDialogAnswerer() override { Unregister(); }

    // The next save dialog gets this path typed into it (a question whether to replace a
    // file that exists is answered Replace); an empty path cancels it.
    void answerWith(const std::string& path) {
        if (path.empty())
            files.cancel();
        else
            files.type(path);
    }
    // The next Yes/No question is answered with id (wxID_YES or wxID_NO).
    void answerQuestionWith(int id) { questionAnswers.push_back(id); }

    struct Seen {
        std::string title;
        std::string message;
        std::string directory;  // save dialogs: what they started with
        std::string filename;
        std::string wildcard;
    };
    std::vector<Seen> seen;
    RealFileDialog files;  // what the file dialogs showed and asked

  protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            seen.push_back(
                {box->GetTitle().utf8_string(), box->GetMessage().utf8_string(), "", "", ""});
            if ((box->GetMessageDialogStyle() & wxYES_NO) == 0) return wxID_OK;
            if (questionAnswers.empty()) {
                ADD_FAILURE() << "a question the test did not expect: " << seen.back().message;
                return wxID_NO;
            }
            const int id = questionAnswers.front();
            questionAnswers.pop_front();
            return id;
        }
        auto* fileDialog = dynamic_cast<wxFileDialog*>(dialog);
        if (fileDialog == nullptr) return wxID_CANCEL;
        // A file dialog passes here twice on the way to its loop; record it once. The
        // typing is the file hook's.
        if (recorded.insert(dialog).second)
            seen.push_back(
                {fileDialog->GetTitle().utf8_string(), fileDialog->GetMessage().utf8_string(),
                 fileDialog->GetDirectory().utf8_string(), fileDialog->GetFilename().utf8_string(),
                 fileDialog->GetWildcard().utf8_string()});
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { recorded.erase(dialog); }

  private:
    std::deque<int> questionAnswers;
    std::set<wxDialog*> recorded;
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
