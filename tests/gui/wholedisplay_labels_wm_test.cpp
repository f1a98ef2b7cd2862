// The program opened on the shipped example, under a window manager, switched to the view
// with one cell per population and population labels at the default label size: every
// population's name is readable and sits on its cell.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gui/kivgui.h"
#include "gui/showlabels.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/display_frame.h"
#include "gui/support/screenshot.h"
#include "gui/visgrid.h"
#include "gui/wholedisplay.h"

namespace kiv::test {
namespace {

// The first and last pixel along the strip's axis, from a to b, with dark ink in the part
// of the strip before the classification band.
std::pair<int, int> inkAlong(const wxImage& img, bool top, int a, int b, int across) {
    int first = -1, last = -1;
    for (int along = a; along < b; ++along)
        for (int c = 0; c < across; ++c) {
            const int x = top ? along : c, y = top ? c : along;
            if (img.GetRed(x, y) < 128 && img.GetGreen(x, y) < 128 && img.GetBlue(x, y) < 128) {
                if (first < 0) first = along;
                last = along;
                break;
            }
        }
    return {first, last};
}

// The working directory of the README's run command while it lives.
struct InTheProjectFolder {
    InTheProjectFolder() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(std::string(KIV_TEST_DATA_DIR) + "/../..");
    }
    ~InTheProjectFolder() { std::filesystem::current_path(previous); }
    std::filesystem::path previous;
};

using PopulationLabelsOnScreen = MainWindowTest;

TEST_F(PopulationLabelsOnScreen, OneCellPerPopulationShowsReadableNamesOnTheirCells) {
    InTheProjectFolder here;
    kiv::CommandLineArgs args;
    args.kivrafile = "examples/example_settings.xml";
    std::unique_ptr<SettingsIO> exampleSettings;
    KivMainWindow* example = startMainWindow(args, &exampleSettings);
    ASSERT_NE(example, nullptr);
    const std::unique_ptr<wxWindow, void (*)(wxWindow*)> closing(example,
                                                                 [](wxWindow* w) { w->Destroy(); });
    pumpFor(300);
    menuCheck(example, example->viewaggregatedDataSimple, true);
    tick(example->usePopLabels, true);
    pumpFor(300);
    saveScreenshot(example, "view104_population_labels");
    KivDisplay* display = example->getKivDisplay();
    ASSERT_EQ(display->getDataVis(), DATAVIS_AGDATASIMPLE);
    ASSERT_TRUE(display->getUsePopLabels());
    const VisGrid& g = *display->visgrid;
    const long pops = example->getInputData()->getNumPops();
    ASSERT_EQ(g.n, pops);
    for (bool top : {false, true}) {
        ShowLabels* strip = top ? display->labelY : display->labelX;
        const wxImage img = drawnBy(strip);
        const std::vector<int>& grid = top ? g.gridx : g.gridy;
        const int across = (top ? img.GetHeight() : img.GetWidth()) - g.labelgap;
        for (long k = 0; k < pops; ++k) {
            const int a = grid[static_cast<std::size_t>(k)],
                      b = grid[static_cast<std::size_t>(k) + 1];
            const auto [first, last] = inkAlong(img, top, a, b, across);
            ASSERT_GE(first, 0) << top << " population " << k;
            EXPECT_GE(last - first + 1, 7) << "readable " << top << " population " << k;
            EXPECT_NEAR(0.5 * (first + last), 0.5 * (a + b - 1), 1) << top << " population " << k;
        }
    }
}

}  // namespace
}  // namespace kiv::test
