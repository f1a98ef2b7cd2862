// The PCA plot window on real windows: opening from the plot command, the component and
// size controls, the exports, the refusals, and its life beside the main window.
#include "gui/pca.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/plotexport.h"
#include "kiv/data.h"
#include "gui/support/plot_dialogs.h"
#include "gui/support/plot_fixture.h"
#include "gui/support/plot_window.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"

namespace kiv::test {
namespace {

// Loads the example data for each test and passes it as the first data set, the one that is
// analysed. The second data set is handed over as well, but the example is not loaded into it.
class PcaPlotTest : public PlotWindowTest {
  protected:
    void SetUp() override { ASSERT_TRUE(loadExample(data, dir)); }
    PcaPlot* open() { return opening(openPcaPlot(&data, &data2)); }
};

TEST_F(PcaPlotTest, OpensOnTheExampleDataWithTheFirstTwoComponents) {
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->IsShown());
    EXPECT_EQ(plot->GetTitle(), "PCA plot");
    EXPECT_EQ(plot->GetParent(), nullptr);
    EXPECT_GE(plot->GetSize().x, 720);
    auto* comp1 = child<wxComboBox>(plot, PcaPlot::kComp1Id);
    auto* comp2 = child<wxComboBox>(plot, PcaPlot::kComp2Id);
    EXPECT_EQ(comp1->GetValue(), "Component 1");
    EXPECT_EQ(comp2->GetValue(), "Component 2");
    // There are as many components to choose from as individuals in the example, 60.
    EXPECT_EQ(comp1->GetCount(), 60u);
    EXPECT_EQ(comp1->GetToolTipText(),
              "Choose the Eigevector to display on the horizontal axis (may respond to mouse "
              "wheel scrolling).");
    EXPECT_EQ(child<wxComboBox>(plot, PcaPlot::kLegLocId)->GetValue(), "BottomRight");

    PlotSpacePCA* panel = plot->plotPanel();
    // The panel keeps its own size, larger than the least width asked of the frame, so the frame
    // may show just a part of it.
    EXPECT_EQ(panel->GetSize(), wxSize(1000, 1000));
    // The components are named from 1 but stored from 0, so "Component 1" is element 0 of the
    // vectors and of the eigenvalues.
    EXPECT_EQ(panel->getXData(), plot->result().svdM[0]);
    EXPECT_EQ(panel->getYData(), plot->result().svdM[1]);
    EXPECT_EQ(panel->getEvals(),
              (std::vector<double>{plot->result().eval[0], plot->result().eval[1]}));
    EXPECT_EQ(panel->getXName(), "Component 1");
    // No tree: everyone in population 0 and no legend; no population names, so black.
    EXPECT_EQ(panel->getPops(), std::vector<int>(60, 0));
    EXPECT_TRUE(panel->getPopNames().empty());
    const wxImage shot = render(panel);
    // Asks for more than 9 black pixels for each of the 60 individuals, 540 in all, which an empty
    // picture with little more than axes should not reach.
    EXPECT_GT(pixelsOf(shot, 0, 0, 0), 60 * 9);  // discs and axes
    saveScreenshot(plot, "pca_plot_no_tree");
    savePanel(panel, "pca_panel_no_tree.png");
}

TEST_F(PcaPlotTest, ComponentsAndControlsChangeThePicture) {
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    PlotSpacePCA* panel = plot->plotPanel();
    choose(plot, PcaPlot::kComp1Id, "Component 3");
    // The choice is the position in the box, so "Component 3" gives 2. Values, name and eigenvalue
    // must all switch together.
    EXPECT_EQ(plot->getChoice(1), 2);
    EXPECT_EQ(panel->getXData(), plot->result().svdM[2]);
    EXPECT_EQ(panel->getXName(), "Component 3");
    EXPECT_DOUBLE_EQ(panel->getEvals()[0], plot->result().eval[2]);

    // The same component on both axes: every disc on the rising diagonal.
    choose(plot, PcaPlot::kComp2Id, "Component 3");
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
    // The position in this table is the number the panel reports. The loop runs backwards because
    // the box opens on BottomRight, number 0, so the first choice is already a real change.
    const char* places[] = {"BottomRight", "BottomLeft", "TopRight", "TopLeft"};
    for (int i = 3; i >= 0; --i) {
        choose(plot, PcaPlot::kLegLocId, places[i]);
        EXPECT_EQ(panel->getLegLoc(), i);
    }
    // A refused size is corrected in the box without an error being reported.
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
    // The panel's list is indexed by data row and holds the position of the population, not its
    // name. Each member of each population is checked against that position.
    for (int position = 0; position < pops; ++position)
        for (int row : data.getIndInPopIndexes(position))
            EXPECT_EQ(panel->getPops()[row], position);
    const wxImage shot = render(panel);
    // One pixel in the exact colour is enough, be it in a disc or in the legend; this proves that
    // each population's colour is used somewhere in the picture.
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
    // A window created and then merely hidden would still be in wx's list of top-level windows, so
    // this looks for the type and not just for a null result.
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
        // Reading a file that is refused may write to the error stream; the text is caught and
        // dropped to keep the test's output readable.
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
        // Built directly, because the window's own check is under test here. The refusal happens
        // in the constructor, so the message has been seen by the next line, while the object
        // stays usable until the event loop runs.
        auto* plot = new PcaPlot(&d, &data2, "PCA plot");
        EXPECT_TRUE(plot->refused()) << c.file;
        ASSERT_EQ(dialogs.seen.size(), 1u) << c.file;
        EXPECT_EQ(dialogs.seen[0].title, "PCA needs data");
        EXPECT_EQ(dialogs.seen[0].message, c.message);
        pumpFor(30);
        // The pointer is no longer followed after the event loop has run; it is just compared with
        // the windows that are open.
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
    // The answer is set before the click, since the file dialog opens and returns while the click
    // is being handled.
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
    // PNG keeps each pixel as it is, so the file can be compared byte for byte: 1000 by 1000
    // pixels of 3 bytes. This also shows that the part outside the small window was exported.
    EXPECT_EQ(0, memcmp(image.GetData(), drawn.GetData(), 1000 * 1000 * 3));

    dialogs.answerWith(dir.file("pca.csv"));
    click(plot, PcaPlot::kCsvId);
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[1].message, "Select file for CSV export (supported formats: .csv)");
    EXPECT_EQ(dialogs.seen[1].filename, "output.csv");
    const std::string csv = readWhole(dir.file("pca.csv"));
    EXPECT_EQ(csv, plot->result().csvText());
    std::istringstream in(csv);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        // 60 commas make 61 columns, the label and 60 components. Counting commas works here
        // because the names in the example contain none; a quoted name with a comma would add one.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 60) << line.substr(0, 40);
    }
    // The header, one line for each of the 60 individuals and one line more.
    EXPECT_EQ(lines, 62);
    EXPECT_EQ(csv.substr(0, 29), "Label,Component 1,Component 2");
    // The line break before the name and the comma after it keep IND1 from matching IND10 and its
    // neighbours.
    EXPECT_NE(csv.find("\nIND1,"), std::string::npos);
    EXPECT_NE(csv.find("\nIND60,"), std::string::npos);

    dialogs.answerWith("");  // Cancel writes nothing
    click(plot, PcaPlot::kCsvId);
    EXPECT_TRUE(errors.messages.empty());
}

// The names in the table are those of the analysis, whatever the data set holds since.
TEST_F(PcaPlotTest, TheCsvKeepsTheNamesOfItsAnalysis) {
    // Set before the window opens, so it is part of the analysis; the later name must not appear
    // in the table. The comma and the quotation marks make the name one that CSV has to quote.
    data.setName(0, "Smith, \"Jo\"");
    PcaPlot* plot = open();
    ASSERT_NE(plot, nullptr);
    data.setName(0, "renamed later");
    testing::internal::CaptureStderr();
    // With the matrix gone, whatever the export and the drawing use must come from the window's
    // own result.
    data.unloadCopyFile();
    testing::internal::GetCapturedStderr();
    dialogs.answerWith(dir.file("names.csv"));
    click(plot, PcaPlot::kCsvId);
    const std::string csv = readWhole(dir.file("names.csv"));
    // The field is put in quotation marks and each mark inside it is doubled, so Jo ends in three:
    // two for the one in the name and one that closes the field.
    EXPECT_NE(csv.find("\n\"Smith, \"\"Jo\"\"\","), std::string::npos);
    EXPECT_EQ(csv.find("renamed later"), std::string::npos);
    choose(plot, PcaPlot::kComp1Id, "Component 5");  // still its own copy to draw from
    EXPECT_EQ(plot->plotPanel()->getXData(), plot->result().svdM[4]);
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
    // One message for each failed export, in the order of the clicks, and each names its own file.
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
    // The search text includes line breaks, indents and tabs, so the layout of the help is checked
    // along with its words.
    EXPECT_NE(dialogs.seen[0].message.find(
                  "\n\n  3) You can export the whole matrix of eigenvalues and vectors via "
                  "'Export CSV Data'."),
              std::string::npos);
    EXPECT_NE(dialogs.seen[0].message.find("labels are shown.\n  \t4a) By default"),
              std::string::npos);
    click(plot, PcaPlot::kCloseId);
    // wx destroys a closed frame later, from the event loop, so the loop has to run before the
    // window can be gone.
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
    // A choice made after the main window is gone still has to reach the panel; "Component 4" is
    // element 3.
    choose(plot, PcaPlot::kComp2Id, "Component 4");
    EXPECT_EQ(plot->plotPanel()->getYData(), plot->result().svdM[3]);
}

}  // namespace
}  // namespace kiv::test
