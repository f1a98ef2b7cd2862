// A new user's first session: the program opened on the shipped example's settings file, as
// the README's run command opens it, then a data file of their own read, sampled, given a
// tree, saved and opened again.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gui/display/heatmap.h"
#include "gui/app/kivgui.h"
#include "gui/display/showlabels.h"
#include "gui/display/showtree.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/screenshot.h"
#include "gui/display/wholedisplay.h"

namespace kiv::test {
namespace {

// The display drawn off screen, as it shows on screen.
wxImage pictureOf(KivDisplay* display) {
    wxBitmap bitmap(display->GetSize());
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    display->show(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

struct Counts {
    long white = 0, dark = 0, coloured = 0;
    std::set<unsigned long> colours;
};

// The pixels of one panel of the display in the picture.
Counts countIn(const wxImage& image, const wxRect& area) {
    Counts c;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) continue;
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (r > 240 && g > 240 && b > 240)
                ++c.white;
            else if (r < 80 && g < 80 && b < 80)
                ++c.dark;
            else
                ++c.coloured;
            c.colours.insert((static_cast<unsigned long>(r) << 16) | (g << 8) | b);
        }
    return c;
}

class ExampleWorkspaceTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(std::string(KIV_TEST_DATA_DIR) + "/../..");
    }
    void TearDown() override {
        if (example) example->Destroy();
        std::filesystem::current_path(previous);
        MainWindowTest::TearDown();
    }
    std::filesystem::path previous;
    KivMainWindow* example = nullptr;
    std::unique_ptr<SettingsIO> exampleSettings;
};

TEST_F(ExampleWorkspaceTest, TheReadmesRunCommandOpensTheCoincidenceHeatmapWithTreesAndLabels) {
    kiv::CommandLineArgs args;
    args.kivrafile = "examples/example_settings.xml";
    ModalAnswerer answers;
    example = startMainWindow(args, &exampleSettings);
    pumpFor(500);
    saveScreenshot(example, "example_program");
    EXPECT_TRUE(answers.seen.empty());
    InputData* one = example->getInputData();
    ASSERT_TRUE(one->hasData() && one->hasPCM() && one->hasTree());
    EXPECT_EQ(one->getNumPops(), 4);
    KivDisplay* display = example->getKivDisplay();
    EXPECT_EQ(display->getDataVis(), DATAVIS_PC);
    EXPECT_EQ(display->getSecondVis(), DATAVIS_SAME);
    EXPECT_TRUE(example->viewCoincidence->IsChecked());
    EXPECT_TRUE(example->viewData->IsEnabled() && example->viewaggregatedData->IsEnabled());

    const wxImage picture = pictureOf(display);
    const Counts heat = countIn(picture, display->heatmap->GetRect());
    // Four blocks of individuals that were always together (the top of the scale), a few in
    // doubt between them, white where two individuals never shared a population.
    EXPECT_GT(heat.coloured, heat.white / 4);
    EXPECT_GT(heat.colours.size(), 10u);
    const Counts treeX = countIn(picture, display->treeX->GetRect());
    const Counts treeY = countIn(picture, display->treeY->GetRect());
    EXPECT_GT(treeX.dark, 50);  // branches drawn
    EXPECT_GT(treeY.dark, 50);
    EXPECT_TRUE(display->treeX->IsShown() && display->labelX->IsShown());
    const Counts labels = countIn(picture, display->labelX->GetRect());
    EXPECT_GT(labels.dark + labels.coloured, 30);  // names written
}

TEST_F(ExampleWorkspaceTest, ANewUserReadsSamplesBuildsSavesAndReopensTheirOwnData) {
    kiv::CommandLineArgs args;
    args.kivrafile = "examples/example_settings.xml";
    example = startMainWindow(args, &exampleSettings);
    menu(example, wxID_OPEN);
    DataWindow* w = example->datawin;
    ASSERT_NE(w, nullptr);
    // The boxes show which files the example named: a run would replace those.
    EXPECT_EQ(w->mcmcfile->GetValue(), "Filename: examples/example_mcmc.xml");

    w->setPathChooser([this](const wxString&, const wxString&, const wxString&, bool) {
        return std::optional<wxString>(dir.file("data.csv"));
    });
    press(w->copyButton);
    tick(w->fixedcbx, false);
    typeInto(w->mcmcfile, "Filename: " + wxString(dir.file("run.xml")));
    typeInto(w->treefile, "Filename: " + wxString(dir.file("tree.xml")));
    press(w->copyLoadButton);
    EXPECT_EQ(statusOf(w), "Status: Datafile read success");
    w->mcmcburnin->ChangeValue("200");
    w->mcmcruntime->ChangeValue("400");
    w->mcmcskip->ChangeValue("20");
    press(w->mcmcGenerateButton);
    EXPECT_EQ(statusOf(w), "Status: MCMC generation and read success");
    w->treearg_maxtry->ChangeValue("50");
    w->treearg_numits->ChangeValue("50");
    press(w->treeGenerateButton);
    EXPECT_EQ(statusOf(w), "Status: Tree generation success");
    pumpFor(100);
    saveScreenshot(w, "file_manager");
    typeInto(w->metafile, "Filename: " + wxString(dir.file("mine.xml")));
    press(w->metaWriteButton);
    EXPECT_EQ(statusOf(w), "Status: Metafile write success");
    menu(example, 3);  // New Session
    press(w->metaLoadButton);
    EXPECT_EQ(statusOf(w), "Status: Metafile read success");
    EXPECT_EQ(example->getInputData()->getCopyName(), "data.csv");
    EXPECT_TRUE(example->getInputData()->hasTree());
    EXPECT_EQ(example->getKivDisplay()->getDataVis(), DATAVIS_AGDATA);
    // The example's own files are as they were.
    EXPECT_EQ(readWhole("examples/example_tree.xml").find(dir.path()), std::string::npos);
}

}  // namespace
}  // namespace kiv::test
