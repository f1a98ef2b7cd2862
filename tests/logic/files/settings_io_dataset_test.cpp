/*
 * Checks the step between an InputData object and the record of a settings file, in both
 * directions. One direction fills a record from the data sets; the other loads the files a record
 * names and then puts the stored names, orders and labels on the loaded data. The values go in
 * before the lists, because the lists are checked against the rows and populations that loading
 * produced, and the population order is applied again last. A golden workspace text serves as the
 * expected output of the fixture's two data sets and as the input that the reading tests start
 * from or damage by one line.
 */
#include "logic/files/settings_io_dataset.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/settings_fixture.h"

namespace {

using kiv::test::workspaceGolden;

using namespace settingsfile;
using kiv::test::fixture;

// The data set side of a settings file: data set 1 as loadTreeDataSet leaves it (rows A,
// B, C, D and the continent Cont; populations (A,B), (C,D), (Cont)), renamed and
// classified, and data set 2 with the four-row matrix and its MCMC file.
class SettingsDataSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quiet();
        ASSERT_TRUE(kiv::test::loadTreeDataSet(one));
        one.setTreeDir(KIV_TEST_DATA_DIR);
        one.setTreeName("inputdata_tree.xml");
        ASSERT_TRUE(kiv::test::loadFourRows(two));
        ASSERT_TRUE(two.readPairwiseCoincidence());
        loud();
        // The ';' here and the '<' in the population name below are the characters that separate
        // list entries and start tags in the file, so both names come back intact only if the
        // writer escapes them.
        one.setName(1, "B;renamed");
        one.setPopName(0, "North <pair>", false);
        // Population 2 is the continent. It has to stand first, since setPopOrder refuses an order
        // that puts it behind the others.
        one.setPopOrder({2, 1, 0});
        one.setDisplayLabel(1, 0);
        // One label number for each row: rows 0 and 3 get "x", rows 1 and 2 get "y", and the -1
        // leaves the continent row without a class.
        one.setAllLabels({"x", "y"}, {0, 1, 1, 0, -1});
    }

    // GoogleTest allows one capture of each stream at a time, so loud() has to be called before
    // the next quiet().
    void quiet() {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
    }
    // Ends both captures and returns what was printed, standard output first and standard error
    // after it, whatever the order in time.
    std::string loud() {
        const std::string out = ::testing::internal::GetCapturedStdout();
        return out + ::testing::internal::GetCapturedStderr();
    }

    // Everything of the file that the data sets hold, beside the golden file's view part.
    SettingsRecord recordOf(InputData& first, InputData& second) {
        SettingsRecord r = kiv::test::goldenRecord();
        r.first.values = dataSetValues(first, 0.5);
        // The golden record brings lists of its own. They are cleared first because fillFirstLists
        // leaves the population lists unset for a data set without a tree, and a golden list would
        // then pass for the data set's own.
        r.first.indnames.reset();
        r.first.popnames.reset();
        r.first.poporder.reset();
        r.first.displaylabels.reset();
        r.first.classificationlabels.reset();
        r.first.classificationindex.reset();
        fillFirstLists(r.first, first);
        r.treeLines = treeLinesOf(first);
        r.second.values = dataSetValues(second, 0.5);
        return r;
    }

    InputData one, two;
};

TEST_F(SettingsDataSetTest, AFreshDataSetWritesTheProgramDefaults) {
    InputData fresh;
    const SettingsDataSet v = dataSetValues(fresh, 1);
    std::string lines;
    std::ostringstream out;
    // Just the values of data set 2 are set. A value that is not set gives no line, which is why
    // the block expected below ends straight after popsizescale.
    SettingsRecord r;
    r.second.values = v;
    writeSettings(r, out);
    EXPECT_NE(
        out.str().find("<values2>\n<copyfile></copyfile>\n<copydir></copydir>\n"
                       "<copyskip>0</copyskip>\n<copyxhead>1</copyxhead>\n"
                       "<copyyhead>1</copyyhead>\n<usefixed>0</usefixed>\n"
                       "<fixedfile></fixedfile>\n<fixeddir></fixeddir>\n"
                       "<mcmcfile></mcmcfile>\n<mcmcdir></mcmcdir>\n"
                       "<mcmcburnin>10000</mcmcburnin>\n<mcmcrunlength>10000</mcmcrunlength>\n"
                       "<mcmcskip>100</mcmcskip>\n<treefile></treefile>\n<treedir></treedir>\n"
                       "<treehillclimbsteps>10000</treehillclimbsteps>\n"
                       "<treetestmax>10000</treetestmax>\n<treetype>3</treetype>\n"
                       "<usingcopymat>0</usingcopymat>\n<usingpcm>0</usingpcm>\n"
                       "<usingtree>0</usingtree>\n<popsizescale>1</popsizescale>\n"
                       "</values2>\n"),
        std::string::npos)
        << out.str();

    // An empty list and an unset one differ: the names and labels are present with no entries, the
    // label numbers hold a single -1, and the population lists and the tree lines are not set at
    // all.
    SettingsFirst first;
    fillFirstLists(first, fresh);
    EXPECT_EQ(first.indnames, std::vector<std::string>{});
    EXPECT_EQ(first.classificationindex, std::vector<long>{-1});
    EXPECT_EQ(first.classificationlabels, std::vector<std::string>{});
    EXPECT_FALSE(first.popnames);
    EXPECT_FALSE(first.poporder);
    EXPECT_FALSE(first.displaylabels);
    EXPECT_FALSE(treeLinesOf(fresh));
}

TEST_F(SettingsDataSetTest, WritesTheWorkspaceGoldenFileByteForByte) {
    // The golden text depends on the names, order, flags and labels given in SetUp, so a change
    // there needs the same change in the golden file.
    const std::string written = kiv::test::writtenSettings(recordOf(one, two));
    EXPECT_EQ(written, workspaceGolden());
}

TEST_F(SettingsDataSetTest, AShortStoredPopulationOrderIsWrittenCompletedByTheIdentity) {
    // One stored place for three populations: place 0 keeps its 2, places 1 and 2 take their own
    // index, which gives 2, 1, 2. The completion goes by place and does not look at which
    // populations are already listed.
    one.poporder = {2};
    SettingsFirst first;
    fillFirstLists(first, one);
    EXPECT_EQ(first.poporder, (std::vector<long>{2, 1, 2}));
}

// Reading the golden file into two fresh data sets, as a settings load does, and writing
// them again gives the same file.
TEST_F(SettingsDataSetTest, AWorkspaceReadBackWritesTheSameFile) {
    std::string report;
    const SettingsRead read = kiv::test::readSettingsText(workspaceGolden(), &report);
    ASSERT_EQ(read.outcome, ReadOutcome::Read);
    EXPECT_EQ(report, "");
    InputData first, second;
    std::ostringstream problems;
    quiet();
    const DataSetLoad a = applyDataSetValues(read.record.first.values, first);
    const DataSetLoad b = applyDataSetValues(read.record.second.values, second);
    // Needs the rows and populations loaded just above; treeRead tells it whether there are
    // populations to put the three population lists on.
    applyFirstLists(read.record.first, first, a.treeRead, problems);
    const std::vector<int> saved = first.getPopOrder();
    const bool reordered = reapplyPopulationOrder(first, saved);
    loud();
    EXPECT_EQ(problems.str(), "");
    // The flags follow the files in use: data set 1 has a matrix and a tree, data set 2 a matrix
    // and a coincidence matrix.
    EXPECT_TRUE(a.copyRead && a.treeRead && !a.pcmRead);
    EXPECT_TRUE(b.copyRead && b.pcmRead && !b.treeRead);
    EXPECT_TRUE(reordered);
    EXPECT_EQ(first.getName(1), "B;renamed");
    EXPECT_EQ(first.getPopName(0, false), "North <pair>");
    EXPECT_EQ(first.getPopOrder(), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(first.getLabel(4), -1);
    EXPECT_EQ(first.getLabelUnorderedWx(1), "y");
    EXPECT_EQ(kiv::test::writtenSettings(recordOf(first, second)), workspaceGolden());
}

// One line of the golden file replaced by a list of the wrong length or order. The report is
// compared as a whole, not searched for a part.
struct ListRefusal {
    const char* tag;
    const char* value;
    const char* report;
    std::function<void(const InputData&)> check;  // the loaded value is left as it was
};

// Lists that read well but do not fit what is loaded are reported and left out whole.
TEST_F(SettingsDataSetTest, ListsThatDoNotFitTheLoadedDataAreReportedAndLeftOut) {
    // The data has five rows and three populations, so four names, six names, two flags or two
    // label numbers do not fit. The order 0;1;2 has the right length and no repeats, but it puts
    // the continent last.
    const std::vector<ListRefusal> cases = {
        {"indnames", "A;B;C;D", "indnames: 4 names for 5 rows\nInvalid name index read\n",
         [](const InputData& d) { EXPECT_EQ(d.getName(1), "B"); }},
        {"indnames", "A;B;C;D;Cont;X", "indnames: 6 names for 5 rows\nInvalid name index read\n",
         [](const InputData& d) { EXPECT_EQ(d.getName(0), "A"); }},
        {"popnames", "a;b", "popnames: 2 names for 3 populations\nInvalid population names read\n",
         [](const InputData& d) { EXPECT_NE(d.getPopName(0, false), "a"); }},
        {"poporder", "0;1;2",
         "setPopOrder: refused population order: the continents must come first\n"
         "Invalid population index read\n",
         [](const InputData& d) {
             EXPECT_NE(d.getPopOrder(), (std::vector<int>{0, 1, 2}));
         }},
        {"displaylabels", "1;0", "displaylabels: 2 flags for 3 populations; not used\n",
         [](const InputData& d) { EXPECT_TRUE(d.getDisplayLabel(1)); }},
        {"classificationindex", "0;1",
         "classificationindex: 2 label numbers for 5 rows; classification not used\n",
         [](const InputData& d) { EXPECT_EQ(d.getNumLabels(), 0); }},
    };
    for (const ListRefusal& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string text =
            kiv::test::withLine(workspaceGolden(), c.tag, kiv::test::valueLineOf(c.tag, c.value));
        // The reader's own report is dropped, so that the comparison below sees just what
        // applyFirstLists says.
        const SettingsRead read = kiv::test::readSettingsText(text, nullptr);
        // A new object for each case: row 1 is called "B" until the golden name "B;renamed" is put
        // on it, which shows whether the list went in.
        InputData first;
        quiet();
        const DataSetLoad load = applyDataSetValues(read.record.first.values, first);
        std::ostringstream report;
        applyFirstLists(read.record.first, first, load.treeRead, report);
        loud();
        EXPECT_EQ(report.str(), c.report);
        c.check(first);
        // The lists that did fit went in.
        if (std::string(c.tag) != "indnames") {
            EXPECT_EQ(first.getName(1), "B;renamed");
        }
    }
}

TEST_F(SettingsDataSetTest, PopulationListsAreLeftOutWhenTheTreeDidNotLoad) {
    const std::string text = kiv::test::withLine(
        workspaceGolden(), "treefile", kiv::test::valueLineOf("treefile", "missing-tree.xml"));
    const SettingsRead read = kiv::test::readSettingsText(text, nullptr);
    InputData first;
    quiet();
    const DataSetLoad load = applyDataSetValues(read.record.first.values, first);
    std::ostringstream report;
    applyFirstLists(read.record.first, first, load.treeRead, report);
    const bool reordered = reapplyPopulationOrder(first, first.getPopOrder());
    loud();
    EXPECT_TRUE(load.copyRead);
    EXPECT_FALSE(load.treeRead);
    EXPECT_FALSE(reordered);
    // One message covers all three population lists. The row names need just the matrix, so they
    // are still applied.
    EXPECT_EQ(report.str(), "popnames, poporder, displaylabels: no tree was read; not used\n");
    EXPECT_EQ(first.getNumPops(), 0);
    EXPECT_EQ(first.getName(1), "B;renamed");
}

TEST_F(SettingsDataSetTest, FilesMarkedInUseThatCannotBeReadLeaveTheirPartsUnloaded) {
    // Taken from data set 2, so the values mark both a matrix and a coincidence matrix as in use.
    SettingsDataSet v = dataSetValues(two, 1);
    v.copyfile = "no-such-file.csv";
    InputData data;
    quiet();
    const DataSetLoad load = applyDataSetValues(v, data);
    const std::string said = loud();
    EXPECT_FALSE(load.copyRead);
    EXPECT_FALSE(load.pcmRead);  // a coincidence matrix needs the data
    EXPECT_FALSE(data.hasData());
    EXPECT_FALSE(data.hasPCM());
    // A file that fails to load is named in the program's printed output; applyDataSetValues takes
    // no report stream.
    EXPECT_NE(said.find("no-such-file.csv"), std::string::npos);
}

TEST_F(SettingsDataSetTest, ValuesMissingFromTheFileLeaveTheDataSetsOwn) {
    // Just mcmcskip is set. With no file marked as in use nothing is loaded, and the name and tree
    // type set below must stay.
    SettingsDataSet v;
    v.mcmcskip = 7;
    InputData data;
    data.setCopyName("kept.csv");
    data.treetype = 2;
    const DataSetLoad load = applyDataSetValues(v, data);
    EXPECT_FALSE(load.copyRead || load.pcmRead || load.treeRead);
    EXPECT_EQ(data.getCopyName(), "kept.csv");
    EXPECT_EQ(data.treetype, 2);
    EXPECT_EQ(data.mcmcskip, 7);
}

TEST(SettingsTextConversionTest, TextsTravelAsUtf8AndBytesThatAreNotUtf8SurviveAsThemselves) {
    // Holds a two-byte and a three-byte character, so a conversion that went byte by byte would
    // change the length.
    const wxString name = wxString::FromUTF8("Bj\xc3\xb6rk \xe2\x82\xac");
    EXPECT_EQ(fileText(name), "Bj\xc3\xb6rk \xe2\x82\xac");
    EXPECT_EQ(programText(fileText(name)), name);
    // The byte f6 followed by a plain letter is not valid UTF-8. Five characters for five bytes
    // show that the text is neither emptied nor shortened.
    const std::string latin1 = "Bj\xf6rk";
    EXPECT_EQ(programText(latin1).length(), 5u);
    EXPECT_EQ(programText(""), "");
}

}  // namespace
