/*
 * Checks the rules behind the data window's boxes without opening the window: how typed text
 * becomes a file name, path or number, which run settings are refused, and how a status is broken
 * into lines. The text tests are mostly tables of input and expected result, with a trace naming
 * the failing row. The last two tests load real data sets to check the starting value of c and
 * whether an MCMC file belongs to the loaded data. That second check depends on order, since the
 * sample file exists only after the run.
 */
#include "logic/files/datawin_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset/inputdata.h"
#include "dataset/runprogress.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/settings_fixture.h"

namespace {

using namespace datawin;

// One edit of the box: the text and insertion point just after typing, then the name, corrected
// text and cursor that must result.
struct BoxCase {
    const char* what;
    std::string text;
    long insertion;
    std::string name, shown;
    long cursor;
};

// The prefix "Filename: " is ten characters long, so position 10 lies just behind it. If the
// prefix is damaged, the typed text is discarded and the previous name, old.csv, returns; clearing
// the whole box instead empties the name. The cursor is moved to at least 11, or to the end of the
// text if that comes first, which is why an empty name gives 10.
TEST(DataWindowLogicTest, ANameBoxKeepsItsPrefixWhateverIsTyped) {
    const std::vector<BoxCase> cases = {
        {"a letter typed after the prefix", "Filename: run2.csv", 15, "run2.csv",
         "Filename: run2.csv", 15},
        {"a name typed into an empty name", "Filename: a", 11, "a", "Filename: a", 11},
        {"a prefix letter deleted", "Filenme: run.csv", 6, "old.csv", "Filename: old.csv", 11},
        {"text typed into the prefix", "FiXlename: run.csv", 3, "old.csv", "Filename: old.csv", 11},
        {"everything selected and deleted", "", 0, "", "Filename: ", 10},
        {"the space after the colon deleted", "Filename:run.csv", 9, "old.csv", "Filename: old.csv",
         11},
        {"the cursor just after the prefix", "Filename: x", 10, "x", "Filename: x", 11},
        {"a full path", "Filename: /data/run 1/tree.xml", 30, "/data/run 1/tree.xml",
         "Filename: /data/run 1/tree.xml", 30},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FilenameBoxEdit e = filenameBoxEdit(c.text, c.insertion, "old.csv");
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.text, c.shown);
        EXPECT_EQ(e.insertion, c.cursor);
    }
}

// A directory of "." is left out, and without a name the directory is not shown at all, so the box
// never displays a bare folder as if it were a file.
TEST(DataWindowLogicTest, ANameBoxShowsTheWholePathOfItsFile) {
    EXPECT_EQ(filenameBoxText("", "copy.csv"), "Filename: copy.csv");
    EXPECT_EQ(filenameBoxText("/data/run1", "copy.csv"), "Filename: /data/run1/copy.csv");
    EXPECT_EQ(filenameBoxText("examples", "tree.xml"), "Filename: examples/tree.xml");
    EXPECT_EQ(filenameBoxText("", ""), "Filename: ");
    EXPECT_EQ(filenameBoxText(".", "kvgui_settings.xml"), "Filename: kvgui_settings.xml");
    EXPECT_EQ(filenameBoxText("/data", ""), "Filename: ");
}

TEST(DataWindowLogicTest, ATypedPathSplitsIntoDirectoryAndName) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"copy.csv", "", "copy.csv"},
        {"/data/run1/copy.csv", "/data/run1", "copy.csv"},
        {"examples/tree.xml", "examples", "tree.xml"},
        {"", "", ""},
        {"/data/run1/", "/data/run1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SplitPath s = splitPath(c.path);
        EXPECT_EQ(s.dir, c.dir);
        EXPECT_EQ(s.name, c.name);
        // Splitting and showing are inverse only when there is a name; for "/data/run1/" the box
        // would show the prefix alone.
        if (*c.name) {
            EXPECT_EQ(filenameBoxText(s.dir, s.name), wxString("Filename: ") + c.path);
        }
    }
}

// Reading stops at the first character that cannot continue the number, and leading blanks are
// skipped. Text without a number gives 0, so a mistyped box cannot be told from a typed 0 here;
// the range checks on the settings come after.
TEST(DataWindowLogicTest, NumberBoxesReadTheirLeadingNumber) {
    EXPECT_EQ(boxWhole("1000"), 1000);
    EXPECT_EQ(boxWhole(" 3x"), 3);
    EXPECT_EQ(boxWhole("abc"), 0);
    EXPECT_EQ(boxWhole("-5"), -5);
    EXPECT_DOUBLE_EQ(boxReal("0.25c"), 0.25);
    EXPECT_DOUBLE_EQ(boxReal("c"), 0);
}

// Burnin, runtime and hill climbing iterations may be 0, while skip and the states per merge start
// at 1 and c must be strictly positive. Each message quotes the label of its box, so renaming a
// label means changing the message with it.
TEST(DataWindowLogicTest, RunValuesARunCannotUseAreNamed) {
    EXPECT_EQ(mcmcSettingsProblem(0, 0, 1, 0.5), "");
    EXPECT_EQ(mcmcSettingsProblem(-1, 10, 1, 0.5), "\"Burnin:\" must not be negative");
    EXPECT_EQ(mcmcSettingsProblem(10, -1, 1, 0.5), "\"Runtime:\" must not be negative");
    EXPECT_EQ(mcmcSettingsProblem(10, 10, 0, 0.5), "\"Skip:\" must be at least 1");
    EXPECT_EQ(mcmcSettingsProblem(10, 10, 1, 0), "\"Inflation 'c':\" must be above 0");
    EXPECT_EQ(treeSettingsProblem(1, 0), "");
    EXPECT_EQ(treeSettingsProblem(0, 10), "\"Max states per merge:\" must be at least 1");
    EXPECT_EQ(treeSettingsProblem(10, -1), "\"Hill climbing Iterations:\" must not be negative");
}

// Six significant digits are the short form, enough for 0.2853. They would turn 0.123456789 into
// 0.123457 and 1/99 into 0.010101, so such values get nine digits instead. Very small values use
// an exponent.
TEST(DataWindowLogicTest, TheCBoxShowsTheShortFormUnlessThatWouldLoseTheValue) {
    EXPECT_EQ(cBoxText(2), "2");
    EXPECT_EQ(cBoxText(0.5), "0.5");
    EXPECT_EQ(cBoxText(0.2853), "0.2853");
    EXPECT_EQ(cBoxText(1), "1");
    EXPECT_EQ(cBoxText(1e-7), "1e-07");
    EXPECT_EQ(cBoxText(1.0 / 99), "0.0101010101");
    EXPECT_EQ(cBoxText(0.123456789), "0.123456789");
    EXPECT_EQ(cBoxText(0), "0");
}

// A settings file may name a file with a folder in it; the toolkit would drop that folder
// (and complain) when the name is joined to its directory.
TEST(DataWindowLogicTest, ANameWithAFolderGoesToTheDirectory) {
    // The folder part of the name is appended to the directory, unless the name is absolute, in
    // which case the directory is ignored. Folders such as ".." are kept as written and not
    // resolved. A name that ends in a slash or in ".." denotes a folder, so the file name is empty
    // and the joined path ends in a slash.
    struct Case {
        const char* dir;
        const char* name;
        const char* splitDir;
        const char* splitName;
        const char* path;
    };
    const std::vector<Case> cases = {
        {"/data", "copy.csv", "/data", "copy.csv", "/data/copy.csv"},
        {"/data", "run1/copy.csv", "/data/run1", "copy.csv", "/data/run1/copy.csv"},
        {"/data/run1", "../run2/copy.csv", "/data/run1/../run2", "copy.csv",
         "/data/run1/../run2/copy.csv"},
        {"", "run1/copy.csv", "run1", "copy.csv", "run1/copy.csv"},
        {"/data/", "run1/copy.csv", "/data/run1", "copy.csv", "/data/run1/copy.csv"},
        {"/elsewhere", "/data/copy.csv", "/data", "copy.csv", "/data/copy.csv"},
        {"/elsewhere", "/copy.csv", "/", "copy.csv", "/copy.csv"},
        {"/data", "run1/", "/data/run1", "", "/data/run1/"},
        {"/data", "run1/..", "/data/run1/..", "", "/data/run1/../"},
        {"/data", "..", "/data/..", "", "/data/../"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " + " + c.name);
        const SplitPath s = splitNamedFile(c.dir, c.name);
        EXPECT_EQ(s.dir, c.splitDir);
        EXPECT_EQ(s.name, c.splitName);
        EXPECT_EQ(filePath(c.dir, c.name), c.path);
    }
    EXPECT_EQ(filenameBoxText("/data", "run1/copy.csv"), "Filename: /data/run1/copy.csv");
}

// Every character counts 10 pixels wide.
int tenEach(const wxString& s) {
    // A fixed width makes the expected breaks countable by hand: a width of 120 holds 12
    // characters.
    return static_cast<int>(s.length()) * 10;
}

// Joins the lines with a bar, so that one string comparison checks both the text and where it
// breaks.
std::string joinedLines(const std::vector<wxString>& lines) {
    std::string out;
    for (const wxString& l : lines) out += (out.empty() ? "" : "|") + l.utf8_string();
    return out;
}

// Words are added while they fit, and the blank at a break is dropped. At 150 pixels "Status:
// MCMC" takes 120 and adding " read" would make 170, so the line ends there. At 120 the
// 19-character path does not fit a line, so it splits after "/data/run1/", and "copy.csv now"
// fills its line exactly. A newline in the text always breaks.
TEST(DataWindowLogicTest, AStatusBreaksAtBlanksAndLongPathsAfterTheirFolders) {
    struct Case {
        const char* text;
        int width;
        const char* lines;
    };
    const std::vector<Case> cases = {
        {"Status: Nothing to report", 600, "Status: Nothing to report"},
        {"Status: MCMC generation failure", 100, "Status:|MCMC|generation|failure"},
        {"Status: MCMC read failure", 150, "Status: MCMC|read failure"},
        // A path too long for a line breaks after one of its folders, else where it is full.
        {"Cannot read /data/run1/copy.csv now", 120, "Cannot read|/data/run1/|copy.csv now"},
        {"x abcdefghijklmnop", 50, "x|abcde|fghij|klmno|p"},
        {"two\nlines", 600, "two|lines"},
        {"", 100, ""},
        {"Status: not laid out yet", 0, "Status: not laid out yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<wxString> lines = statusLines(c.text, c.width, tenEach);
        EXPECT_EQ(joinedLines(lines), c.lines);
        // Width 0 means there is no layout to break for, and the text comes back whole, so the
        // limit does not apply to it.
        if (c.width > 0) {
            for (const wxString& l : lines) EXPECT_LE(tenEach(l), c.width) << l;
        }
    }
}

// The two directions treat unknown input differently: an unknown name falls back to type 3, while
// a number outside 1 to 3 gives no name.
TEST(DataWindowLogicTest, TreeTypesHaveTheirThreeNames) {
    EXPECT_EQ(treeTypeOf("Observed"), 1);
    EXPECT_EQ(treeTypeOf("Merge Climb"), 2);
    EXPECT_EQ(treeTypeOf("Full Hill Climb"), 3);
    EXPECT_EQ(treeTypeOf("anything"), 3);
    EXPECT_EQ(treeTypeText(1), "Observed");
    EXPECT_EQ(treeTypeText(3), "Full Hill Climb");
    EXPECT_EQ(treeTypeText(0), "");
    EXPECT_EQ(treeTypeText(4), "");
}

class DataWindowDataTest : public kiv::test::QuietTest {};

TEST_F(DataWindowDataTest, ANewWindowShowsTheCOfTheSampleThenOfTheDataFileThenOfTheDataSet) {
    InputData data;
    data.mcmcconst = 0.7;
    EXPECT_DOUBLE_EQ(initialC(data), 0.7);
    ASSERT_TRUE(kiv::test::loadTreeDataSet(data));  // the file says #Cfactor 0.25
    EXPECT_DOUBLE_EQ(initialC(data), 0.25);
    InputData four;
    ASSERT_TRUE(kiv::test::loadFourRows(four));
    ASSERT_TRUE(four.readPairwiseCoincidence());  // inflation 0.5 in its head
    EXPECT_DOUBLE_EQ(initialC(four), 0.5);
}

// The result is 1 when there is nothing to compare, 0 when the named file belongs to the loaded
// data and -1 when it belongs to other data. The file is looked up by directory and name at each
// call, so the answer changes as soon as the run creates it or the name is set to another file.
TEST_F(DataWindowDataTest, TheConsistencyCheckReadsTheMcmcFileNamedForTheRun) {
    kiv::test::TempDir dir;
    InputData data;
    EXPECT_EQ(mcmcDataConsistency(data), 1);  // nothing loaded
    ASSERT_TRUE(kiv::test::loadSimulatedRun(data, dir, 12, 3));
    EXPECT_EQ(mcmcDataConsistency(data), 1);  // run.xml does not exist yet
    data.mcmcburnin = 20;
    data.mcmcrunlength = 20;
    data.mcmcskip = 10;
    PlainRunProgress progress;
    ASSERT_TRUE(data.runMCMC(&progress));
    EXPECT_EQ(mcmcDataConsistency(data), 0);
    // Another data set's file named for the run, though none was read.
    data.setMcmcDir(KIV_TEST_DATA_DIR);
    data.setMcmcName("inputdata_mcmc3.xml");
    // The sample from the run just made does not count here; the head of the file now named
    // decides.
    EXPECT_EQ(mcmcDataConsistency(data), -1);
    // A head naming the loaded file by another path of the same file.
    const std::string other = dir.file("other.xml");
    std::string head = kiv::test::readWhole(dir.file("run.xml"));
    const std::size_t at = head.find(dir.path() + "/sim.csv");
    // Without a match the replace below would throw std::out_of_range instead of failing with a
    // clear message.
    ASSERT_NE(at, std::string::npos);
    // The 8 is the length of "/sim.csv". The new path goes through "/./", so it differs as text
    // but leads to the same file, and a plain string comparison would wrongly report other data.
    head.replace(at, dir.path().size() + 8, dir.path() + "/./sim.csv");
    kiv::test::writeWhole(other, head);
    // The directory still points to the test data from the step above and has to be set back
    // before the copy can be found.
    data.setMcmcDir(dir.path());
    data.setMcmcName("other.xml");
    EXPECT_EQ(mcmcDataConsistency(data), 0);
}

}  // namespace
