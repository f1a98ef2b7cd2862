// The PCA plot window on real windows: opening from the plot command, the component and
// size controls, the exports, the refusals, and its life beside the main window.
#include "gui/plots/pca.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/eventfilter.h>
#include <wx/progdlg.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/plots/pcaprogress.h"
#include "gui/plots/plotexport.h"
#include "gui/support/plot_dialogs.h"
#include "gui/support/plot_fixture.h"
#include "gui/support/plot_window.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"
#include "kiv/data.h"

namespace kiv::test {
namespace {

// Chooses component k (counted from 1) in the spin box id, as the box reports a change.
void spinTo(wxWindow* window, int id, int k) {
    auto* box = child<wxSpinCtrl>(window, id);
    box->SetValue(k);
    wxSpinEvent ev(wxEVT_SPINCTRL, id);
    ev.SetEventObject(box);
    ev.SetPosition(k);
    box->GetEventHandler()->ProcessEvent(ev);
}

// While it lives, every PCA progress dialog opens at the first report of its step, and
// the first one seen is cancelled through its own Cancel button once it is drawn.
class CancelProgressDialogs : public wxEventFilter {
  public:
    explicit CancelProgressDialogs(bool cancel = true) : cancel(cancel) {
        PcaProgressDialog::setDelay(std::chrono::milliseconds(0));
        wxEvtHandler::AddFilter(this);
    }
    ~CancelProgressDialogs() override {
        wxEvtHandler::RemoveFilter(this);
        PcaProgressDialog::setDelay(std::chrono::milliseconds(1000));
    }
    int FilterEvent(wxEvent& event) override {
        auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
        auto* dlg = w ? dynamic_cast<wxGenericProgressDialog*>(wxGetTopLevelParent(w)) : nullptr;
        if (dlg == nullptr || !dlg->IsShown()) return Event_Skip;
        if (seen.empty() || seen.back() != dlg) {
            seen.push_back(dlg);
            titles.emplace_back();
            messages.emplace_back();
        }
        titles.back() = dlg->GetTitle();
        messages.back() = dlg->GetMessage();
        if (event.GetEventType() == wxEVT_PAINT) ++paints;
        wxWindow* button = dlg->FindWindow(wxID_CANCEL);
        // As a user would: once the dialog is on the screen.
        if (cancel && !pressed && paints >= 3 && button != nullptr && button->IsEnabled()) {
            pressed = true;
            wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
            press.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(press);
        }
        return Event_Skip;
    }

    bool cancel;
    bool pressed = false;
    int paints = 0;
    std::vector<wxGenericProgressDialog*> seen;
    std::vector<wxString> titles, messages;
};

class PcaPlotTest : public PlotWindowTest {
  protected:
    void SetUp() override { ASSERT_TRUE(loadExample(data, dir)); }
    PcaPlot* open() { return opening(openPcaPlot(&data, &data2)); }
    kiv::PcaComponents allOf(const PcaPlot* plot) {
        return kiv::allComponents(plot->result(), data);
    }
};

TEST_F(PcaPlotTest, OpensOnTheExampleDataWithTheFirstTwoComponents) {
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->IsShown());
    EXPECT_EQ(plot->GetTitle(), "PCA plot");
    EXPECT_EQ(plot->GetParent(), nullptr);
    EXPECT_GE(plot->GetSize().x, 720);
    auto* comp1 = child<wxSpinCtrl>(plot, PcaPlot::kComp1Id);
    auto* comp2 = child<wxSpinCtrl>(plot, PcaPlot::kComp2Id);
    EXPECT_EQ(comp1->GetValue(), 1);
    EXPECT_EQ(comp2->GetValue(), 2);
    EXPECT_EQ(comp1->GetMin(), 1);
    EXPECT_EQ(comp1->GetMax(), 60);
    EXPECT_EQ(comp2->GetMax(), 60);
    // Only the leading components are kept.
    EXPECT_EQ(plot->result().computed(), kiv::kPcaLeadingComponents);
    EXPECT_EQ(comp1->GetToolTipText(),
              "Choose the Eigevector to display on the horizontal axis (may respond to mouse "
              "wheel scrolling).");
    EXPECT_EQ(child<wxComboBox>(plot, PcaPlot::kLegLocId)->GetValue(), "BottomRight");

    PlotSpacePCA* panel = plot->plotPanel();
    EXPECT_EQ(panel->GetSize(), wxSize(1000, 1000));
    EXPECT_EQ(panel->getXData(), plot->result().svdM[0]);
    EXPECT_EQ(panel->getYData(), plot->result().svdM[1]);
    EXPECT_EQ(panel->getEvals(),
              (std::vector<double>{plot->result().eval[0], plot->result().eval[1]}));
    EXPECT_EQ(panel->getXName(), "Component 1");
    // No tree: everyone in population 0 and no legend; no population names, so black.
    EXPECT_EQ(panel->getPops(), std::vector<int>(60, 0));
    EXPECT_TRUE(panel->getPopNames().empty());
    const wxImage shot = render(panel);
    EXPECT_GT(pixelsOf(shot, 0, 0, 0), 60 * 9);  // discs and axes
    saveScreenshot(plot, "pca_plot_no_tree");
    savePanel(panel, "pca_panel_no_tree.png");
}

TEST_F(PcaPlotTest, ComponentsAndControlsChangeThePicture) {
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    PlotSpacePCA* panel = plot->plotPanel();
    spinTo(plot, PcaPlot::kComp1Id, 3);
    EXPECT_EQ(plot->getChoice(1), 2);
    EXPECT_EQ(panel->getXData(), plot->result().svdM[2]);
    EXPECT_EQ(panel->getXName(), "Component 3");
    EXPECT_DOUBLE_EQ(panel->getEvals()[0], plot->result().eval[2]);

    // The same component on both axes: every disc on the rising diagonal.
    spinTo(plot, PcaPlot::kComp2Id, 3);
    EXPECT_EQ(panel->getYData(), panel->getXData());
    EXPECT_EQ(panel->getYName(), "Component 3");

    // A refused size puts the size in force back into the box.
    struct SizeCase {
        const char* typed;
        const char* size;
        const char* box;
    } sizes[] = {{"12px", "12", "12px"},
                 {"0", "12", "12"},
                 {"-3", "12", "12"},
                 {"abc", "12", "12"},
                 {"5", "5", "5"}};
    for (const SizeCase& c : sizes) {
        typeAndEnter(plot, PcaPlot::kPtSizeId, c.typed);
        EXPECT_EQ(panel->getPtSize(), c.size) << c.typed;
        EXPECT_EQ(child<wxTextCtrl>(plot, PcaPlot::kPtSizeId)->GetValue(), c.box) << c.typed;
        typeAndEnter(plot, PcaPlot::kLegSizeId, c.typed);
        EXPECT_EQ(panel->getLegSize(), c.size) << c.typed;
        EXPECT_EQ(child<wxTextCtrl>(plot, PcaPlot::kLegSizeId)->GetValue(), c.box) << c.typed;
    }
    const char* places[] = {"BottomRight", "BottomLeft", "TopRight", "TopLeft"};
    for (int i = 3; i >= 0; --i) {
        choose(plot, PcaPlot::kLegLocId, places[i]);
        EXPECT_EQ(panel->getLegLoc(), i);
    }
    EXPECT_TRUE(errors.messages.empty());
}

// With a tree of the four planted groups, individuals take their population's colour and
// the legend lists the populations.
TEST_F(PcaPlotTest, PopulationColoursAndLegendWithATree) {
    writePlantedExampleRun(dir.file("run.xml"));
    ASSERT_TRUE(buildTree(data, 1));
    ASSERT_EQ(data.getNumPops(), 4);
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    PlotSpacePCA* panel = plot->plotPanel();
    const int pops = static_cast<int>(data.getNumPops());
    ASSERT_GE(pops, 2);
    EXPECT_EQ(panel->getNumPops(), pops);
    EXPECT_EQ(panel->getPopNames().size(), static_cast<std::size_t>(pops));
    for (int position = 0; position < pops; ++position)
        for (int row : data.getIndInPopIndexes(position))
            EXPECT_EQ(panel->getPops()[row], position);
    const wxImage shot = render(panel);
    for (int k = 0; k < pops; ++k) {
        const wxColour c = panel->getCol(k);
        EXPECT_GT(pixelsOf(shot, c.Red(), c.Green(), c.Blue()), 0) << "population " << k;
    }
    saveScreenshot(plot, "pca_plot_tree");
    savePanel(panel, "pca_panel_tree.png");
}

TEST_F(PcaPlotTest, PcaNotReadyWithoutACopyMatrix) {
    InputData empty;
    EXPECT_EQ(openPcaPlot(&empty, &data2), nullptr);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].title, "PCA not ready");
    EXPECT_EQ(dialogs.seen[0].message, "Cannot plot PCA data without first loading some data.");
    for (wxWindow* w : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<PcaPlot*>(w), nullptr);
    // Data set 2 alone does not count.
    EXPECT_EQ(openPcaPlot(&empty, &data), nullptr);
}

// A matrix of one individual, a file that is not square (refused when read, so no matrix),
// and no matrix at all: the window explains and closes itself.
TEST_F(PcaPlotTest, DataItCannotAnalyseGetsTheMessageAndNoWindow) {
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"plots_copy1.csv", "The PCA needs at least two individuals; the loaded data holds 1."},
        {"plots_ragged.csv", "Load some data first, in the \"File/Manage Files\" menu."},
        {"", "Load some data first, in the \"File/Manage Files\" menu."},
    };
    for (const Case& c : cases) {
        InputData d;
        testing::internal::CaptureStderr();
        if (std::string(c.file) == "plots_copy1.csv") {
            // Refused when read from a file; only a matrix made in memory has one row.
            const std::vector<std::vector<double>> one = {{0}};
            d.d = std::make_unique<kiv::Data>(&one, std::vector<std::string>{"A"});
        } else if (*c.file != '\0') {
            nameCopyFile(d, c.file);
            d.readCopyFile();
        }
        testing::internal::GetCapturedStderr();
        dialogs.seen.clear();
        auto* plot = new PcaPlot(&d, &data2, "PCA plot");
        EXPECT_TRUE(plot->refused()) << c.file;
        ASSERT_EQ(dialogs.seen.size(), 1u) << c.file;
        EXPECT_EQ(dialogs.seen[0].title, "PCA needs data");
        EXPECT_EQ(dialogs.seen[0].message, c.message);
        pumpFor(30);
        EXPECT_FALSE(isOpen(plot)) << c.file;
        dialogs.seen.clear();
        EXPECT_EQ(openPcaPlot(&d, &data2), nullptr);
    }
}

TEST_F(PcaPlotTest, ExportsThePictureAndTheWholeAnalysis) {
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    plot->SetSize(wxSize(720, 540));  // the window shows only part of the 1000 x 1000 panel
    pumpFor(30);
    dialogs.answerWith(dir.file("shot.png"));
    click(plot, PcaPlot::kExportId);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].message,
              "Select file for image export (supported formats: .png, .bmp, .jpg)");
    EXPECT_EQ(dialogs.seen[0].filename, "output.png");
    EXPECT_EQ(wxFileName(dialogs.seen[0].directory), wxFileName(examplesDir()));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(dir.file("shot.png"), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetWidth(), 1000);
    EXPECT_EQ(image.GetHeight(), 1000);
    const wxImage drawn = render(plot->plotPanel());
    EXPECT_EQ(0, memcmp(image.GetData(), drawn.GetData(), 1000 * 1000 * 3));

    dialogs.answerWith(dir.file("pca.csv"));
    click(plot, PcaPlot::kCsvId);
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[1].message, "Select file for CSV export (supported formats: .csv)");
    EXPECT_EQ(dialogs.seen[1].filename, "output.csv");
    const std::string csv = readWhole(dir.file("pca.csv"));
    EXPECT_EQ(csv, plot->result().csvText(allOf(plot)));
    std::istringstream in(csv);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 60) << line.substr(0, 40);
    }
    EXPECT_EQ(lines, 62);
    EXPECT_EQ(csv.substr(0, 29), "Label,Component 1,Component 2");
    EXPECT_NE(csv.find("\nIND1,"), std::string::npos);
    EXPECT_NE(csv.find("\nIND60,"), std::string::npos);

    dialogs.answerWith("");  // Cancel writes nothing
    click(plot, PcaPlot::kCsvId);
    EXPECT_TRUE(errors.messages.empty());
}

// The names in the table are those of the analysis, whatever the data set holds since.
TEST_F(PcaPlotTest, TheCsvKeepsTheNamesOfItsAnalysis) {
    data.setName(0, "Smith, \"Jo\"");
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    data.setName(0, "renamed later");
    dialogs.answerWith(dir.file("names.csv"));
    click(plot, PcaPlot::kCsvId);
    const std::string csv = readWhole(dir.file("names.csv"));
    EXPECT_NE(csv.find("\n\"Smith, \"\"Jo\"\"\","), std::string::npos);
    EXPECT_EQ(csv.find("renamed later"), std::string::npos);
    EXPECT_TRUE(errors.messages.empty());
}

// The window keeps only its leading components: the table, and components it has not
// computed, need the matrix it was made from. Once that is gone it says so and writes
// nothing, and what it shows keeps working.
TEST_F(PcaPlotTest, WithoutItsMatrixTheWindowRefusesTheTableButStillDraws) {
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    testing::internal::CaptureStderr();
    data.unloadCopyFile();
    dialogs.answerWith(dir.file("gone.csv"));
    click(plot, PcaPlot::kCsvId);
    spinTo(plot, PcaPlot::kComp2Id, 40);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(errors.messages.size(), 2u);
    EXPECT_EQ(errors.messages[0], kiv::pcaMatrixGoneMessage());
    EXPECT_EQ(errors.messages[1], kiv::pcaMatrixGoneMessage());
    EXPECT_TRUE(dialogs.seen.empty());  // refused before a file is asked for
    EXPECT_FALSE(wxFileName::FileExists(dir.file("gone.csv")));
    EXPECT_EQ(child<wxSpinCtrl>(plot, PcaPlot::kComp2Id)->GetValue(), 2);  // back at the shown one
    spinTo(plot, PcaPlot::kComp1Id, 5);  // still its own copy to draw from
    EXPECT_EQ(plot->plotPanel()->getXData(), plot->result().svdM[4]);
}

// A component beyond those computed is computed when chosen, from the same matrix, and
// agrees with the full decomposition the table is written from.
TEST_F(PcaPlotTest, AHigherComponentIsComputedWhenChosen) {
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    spinTo(plot, PcaPlot::kComp1Id, 25);
    EXPECT_GE(plot->result().computed(), 25);
    EXPECT_LT(plot->result().computed(), 60);
    const kiv::PcaComponents all = allOf(plot);
    const std::vector<double>& x = plot->plotPanel()->getXData();
    ASSERT_EQ(x.size(), 60u);
    for (std::size_t j = 0; j < x.size(); ++j) EXPECT_NEAR(x[j], all.vectors[24][j], 1e-9) << j;
    EXPECT_EQ(plot->plotPanel()->getXName(), "Component 25");
    EXPECT_DOUBLE_EQ(plot->plotPanel()->getEvals()[0], all.values[24]);
    spinTo(plot, PcaPlot::kComp2Id, 60);
    EXPECT_EQ(plot->result().computed(), 60);
    EXPECT_EQ(plot->plotPanel()->getYName(), "Component 60");
    EXPECT_TRUE(errors.messages.empty());
}

// A step that runs long shows the progress dialog; its Cancel leaves nothing made: no
// window, no file (the old one stays whole, no temporary beside it), no new components.
TEST_F(PcaPlotTest, CancelledStepsLeaveEverythingAsItWas) {
    {
        CancelProgressDialogs cancel;
        EXPECT_EQ(openPcaPlot(&data, &data2), nullptr);
        ASSERT_TRUE(cancel.pressed);
        EXPECT_EQ(cancel.titles.at(0), "PCA running");
        EXPECT_EQ(cancel.messages.at(0), "Computing the leading principal components");
        pumpFor(30);
        for (wxWindow* w : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<PcaPlot*>(w), nullptr);
        EXPECT_TRUE(dialogs.seen.empty());
    }
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    const std::string old = "an earlier table\n";
    writeWhole(dir.file("kept.csv"), old);
    {
        CancelProgressDialogs cancel;
        dialogs.answerWith(dir.file("kept.csv"));
        click(plot, PcaPlot::kCsvId);
        ASSERT_TRUE(cancel.pressed);
        EXPECT_EQ(cancel.messages.at(0), "Computing all principal components for the table");
    }
    EXPECT_EQ(readWhole(dir.file("kept.csv")), old);
    wxArrayString files;
    wxDir::GetAllFiles(dir.path(), &files, "*kept*", wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(files.size(), 1u);
    {
        CancelProgressDialogs cancel;
        spinTo(plot, PcaPlot::kComp1Id, 30);
        ASSERT_TRUE(cancel.pressed);
    }
    EXPECT_EQ(plot->result().computed(), kiv::kPcaLeadingComponents);
    EXPECT_EQ(child<wxSpinCtrl>(plot, PcaPlot::kComp1Id)->GetValue(), 1);
    EXPECT_EQ(plot->plotPanel()->getXName(), "Component 1");
    EXPECT_TRUE(errors.messages.empty());

    // Not cancelled, the same dialog moves through the step and the table is written.
    CancelProgressDialogs watch(false);
    dialogs.answerWith(dir.file("kept.csv"));
    click(plot, PcaPlot::kCsvId);
    EXPECT_FALSE(watch.seen.empty());
    EXPECT_EQ(readWhole(dir.file("kept.csv")), plot->result().csvText(allOf(plot)));
}

// The dialog of a long step: nothing in the first second, then the step's title and
// message; the gauge follows the step, and Cancel makes the next report answer stop.
TEST_F(PcaPlotTest, ProgressDialogOfALongStep) {
    {
        PcaProgressDialog quiet("Computing the leading principal components");
        EXPECT_TRUE(quiet.update(50));
        EXPECT_FALSE(quiet.shown());
    }
    PcaProgressDialog::setDelay(std::chrono::milliseconds(0));
    {
        PcaProgressDialog progress("Computing all principal components for the table");
        const kiv::PcaProgress writing = progress.part(90, 100);
        EXPECT_TRUE(progress.update(40));
        ASSERT_TRUE(progress.shown());
        wxGenericProgressDialog* dlg = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxGenericProgressDialog*>(w)) dlg = d;
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GetTitle(), "PCA running");
        EXPECT_EQ(dlg->GetMessage(), "Computing all principal components for the table");
        EXPECT_EQ(dlg->GetValue(), 40);
        EXPECT_TRUE(writing(50));
        EXPECT_EQ(dlg->GetValue(), 95);
        pumpFor(100);
        saveScreenshot(dlg, "pca_progress_dialog");
        wxWindow* cancel = dlg->FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
        press.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(press);
        EXPECT_FALSE(progress.update(95));
        EXPECT_FALSE(writing(60));
    }
    PcaProgressDialog::setDelay(std::chrono::milliseconds(1000));
}

TEST_F(PcaPlotTest, FilesThatCannotBeWrittenAreReported) {
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    // The save dialog refuses a folder that does not exist; /proc takes no new files, even
    // for root.
    dialogs.answerWith("/proc/shot.png");
    click(plot, PcaPlot::kExportId);
    dialogs.answerWith("/proc/pca.csv");
    click(plot, PcaPlot::kCsvId);
    ASSERT_EQ(errors.messages.size(), 2u);
    EXPECT_NE(errors.messages[0].find("/proc/shot.png"), std::string::npos);
    EXPECT_NE(errors.messages[1].find("/proc/pca.csv"), std::string::npos);
}

TEST_F(PcaPlotTest, HelpAndClose) {
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    click(plot, PcaPlot::kHelpId);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].title, "PCA plot help");
    EXPECT_EQ(dialogs.seen[0].message.substr(0, 56),
              "The PCA plot facility is not complete and is inflexible.");
    EXPECT_NE(dialogs.seen[0].message.find(
                  "\n\n  3) You can export the whole matrix of eigenvalues and vectors via "
                  "'Export CSV Data'."),
              std::string::npos);
    EXPECT_NE(dialogs.seen[0].message.find("labels are shown.\n  \t4a) By default"),
              std::string::npos);
    EXPECT_NE(dialogs.seen[0].message.find("It is best for exploratory analysis.\n"),
              std::string::npos);
    click(plot, PcaPlot::kCloseId);
    pumpFor(30);
    EXPECT_FALSE(isOpen(plot));
}

// The plot windows have no parent: closing the main window leaves them open and working.
TEST_F(PcaPlotTest, OutlivesTheMainWindow) {
    auto* main = new wxFrame(nullptr, wxID_ANY, "Kivra GUI");
    main->Show();
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    main->Close(true);
    pumpFor(50);
    EXPECT_FALSE(isOpen(main));
    ASSERT_TRUE(isOpen(plot));
    spinTo(plot, PcaPlot::kComp2Id, 4);
    EXPECT_EQ(plot->plotPanel()->getYData(), plot->result().svdM[3]);
}

}  // namespace
}  // namespace kiv::test
