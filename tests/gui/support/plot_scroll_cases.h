/*
 * Runs a short MCMC on the example data, opens the trace or PCA plot on it and wheels the view to
 * the panel's far corner, checking that the corner comes on screen.
 */
#ifndef KIV_TESTS_GUI_SUPPORT_PLOT_SCROLL_CASES_H
#define KIV_TESTS_GUI_SUPPORT_PLOT_SCROLL_CASES_H

// The scrolling tests of both plot windows, compiled once without a window manager
// (plotscroll_test.cpp) and once with one (plotscroll_wm_test.cpp, which defines
// KIV_SHOT_SUFFIX "_wm" for its screenshots' names).

#include <gtest/gtest.h>

#include <string>

#include "gui/plots/multiplot.h"
#include "gui/plots/pca.h"
#include "gui/support/plot_dialogs.h"
#include "gui/support/plot_fixture.h"
#include "gui/support/plot_scrolling.h"

namespace kiv::test {
namespace {

#ifndef KIV_SHOT_SUFFIX
#define KIV_SHOT_SUFFIX ""
#endif

std::string shotName(const std::string& window) {
    // With the suffix "_wm", "pca_plot_minimum_size" becomes "pca_plot_minimum_size_wm", so the
    // two builds don't overwrite each other's screenshots.
    return window + KIV_SHOT_SUFFIX;
}

class PlotScrollTest : public PlotWindowTest {
  protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(loadExample(data, dir));
        // 400 iterations with every tenth kept leave 40 samples.
        ASSERT_TRUE(runShortMcmc(data, 400));
        // Ended here because gtest allows one stdout capture at a time and the PCA test starts its
        // own.
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(PlotScrollTest, TheTracePlotReachesEveryPixelAtItsMinimumSize) {
    MultiPlot* plot = opening(openTracePlot(&data, &data2));
    // Saved first, since the next call leaves the view scrolled.
    saveScreenshot(plot, shotName("trace_plot_minimum_size"));
    expectEveryPixelReachable(plot, plot->plotPanel(), shotName("trace_plot_scrolled_to_corner"));
}

TEST_F(PlotScrollTest, ThePcaPlotReachesEveryPixelAtItsMinimumSize) {
    testing::internal::CaptureStdout();
    PcaPlot* plot = opening(openPcaPlot(&data, &data2));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(plot, nullptr);
    saveScreenshot(plot, shotName("pca_plot_minimum_size"));
    expectEveryPixelReachable(plot, plot->plotPanel(), shotName("pca_plot_scrolled_to_corner"));
}

}  // namespace
}  // namespace kiv::test

#endif
