// The save dialogs of both plot windows and of the main window's Export, answered by typing
// a whole path into the toolkit's real dialog: the file written is the one typed, not a file
// of that name in the folder the dialog started in (which holds the copy matrix), a file
// that exists is replaced only after the dialog's question, and a picture saved under a
// name with ".jpg" added asks before it replaces a file of that name.
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gui/app/mainwin.h"
#include "gui/plots/multiplot.h"
#include "gui/plots/pca.h"
#include "logic/plots/pcaresult.h"
#include "logic/files/settings_io.h"
#include "gui/support/mainwin_fixture.h"
#include "gui/support/plot_dialogs.h"
#include "gui/support/plot_fixture.h"
#include "gui/support/plot_window.h"
#include "gui/support/real_file_dialog.h"
#include "gui/support/wxtest_support.h"

namespace kiv::test {
namespace {

const char* const kKept = "a file the export must leave alone\n";

bool isImage(const std::string& path, wxBitmapType type) {
    wxImage image;
    return wxFileExists(path) && image.LoadFile(path, type) && image.GetWidth() > 0;
}

// The dialogs start in the folder of data set 1's copy matrix, start/data.csv; the user
// types a path into the folder other/.
class PlotSaveDialogTest : public PlotWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(wxFileName::Mkdir(start()));
        ASSERT_TRUE(wxFileName::Mkdir(other()));
        std::filesystem::copy_file(examplesDir() + "/example.csv", start() + "/data.csv");
        copyMatrix = readWhole(start() + "/data.csv");
        data.setCopyDir(start());
        data.setCopyName("data.csv");
        data.setMcmcDir(start());
        data.setMcmcName("run.xml");
        testing::internal::CaptureStdout();
        ASSERT_TRUE(data.readCopyFile());
        ASSERT_TRUE(runShortMcmc(data, 200));
        testing::internal::GetCapturedStdout();
    }
    std::string start() const { return dir.file("start"); }
    std::string other() const { return dir.file("other"); }

    enum class Window { Trace, Pca };
    PlotFrame* open(Window which) {
        if (which == Window::Trace) return opening(openTracePlot(&data, &data2));
        testing::internal::CaptureStdout();
        auto* pca = new PcaPlot(&data, &data2, "PCA plot");
        testing::internal::GetCapturedStdout();
        pca->Show();
        return opening(pca);
    }
    // The table the window's CSV export writes.
    std::string csvOf(PlotFrame* window, Window which) {
        if (which == Window::Trace) return static_cast<MultiPlot*>(window)->csvText();
        const kiv::PcaResult& analysis = static_cast<PcaPlot*>(window)->result();
        return analysis.csvText(kiv::allComponents(analysis, data));
    }
    void clickAndWait(PlotFrame* window, int button) {
        testing::internal::CaptureStdout();
        click(window, button);
        testing::internal::GetCapturedStdout();
    }
    std::string copyMatrix;
};

// Each export, typed into other/ under the name of a file in the start folder: the file in
// other/ is written, the one in the start folder (for CSV the copy matrix itself) is not.
TEST_F(PlotSaveDialogTest, TheWholeTypedPathIsWrittenAndTheStartFolderLeftAlone) {
    struct Case {
        Window window;
        int button;
        const char* name;
    } cases[] = {
        {Window::Pca, PlotFrame::kCsvId, "data.csv"},
        {Window::Trace, PlotFrame::kCsvId, "data.csv"},
        {Window::Pca, PlotFrame::kExportId, "shot.png"},
        {Window::Trace, PlotFrame::kExportId, "shot.bmp"},
    };
    writeWhole(start() + "/shot.png", kKept);
    writeWhole(start() + "/shot.bmp", kKept);
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotFrame* window = open(c.window);
        const std::string into = other() + "/" + std::to_string(++folder);
        ASSERT_TRUE(wxFileName::Mkdir(into));
        const std::string typed = into + "/" + c.name;
        dialogs.answerWith(typed);
        clickAndWait(window, c.button);
        ASSERT_TRUE(dialogs.files.seen.back().typed);
        EXPECT_EQ(dialogs.files.seen.back().directory, start());
        EXPECT_FALSE(dialogs.files.seen.back().askedToReplace);
        if (c.button == PlotFrame::kCsvId) {
            EXPECT_EQ(readWhole(typed), csvOf(window, c.window));
        } else {
            const bool png = std::string(c.name).find(".png") != std::string::npos;
            EXPECT_TRUE(isImage(typed, png ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_BMP));
        }
        window->Destroy();
        pumpFor(30);
    }
    EXPECT_EQ(readWhole(start() + "/data.csv"), copyMatrix);
    EXPECT_EQ(readWhole(start() + "/shot.png"), kKept);
    EXPECT_EQ(readWhole(start() + "/shot.bmp"), kKept);
    EXPECT_TRUE(errors.messages.empty());
}

// A file that exists is replaced only after the dialog asked; kept, nothing is written.
TEST_F(PlotSaveDialogTest, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
    struct Case {
        Window window;
        int button;
        const char* name;
    } cases[] = {
        {Window::Trace, PlotFrame::kCsvId, "traces.csv"},
        {Window::Pca, PlotFrame::kExportId, "pca.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotFrame* window = open(c.window);
        const std::string typed = other() + "/" + c.name;
        writeWhole(typed, kKept);

        dialogs.files.type(typed, RealFileDialog::IfAsked::Keep);
        clickAndWait(window, c.button);
        EXPECT_TRUE(dialogs.files.seen.back().askedToReplace);
        EXPECT_EQ(readWhole(typed), kKept);

        dialogs.files.type(typed, RealFileDialog::IfAsked::Replace);
        clickAndWait(window, c.button);
        EXPECT_TRUE(dialogs.files.seen.back().askedToReplace);
        if (c.button == PlotFrame::kCsvId)
            EXPECT_EQ(readWhole(typed), csvOf(window, c.window));
        else
            EXPECT_TRUE(isImage(typed, wxBITMAP_TYPE_PNG));
        window->Destroy();
        pumpFor(30);
    }
    EXPECT_EQ(readWhole(start() + "/data.csv"), copyMatrix);
}

// plot.gif is saved as JPEG under plot.gif.jpg; the dialog asked about plot.gif only, so the
// window asks before it replaces plot.gif.jpg, and not when there is none.
TEST_F(PlotSaveDialogTest, ANameWithJpgAddedAsksBeforeItReplacesAFile) {
    PlotFrame* window = open(Window::Trace);
    const std::string typed = other() + "/plot.gif", written = typed + ".jpg";
    writeWhole(written, kKept);

    dialogs.answerWith(typed);
    dialogs.answerQuestionWith(wxID_NO);
    clickAndWait(window, PlotFrame::kExportId);
    EXPECT_FALSE(dialogs.files.seen.back().askedToReplace);
    ASSERT_EQ(dialogs.seen.back().title, "Replace file?");
    EXPECT_NE(dialogs.seen.back().message.find(written), std::string::npos);
    EXPECT_EQ(readWhole(written), kKept);
    EXPECT_FALSE(wxFileExists(typed));

    dialogs.answerWith(typed);
    dialogs.answerQuestionWith(wxID_YES);
    clickAndWait(window, PlotFrame::kExportId);
    EXPECT_TRUE(isImage(written, wxBITMAP_TYPE_JPEG));

    const std::size_t shown = dialogs.seen.size();
    dialogs.answerWith(other() + "/fresh.gif");
    clickAndWait(window, PlotFrame::kExportId);
    EXPECT_EQ(dialogs.seen.size(), shown + 1);  // the file dialog, no question
    EXPECT_TRUE(isImage(other() + "/fresh.gif.jpg", wxBITMAP_TYPE_JPEG));
    EXPECT_FALSE(wxFileExists(typed));
}

// ---------------------------------------------------------------- the main window's Export

class MainExportDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(wxFileName::Mkdir(dir.file("start")));
        ASSERT_TRUE(wxFileName::Mkdir(dir.file("other")));
        testing::internal::CaptureStdout();
        window = new KivMainWindow("Kivra GUI");
        settings = std::make_unique<SettingsIO>(window);
        window->setSettings(settings.get());
        std::filesystem::copy_file(exampleFile("example.csv"), dir.file("start/data.csv"));
        InputData* data = window->getInputData();
        data->setCopyDir(dir.file("start"));
        data->setCopyName("data.csv");
        ASSERT_TRUE(data->readCopyFile());
        showReadMatrix(window);
        window->Show();
        testing::internal::GetCapturedStdout();
        pumpFor(50);
    }
    void TearDown() override {
        window->Destroy();
        pumpFor(20);
    }
    void exportImage() {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(choose(window, 1));
        testing::internal::GetCapturedStdout();
    }
    TempDir dir;
    KivMainWindow* window = nullptr;
    std::unique_ptr<SettingsIO> settings;
    PlotDialogAnswerer dialogs;
    RecordingReporter errors;
};

TEST_F(MainExportDialogTest, TheTypedPathIsWrittenAndAnExistingFileOnlyAfterTheQuestion) {
    writeWhole(dir.file("start/view.png"), kKept);
    const std::string typed = dir.file("other/view.png");
    dialogs.answerWith(typed);
    exportImage();
    ASSERT_TRUE(dialogs.files.seen.back().typed);
    EXPECT_EQ(dialogs.files.seen.back().directory, dir.file("start"));
    EXPECT_EQ(dialogs.files.seen.back().filename, "screenshot.png");
    EXPECT_FALSE(dialogs.files.seen.back().askedToReplace);
    EXPECT_TRUE(isImage(typed, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(readWhole(dir.file("start/view.png")), kKept);

    writeWhole(typed, kKept);
    dialogs.files.type(typed, RealFileDialog::IfAsked::Keep);
    exportImage();
    EXPECT_TRUE(dialogs.files.seen.back().askedToReplace);
    EXPECT_EQ(readWhole(typed), kKept);

    dialogs.files.type(typed, RealFileDialog::IfAsked::Replace);
    exportImage();
    EXPECT_TRUE(dialogs.files.seen.back().askedToReplace);
    EXPECT_TRUE(isImage(typed, wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(MainExportDialogTest, ANameWithJpgAddedAsksBeforeItReplacesAFile) {
    const std::string typed = dir.file("other/view.tif"), written = typed + ".jpg";
    writeWhole(written, kKept);
    dialogs.answerWith(typed);
    dialogs.answerQuestionWith(wxID_NO);
    exportImage();
    ASSERT_EQ(dialogs.seen.back().title, "Replace file?");
    EXPECT_EQ(readWhole(written), kKept);

    dialogs.answerWith(typed);
    dialogs.answerQuestionWith(wxID_YES);
    exportImage();
    EXPECT_TRUE(isImage(written, wxBITMAP_TYPE_JPEG));
    EXPECT_FALSE(wxFileExists(typed));
    EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace kiv::test
