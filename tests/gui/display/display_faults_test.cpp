// No failure leaves a paint, size, mouse or key handler of the display: each runs through the
// error boundary, which reports it, and the program goes on.
#include <gtest/gtest.h>

#include <string>

#include "gui/display/heatmap.h"
#include "gui/display/scale.h"
#include "gui/display/showlabels.h"
#include "gui/display/showtree.h"
#include "gui/support/display_frame.h"
#include "logic/display/visgrid.h"

namespace kiv::test {
namespace {

using BrokenDataSet = DisplayTest;

TEST_F(BrokenDataSet, PaintsSizesAndClicksReportAndGoOn) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setTreeXVis(true);
    display->setTreeYVis(true);
    display->setUsePopLabels(true);
    layOut();
    // What a faulty window could leave behind: an order naming a row that does not exist and
    // population nodes that point nowhere.
    data1.order.back() = 99;
    for (int& id : data1.popnodes) id = 1000;
    RecordingReporter reporter;
    testing::internal::CaptureStderr();
    wxWindow* panels[] = {display->heatmap, display->scale, display->labelX,
                          display->labelY,  display->treeX, display->treeY};
    for (wxWindow* p : panels) {
        p->Refresh();
        p->Update();
        wxSizeEvent size(p->GetSize(), p->GetId());
        size.SetEventObject(p);
        EXPECT_NO_THROW(p->ProcessWindowEvent(size));
        EXPECT_NO_THROW(leftClickAt(p, 30, 30));
        EXPECT_NO_THROW(leftClickAt(p, 3, 3));
    }
    pumpFor(50);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Error:"), std::string::npos);
    // Once the data set is sound again, everything draws.
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    EXPECT_NO_THROW(drawnBy(display->heatmap));
}

TEST_F(BrokenDataSet, AViewCodeWithoutCellsDrawsOnlyTheBackground) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setDataVis(117);
    display->setSecondVis(104);
    layOut();
    const wxImage img = drawnBy(display->heatmap);
    EXPECT_EQ(text(pixel(img, 10, 10)), text(kRgbWhite));
}

TEST_F(BrokenDataSet, ThePopulationViewAboveAnIndividualViewBelowDoesNotMixIndices) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setHeatmapAsAggCopySimple();
    display->setSecondVis(DATAVIS_DATA);  // set unchecked, as the settings file can
    layOut();
    const VisGrid& g = *display->visgrid;
    ASSERT_EQ(g.n, 2);
    const wxImage img = drawnBy(display->heatmap);
    const ColourLimits l = colourLimitsCellByCell(data1, DATAVIS_AGDATASIMPLE, -1, -1);
    const std::vector<int> r = g.getRect(0, 1);  // below the diagonal
    const Rgb want = display->heatmap->colourScale().colourOf(
        data1.getM(0, 1, DATAVIS_AGDATASIMPLE), l.smin, l.smax);
    EXPECT_EQ(text(pixel(img, r[0] + r[2] / 2, r[1] + r[3] / 2)), text(want));
}

TEST_F(BrokenDataSet, AHugePopulationScaleOrFontDrawsWithoutGarbage) {
    ASSERT_TRUE(loadFourWithTree(data1));
    display->setTreeXVis(true);
    display->setTreeYVis(true);
    display->setHeatmapAsAggCopySimple();
    display->setPopSizeScale(1000);
    display->setFontSize(1e308);
    display->setTreeWidth(100000);
    layOut();
    EXPECT_NO_THROW(drawnBy(display->treeX));
    EXPECT_NO_THROW(drawnBy(display->labelY));
    EXPECT_NO_THROW(drawnBy(display->heatmap));
    display->setXtreeSize(5);  // a tree panel thinner than its margins
    layOut();
    EXPECT_NO_THROW(drawnBy(display->treeX));
}

}  // namespace
}  // namespace kiv::test
