/*
 * Loads whole settings texts into two data sets and a window that only records, then checks the
 * calls made, the data read, the report and the list of failures. Most tests start from one golden
 * workspace and replace single lines, so that each difference in the result comes from a known
 * edit. Data set 1's data and fixed files decide first whether the load goes on; after that the
 * workspace is emptied, files are read, and views are restored where their data is present. Files
 * that fail are collected, and failureReport turns them into the message for the user.
 */
#include "logic/files/settings_io_load.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "logic/files/datawin_logic.h"
#include "dataset/inputdata.h"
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
    // The getters return what the load calls below have stored, so a settings record made from
    // this window after a load shows what that load restored.
    long mainView() const override { return main; }
    long secondView() const override { return second; }
    bool view2Enabled() const override { return enabled2; }
    bool useSecondData() const override { return use2; }
    double popSizeScale() const override { return scale; }
    std::vector<std::string> labelColours() const override { return colours; }
    SettingsView viewOptions() const override { return view; }

    void unloadAllFiles() override { calls.push_back("unloadAllFiles"); }
    // A suffix is added for each kind of file that was read, so a bare "enableLoadedViews" means
    // that the load passed on none of them.
    void enableLoadedViews(const DataSetLoad& l) override {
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
    // The log keeps only the number of colours; their text is covered when the golden workspace is
    // written back and compared.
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

    // These starting views stay in place when no show call arrives, which is how a test can tell
    // that a view was not restored.
    long main = 101, second = 100;
    bool enabled2 = false, use2 = false;
    double scale = 1;
    std::vector<std::string> colours;
    SettingsView view;
    std::vector<std::string> calls;
};

// Each test gets its own window, two empty data sets and an empty report, so neither calls nor
// messages carry over from another test.
class SettingsLoadTest : public kiv::test::QuietTest {
  protected:
    SettingsLoad load(const std::string& text) {
        const SettingsRead read = kiv::test::readSettingsText(text, nullptr);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_EQ(read.outcome, ReadOutcome::Read);
        return loadSettingsRecord(read.record, window, one, two, report);
    }

    RecordingWindow window;
    InputData one, two;
    std::ostringstream report;
};

TEST_F(SettingsLoadTest, RestoresAWorkspaceInOrderAndWritesItBackUnchanged) {
    const SettingsLoad l = load(workspaceGolden());
    EXPECT_EQ(report.str(), "");
    // The order is part of the contract: old files go first, and the main view and label colours
    // are set before the lower triangle is touched. The scale is applied twice, before the main
    // view is shown and again after the label colours. The enable call says "raw tree" without
    // "pcm" although data set 2 reads a matrix, since it describes data set 1 alone.
    const std::vector<std::string> expected = {
        "unloadAllFiles",     "enableLoadedViews raw tree", "applyPopSizeScale 0.5",
        "showMainView 103",   "setLabelColours 2",          "applyPopSizeScale 0.5",
        "setView2Enabled 1",  "setUseSecondData 0",         "showSecondView 100",
        "secondDataPrepared", "applyViewOptions",
    };
    EXPECT_EQ(window.calls, expected);
    EXPECT_TRUE(l.orderReapplied);
    EXPECT_TRUE(l.second.copyRead && l.second.pcmRead);
    EXPECT_EQ(one.getPopOrder(), (std::vector<int>{2, 1, 0}));
    // The loaded state has to produce the same text again, so a value that is dropped or altered
    // on the way in or out shows up here even if no other check covers it.
    EXPECT_EQ(kiv::test::writtenSettings(settingsRecordOf(window, one, two)), workspaceGolden());
}

TEST_F(SettingsLoadTest, AViewWhoseMatrixDidNotLoadIsNotRestored) {
    std::string text = kiv::test::withLine(workspaceGolden(), "treefile",
                                           kiv::test::valueLineOf("treefile", "missing.xml"));
    // With the final 1 the edit reaches the lower triangle's currentview; the main view's 103
    // stays as it was, and the report below names both.
    text =
        kiv::test::withLine(text, "currentview", kiv::test::valueLineOf("currentview", "102"), 1);
    const SettingsLoad l = load(text);
    EXPECT_FALSE(l.first.treeRead);
    EXPECT_FALSE(l.orderReapplied);
    EXPECT_EQ(window.main, 101);  // as New Session left it
    EXPECT_EQ(window.second, 100);
    // The messages follow the order of the load: main view, then population names and order, then
    // lower triangle. Each gives the view code or tags concerned and the data that is absent.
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
    // Copied after the flags are cleared, so data set 2 names the same files as data set 1 and
    // differs only in the two flags set next.
    r.second.values = r.first.values;
    r.second.values.usingcopymat = true;
    r.second.values.usingtree = true;
    const SettingsLoad l = loadSettingsRecord(r, window, one, two, report);
    EXPECT_TRUE(l.second.copyRead && l.second.treeRead);
    EXPECT_FALSE(l.first.copyRead);
    EXPECT_FALSE(l.orderReapplied);
    // calls[0] is the unloading. The text must match without a suffix, although data set 2 has
    // just read a matrix and a tree.
    EXPECT_EQ(window.calls[1], "enableLoadedViews");
    EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "enableLoadedViews"), 1);
}

// An empty part is found in any text, so a table row with an empty reason leaves the wording open.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Data set 1's data file is read before anything is emptied: when it cannot be read, the
// workspace (names included) stays as it was and the load ends, saying which file and why.
TEST_F(SettingsLoadTest, ADataFileOfDataSetOneThatCannotBeReadLeavesTheWorkspaceAsItWas) {
    const std::string data = KIV_TEST_DATA_DIR;
    // The first three strings go into the settings text; the last three are what the single
    // failure must say. The path is the directory and the name joined with "/".
    struct Case {
        const char* what;
        std::string copydir, copyfile, fixedfile;
        std::string failedFile, failedPath, reason;
    };
    // The folder row goes up from the data directory and names it again, so the path exists but
    // cannot be read as a file. In the row for the missing fixed file the data file itself is
    // good, which shows that a bad fixed file also keeps the workspace. "sub/" has no file name
    // after its slash and is refused with the tag and block it came from.
    const std::vector<Case> cases = {
        {"a missing file", data, "missing.csv", "inputdata_fixed6.txt", "data file",
         data + "/missing.csv", "No such file or directory"},
        {"a folder", data + "/..", "data", "inputdata_fixed6.txt", "data file", data + "/../data",
         "Is a directory"},
        {"a file that is no copy matrix", data, "settings_golden.xml", "inputdata_fixed6.txt",
         "data file", data + "/settings_golden.xml", ""},
        {"a missing fixed file", data, "inputdata_copy6.csv", "missing_fixed.txt", "fixed file",
         data + "/missing_fixed.txt", "No such file or directory"},
        {"a name that names a folder", data, "sub/", "inputdata_fixed6.txt", "data file",
         data + "/sub/", "<copyfile>sub/</copyfile> in <values> names a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so that an empty call log speaks for this load alone.
        RecordingWindow fresh;
        InputData a, b;
        // The workspace must hold something that could be lost: rows, a coincidence matrix and the
        // names of both files.
        ASSERT_TRUE(kiv::test::loadFourRows(a));
        ASSERT_TRUE(a.readPairwiseCoincidence());
        const wxString copyBefore = a.getCopyName(), mcmcBefore = a.getMcmcName();
        std::string text = workspaceGolden();
        text = kiv::test::withLine(text, "copydir", kiv::test::valueLineOf("copydir", c.copydir));
        text =
            kiv::test::withLine(text, "copyfile", kiv::test::valueLineOf("copyfile", c.copyfile));
        text = kiv::test::withLine(text, "fixedfile",
                                   kiv::test::valueLineOf("fixedfile", c.fixedfile));
        const SettingsRead read = kiv::test::readSettingsText(text, nullptr);
        std::ostringstream rep;
        const SettingsLoad l = loadSettingsRecord(read.record, fresh, a, b, rep);

        EXPECT_TRUE(l.workspaceKept);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(fresh.calls.empty()) << fresh.calls.front();
        EXPECT_TRUE(a.hasData() && a.hasPCM());
        EXPECT_EQ(a.getN(), 4);
        EXPECT_EQ(a.getCopyName(), copyBefore);
        EXPECT_EQ(a.getMcmcName(), mcmcBefore);
        // The load ends at the first failure, so data set 2 is not read although its own lines
        // were left alone.
        EXPECT_FALSE(b.hasData());
        // Has to stop the test on a mismatch, because the lines below index the first element.
        ASSERT_EQ(l.failures.size(), 1u);
        EXPECT_EQ(l.failures[0].dataSet, 1);
        EXPECT_EQ(l.failures[0].what, c.failedFile);
        EXPECT_EQ(l.failures[0].path, c.failedPath);
        EXPECT_FALSE(l.failures[0].reason.empty());
        EXPECT_TRUE(has(l.failures[0].reason, c.reason)) << l.failures[0].reason;
        const std::string box = failureReport(l, "/home/s.xml");
        EXPECT_TRUE(has(box, "The settings file /home/s.xml was not read")) << box;
        EXPECT_TRUE(has(box, "the workspace is as it was")) << box;
        EXPECT_TRUE(has(box, c.failedPath + ":\n" + l.failures[0].reason)) << box;
    }
}

TEST_F(SettingsLoadTest, EveryFileThatCouldNotBeLoadedIsNamedWithItsReason) {
    const std::string data = KIV_TEST_DATA_DIR;
    std::string text = workspaceGolden();
    text = kiv::test::withLine(text, "mcmcfile", kiv::test::valueLineOf("mcmcfile", "gone.xml"));
    text = kiv::test::withLine(text, "mcmcdir", kiv::test::valueLineOf("mcmcdir", data));
    text = kiv::test::withLine(text, "usingpcm", kiv::test::valueLineOf("usingpcm", "1"));
    text =
        kiv::test::withLine(text, "treefile", kiv::test::valueLineOf("treefile", "gone_tree.xml"));
    // The final 1 directs this edit to data set 2's copyfile; data set 1 keeps its good data file,
    // so the load goes on past the point where the workspace would be kept.
    text =
        kiv::test::withLine(text, "copyfile", kiv::test::valueLineOf("copyfile", "gone4.csv"), 1);
    const SettingsLoad l = load(text);

    EXPECT_FALSE(l.workspaceKept);
    EXPECT_EQ(window.calls.front(), "unloadAllFiles");
    EXPECT_TRUE(l.first.copyRead);
    EXPECT_TRUE(one.hasData());
    struct Expected {
        int dataSet;
        std::string what, path, reason;
    };
    // Failures come in the order of reading: data set 1 before data set 2, and within a set the
    // data file, the MCMC file, then the tree. The last row is a consequence of the one before it:
    // without its data file, data set 2 has nothing to read the MCMC file against, and the reason
    // says so.
    const std::vector<Expected> expected = {
        {1, "MCMC file", data + "/gone.xml", "No such file or directory"},
        {1, "tree file", data + "/gone_tree.xml", "No such file or directory"},
        {2, "data file", data + "/gone4.csv", "No such file or directory"},
        {2, "MCMC file", data + "/inputdata_mcmc3.xml", "no data file is loaded for it"},
    };
    ASSERT_EQ(l.failures.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].path);
        EXPECT_EQ(l.failures[k].dataSet, expected[k].dataSet);
        EXPECT_EQ(l.failures[k].what, expected[k].what);
        EXPECT_EQ(l.failures[k].path, expected[k].path);
        EXPECT_TRUE(has(l.failures[k].reason, expected[k].reason)) << l.failures[k].reason;
    }
    const std::string box = failureReport(l, "s.xml");
    EXPECT_TRUE(has(box, "The settings file s.xml was read, but these files could not be loaded:"))
        << box;
    EXPECT_TRUE(has(box, "\nMCMC file of data set 1, " + data + "/gone.xml:\n")) << box;
    // The message starts each entry with a capital, so the "data file" of the failure list appears
    // here as "Data file".
    EXPECT_TRUE(has(box, "\nData file of data set 2, " + data + "/gone4.csv:\n")) << box;
    EXPECT_LT(box.find("gone.xml"), box.find("gone_tree.xml"));
    // A load without failures gives an empty message, so a caller can test the text to see whether
    // there is anything to show.
    EXPECT_EQ(failureReport(SettingsLoad(), "s.xml"), "");
}

// Names with a folder in them ("sub/x", "../x", "/abs/x") are the files they name; the
// toolkit would have dropped the folder (with one of its assertion dialogs).
class FolderNamesTest : public SettingsLoadTest {
  protected:
    void SetUp() override {
        SettingsLoadTest::SetUp();
        previous = wxSetAssertHandler(recordAssertion);
        // The list is static and outlives a single test, so it is cleared before each one.
        asserted().clear();
    }
    void TearDown() override {
        // The handler is global to the toolkit; if it were left in place, assertions in later
        // tests would be recorded here instead of reaching their own handler.
        wxSetAssertHandler(previous);
        SettingsLoadTest::TearDown();
    }
    // The toolkit takes a plain function as handler, without an object, so the messages have to be
    // kept in static storage.
    static std::vector<std::string>& asserted() {
        static std::vector<std::string> seen;
        return seen;
    }
    static void recordAssertion(const wxString&, int, const wxString&, const wxString&,
                                const wxString& msg) {
        asserted().push_back(msg.utf8_string());
    }
    wxAssertHandler_t previous = nullptr;
};

TEST_F(FolderNamesTest, NamesWithFoldersAreSplitIntoTheirDirectories) {
    const std::string data = KIV_TEST_DATA_DIR;
    kiv::test::TempDir dir;
    std::filesystem::create_directories(dir.file("sub"));
    // "other" stays empty but must exist: the fixed file is reached through "other/../sub", and a
    // POSIX system looks up "other" before it steps back out of it.
    std::filesystem::create_directories(dir.file("other"));
    std::filesystem::copy_file(data + "/inputdata_copy6.csv", dir.file("sub/inputdata_copy6.csv"));
    std::filesystem::copy_file(data + "/inputdata_fixed6.txt",
                               dir.file("sub/inputdata_fixed6.txt"));
    std::string text = workspaceGolden();
    text = kiv::test::withLine(text, "copydir", kiv::test::valueLineOf("copydir", dir.path()));
    text = kiv::test::withLine(text, "copyfile",
                               kiv::test::valueLineOf("copyfile", "sub/inputdata_copy6.csv"));
    text = kiv::test::withLine(text, "fixeddir",
                               kiv::test::valueLineOf("fixeddir", dir.file("other")));
    text = kiv::test::withLine(text, "fixedfile",
                               kiv::test::valueLineOf("fixedfile", "../sub/inputdata_fixed6.txt"));
    // This directory must be ignored, because the treefile that follows is an absolute path.
    text = kiv::test::withLine(text, "treedir", kiv::test::valueLineOf("treedir", "/nowhere"));
    text = kiv::test::withLine(text, "treefile",
                               kiv::test::valueLineOf("treefile", data + "/inputdata_tree.xml"));
    const SettingsLoad l = load(text);

    EXPECT_TRUE(asserted().empty()) << asserted().front();
    EXPECT_TRUE(l.failures.empty()) << failureReport(l, "s.xml");
    EXPECT_TRUE(l.first.copyRead && l.first.treeRead);
    EXPECT_EQ(one.getCopyDir(), dir.file("sub"));
    EXPECT_EQ(one.getCopyName(), "inputdata_copy6.csv");
    // The directory and the folder part of the name are joined as written; the ".." is not
    // resolved.
    EXPECT_EQ(one.getFixedDir(), dir.file("other/../sub"));
    EXPECT_EQ(one.getFixedName(), "inputdata_fixed6.txt");
    EXPECT_EQ(one.getTreeDir(), data);
    EXPECT_EQ(one.getTreeName(), "inputdata_tree.xml");
    EXPECT_EQ(one.getNumSuper(), 1);  // the fixed file was applied
    EXPECT_EQ(report.str(), "");
}

TEST_F(SettingsLoadTest, TheLowerTriangleFromDataSetTwoNeedsItsMatrixInBoth) {
    ASSERT_TRUE(kiv::test::loadFourRows(one));
    ASSERT_TRUE(kiv::test::loadFourRows(two));
    EXPECT_TRUE(secondViewAvailable(100, one, two, true));
    EXPECT_TRUE(secondViewAvailable(101, one, two, true));
    EXPECT_FALSE(secondViewAvailable(102, one, two, false));
    ASSERT_TRUE(two.readPairwiseCoincidence());
    // View 102 taken from data set 2 still needs data set 1's matrix. So far only data set 2 has
    // one, and the answer turns true once data set 1 has read its own.
    EXPECT_FALSE(secondViewAvailable(102, one, two, true));
    ASSERT_TRUE(one.readPairwiseCoincidence());
    EXPECT_TRUE(secondViewAvailable(102, one, two, true));
    EXPECT_FALSE(secondViewAvailable(103, one, two, false));
    EXPECT_FALSE(secondViewAvailable(104, one, two, false));
    EXPECT_TRUE(mainViewAvailable(102, one));
    EXPECT_FALSE(mainViewAvailable(104, one));
    EXPECT_FALSE(mainViewAvailable(105, one));
}

// The shipped example opens whole: every file it names loads, and the views it names show.
TEST_F(SettingsLoadTest, TheExampleWorkspaceOpensWhole) {
    const std::filesystem::path previous = std::filesystem::current_path();
    // The example is opened by a relative path. The working directory belongs to the whole
    // process, so it is changed only around the reading and put back before the results are
    // checked.
    std::filesystem::current_path(std::string(KIV_TEST_DATA_DIR) + "/../..");
    std::ostringstream errors;
    const SettingsRead read = readSettingsFile("examples/example_settings.xml", report, errors);
    ASSERT_EQ(read.outcome, ReadOutcome::Read);
    const SettingsLoad l = loadSettingsRecord(read.record, window, one, two, report);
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
    // These options may be absent from a settings file; value_or(false) counts an absent one as
    // off, so both have to be given and be true.
    EXPECT_TRUE(window.view.showXtree.value_or(false) && window.view.showYlab.value_or(false));
}

TEST_F(SettingsLoadTest, AnOrderTheTreeRefusesIsThrown) {
    load(workspaceGolden());
    // The continent (population 2) must stay in front.
    EXPECT_THROW(reapplyPopulationOrder(one, {0, 1, 2}), std::string);
    InputData empty;
    // Without a tree there is nothing to reorder, and the answer is false, not an exception.
    EXPECT_FALSE(reapplyPopulationOrder(empty, {}));
}

}  // namespace
