// The main window under a window manager, on the shipped example and on 300 simulated
// individuals in 10 populations, switched to the view with one cell per population and
// population labels at the default label size: every population's name is readable and
// sits on its cell.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/kivgui.h"
#include "gui/display/showlabels.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/display_frame.h"
#include "gui/support/screenshot.h"
#include "logic/display/visgrid.h"
#include "gui/display/wholedisplay.h"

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

// Every population's name in the strip is readable and centred on its cell.
void expectNamesOnTheirCells(KivDisplay* display, bool top) {
    const VisGrid& g = *display->visgrid;
    const wxImage img = drawnBy(top ? display->labelY : display->labelX);
    const std::vector<int>& grid = top ? g.gridx : g.gridy;
    const int across = (top ? img.GetHeight() : img.GetWidth()) - g.labelgap;
    for (long k = 0; k < g.n; ++k) {
        const int a = grid[static_cast<std::size_t>(k)], b = grid[static_cast<std::size_t>(k) + 1];
        const auto [first, last] = inkAlong(img, top, a, b, across);
        ASSERT_GE(first, 0) << top << " population " << k;
        EXPECT_GE(last - first + 1, 7) << "readable " << top << " population " << k;
        EXPECT_NEAR(0.5 * (first + last), 0.5 * (a + b - 1), 1) << top << " population " << k;
    }
}

// The View menu's one-cell-per-population view with population labels, as a user picks
// them, kept as a screenshot.
KivDisplay* showPopulationNames(KivMainWindow* w, const std::string& shot) {
    menuCheck(w, w->viewaggregatedDataSimple, true);
    tick(w->usePopLabels, true);
    pumpFor(300);
    saveScreenshot(w, shot);
    KivDisplay* display = w->getKivDisplay();
    EXPECT_EQ(display->getDataVis(), DATAVIS_AGDATASIMPLE);
    EXPECT_TRUE(display->getUsePopLabels());
    return display;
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
    KivDisplay* display = showPopulationNames(example, "view104_population_labels");
    ASSERT_EQ(display->visgrid->n, example->getInputData()->getNumPops());
    expectNamesOnTheirCells(display, false);
    expectNamesOnTheirCells(display, true);
}

// A newick subtree with the age of its root.
struct Subtree {
    std::string text;
    double age = 0;
};

// The parts [a, b) joined by a balanced tree whose root has age top, its inner nodes
// evenly older than bottom.
Subtree joined(const std::vector<Subtree>& parts, std::size_t a, std::size_t b, double top,
               double bottom) {
    if (b - a == 1) return parts[a];
    const std::size_t m = (a + b) / 2;
    const double below = 0.5 * (top + bottom);
    const Subtree l = joined(parts, a, m, below, bottom), r = joined(parts, m, b, below, bottom);
    return {"(" + l.text + ":" + std::to_string(top - l.age) + "," + r.text + ":" +
                std::to_string(top - r.age) + ")",
            top};
}

// n simulated individuals in k planted groups (sim.csv) with a tree file over the groups as
// populations (tree.xml), in dir.
void writeSampleWithTree(const TempDir& dir, int n, int k) {
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = k;
    opts.seed = 3;
    const kivsim::SimData sim = kivsim::simulate(opts);
    {
        std::ofstream out(dir.file("sim.csv"));
        kivsim::writeCopyFile(out, sim, 1.0);
    }
    std::vector<Subtree> groups;
    for (int g = 0; g < k; ++g) {
        std::vector<Subtree> leaves;
        for (int i = 0; i < n; ++i)
            if (sim.group[static_cast<std::size_t>(i)] == g)
                leaves.push_back({sim.names[static_cast<std::size_t>(i)], 0});
        if (!leaves.empty()) groups.push_back(joined(leaves, 0, leaves.size(), 0.05, 0));
    }
    std::ofstream out(dir.file("tree.xml"));
    out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<Iteration>\n"
        << kivsim::plantedPopulations(sim) << "\n</Iteration>\n<Tree>"
        << joined(groups, 0, groups.size(), 1.0, 0.05).text << ":0;</Tree>\n</outputFile>\n";
}

// The sample the fault was met on: 300 individuals in 10 populations, where a size that
// follows the space per row made the population names dots of 2 or 3 pixels.
TEST_F(PopulationLabelsOnScreen, ThreeHundredIndividualsShowReadablePopulationNames) {
    writeSampleWithTree(dir, 300, 10);
    InputData* one = main->getInputData();
    one->setCopyDir(wxString(dir.path()));
    one->setCopyName("sim.csv");
    ASSERT_TRUE(one->readCopyFile());
    ASSERT_TRUE(one->readTree(wxString(dir.file("tree.xml"))));
    ASSERT_EQ(one->getNumPops(), 10);
    main->enableViewAggregatedData(true);
    main->checkXlabels(true, true);
    main->checkYlabels(true, true);
    main->checkXtree(true, true);
    main->checkYtree(true, true);
    KivDisplay* display = showPopulationNames(main, "view104_population_labels_300");
    ASSERT_EQ(display->visgrid->n, 10);
    expectNamesOnTheirCells(display, false);
    expectNamesOnTheirCells(display, true);
}

}  // namespace
}  // namespace kiv::test
