/*
 * Checks the text format of a settings file: what the writer produces from a record, what the
 * reader takes from a text, and what it reports and leaves out. Most tests start from one golden
 * text, change a line or a field of it, and compare records by writing them out again, so that a
 * value lost or altered anywhere shows as a difference in the text. The later tests cover files on
 * disk: paths that cannot be opened, replacing an old file, and a write that breaks off half-way.
 * The last one damages the golden text at random and requires that whatever is still read can be
 * written and read again without change.
 */
#include "logic/files/settings_io_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gui/support/settings_fixture.h"
#include "kiv/support/files.h"

namespace {

using namespace settingsfile;
using kiv::test::goldenRecord;
using kiv::test::readSettingsText;
using kiv::test::valueLineOf;
using kiv::test::withLine;
using kiv::test::writtenSettings;

// Returns a new copy on each call, so a test can edit its text without touching the others.
std::string golden() {
    return kiv::test::readWhole(std::string(KIV_TEST_DATA_DIR) + "/settings_golden.xml");
}

TEST(SettingsFileTest, WritesTheGoldenFileByteForByte) {
    // Fixes the writer alone, with a record built in code. The next test relies on the same pair
    // of record and file for the reader.
    EXPECT_EQ(writtenSettings(goldenRecord()), golden());
}

TEST(SettingsFileTest, ReadsTheGoldenFileWithoutAReportAndWritesItBackUnchanged) {
    std::string report;
    const SettingsRead r = readSettingsText(golden(), &report);
    ASSERT_EQ(r.outcome, ReadOutcome::Read);
    EXPECT_EQ(report, "");
    EXPECT_EQ(writtenSettings(r.record), golden());
    // The fallbacks in value_or are values the golden file does not hold, so a value that was not
    // read fails the comparison instead of ending the test with an exception.
    EXPECT_EQ(r.record.first.values.copydir.value_or("?"), "/data/run 1");
    EXPECT_EQ(r.record.first.poporder.value_or(std::vector<long>{}), (std::vector<long>{2, 0, 1}));
    EXPECT_EQ(r.record.second.values.copyskip.value_or(-1), 2);
    EXPECT_EQ(r.record.view.scaleFormat.value_or("?"), "%0.2f");
    EXPECT_EQ(r.record.view.scalecolours.value_or(std::vector<Rgb>{}).size(), 4u);
    EXPECT_EQ(r.record.treeLines.value_or("?"), goldenRecord().treeLines.value());
}

TEST(SettingsFileTest, NamesAndLabelsWithSeparatorsLineBreaksAndTagStartsSurviveWriteAndRead) {
    SettingsRecord record = goldenRecord();
    // Covers the list separator, a tag start, both line break characters and, as the last entry,
    // an empty name, which is easily lost at the end of a list.
    record.first.indnames = {{"a;b", "x<y", "two\nlines", "cr\r", ""}};
    // "%3B" is already the written form of ';'. Unless the percent sign is escaped too, this name
    // would come back as a semicolon.
    record.first.popnames = {{"</popnames>", "50%", "%3B"}};
    record.first.classificationlabels = {{"North;East", "<South>"}};
    record.first.values.copydir = "/odd <dir>\nname";
    record.view.scaleFormat = "%0.1f%%";
    const std::string text = writtenSettings(record);
    // The two ';' at the end stand for the empty fifth name; joining the five names with
    // separators alone would leave one.
    EXPECT_NE(text.find("<indnames>a%3Bb;x%3Cy;two%0Alines;cr%0D;;</indnames>\n"),
              std::string::npos);
    std::string report;
    const SettingsRead back = readSettingsText(text, &report);
    EXPECT_EQ(report, "");
    EXPECT_EQ(back.record.first.indnames, record.first.indnames);
    EXPECT_EQ(back.record.first.popnames, record.first.popnames);
    EXPECT_EQ(back.record.first.classificationlabels, record.first.classificationlabels);
    EXPECT_EQ(back.record.first.values.copydir, record.first.values.copydir);
    // Also covers the fields without a comparison of their own, such as the scale format with its
    // literal percent sign.
    EXPECT_EQ(writtenSettings(back.record), text);
}

// One case: the line to replace, the raw text to put in it, the reason expected in the report, and
// the change to the golden record that gives the expected result.
struct Refusal {
    const char* tag;
    int occurrence;  // 0: the first line with the tag, 1: the second (data set 2's)
    const char* value;
    const char* why;
    std::function<void(SettingsRecord&)> drop;  // what the reader leaves out
};

// One bad value at a time in the golden file: the value is reported with its file and line
// and left out of the record; everything else is read.
TEST(SettingsFileTest, RefusesEachBadValueWithItsLineAndKeepsTheRest) {
    // Many cases sit right at a limit: 0 where 1 is the lowest, 4 for a tree type of 1 to 3, 1001
    // for a font size up to 1000. The twenty nines are more than 64 bits hold and must be reported
    // as out of range, not wrapped into some valid number. The two data sets have different ranges
    // for currentview, 101 to 104 and 100 to 103, so 104 is refused for the second but not for the
    // first. "reads as" marks the values that are first converted as their box would do it, where
    // "px" becomes 0.
    const std::vector<Refusal> cases = {
        {"copyskip", 0, "-1", "outside 0 to 2147483647",
         [](SettingsRecord& r) { r.first.values.copyskip.reset(); }},
        {"copyskip", 0, "3x", "not a whole number",
         [](SettingsRecord& r) { r.first.values.copyskip.reset(); }},
        {"copyxhead", 0, "yes", "not a whole number",
         [](SettingsRecord& r) { r.first.values.copyxhead.reset(); }},
        {"mcmcburnin", 0, "-5", "outside 0 to 2147483647",
         [](SettingsRecord& r) { r.first.values.mcmcburnin.reset(); }},
        {"mcmcrunlength", 0, "99999999999999999999", "outside 0 to 2147483647",
         [](SettingsRecord& r) { r.first.values.mcmcrunlength.reset(); }},
        {"mcmcskip", 1, "0", "outside 1 to 2147483647",
         [](SettingsRecord& r) { r.second.values.mcmcskip.reset(); }},
        {"treetestmax", 0, "0", "outside 1 to 2147483647",
         [](SettingsRecord& r) { r.first.values.treetestmax.reset(); }},
        {"treehillclimbsteps", 0, "1e4", "not a whole number",
         [](SettingsRecord& r) { r.first.values.treehillclimbsteps.reset(); }},
        {"treetype", 0, "4", "outside 1 to 3",
         [](SettingsRecord& r) { r.first.values.treetype.reset(); }},
        {"popsizescale", 0, "-0.5", "outside 0 to 50",
         [](SettingsRecord& r) { r.first.values.popsizescale.reset(); }},
        {"popsizescale", 1, "nan", "not a number",
         [](SettingsRecord& r) { r.second.values.popsizescale.reset(); }},
        {"currentview", 0, "105", "outside 101 to 104",
         [](SettingsRecord& r) { r.first.currentview.reset(); }},
        {"currentview", 0, "100", "outside 101 to 104",
         [](SettingsRecord& r) { r.first.currentview.reset(); }},
        {"currentview", 1, "104", "outside 100 to 103",
         [](SettingsRecord& r) { r.second.currentview.reset(); }},
        {"poporder", 0, "2;0;x", "entry 3 \"x\" not a whole number",
         [](SettingsRecord& r) { r.first.poporder.reset(); }},
        {"poporder", 0, "2;0;0", "not an order of the populations: population 0 is listed twice",
         [](SettingsRecord& r) { r.first.poporder.reset(); }},
        {"poporder", 0, "2;0;3",
         "not an order of the populations: population 3 is not one of 0 to 2",
         [](SettingsRecord& r) { r.first.poporder.reset(); }},
        {"poporder", 0, "1;0", "2 places for 3 population names",
         [](SettingsRecord& r) { r.first.poporder.reset(); }},
        {"displaylabels", 0, "1;2;1;1;1", "entry 2 \"2\" outside 0 to 1",
         [](SettingsRecord& r) { r.first.displaylabels.reset(); }},
        {"classificationindex", 0, "0;0;2;1;-1", "label number 2 but 2 labels",
         [](SettingsRecord& r) {
             // The numbers point into the label list, so the two are dropped together. With two
             // labels the valid numbers are 0 and 1, which makes 2 the first one past the end.
             r.first.classificationindex.reset();
             r.first.classificationlabels.reset();
         }},
        {"classificationindex", 0, "0;0;1;1;-2", "entry 5 \"-2\" outside -1 to 2147483647",
         [](SettingsRecord& r) {
             // -1 is allowed and means no label, so -2 is the first value below the range.
             r.first.classificationindex.reset();
             r.first.classificationlabels.reset();
         }},
        {"classificationcolours", 0, "rgb(255, 0, 0);#12345", "entry 2 \"#12345\" not a colour",
         [](SettingsRecord& r) { r.first.classificationcolours.reset(); }},
        {"wholeXsize", 0, "0", "reads as 0, outside 1 to 32000",
         [](SettingsRecord& r) { r.view.wholeXsize.reset(); }},
        {"wholeYsize", 0, "px", "reads as 0, outside 1 to 32000",
         [](SettingsRecord& r) { r.view.wholeYsize.reset(); }},
        {"treeXsize", 0, "40000", "reads as 40000, outside 1 to 32000",
         [](SettingsRecord& r) { r.view.treeXsize.reset(); }},
        {"treePenWidth", 0, "0", "reads as 0, outside 1 to 1000",
         [](SettingsRecord& r) { r.view.treePenWidth.reset(); }},
        {"labelYsize", 0, "-70", "reads as -70, outside 1 to 32000",
         [](SettingsRecord& r) { r.view.labelYsize.reset(); }},
        {"fontSize", 0, "inf", "not a finite number from -1000 to 1000",
         [](SettingsRecord& r) { r.view.fontSize.reset(); }},
        {"fontSize", 0, "1001", "not a finite number from -1000 to 1000",
         [](SettingsRecord& r) { r.view.fontSize.reset(); }},
        {"scaleTextSize", 0, "0", "reads as 0, outside 1 to 1000",
         [](SettingsRecord& r) { r.view.scaleTextSize.reset(); }},
        {"scaleFormat", 0, "%s", "not a format for one number (such as %0.1f)",
         [](SettingsRecord& r) { r.view.scaleFormat.reset(); }},
        {"scaleFormat", 0, "%f %f", "not a format for one number (such as %0.1f)",
         [](SettingsRecord& r) { r.view.scaleFormat.reset(); }},
        {"scaleFormat", 0, "%n", "not a format for one number (such as %0.1f)",
         [](SettingsRecord& r) { r.view.scaleFormat.reset(); }},
        {"scaleMax", 0, "nan", "not a finite number",
         [](SettingsRecord& r) { r.view.scaleMax.reset(); }},
        {"contsize", 0, "0", "outside 1 to 10000",
         [](SettingsRecord& r) { r.view.contsize.reset(); }},
        {"classificationSize", 0, "-1", "reads as -1, outside 0 to 32000",
         [](SettingsRecord& r) { r.view.classificationSize.reset(); }},
        {"scalecolours", 0, "1,1,0;1,0,2;1,0,1;0,0,1",
         "entry 2 \"1,0,2\" component 3 outside 0 to 1",
         [](SettingsRecord& r) {
             // Each colour point has one length, so a fault in either list drops both; half of the
             // pair would no longer match the other.
             r.view.scalecolours.reset();
             r.view.scaletimes.reset();
         }},
        {"scalecolours", 0, "", "no colour points",
         [](SettingsRecord& r) {
             r.view.scalecolours.reset();
             r.view.scaletimes.reset();
         }},
        {"scaletimes", 0, "1;1;1", "4 colour points but 3 lengths",
         [](SettingsRecord& r) {
             // Three lengths are valid numbers in themselves; the refusal comes from comparing
             // their count with the four points.
             r.view.scalecolours.reset();
             r.view.scaletimes.reset();
         }},
        {"scaletimes", 0, "1;1;-1;0", "entry 3 \"-1\" outside 0 to 1e+300",
         [](SettingsRecord& r) {
             // The fault is in the lengths, yet the colours go too, for the same reason.
             r.view.scalecolours.reset();
             r.view.scaletimes.reset();
         }},
    };
    const std::string base = golden();
    for (const Refusal& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " = \"" + c.value + "\"");
        // The occurrence matters because both data set blocks use the same tags: 1 reaches the
        // line of data set 2.
        const std::string text = withLine(base, c.tag, valueLineOf(c.tag, c.value), c.occurrence);
        kiv::test::TempDir dir;
        const std::string path = dir.file("bad.xml");
        kiv::test::writeWhole(path, text);
        std::ostringstream report, errors;
        // A real file is read here, not a text, because the report has to begin with the path. The
        // report gets refused values, the error stream a file that cannot be opened.
        const SettingsRead r = readSettingsFile(path, report, errors);
        ASSERT_EQ(r.outcome, ReadOutcome::Read);
        EXPECT_EQ(errors.str(), "");
        EXPECT_NE(report.str().find(c.why), std::string::npos) << report.str();
        // With a start position of 0, rfind matches at the very beginning or not at all, so this
        // tests the start of the report.
        EXPECT_EQ(report.str().rfind(path + ":", 0), 0u) << report.str();
        // Only the refused value (and what goes with it) is missing from what is read.
        SettingsRecord expected = goldenRecord();
        c.drop(expected);
        // A dropped value gives no line in either text, so equal texts mean that the refused value
        // is missing and the rest is still there.
        EXPECT_EQ(writtenSettings(r.record), writtenSettings(expected));
    }
}

// A box value in a file is read as the box reads what is typed into it, so that a file
// holding what a box accepted (as older writers saved the box text, "5x") is read, not
// refused; the record keeps the value read.
TEST(SettingsFileTest, BoxValuesAreReadAsTheirBoxesReadTypedText) {
    // The third field is the number as the writer puts it back into the file, not the text that
    // was read.
    struct Case {
        const char* tag;
        const char* value;
        const char* read;
    };
    // Whole numbers and the font size take the leading number and ignore the rest, so "900px"
    // gives 900 and text without a number gives 0. That 0 is accepted for classificationSize,
    // whose range starts at 0, while wholeYsize refuses it in the test above. scaleMax is
    // stricter: "0.5x" and an empty text both give -1, the value the default options hold, though
    // a leading space is allowed.
    const std::vector<Case> cases = {
        {"wholeYsize", "900px", "900"}, {"treeXsize", " 5x", "5"},
        {"treePenWidth", "+3", "3"},    {"classificationSize", "abc", "0"},
        {"fontSize", "12pt", "12"},     {"fontSize", "big", "0"},
        {"scaleMax", "0.5x", "-1"},     {"scaleMax", "", "-1"},
        {"scaleMax", " 0.25", "0.25"},  {"scaleTextSize", "0012", "12"},
    };
    const std::string base = golden();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " = \"" + c.value + "\"");
        std::string report;
        const SettingsRead r =
            readSettingsText(withLine(base, c.tag, valueLineOf(c.tag, c.value), 0), &report);
        EXPECT_EQ(report, "");
        const std::string text = writtenSettings(r.record);
        // Looks for the complete line in the written text, so "0012" has to come out as 12.
        EXPECT_NE(text.find(valueLineOf(c.tag, c.read)), std::string::npos) << text;
    }
}

TEST(SettingsFileTest, TheDefaultViewOptionsWriteAsTheProgramStartsAndReadBack) {
    // No data set value is set, so the text holds just the view options with their defaults.
    SettingsRecord r;
    r.view = defaultViewOptions();
    const std::string text = writtenSettings(r);
    EXPECT_NE(text.find("<settings>\n<showXtree>0</showXtree>\n<showYtree>0</showYtree>\n"
                        "<showXlab>0</showXlab>\n<showYlab>0</showYlab>\n<showScale>1</showScale>\n"
                        "<wholeXsize>1000</wholeXsize>\n<wholeYsize>900</wholeYsize>\n"
                        "<treeXsize>50</treeXsize>\n<treeYsize>50</treeYsize>\n"
                        "<treePenWidth>1</treePenWidth>\n<labelXsize>50</labelXsize>\n"
                        "<labelYsize>50</labelYsize>\n<fontSize>-0.9</fontSize>\n"
                        "<usePopLabels>0</usePopLabels>\n<perpPopLabels>0</perpPopLabels>\n"
                        "<scaleWidth>100</scaleWidth>\n<scaleBarSize>10</scaleBarSize>\n"
                        "<scaleTextSize>10</scaleTextSize>\n<scaleFormat>%0.1f</scaleFormat>\n"
                        "<scaleMax>-1</scaleMax>\n<sepcontscale>0</sepcontscale>\n"
                        "<contsize>1</contsize>\n<showContinentRows>1</showContinentRows>\n"
                        "<showContinentCols>1</showContinentCols>\n"
                        "<showClassification>0</showClassification>\n"
                        "<classificationSize>10</classificationSize>\n"
                        "<scalecolours>1,1,0;1,0,0;1,0,1;0,0,1</scalecolours>\n"
                        "<scaletimes>1;1;1;0</scaletimes>\n</settings>\n"),
              std::string::npos)
        << text;
    std::string report;
    const SettingsRead back = readSettingsText(text, &report);
    // The report is not compared, because the tags of the unset data set values are missing from
    // this text.
    EXPECT_EQ(writtenSettings(back.record), text);
}

TEST(SettingsFileTest, ReportsTheLineOfARefusedValue) {
    // One line is put in place of one line, so treetype keeps its place in the file.
    const std::string text = withLine(golden(), "treetype", valueLineOf("treetype", "9"));
    std::string report;
    readSettingsText(text, &report, "w.xml");
    // The 20 is the place of treetype of data set 1 in the golden file. A line added above it
    // there changes this number and the one in the carriage return test.
    EXPECT_EQ(report, "w.xml:20: <treetype> value \"9\" refused: outside 1 to 3\n");
}

TEST(SettingsFileTest, NeverTakesATagMissingFromItsBlockFromTheNextBlock) {
    std::string report;
    const SettingsRead r = readSettingsText(withLine(golden(), "copyfile", ""), &report);
    // Data set 2 has a copyfile of its own further down. A search running past the end of the
    // first block would take "copy4.csv" for data set 1.
    EXPECT_FALSE(r.record.first.values.copyfile);
    EXPECT_EQ(r.record.second.values.copyfile.value_or("?"), "copy4.csv");
    EXPECT_EQ(report, "Tag <copyfile> not found in s.xml\nTag not found in file!\n");

    // currentview of data set 1 is not taken from data set 2's block either.
    const SettingsRead v = readSettingsText(withLine(golden(), "currentview", ""), nullptr);
    EXPECT_FALSE(v.record.first.currentview);
    EXPECT_EQ(v.record.second.currentview.value_or(-1), 100);
}

TEST(SettingsFileTest, ABlockWithoutItsEndLineEndsAtTheNextBlock) {
    std::string text = withLine(golden(), "usesecondata", "");
    // The 11 characters are the end tag and its line break. With them gone, the start of the view
    // options has to end the block.
    text = text.replace(text.find("</values2>\n"), 11, "");
    const SettingsRead r = readSettingsText(text, nullptr);
    // The tag was taken out, so it must stay unset, while view2enabled from the same block and the
    // view options after it are still read.
    EXPECT_FALSE(r.record.second.usesecondata);
    EXPECT_TRUE(r.record.second.view2enabled);
    EXPECT_TRUE(r.record.view.showXtree);
}

TEST(SettingsFileTest, AFileWithoutTreeReportsTheThreeTreeListsAsNotFound) {
    // Clears the three population lists and the tree lines, the parts a data set without a tree
    // does not fill.
    SettingsRecord record = goldenRecord();
    record.first.popnames.reset();
    record.first.poporder.reset();
    record.first.displaylabels.reset();
    record.treeLines.reset();
    std::string report;
    const SettingsRead r = readSettingsText(writtenSettings(record), &report);
    // The exact comparison also shows that missing tree lines are not reported, unlike the three
    // lists.
    EXPECT_EQ(report,
              "Tag <popnames> not found in s.xml\nTag not found in file!\n"
              "Tag <poporder> not found in s.xml\nTag not found in file!\n"
              "Tag <displaylabels> not found in s.xml\nTag not found in file!\n");
    EXPECT_FALSE(r.record.treeLines);
    EXPECT_TRUE(r.record.first.classificationcolours);
}

TEST(SettingsFileTest, AFileWithoutTheFirstValuesBlockStillReadsItsViewOptions) {
    std::string text = golden();
    // Removes just the opening line of 9 characters; the values themselves and their end line stay
    // in the text.
    text.erase(text.find("<values>\n"), 9);
    std::string report;
    const SettingsRead r = readSettingsText(text, &report);
    ASSERT_EQ(r.outcome, ReadOutcome::Read);
    // Without the start of the first block neither data set gets values, even though the second
    // block is still complete. The view options do not depend on either.
    EXPECT_FALSE(r.record.first.values.copyfile);
    EXPECT_FALSE(r.record.second.values.copyfile);
    EXPECT_NE(report.find("Tag <usesecondata> not found in s.xml"), std::string::npos);
    EXPECT_EQ(r.record.view.scaleFormat.value_or("?"), "%0.2f");
}

TEST(SettingsFileTest, ReadsTheWayTheLineRulesSay) {
    // The line replaces the copyfile line of data set 1 as it stands, without the help of
    // valueLineOf, so that it can be malformed.
    struct Case {
        const char* what;
        std::string line;
        std::string expected;  // copyfile of data set 1
    };
    // The value runs from the start tag to the first matching end tag, or to the end of the line
    // if there is none. A '<' that does not begin that end tag belongs to the value, so "x<y.csv"
    // is kept whole, while the last case stops at "d".
    const std::vector<Case> cases = {
        {"value without end tag: the rest of the line", "<copyfile>a.csv", "a.csv"},
        {"indented line", "   <copyfile>b.csv</copyfile>", "b.csv"},
        {"text after the end tag", "<copyfile>c.csv</copyfile> trailing", "c.csv"},
        {"a raw tag start in the value", "<copyfile>x<y.csv</copyfile>", "x<y.csv"},
        {"cut at the first end tag", "<copyfile>d</copyfile>e</copyfile>", "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsRead r = readSettingsText(withLine(golden(), "copyfile", c.line), nullptr);
        EXPECT_EQ(r.record.first.values.copyfile.value_or("?"), c.expected);
    }
    // A value written twice in a block: the first counts.
    const std::string twice =
        withLine(golden(), "copyfile",
                 valueLineOf("copyfile", "first") + "\n" + valueLineOf("copyfile", "x"));
    EXPECT_EQ(readSettingsText(twice, nullptr).record.first.values.copyfile.value_or("?"), "first");
}

// Puts a carriage return before every line feed, the rest of the text staying as it is.
std::string withCrLf(const std::string& text) {
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

TEST(SettingsFileTest, ReadsAFileWithCarriageReturnLineEndsAsTheSameFile) {
    std::string report;
    const SettingsRead r = readSettingsText(withCrLf(golden()), &report);
    EXPECT_EQ(report, "");
    // A carriage return left at the end of a value would show here, as the writer would put it
    // into the text as %0D.
    EXPECT_EQ(writtenSettings(r.record), golden());
    const std::string bad = withLine(golden(), "treetype", valueLineOf("treetype", "0"));
    readSettingsText(withCrLf(bad), &report, "w.xml");
    EXPECT_EQ(report.rfind("w.xml:20: ", 0), 0u) << report;
}

TEST(SettingsFileTest, TextsThatAreNoSettingsFileGiveNoRecordAndNoReport) {
    // Two of the texts come close to the opening tag, one with its end tag and one with a longer
    // name. The length given for the binary text is needed because it starts with a zero byte,
    // which would otherwise end the string at once.
    const std::vector<std::string> texts = {"",
                                            "\n\n",
                                            "<values>\n<copyfile>a</copyfile>\n</values>\n",
                                            std::string("\0\1\2\xff", 4),
                                            "</kvgui_settings>\n",
                                            "<kvgui_settings2>\n"};
    for (const std::string& t : texts) {
        std::string report;
        // Such a text is told apart by its outcome alone; the caller decides whether to say
        // anything.
        EXPECT_EQ(readSettingsText(t, &report).outcome, ReadOutcome::NotSettings);
        EXPECT_EQ(report, "");
    }
}

TEST(SettingsFileTest, AFileThatCannotBeOpenedIsReportedOnTheErrorStream) {
    kiv::test::TempDir dir;
    // A missing file, a directory and an empty path all count as files that cannot be opened.
    for (const std::string& path : {dir.file("missing.xml"), dir.path(), std::string()}) {
        std::ostringstream report, errors;
        EXPECT_EQ(readSettingsFile(path, report, errors).outcome, ReadOutcome::CannotOpen);
        // The message goes to the error stream with the path as it was given, and the report stays
        // empty.
        EXPECT_EQ(errors.str(), "Can't open input file " + path + "\nError opening file!\n\n");
        EXPECT_EQ(report.str(), "");
    }
}

TEST(SettingsFileTest, WritingReplacesAnOldFileWholeAndLeavesNoTemporaryFile) {
    kiv::test::TempDir dir;
    const std::string path = dir.file("kvgui_settings.xml");
    // Long old content of a single letter, so that any part of it left behind would spoil the
    // comparison.
    kiv::test::writeWhole(path, std::string(10000, 'x'));
    writeSettingsFile(goldenRecord(), path);
    EXPECT_EQ(kiv::test::readWhole(path), golden());
    // The second write replaces the writer's own output, the usual case when settings are saved
    // again.
    writeSettingsFile(goldenRecord(), path);
    EXPECT_EQ(kiv::test::readWhole(path), golden());
    std::size_t files = 0;
    // Counts whatever is in the directory, so a temporary file left under any name makes it more
    // than one.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST(SettingsFileTest, AWriteThatCannotStartThrowsAndChangesNothing) {
    kiv::test::TempDir dir;
    for (const std::string& path : {dir.file("no/such/dir/s.xml"), std::string()}) {
        SCOPED_TRACE(path);
        // The exception is a plain std::string, not a class derived from std::exception, so a
        // handler for std::exception would not catch it.
        EXPECT_THROW(writeSettingsFile(goldenRecord(), path), std::string);
    }
}

// A full disk, made with a file size limit: the write fails part-way, the failure is
// thrown and the old file keeps its content.
TEST(SettingsFileTest, AWriteThatFailsPartWayKeepsTheOldFile) {
    kiv::test::TempDir dir;
    const std::string path = dir.file("s.xml");
    kiv::test::writeWhole(path, "old content\n");
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // 512 bytes is less than the golden text needs, so the write starts and then breaks off. Just
    // the soft limit is lowered, because a process without special rights could not raise the hard
    // one again.
    small.rlim_cur = 512;
    // Going over the limit raises this signal, which ends the process by default. Once it is
    // ignored, the write call returns an error that the writer can turn into its exception.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool thrown = false;
    // The result is kept in a flag and checked later, so that no assertion prints or leaves the
    // test while the limit is in force.
    try {
        writeSettingsFile(goldenRecord(), path);
    } catch (const std::string&) {
        thrown = true;
    }
    // Both settings belong to the whole process and would otherwise affect the tests that run
    // after this one.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(kiv::test::readWhole(path), "old content\n");
}

// Whatever a damaged file holds, the reader gives a record that the writer writes and the
// reader reads back unchanged: nothing half-read or unwritable gets into a record.
TEST(SettingsFileTest, EveryDamagedFileReadsIntoARecordThatWritesAndReadsBackUnchanged) {
    const std::string base = golden();
    // A fixed seed gives the same damaged texts on each run, so a failure can be repeated. The
    // engine's numbers are set by the C++ standard, while those of the library's distributions are
    // not, hence the plain remainders.
    std::mt19937 rng(20240611);
    // Mostly characters with a meaning in the format, such as tag, list and escape characters,
    // digits and line breaks, because these reach more of the reader than random letters. The last
    // one is not valid in UTF-8.
    const std::string alphabet = "<>/;%\n\r0123456789-.,abcxyz&# \t\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            // The position may be one past the last character, for an insertion or a cut at the
            // end. The added 1 also keeps the remainder defined once the text has become empty.
            const std::size_t at = rng() % (text.size() + 1);
            switch (rng() % 4) {
                case 0:
                    text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                    break;
                case 1:
                    // Removes 1 to 20 characters; erase stops at the end of the text if fewer are
                    // left.
                    if (at < text.size()) text.erase(at, 1 + rng() % 20);
                    break;
                case 2:
                    if (at < text.size()) text[at] = alphabet[rng() % alphabet.size()];
                    break;
                default:
                    // Cuts the file off here, as an interrupted copy would, and at position 0
                    // leaves nothing.
                    text = text.substr(0, at);
                    break;
            }
        }
        // Prints the whole damaged text with a failure, so that it can be turned into a test of
        // its own.
        SCOPED_TRACE(text);
        const SettingsRead once = readSettingsText(text, nullptr);
        // A text no longer recognised as a settings file gives no record, so there is nothing to
        // compare.
        if (once.outcome != ReadOutcome::Read) continue;
        const std::string written = writtenSettings(once.record);
        const SettingsRead twice = readSettingsText(written, nullptr);
        ASSERT_EQ(twice.outcome, ReadOutcome::Read);
        // Compares the first written text with the second, not with the damaged one: values may be
        // dropped on the first reading, but none may be lost or altered after that.
        ASSERT_EQ(writtenSettings(twice.record), written);
    }
}

}  // namespace
