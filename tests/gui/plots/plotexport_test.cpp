// The image export both plot windows share, on a real panel: the file type and name follow
// the extension, the whole panel is drawn whatever the window shows, and a file that
// cannot be written is an error.
#include "gui/plots/plotexport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <filesystem>
#include <iterator>

#include "gui/plots/pca.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/wxtest_support.h"
#include "kiv/support/thrown.h"

namespace kiv::test {
namespace {

std::string magicOf(const std::string& path) {
    const std::string bytes = readWhole(path);
    if (bytes.compare(0, 4, "\x89PNG") == 0) return "png";
    if (bytes.compare(0, 2, "BM") == 0) return "bmp";
    if (bytes.compare(0, 3, "\xff\xd8\xff") == 0) return "jpeg";
    return bytes.empty() ? "none" : "other";
}

class PlotExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A frame far smaller than the panel it holds.
        frame = new wxFrame(nullptr, wxID_ANY, "export", wxPoint(20, 20), wxSize(300, 200));
        auto* holder = new wxPanel(frame);  // keeps the panel at its own size
        panel = new PlotSpacePCA(holder, wxID_ANY, wxDefaultPosition, wxSize(1000, 1000),
                                 wxSUNKEN_BORDER, "panel");
        const std::vector<double> xs = {0.5, -0.2, 0.1}, ys = {0.3, 0.1, -0.4};
        const std::vector<int> pops = {0, 1, 1};
        panel->setXData(&xs);
        panel->setYData(&ys);
        panel->setPops(&pops);
        panel->setNumPops(2);
        panel->setPopNames({"North", "South"});
        frame->Show();
        pumpFor(30);
    }
    void TearDown() override {
        frame->Destroy();
        pumpFor(20);
    }
    TempDir dir;
    wxFrame* frame = nullptr;
    PlotSpacePCA* panel = nullptr;
};

TEST_F(PlotExportTest, TypeAndNameFollowTheExtension) {
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("a.b")));
    struct Case {
        const char* chosen;
        const char* written;
        const char* type;
        const char* line;
    } cases[] = {
        {"plot.png", "plot.png", "png", "plot.png:png"},
        {"plot.PNG", "plot.PNG", "png", "plot.PNG:PNG"},
        {"plot.Png", "plot.Png", "png", "plot.Png:Png"},
        {"plot.bmp", "plot.bmp", "bmp", "plot.bmp:bmp"},
        {"plot.jpg", "plot.jpg", "jpeg", "plot.jpg:jpg"},
        {"plot.jpeg", "plot.jpeg", "jpeg", "plot.jpeg:jpeg"},
        {"plot.gif", "plot.gif.jpg", "jpeg", "plot.gif:gif"},
        {"a.b/plot", "a.b/plot.jpg", "jpeg", "a.b/plot:b/plot"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const std::string written = exportPlotImage(panel, dir.file(c.chosen));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, dir.path() + "/" + c.line + "\n");
        EXPECT_EQ(written, dir.file(c.written));
        EXPECT_EQ(magicOf(dir.file(c.written)), c.type) << c.chosen;
    }
    EXPECT_FALSE(wxFileExists(dir.file("plot.gif")));
    EXPECT_FALSE(wxFileExists(dir.file("a.b/plot")));
}

// The relative name without any dot: the whole name is the extension.
TEST_F(PlotExportTest, ANameWithoutADotBecomesJpeg) {
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.path()));
    testing::internal::CaptureStdout();
    panel->exportToFile("plot");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "plot:plot\n");
    wxSetWorkingDirectory(cwd);
    EXPECT_EQ(magicOf(dir.file("plot.jpg")), "jpeg");
}

TEST_F(PlotExportTest, TheWholePanelWhateverTheWindowShows) {
    testing::internal::CaptureStdout();
    exportPlotImage(panel, dir.file("full.png"));
    testing::internal::GetCapturedStdout();
    wxImage image;
    ASSERT_TRUE(image.LoadFile(dir.file("full.png"), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(1000, 1000));
    // The disc of the first individual, far outside the 300 x 200 window: (900, 200).
    EXPECT_EQ(image.GetRed(900, 200), 255);
    EXPECT_EQ(image.GetGreen(900, 200), 255);
    EXPECT_EQ(image.GetBlue(900, 200), 0);
    // A JPEG of the same picture, within the encoder's tolerance.
    testing::internal::CaptureStdout();
    exportPlotImage(panel, dir.file("full.jpg"));
    testing::internal::GetCapturedStdout();
    wxImage jpeg;
    ASSERT_TRUE(jpeg.LoadFile(dir.file("full.jpg"), wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(jpeg.GetSize(), wxSize(1000, 1000));
    EXPECT_NEAR(jpeg.GetRed(300, 700), 255, 40);  // white background
}

// The file is written beside the target and renamed over it only when complete.
TEST_F(PlotExportTest, AFileThatCannotBeWrittenIsAnError) {
    testing::internal::CaptureStdout();
    EXPECT_NE(thrownBy([&] { exportPlotImage(panel, dir.file("no/such/dir/plot.png")); }), "");
    testing::internal::GetCapturedStdout();
    EXPECT_NE(thrownBy([&] { writePlotFile(dir.file("no/such/table.csv"), "new"); }), "");
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("taken.csv")));
    EXPECT_NE(thrownBy([&] { writePlotFile(dir.file("taken.csv"), "new"); }), "");
    EXPECT_TRUE(wxFileName::DirExists(dir.file("taken.csv")));
    writeWhole(dir.file("kept.csv"), "old text that is longer\n");
    writePlotFile(dir.file("kept.csv"), "new\n");
    EXPECT_EQ(readWhole(dir.file("kept.csv")), "new\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);  // no temporary file left beside them
}

}  // namespace
}  // namespace kiv::test
