// The organise frames as they open and follow their size: GTK is never asked for a size
// below zero.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listbox.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/inputdata.h"
#include "gui/labelcolours.h"
#include "gui/labelinds.h"
#include "gui/nameswindow.h"
#include "gui/organisecommands.h"
#include "gui/popswindow.h"
#include "gui/reorderall.h"
#include "gui/reorderpop.h"
#include "gui/support/organise_fixture.h"
#include "gui/support/organise_windows.h"
#include "gui/support/wxtest_support.h"

namespace kiv {
namespace {

using test::CountingOpener;
using test::loadOrganiseDataSet;
using test::pumpFor;
using test::StoredColours;

// What the process writes on its standard error stream (file descriptor 2, where GTK
// writes its diagnostics) while it lives.
class StderrCapture {
  public:
    StderrCapture() : file(std::tmpfile()) {
        // Text still buffered belongs to the time before the capture, so it is flushed to the old
        // stream first. Descriptor 2 is then duplicated, because the redirection would otherwise
        // lose it.
        fflush(stderr);
        saved = dup(2);
        dup2(fileno(file), 2);
    }
    ~StderrCapture() {
        restore();
        std::fclose(file);
    }
    // Ends the capture and returns what it holds; output written later goes to the real stream
    // again. The rewind is needed because the duplicated descriptor shares its offset with the
    // file, which stands at the end after the writes.
    std::string text() {
        restore();
        std::rewind(file);
        std::string out;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) out.append(buf, n);
        return out;
    }

  private:
    // Runs at most once: text() and the destructor both call it, and the -1 makes the second call
    // do nothing. The flush comes first so that buffered text still lands in the file.
    void restore() {
        if (saved < 0) return;
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        saved = -1;
    }
    std::FILE* file;
    int saved = -1;
};

// Neither pointer is owned; the frame is closed by the test or by TearDown.
struct Opened {
    wxFrame* frame;
    wxWindow* content;  // the part below the buttons that follows the frame's size
};

class OrganiseFrames : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(loadOrganiseDataSet(data, dir)); }
    void TearDown() override {
        test::closeAllOf<NamesWindow, PopsWindow, LabelWindow, ReorderPop, ReorderAll>();
    }
    // Returns functions, not open windows, so that each frame is created while the capture is
    // running and its messages on opening are caught too. The lambdas use the fixture's members
    // and must not outlive it.
    std::vector<std::pair<const char*, std::function<Opened()>>> openers() {
        return {
            {"Rename Individuals",
             [this] {
                 NamesWindow* w = openNamesWindow(&data, opener.link());
                 return Opened{w, w->namegrid};
             }},
            {"Rename Populations",
             [this] {
                 PopsWindow* w = openPopsWindow(&data, opener.link());
                 return Opened{w, w->namegrid};
             }},
            {"Classify Individuals",
             [this] {
                 LabelWindow* w = openLabelWindow(&data, &colours, opener.link());
                 return Opened{w, w->namegrid};
             }},
            {"Reorder Continents",
             [this] {
                 ReorderAll* w = openReorderAll(&data, opener.link());
                 return Opened{w, w->neworder};
             }},
            {"Reorder Individuals",
             [this] {
                 ReorderPop* w = openReorderPop(&data, 3, opener.link());
                 return Opened{w, w->neworder};
             }},
        };
    }
    test::TempDir dir;
    InputData data;
    StoredColours colours;
    CountingOpener opener;
};

TEST_F(OrganiseFrames, OpeningAndShrinkingAFrameAsksGtkForNoNegativeSize) {
    for (const auto& [what, open] : openers()) {
        StderrCapture captured;
        const Opened w = open();
        ASSERT_NE(w.frame, nullptr) << what;
        pumpFor(100);
        w.frame->SetSize(4, 4);  // smaller than its own borders
        pumpFor(100);
        // Read while the frame is tiny, before it grows again. A list kept 10 narrower than a
        // frame of width 4 would come out at -6 without a lower limit.
        const wxSize content = w.content->GetSize();
        w.frame->SetSize(500, 400);
        pumpFor(50);
        // Taken before the frame closes, so messages written during closing are not counted.
        const std::string err = captured.text();
        EXPECT_EQ(err.find("Gtk-CRITICAL"), std::string::npos) << what << ":\n" << err;
        EXPECT_EQ(err.find("Gtk-WARNING"), std::string::npos) << what << ":\n" << err;
        EXPECT_GE(content.x, 0) << what;
        EXPECT_GE(content.y, 0) << what;
        w.frame->Close(true);
        pumpFor(20);
    }
}

}  // namespace
}  // namespace kiv
