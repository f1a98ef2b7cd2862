/*
 * Checks how a settings record is put back into a session: the old files are unloaded, the data
 * files are read, and then the scale, views, colours and display options are applied. The fixture
 * parses a settings text, loads the record into two data sets and a recording window, and collects
 * the messages about what was left out. Tests then look at the order of the window calls, at the
 * resulting state and at the report. A view is restored only when the data it draws has loaded, so
 * several tests break one file name and follow the consequences.
 */
#include "gui/settings_io_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gui/datawin_logic.h"
#include "gui/inputdata.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/settings_fixture.h"

namespace {

using kiv::test::workspaceGolden;

using namespace settingsfile;
using kiv::test::fixture;

// The main window and display as a plain record: what a writer reads from it, and every
// call a load makes, in order.
class RecordingWindow : public SettingsWindowSide {
  public:
    // The getters return what the setters below stored, so a record taken from this window after a
    // load describes the loaded state.
    long mainView() const override { return main; }
    long secondView() const override { return second; }
    bool view2Enabled() const override { return enabled2; }
    bool useSecondData() const override { return use2; }
    double popSizeScale() const override { return scale; }
    std::vector<std::string> labelColours() const override { return colours; }
    SettingsView viewOptions() const override { return view; }

    void unloadAllFiles() override { calls.push_back("unloadAllFiles"); }
    void enableLoadedViews(const DataSetLoad& l) override {
        // Each word is added only if that file was read, so a bare "enableLoadedViews" means that
        // the load got none of the three.
        calls.push_back(std::string("enableLoadedViews") + (l.copyRead ? " raw" : "") +
                        (l.pcmRead ? " pcm" : "") + (l.treeRead ? " tree" : ""));
    }
    void applyPopSizeScale(double s) override {
        scale = s;
        calls.push_back("applyPopSizeScale " + formatReal(s));
    }
    void showMainView(long code) override {
        main = code;
        calls.push_back("showMainView " + std::to_string(code));
    }
    void setLabelColours(const std::vector<std::string>& c, std::ostream&) override {
        colours = c;
        calls.push_back("setLabelColours " + std::to_string(c.size()));
    }
    void setView2Enabled(bool e) override {
        enabled2 = e;
        calls.push_back(std::string("setView2Enabled ") + (e ? "1" : "0"));
    }
    void setUseSecondData(bool u) override {
        use2 = u;
        calls.push_back(std::string("setUseSecondData ") + (u ? "1" : "0"));
    }
    void showSecondView(long code) override {
        second = code;
        calls.push_back("showSecondView " + std::to_string(code));
    }
    void secondDataPrepared() override { calls.push_back("secondDataPrepared"); }
    void applyViewOptions(const SettingsView& v, std::ostream&) override {
        view = v;
        calls.push_back("applyViewOptions");
    }

    // These start values stand for a new session. A view that is not restored leaves 101 or 100 in
    // place, which is how the tests recognise it.
    long main = 101, second = 100;
    bool enabled2 = false, use2 = false;
    double scale = 1;
    std::vector<std::string> colours;
    SettingsView view;
    std::vector<std::string> calls;
};

// The window, both data sets and the report live as long as one test, so a second load in the same
// test would start from what the first one left and add to its report.
class SettingsLoadTest : public kiv::test::QuietTest {
  protected:
    SettingsLoad load(const std::string& text) {
        const SettingsRead read = kiv::test::readSettingsText(text, nullptr);
        // An EXPECT and not an ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(read.outcome, ReadOutcome::Read);
        return loadSettingsRecord(read.record, window, one, two, report);
    }

    RecordingWindow window;
    InputData one, two;
    std::ostringstream report;
};

// The whole call list is compared, so an added, missing or moved call fails the test. The round
// trip at the end then shows that nothing in the workspace was lost or changed: the record taken
// from the window and data sets is written as the same text that was loaded.
TEST_F(SettingsLoadTest, RestoresAWorkspaceInOrderAndWritesItBackUnchanged) {
    const SettingsLoad l = load(workspaceGolden());
    EXPECT_EQ(report.str(), "");
    const std::vector<std::string> expected = {
        "unloadAllFiles",     "enableLoadedViews raw tree", "applyPopSizeScale 0.5",
        "showMainView 103",   "setLabelColours 2",          "applyPopSizeScale 0.5",
        "setView2Enabled 1",  "setUseSecondData 0",         "showSecondView 100",
        "secondDataPrepared", "applyViewOptions",
    };
    EXPECT_EQ(window.calls, expected);
    EXPECT_TRUE(l.orderReapplied);
    EXPECT_TRUE(l.second.copyRead && l.second.pcmRead);
    // The tree's population order is replaced by the one in the settings, here population 2 first.
    EXPECT_EQ(one.getPopOrder(), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(kiv::test::writtenSettings(settingsRecordOf(window, one, two)), workspaceGolden());
}

// Without its tree, data set 1 can neither show view 103 nor use the saved population names, order
// and labels. The lower triangle's view 102 fails for a different reason, a missing pairwise
// coincidence matrix, and each refusal gets its own line in the report.
TEST_F(SettingsLoadTest, AViewWhoseMatrixDidNotLoadIsNotRestored) {
    std::string text = kiv::test::withLine(workspaceGolden(), "treefile",
                                           kiv::test::valueLineOf("treefile", "missing.xml"));
    text =
        kiv::test::withLine(text, "currentview", kiv::test::valueLineOf("currentview", "102"), 1);
    const SettingsLoad l = load(text);
    EXPECT_FALSE(l.first.treeRead);
    EXPECT_FALSE(l.orderReapplied);
    EXPECT_EQ(window.main, 101);  // as New Session left it
    EXPECT_EQ(window.second, 100);
    EXPECT_EQ(report.str(),
              "currentview 103 not restored: data set 1 has not loaded a tree\n"
              "popnames, poporder, displaylabels: no tree was read; not used\n"
              "currentview 102 of the lower triangle not restored: data set 1 has not loaded "
              "a pairwise coincidence matrix\n");
}

TEST_F(SettingsLoadTest, OnlyDataSetOnesFilesEnableTheMainViewsAndTheTreeFlag) {
    // Data set 1 names nothing to load; data set 2 reads a matrix and a tree.
    SettingsRecord r = kiv::test::readSettingsText(workspaceGolden(), nullptr).record;
    r.first.values.usingcopymat = false;
    r.first.values.usingtree = false;
    r.first.values.usingpcm = false;
    // Copies the values after the three flags were cleared, so data set 2 differs from data set 1
    // only in the matrix and tree that are switched on next.
    r.second.values = r.first.values;
    r.second.values.usingcopymat = true;
    r.second.values.usingtree = true;
    const SettingsLoad l = loadSettingsRecord(r, window, one, two, report);
    EXPECT_TRUE(l.second.copyRead && l.second.treeRead);
    EXPECT_FALSE(l.first.copyRead);
    EXPECT_FALSE(l.orderReapplied);
    // Entry 0 is unloadAllFiles. This entry has no suffix although data set 2 read a matrix and a
    // tree, because the flags passed to the window are those of data set 1.
    EXPECT_EQ(window.calls[1], "enableLoadedViews");
    EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "enableLoadedViews"), 1);
}

// The tree file is still named correctly, yet it is not read either once the matrix is missing.
// The five saved row names then find 0 rows and are reported.
TEST_F(SettingsLoadTest, ADataFileThatFailsToLoadEnablesNoView) {
    const std::string text = kiv::test::withLine(workspaceGolden(), "copyfile",
                                                 kiv::test::valueLineOf("copyfile", "missing.csv"));
    const SettingsLoad l = load(text);
    EXPECT_FALSE(l.first.copyRead || l.first.treeRead);
    EXPECT_EQ(window.calls[1], "enableLoadedViews");
    EXPECT_NE(report.str().find("indnames: 5 names for 0 rows"), std::string::npos);
}

// The last argument tells whether the lower triangle comes from data set 2. View 102 is refused
// while neither set has its pairwise matrix, and still refused when only data set 2 has it. It
// becomes available once data set 1 has read its own as well.
TEST_F(SettingsLoadTest, TheLowerTriangleFromDataSetTwoNeedsItsMatrixInBoth) {
    ASSERT_TRUE(kiv::test::loadFourRows(one));
    ASSERT_TRUE(kiv::test::loadFourRows(two));
    EXPECT_TRUE(secondViewAvailable(100, one, two, true));
    EXPECT_TRUE(secondViewAvailable(101, one, two, true));
    EXPECT_FALSE(secondViewAvailable(102, one, two, false));
    ASSERT_TRUE(two.readPairwiseCoincidence());
    EXPECT_FALSE(secondViewAvailable(102, one, two, true));
    ASSERT_TRUE(one.readPairwiseCoincidence());
    EXPECT_TRUE(secondViewAvailable(102, one, two, true));
    // Views 103 and 104 stay refused for the lower triangle even after both pairwise matrices are
    // read.
    EXPECT_FALSE(secondViewAvailable(103, one, two, false));
    EXPECT_FALSE(secondViewAvailable(104, one, two, false));
    EXPECT_TRUE(mainViewAvailable(102, one));
    EXPECT_FALSE(mainViewAvailable(104, one));
    EXPECT_FALSE(mainViewAvailable(105, one));
}

// The shipped example opens whole: every file it names loads, and the views it names show.
TEST_F(SettingsLoadTest, TheExampleWorkspaceOpensWhole) {
    const std::filesystem::path previous = std::filesystem::current_path();
    // The example is opened by a relative path, so the working directory has to be the one two
    // levels above the test data during the load.
    std::filesystem::current_path(std::string(KIV_TEST_DATA_DIR) + "/../..");
    std::ostringstream errors;
    const SettingsRead read = readSettingsFile("examples/example_settings.xml", report, errors);
    ASSERT_EQ(read.outcome, ReadOutcome::Read);
    const SettingsLoad l = loadSettingsRecord(read.record, window, one, two, report);
    // Computed before the working directory goes back, so that it runs under the same directory as
    // the load.
    const int consistency = datawin::mcmcDataConsistency(one);
    std::filesystem::current_path(previous);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(report.str(), "");
    EXPECT_TRUE(l.first.copyRead && l.first.pcmRead && l.first.treeRead);
    EXPECT_TRUE(l.orderReapplied);
    EXPECT_EQ(window.main, DATAVIS_PC);
    EXPECT_EQ(window.second, DATAVIS_SAME);
    EXPECT_FALSE(window.enabled2);
    EXPECT_EQ(one.getNumPops(), 4);
    EXPECT_EQ(consistency, 0);
    // The two flags are optional; one that the file left out would count as false and fail here.
    EXPECT_TRUE(window.view.showXtree.value_or(false) && window.view.showYlab.value_or(false));
}

TEST_F(SettingsLoadTest, AnOrderTheTreeRefusesIsThrown) {
    // The load supplies the tree that the order is checked against. The order {0, 1, 2} puts
    // population 2 last and is refused by an exception of type std::string, whereas a data set
    // without a tree just returns false.
    load(workspaceGolden());
    // The continent (population 2) must stay in front.
    EXPECT_THROW(reapplyPopulationOrder(one, {0, 1, 2}), std::string);
    InputData empty;
    EXPECT_FALSE(reapplyPopulationOrder(empty, {}));
}

}  // namespace
