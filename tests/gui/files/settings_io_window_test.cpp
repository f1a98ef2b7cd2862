// The settings file through the windows: Write file and Read file of the file manager, and
// the load of a settings file named on the command line.
#include "gui/files/settings_io_window.h"

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gui/app/kivgui.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/mainwin_sizes.h"
#include "gui/display/wholedisplay.h"

namespace kiv::test {
namespace {

// Everything of the workspace a settings file restores, as text, to compare two workspaces.
std::string workspaceOf(KivMainWindow* w) {
    InputData* one = w->getInputData();
    InputData* two = w->getInputData2();
    KivDisplay* d = w->getKivDisplay();
    std::ostringstream s;
    s << "copy1=" << one->getCopyName() << " pcm1=" << one->hasPCM() << " tree1=" << one->hasTree()
      << " copy2=" << two->getCopyName() << " data2=" << two->hasData() << " pcm2=" << two->hasPCM()
      << " view=" << d->getDataVis() << " view2=" << d->getSecondVis()
      << " enable2=" << w->view2Enable->IsChecked() << " use2=" << w->view2AltData->IsChecked()
      << " order=";
    for (int p : one->getPopOrder()) s << p << ",";
    s << " pops=";
    for (long p = 0; p < one->getNumPops(); ++p) s << one->getPopName(p, false) << ",";
    s << " names=" << one->getName(0) << "," << one->getName(1);
    s << " labels=" << one->getNumLabels() << ":" << one->getLabel(0) << one->getLabel(1);
    s << " colours=";
    for (const wxColour& c : d->getLabelColUnordered()) s << c.GetAsString(wxC2S_HTML_SYNTAX);
    s << " scale=";
    for (const std::vector<double>& p : d->getScaleColours()) s << p[0] << p[1] << p[2] << ";";
    for (double t : d->getScaleTimes()) s << t << ";";
    s << " xtree=" << w->showXtree->GetValue() << " perp=" << w->perpPopLabels->GetValue()
      << " font=" << w->fontSize->GetValue() << " format=" << w->scaleFormat->GetValue()
      << " classify=" << w->useClassifyLabels->GetValue();
    return s.str();
}

class SettingsWindowTest : public MainWindowTest {
  protected:
    // Data set 1 with data, sample and tree, renamed, reordered and classified; data set 2
    // with its own data; the lower triangle from data set 2; another colour scale.
    void buildWorkspace() {
        DataWindow* w = openFileManager();
        readSampleAndTree(w);
        ASSERT_EQ(statusOf(w), "Status: Tree generation success");
        InputData* one = main->getInputData();
        one->setName(0, "first;one");
        one->setPopName(0, "North <pop>", false);
        const std::vector<int> order = one->getPopOrder();
        one->reorderAll(std::vector<int>(order.rbegin(), order.rend()));
        one->setAllLabels({"x", "y"}, std::vector<int>(20, 1));
        std::vector<wxColour> colours(20, wxColour(10, 200, 30));
        main->getKivDisplay()->setLabelCol(&one->order, colours);
        main->getKivDisplay()->setColours({{0, 0, 0}, {1, 1, 1}}, {1, 0});
        main->checkUseClassifyLabels(true);
        main->checkPerpPopLabels(true);
        main->fontSize->ChangeValue("12");
        wxCommandEvent none;
        main->OnFontSize(none);

        writeSimulatedData(dir.file("two.csv"), 20, 11);
        DataWindow* second = openSecondFileManager();
        typeInto(second->copyfile, "Filename: " + wxString(dir.file("two.csv")));
        press(second->copyLoadButton);
        ASSERT_EQ(statusOf(second), "Status: Datafile read success");
        menuCheck(main, main->view2Enable, true);
        menuCheck(main, main->view2AltData, true);
        menu(main, main->view2Data->GetId());
    }
};

TEST_F(SettingsWindowTest, WriteFileThenReadFileRestoresTheWholeWorkspace) {
    buildWorkspace();
    const std::string before = workspaceOf(main);
    DataWindow* w = main->datawin;
    press(w->metaWriteButton);
    ASSERT_EQ(statusOf(w), "Status: Metafile write success");
    const std::string written = readWhole(dir.file("kvgui_settings.xml"));

    menu(main, 3);  // New Session
    EXPECT_FALSE(main->getInputData()->hasData());
    ProgressWatcher watcher;
    press(w->metaLoadButton);
    EXPECT_EQ(statusOf(w), "Status: Metafile read success");
    EXPECT_EQ(watcher.seen.count("Reading files"), 1u);
    EXPECT_FALSE(ProgressWatcher::anyShown());
    EXPECT_TRUE(main->autoRefreshBox->GetValue());
    EXPECT_EQ(workspaceOf(main), before);
    // Data set 2 counts as prepared: its window keeps the names the file gave it.
    DataWindow* second = openSecondFileManager();
    EXPECT_EQ(second->copyfile->GetValue(), "Filename: " + wxString(dir.file("two.csv")));
    // And writing again gives the same file.
    press(w->metaWriteButton);
    EXPECT_EQ(readWhole(dir.file("kvgui_settings.xml")), written);
    // The window shows data set 1's values as they now stand.
    EXPECT_EQ(w->mcmcruntime->GetValue(), "400");
    EXPECT_EQ(w->copyfile->GetValue(), "Filename: " + wxString(dir.file("data.csv")));
}

// Every size a written file holds comes back on reading it, also sets of sizes that only
// fit together (a 200 label strip beside a 300 tree fits only with a colour bar under 100;
// a display 180 wide only with small panels), whatever sizes are in force when it is read.
TEST_F(SettingsWindowTest, WrittenSizesComeBackIncludingSizesThatOnlyFitTogether) {
    DataWindow* w = openFileManager();
    const std::vector<kiv::PanelSizes> cases = {
        {600, 700, 300, 120, 200, 90, 50},
        {180, 150, 10, 20, 10, 20, 10},
        {32000, 32000, 9000, 9000, 9000, 9000, 9000},
        {700, 600, 20, 300, 400, 250, 200},
    };
    const kiv::PanelSizes start;
    for (const kiv::PanelSizes& s : cases) {
        SCOPED_TRACE(sizesOf(s));
        enterSizes(main, s);
        ASSERT_EQ(sizesOf(main->panelSizes()), sizesOf(s));
        press(w->metaWriteButton);
        ASSERT_EQ(statusOf(w), "Status: Metafile write success");
        menu(main, 3);  // New Session
        enterSizes(main, start);
        ASSERT_EQ(sizesOf(main->panelSizes()), sizesOf(start));
        press(w->metaLoadButton);
        EXPECT_EQ(statusOf(w), "Status: Metafile read success");
        EXPECT_EQ(sizesOf(main->panelSizes()), sizesOf(s));
        EXPECT_EQ(boxSizesOf(main), sizesOf(s));
        EXPECT_FALSE(main->boxNote->IsShown());
    }
}

// What a box accepted is what the file holds and what reading it gives back: "5x" typed
// into a box is taken as 5, the box shows 5, the file holds 5. A value typed but not
// entered is not in force, so the file holds the one in force. A file written with a box's
// text as typed ("5x", as files of earlier versions may hold) reads as the box read it.
TEST_F(SettingsWindowTest, TheBoxTheWriterAndTheReaderReadATypedValueAlike) {
    DataWindow* w = openFileManager();
    enter(main->treePenWidth, "5x");
    EXPECT_EQ(main->treePenWidth->GetValue(), "5");
    enter(main->scaleTextSize, "14pt");
    main->labelXsize->ChangeValue("77");  // typed, no Enter
    press(w->metaWriteButton);
    const std::string written = readWhole(dir.file("kvgui_settings.xml"));
    EXPECT_NE(written.find("<treePenWidth>5</treePenWidth>"), std::string::npos);
    EXPECT_NE(written.find("<scaleTextSize>14</scaleTextSize>"), std::string::npos);
    EXPECT_NE(written.find("<labelXsize>50</labelXsize>"), std::string::npos);

    std::string typed = written;
    typed.replace(typed.find("<treePenWidth>5<"), 16, "<treePenWidth>3x<");
    writeWhole(dir.file("kvgui_settings.xml"), typed);
    ::testing::internal::CaptureStdout();
    press(w->metaLoadButton);
    const std::string report = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(report.find("treePenWidth"), std::string::npos) << report;
    EXPECT_EQ(main->getKivDisplay()->getTreeWidth(), 3);
    EXPECT_EQ(main->treePenWidth->GetValue(), "3");
    EXPECT_EQ(main->getKivDisplay()->getScaleTextSizeWx(), "14");
}

TEST_F(SettingsWindowTest, AFileWithoutRootLineLeavesTheWorkspaceAndTheDisplay) {
    DataWindow* w = openFileManager();
    nameFiles(w);
    press(w->copyLoadButton);
    writeWhole(dir.file("kvgui_settings.xml"), "<values>\n<copyfile>x</copyfile>\n</values>\n");
    press(w->metaLoadButton);
    EXPECT_EQ(statusOf(w), "Status: Metafile read failure");
    EXPECT_TRUE(main->getInputData()->hasData());
    EXPECT_TRUE(main->getShowDisplay());
}

// The program started with a settings file on the command line restores what the file
// manager saved.
class StartUpTest : public SettingsWindowTest {
  protected:
    KivMainWindow* start(const std::string& settingsFile, bool hidden,
                         const std::string& copy = "") {
        kiv::CommandLineArgs args;
        args.kivrafile = settingsFile;
        args.disabledisplay = hidden;
        args.copyfile = copy;
        KivMainWindow* w = startMainWindow(args, &startedSettings);
        started.push_back(w);
        return w;
    }
    void TearDown() override {
        for (KivMainWindow* w : started) w->Destroy();
        SettingsWindowTest::TearDown();
    }
    std::unique_ptr<SettingsIO> startedSettings;
    std::vector<KivMainWindow*> started;
};

TEST_F(StartUpTest, TheSavedWorkspaceOpensAtStartUp) {
    buildWorkspace();
    const std::string before = workspaceOf(main);
    press(main->datawin->metaWriteButton);
    ModalAnswerer answers;
    KivMainWindow* w = start(dir.file("kvgui_settings.xml"), false);
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_EQ(workspaceOf(w), before);
    EXPECT_TRUE(w->getShowDisplay());
    EXPECT_TRUE(w->data2inuse);
}

// The sizes come back at start-up too, with the display shown or hidden.
TEST_F(StartUpTest, SizesThatOnlyFitTogetherOpenAtStartUp) {
    openFileManager();
    const kiv::PanelSizes s{600, 700, 300, 120, 200, 90, 50};
    enterSizes(main, s);
    press(main->datawin->metaWriteButton);
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        KivMainWindow* w = start(dir.file("kvgui_settings.xml"), hidden);
        EXPECT_EQ(sizesOf(w->panelSizes()), sizesOf(s));
        EXPECT_EQ(boxSizesOf(w), sizesOf(s));
    }
}

TEST_F(StartUpTest, WithDisableOutputEverythingLoadsAndTheDisplayStaysHidden) {
    buildWorkspace();
    press(main->datawin->metaWriteButton);
    KivMainWindow* w = start(dir.file("kvgui_settings.xml"), true);
    EXPECT_TRUE(w->getInputData()->hasTree());
    EXPECT_FALSE(w->getShowDisplay());
    EXPECT_FALSE(w->autoRefreshBox->GetValue());
}

TEST_F(StartUpTest, AMissingFileOrOneWithoutRootLineOpensTheWindowWithItsPresets) {
    ModalAnswerer answers;
    KivMainWindow* missing = start(dir.file("none.xml"), false, dir.file("data.csv"));
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_EQ(missing->getInputData()->getCopyName(), "data.csv");
    EXPECT_TRUE(missing->getShowDisplay());
    writeWhole(dir.file("plain.xml"), "no settings here\n");
    KivMainWindow* plain = start(dir.file("plain.xml"), false, dir.file("data.csv"));
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_EQ(plain->getInputData()->getCopyName(), "data.csv");
    EXPECT_FALSE(plain->getInputData()->hasData());
}

// Every value of the file is checked before it is used, so no file now makes the load
// throw; what start-up does with an error that escapes all the same is this.
TEST_F(StartUpTest, AnErrorThatEscapesTheLoadIsShownInOneBox) {
    ModalAnswerer answers;
    ::testing::internal::CaptureStdout();
    showStartUpFailure("InputData::setPopOrderFromTree error with tree poporders.");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "InputData::setPopOrderFromTree error with tree poporders.\n");
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].title, "Error opening file");
    EXPECT_EQ(answers.seen[0].message,
              "The requested file could not be opened as a kivgui settings file.");
}

TEST_F(StartUpTest, AFileOfBadValuesLoadsWhatItCanWithoutABox) {
    writeWhole(dir.file("bad.xml"),
               "<kvgui_settings>\n<values>\n<currentview>999</currentview>\n</values>\n"
               "<settings>\n<scaleFormat>%s%n</scaleFormat>\n<wholeXsize>-4</wholeXsize>\n"
               "</settings>\n</kvgui_settings>\n");
    ModalAnswerer answers;
    KivMainWindow* w = start(dir.file("bad.xml"), false);
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_EQ(w->scaleFormat->GetValue(), "%0.1f");
    EXPECT_EQ(w->wholeXsize->GetValue(), "1000");
    EXPECT_EQ(w->getKivDisplay()->getDataVis(), DATAVIS_DATA);
    EXPECT_TRUE(w->getShowDisplay());
}

}  // namespace
}  // namespace kiv::test
