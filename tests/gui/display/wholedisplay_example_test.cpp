// The display on the shipped example: a sample and a tree generated from it, both trees,
// individual labels, the classification strip and the colour bar. Set KIV_SCREENSHOT to a
// file name to keep the picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/display/heatmap.h"
#include "dataset/runprogress.h"
#include "gui/display/scale.h"
#include "gui/display/showlabels.h"
#include "gui/display/showtree.h"
#include "gui/support/display_frame.h"
#include "logic/display/visgrid.h"
#include "kiv/support/files.h"

namespace kiv::test {
namespace {

// Only exact matches count, so the blended edge pixels of smoothed text or lines are left out.
long countPixels(const wxImage& img, Rgb c) {
    long n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) n += pixel(img, x, y) == c;
    return n;
}

using ExampleDisplay = DisplayTest;

TEST_F(ExampleDisplay, ShowsTreesLabelsClassificationAndBar) {
    TempDir dir;
    data1.setCopyDir(std::string(KIV_TEST_DATA_DIR) + "/../../examples");
    data1.setCopyName("example.csv");
    // The run's result file and the tree go to the temporary directory, so the examples folder is
    // only read from.
    data1.setMcmcDir(dir.path());
    data1.setMcmcName("example.mcmc.xml");
    data1.setTreeDir(dir.path());
    data1.setTreeName("example.tree.xml");
    data1.mcmcconst = 0.5;
    data1.mcmcburnin = 10000;
    data1.mcmcrunlength = 10000;
    data1.mcmcskip = 100;
    data1.treetestmax = 100;
    data1.treehillclimbsteps = 50;
    // Each step builds on the one before: sample, run, coincidence, tree. A failure therefore ends
    // the test here rather than showing up later as a wrong picture.
    ASSERT_TRUE(data1.readCopyFile());
    PlainRunProgress progress;
    ASSERT_TRUE(data1.runMCMC(&progress));
    ASSERT_TRUE(data1.readPairwiseCoincidence());
    ASSERT_TRUE(data1.generateTree(&progress));

    // Colour each individual by its planted group of 15.
    const wxColour groups[] = {wxColour(230, 80, 40), wxColour(40, 160, 60), wxColour(40, 90, 220),
                               wxColour(160, 60, 180)};
    std::vector<wxColour> colours;
    // Integer division picks the group: rows 0 to 14 give 0, row 15 gives 1 and row 59 gives 3,
    // the last of the four colours.
    for (int r = 0; r < 60; ++r) colours.push_back(groups[r / 15]);
    display->setLabelCol(data1.getorder(), colours);
    display->setUseClassifyLabels(true);
    display->setTreeXVis(true);
    display->setTreeYVis(true);
    display->setFontSize(-0.9);
    display->setXlabelSize(70);
    display->setYlabelSize(70);
    display->setHeatmapAsCopy();
    display->setHeatmap2AsHeatmap();
    // The layout comes after all the settings, since the shown trees and the label sizes decide
    // where the panels go.
    layOut();

    wxBitmap bmp(1000, 900);
    {
        // The inner scope ends the context's hold on the bitmap before the bitmap is converted.
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        display->show(dc);
    }
    const wxImage img = bmp.ConvertToImage();
    if (const char* keep = std::getenv("KIV_SCREENSHOT")) img.SaveFile(keep, wxBITMAP_TYPE_PNG);

    // Each tree panel is counted by itself, so black ink in another panel cannot stand in for
    // missing branches.
    EXPECT_GT(countPixels(drawnBy(display->treeY), kRgbBlack), 100);
    EXPECT_GT(countPixels(drawnBy(display->treeX), kRgbBlack), 100);
    const wxImage strip = drawnBy(display->labelX);
    long coloured = 0;
    // The four colours are summed, so the minimum holds for the strip as a whole and not for each
    // group.
    for (const wxColour& c : groups)
        coloured += countPixels(strip, Rgb{c.Red(), c.Green(), c.Blue()});
    EXPECT_GT(coloured, 500);
    const wxImage bar = drawnBy(display->scale);
    long reds = 0;  // the red stretch of the default scale
    for (int y = 0; y < bar.GetHeight(); ++y)
        for (int x = 0; x < bar.GetWidth(); ++x) {
            const Rgb c = pixel(bar, x, y);
            // The comparison adds 0 or 1. Red must be full and the others below 30, so (255, 29,
            // 0) counts and (255, 30, 0) does not.
            reds += c.r == 255 && c.g < 30 && c.b < 30;
        }
    EXPECT_GT(reds, 0);

    // One cell per population, with population names.
    display->setHeatmapAsAggCopySimple();
    display->setUsePopLabels(true);
    display->setFontSize(12);
    layOut();
    ASSERT_EQ(display->visgrid->n, data1.getNumPops());
    {
        // The bitmap still holds the first picture, so it is cleared before it is drawn on again.
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        display->show(dc);
    }
    // The longer name keeps the first picture from being overwritten: out.png is followed by
    // out.png.populations.png.
    if (const char* keep = std::getenv("KIV_SCREENSHOT"))
        bmp.ConvertToImage().SaveFile(wxString(keep) + ".populations.png", wxBITMAP_TYPE_PNG);
    EXPECT_GT(countPixels(drawnBy(display->labelX), kRgbBlack), 50);
}

}  // namespace
}  // namespace kiv::test
