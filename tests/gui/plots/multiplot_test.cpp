// The MCMC trace window on real windows: the traces of both data sets, the plot types, the
// exports, and traces that follow their MCMC file (a new run, another file, New Session).
#include "gui/plots/multiplot.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>

#include <algorithm>

#include "logic/plots/plotcontrols.h"
#include "gui/plots/plotexport.h"
#include "gui/support/plot_dialogs.h"
#include "gui/support/plot_fixture.h"
#include "gui/support/plot_window.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"

namespace kiv::test {
namespace {

void choose(MultiPlot* plot, const wxString& value) {
    kiv::test::choose(plot, MultiPlot::kChoiceId, value);
}

void activate(MultiPlot* plot) {
    wxActivateEvent ev(wxEVT_ACTIVATE, true, plot->GetId());
    ev.SetEventObject(plot);
    plot->GetEventHandler()->ProcessEvent(ev);
}

// White but for the three corners of the outline's stroke that the toolkit blends.
bool isWhite(const wxImage& image) {
    return pixelsOf(image, 255, 255, 255) >= image.GetWidth() * image.GetHeight() - 3;
}

// Pixels of a line in one primary colour, blended with the white or not.
int tintedPixels(const wxImage& image, int channel) {
    int count = 0;
    const unsigned char* p = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3) {
        const int c = p[channel], o1 = p[(channel + 1) % 3], o2 = p[(channel + 2) % 3];
        if (c > o1 + 60 && c > o2 + 60) ++count;
    }
    return count;
}

// New Session as the main window does it to a data set.
void unloadAll(InputData& d) {
    d.unloadTreeFile();
    d.unloadMcmcFile();
    d.unloadCopyFile();
}

class MultiPlotTest : public PlotWindowTest {
  protected:
    MultiPlot* open() { return opening(openTracePlot(&data, &data2)); }
};

TEST_F(MultiPlotTest, ShowsTheTracesOfAShortRunOnTheExample) {
    ASSERT_TRUE(loadExample(data, dir));
    ASSERT_TRUE(runShortMcmc(data, 1000, 2000));
    MultiPlot* plot = open();
    EXPECT_TRUE(plot->IsShown());
    EXPECT_EQ(plot->GetTitle(), "MCMC Trace plot");
    EXPECT_EQ(plot->GetParent(), nullptr);
    PlotSpace* panel = plot->plotPanel();
    EXPECT_EQ(panel->GetSize(), wxSize(1000, 1000));
    ASSERT_EQ(panel->getData().size(), 100u);
    EXPECT_EQ(panel->getData(), data.populations);
    EXPECT_TRUE(panel->getData2().empty());
    EXPECT_EQ(panel->getDataName(), "populations");
    const wxImage shot = render(panel);
    EXPECT_GT(pixelsOf(shot, 255, 0, 0), 100);
    EXPECT_EQ(pixelsOf(shot, 0, 255, 0), 0);
    saveScreenshot(plot, "trace_plot");
    savePanel(panel, "trace_panel_populations.png");

    struct Choice {
        const char* name;
        const std::vector<double>* trace;
    } choices[] = {{"f", &data.F},
                   {"delta", &data.delta},
                   {"beta", &data.beta},
                   {"populations", &data.populations}};
    for (const Choice& c : choices) {
        choose(plot, c.name);
        EXPECT_EQ(plot->getChoice(), kiv::choiceIndex(kiv::tracePlotChoices(), c.name));
        EXPECT_EQ(panel->getData(), *c.trace) << c.name;
        EXPECT_EQ(panel->getDataName(), c.name);
    }
    choose(plot, "f");
    savePanel(panel, "trace_panel_f.png");
    EXPECT_TRUE(errors.messages.empty());
}

// Data set 2's trace is drawn in green once it has a result file read with its matrix; it
// goes when data set 2 has none of its file in force any more.
TEST_F(MultiPlotTest, DataSetTwoAddsAGreenLineAndLosesItAfterNewSession) {
    ASSERT_TRUE(loadExample(data, dir));
    ASSERT_TRUE(runShortMcmc(data, 300));
    ASSERT_TRUE(loadExample(data2, dir, "run2.xml"));
    ASSERT_TRUE(runShortMcmc(data2, 500));
    MultiPlot* plot = open();
    PlotSpace* panel = plot->plotPanel();
    EXPECT_EQ(panel->getData().size(), 30u);
    EXPECT_EQ(panel->getData2(), data2.populations);
    EXPECT_EQ(panel->getData2().size(), 50u);
    EXPECT_GT(pixelsOf(render(panel), 0, 255, 0), 100);
    choose(plot, "f");
    EXPECT_EQ(panel->getData2(), data2.F);
    savePanel(panel, "trace_panel_two_sets_f.png");

    unloadAll(data2);
    choose(plot, "delta");
    EXPECT_EQ(panel->getData(), data.delta);
    EXPECT_TRUE(panel->getData2().empty());
    EXPECT_EQ(pixelsOf(render(panel), 0, 255, 0), 0);
}

// The same window follows its data sets: a new run into the same file, another file, and
// New Session followed by a new run.
TEST_F(MultiPlotTest, NewTracesAfterANewRunAnotherFileAndNewSession) {
    ASSERT_TRUE(loadExample(data, dir));
    ASSERT_TRUE(runShortMcmc(data, 200));
    MultiPlot* plot = open();
    PlotSpace* panel = plot->plotPanel();
    ASSERT_EQ(panel->getData().size(), 20u);

    ASSERT_TRUE(runShortMcmc(data, 400));  // a new run into run.xml
    activate(plot);                        // the user comes back to the plot
    EXPECT_EQ(panel->getData().size(), 40u);
    EXPECT_EQ(panel->getData(), data.populations);

    writeWhole(dir.file("other.xml"), readWhole(fixture("plots_mcmc_other.xml")));
    testing::internal::CaptureStdout();
    nameCopyFile(data, "inputdata_copy4.csv");
    ASSERT_TRUE(data.readCopyFile());
    testing::internal::GetCapturedStdout();
    data.setMcmcName("other.xml");
    choose(plot, "f");
    EXPECT_EQ(panel->getData(), (std::vector<double>{0.7, 0.9}));

    unloadAll(data);
    choose(plot, "populations");
    EXPECT_TRUE(panel->getData().empty());
    EXPECT_TRUE(isWhite(render(panel)));

    ASSERT_TRUE(loadExample(data, dir));
    ASSERT_TRUE(runShortMcmc(data, 100));
    activate(plot);
    EXPECT_EQ(panel->getData().size(), 10u);
    EXPECT_TRUE(errors.messages.empty());
}

// A file whose third sample cannot be read: nothing is plotted, and the failure is said
// once, not on every choice.
TEST_F(MultiPlotTest, ATraceFileThatFailsPartWayIsReportedAndNotPlotted) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadFourRows(data));
    data.setMcmcName("plots_mcmc_cut.xml");
    testing::internal::CaptureStderr();
    MultiPlot* plot = open();
    choose(plot, "f");
    choose(plot, "beta");
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(plot->plotPanel()->getData().empty());
    ASSERT_EQ(errors.messages.size(), 1u);
    // The reason the reader gave follows the message.
    EXPECT_EQ(errors.messages[0].substr(0, errors.messages[0].find("\n\n")),
              "The MCMC traces of data set 1 could not be read from plots_mcmc_cut.xml; none are "
              "shown for it.");
    EXPECT_NE(errors.messages[0].find("\n\nIndividual Z not recognised!"), std::string::npos);
    EXPECT_EQ(plot->csvText(), "Iteration,K,alpha,beta,delta,F\n");
}

TEST_F(MultiPlotTest, WithoutAnyDataTheWindowOpensWhite) {
    MultiPlot* plot = open();
    EXPECT_TRUE(plot->plotPanel()->getData().empty());
    EXPECT_TRUE(isWhite(render(plot->plotPanel())));
    EXPECT_TRUE(errors.messages.empty());
}

// The three samples of inputdata_mcmc3.xml, and data set 2's two of plots_mcmc_other.xml
// padded to three.
TEST_F(MultiPlotTest, CsvOfBothDataSetsAndThePicture) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadFourRows(data));
    ASSERT_TRUE(loadFourRows(data2));
    data2.setMcmcName("plots_mcmc_other.xml");
    ASSERT_TRUE(data2.readPairwiseCoincidence());
    MultiPlot* plot = open();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(data.beta.size(), 3u);
    ASSERT_EQ(data2.beta.size(), 2u);
    const std::string b1 = kiv::csvNumber(data.beta[0]), b2 = kiv::csvNumber(data2.beta[0]);
    dialogs.answerWith(dir.file("traces.csv"));
    click(plot, MultiPlot::kCsvId);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].message, "Select file for CSV export (supported formats: .csv)");
    EXPECT_EQ(dialogs.seen[0].filename, "output.csv");
    EXPECT_EQ(readWhole(dir.file("traces.csv")),
              "Iteration,K,alpha,beta,delta,F,K2,alpha2,beta2,delta2,F2\n"
              "0,2,1," +
                  b1 + ",0.02,0.1,2,7," + b2 +
                  ",0.02,0.7\n"
                  "1,2,1.5," +
                  kiv::csvNumber(data.beta[1]) + ",0.03,0.2,4,2," + kiv::csvNumber(data2.beta[1]) +
                  ",0.04,0.9\n"
                  "2,4,2," +
                  kiv::csvNumber(data.beta[2]) + ",0.04,0.3,-1,-1,-1,-1,-1\n");

    dialogs.answerWith(dir.file("traces.bmp"));
    click(plot, MultiPlot::kExportId);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(dir.file("traces.bmp"), wxBITMAP_TYPE_BMP));
    EXPECT_EQ(image.GetSize(), wxSize(1000, 1000));
    EXPECT_GT(tintedPixels(image, 0), 100);  // red
    EXPECT_GT(tintedPixels(image, 1), 100);  // green

    // A folder that takes no new files, even for root.
    dialogs.answerWith("/proc/traces.csv");
    click(plot, MultiPlot::kCsvId);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("/proc/traces.csv"), std::string::npos);
}

TEST_F(MultiPlotTest, HelpCloseAndLifeAfterTheMainWindow) {
    auto* main = new wxFrame(nullptr, wxID_ANY, "Kivra GUI");
    main->Show();
    MultiPlot* plot = open();
    click(plot, MultiPlot::kHelpId);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].title, "Traceplot help");
    EXPECT_EQ(dialogs.seen[0].message.substr(0, 52),
              "Traceplot functionality is currently very limited.\n\n");
    main->Close(true);
    pumpFor(50);
    EXPECT_FALSE(isOpen(main));
    ASSERT_TRUE(isOpen(plot));
    choose(plot, "beta");
    click(plot, MultiPlot::kCloseId);
    pumpFor(30);
    EXPECT_FALSE(isOpen(plot));
}

}  // namespace
}  // namespace kiv::test
