/*
 * Feeds copy matrices to kiv::Data as short texts and checks that each one becomes a consistent
 * square matrix or is refused with an exact message. Two tables of cases carry most of the reading
 * rules: one lists texts with the names, values and factor they give, the other lists texts with
 * the message they cause. The remaining tests cover progress and stopping, independence from the
 * locale, what can be scored, randomly damaged input, and operations on a finished matrix.
 * Standard output and standard error are captured for the whole process, so a capture has to end
 * before the next one of the same stream begins.
 */
#include "kiv/data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/support/damage.h"
#include "kiv/support/data_views.h"
#include "kiv/support/thrown.h"

namespace {

using Matrix = std::vector<std::vector<double>>;
using Names = std::vector<std::string>;
using test::matrixOf;
using test::namesOf;

// The reading options in the order the Data constructor takes them. ignore is the number of top
// lines to pass over, yhead says that a line of names comes before the rows, and xhead says that
// each row begins with its own name.
struct Flags {
    int ignore;
    bool yhead;
    bool xhead;
};
// Even with no flag set, a line beginning with RECIPIENT is still taken as the header, as the case
// RecipientInAnyCaseIsHeader shows.
const Flags kPlain{0, false, false};
const Flags kNamed{0, true, true};
// For texts such as "A B", "0 1", "1 0": the first line gives the names, and the rows hold values
// alone.
const Flags kHeaderOnly{0, true, false};

// "t.csv" is only a label that turns up in messages and in getFileName; no such file is opened.
// The stream ends with this function, so the returned matrix must have taken all it needs while it
// was constructed.
kiv::Data readText(const std::string& text, Flags f) {
    std::istringstream in(text);
    return kiv::Data(in, "t.csv", f.ignore, f.yhead, f.xhead);
}

// The message a refused read throws; "" when it was read.
std::string refusal(const std::string& text, Flags f) {
    // A refused read may report on both streams, and that text is dropped here. Tests that check
    // the reports capture the streams themselves and call readText directly, because captures of
    // one stream cannot be nested.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::string message;
    try {
        readText(text, f);
    } catch (const std::string& e) {
        // Only strings are caught. An exception of another type leaves this function and fails the
        // test, so the refusal tests also pin down the type that is thrown.
        message = e;
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return message;
}

// The folder from TempDir already ends with a separator, so the name is appended directly. The
// prefix keeps these files apart from those of other tests in the shared folder.
std::string tempPath(const std::string& name) {
    return testing::TempDir() + "kiv_data_" + name;
}

// ---------------------------------------------------------------------------------------
// Files that read

struct ReadCase {
    const char* label;
    std::string text;
    Flags flags;
    Names names;  // getnames of every row
    Matrix matrix;
    // -1 where the text gives no usable factor line. A factor line whose text is no number gives 0
    // instead, so the two outcomes stay distinct.
    double cfactor;
};
// GoogleTest finds this through the type's namespace and prints the label when a case fails, in
// place of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.label;
}

class ReadsCopyFile : public testing::TestWithParam<ReadCase> {};

// The values are compared exactly, so each number has to be parsed to the same double as the
// literal in the table. The last check holds because a matrix that was just read has one
// individual per row.
TEST_P(ReadsCopyFile, GivesNamesValuesAndFactor) {
    const ReadCase& c = GetParam();
    testing::internal::CaptureStderr();
    const kiv::Data d = readText(c.text, c.flags);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(namesOf(d), c.names);
    EXPECT_EQ(matrixOf(d), c.matrix);
    EXPECT_DOUBLE_EQ(d.getCfactor(), c.cfactor);
    EXPECT_EQ(d.getN(), c.matrix.size());
}

// Some cases show rules that are easy to break. Lines passed over by the ignore count include
// empty ones and factor lines: in FactorAmongSkippedLinesLaterWins the first factor and the text
// use up the count of 2, and the later 0.2853 holds. A factor line without a value leaves the
// earlier 0.4 in place. One separator at the end of a row is dropped, while two leave an empty
// token, which the table of refusals covers. The label becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsCopyFile,
    testing::Values(
        ReadCase{
            "BothFlags", "RECIPIENT,A,B\nA,0,1\nB,2,0\n", kNamed, {"A", "B"}, {{0, 1}, {2, 0}}, -1},
        ReadCase{"BareNumbers",
                 "0 1 2\n3 0 4\n5 6 0\n",
                 kPlain,
                 {"0", "1", "2"},
                 {{0, 1, 2}, {3, 0, 4}, {5, 6, 0}},
                 -1},
        ReadCase{"RecipientInAnyCaseIsHeader",
                 "rEcIpIeNt\tA\tB\n0\t1\n2\t0\n",
                 kPlain,
                 {"A", "B"},
                 {{0, 1}, {2, 0}},
                 -1},
        ReadCase{"HeaderWithoutRowNames",
                 "A B\n0 1\n1 0\n",
                 kHeaderOnly,
                 {"A", "B"},
                 {{0, 1}, {1, 0}},
                 -1},
        ReadCase{"QuotedNamesAndValues",
                 "\"RECIPIENT\",\"A\",\"B\"\n\"A\",\"0\",1\n\"B\",2,0\n",
                 kNamed,
                 {"A", "B"},
                 {{0, 1}, {2, 0}},
                 -1},
        ReadCase{"NumberForms",
                 "0,1.5e3,.5\n0.25,0,+2\n5.,-0,0\n",
                 kPlain,
                 {"0", "1", "2"},
                 {{0, 1500, 0.5}, {0.25, 0, 2}, {5, 0, 0}},
                 -1},
        ReadCase{"CountAboveIntRange",
                 "0,3000000000\n2147483648,0\n",
                 kPlain,
                 {"0", "1"},
                 {{0, 3e9}, {2147483648.0, 0}},
                 -1},
        ReadCase{"CrLfLines",
                 "#Cfactor 0.5\r\nRECIPIENT,A,B\r\nA,0,1\r\nB,2,0\r\n",
                 kNamed,
                 {"A", "B"},
                 {{0, 1}, {2, 0}},
                 0.5},
        ReadCase{"LastLineWithoutBreak", "0,1\n1,0", kPlain, {"0", "1"}, {{0, 1}, {1, 0}}, -1},
        ReadCase{"LastFactorLineWithoutBreak",
                 "0,1\n1,0\n#Cfactor 0.3",
                 kPlain,
                 {"0", "1"},
                 {{0, 1}, {1, 0}},
                 0.3},
        ReadCase{"FactorAmongSkippedLinesLaterWins",
                 "#Cfactor 0.1\nskipped line\n#Cfactor,0.2853\nRECIPIENT,A,B\nA,0,1\nB,2,0\n",
                 {2, true, true},
                 {"A", "B"},
                 {{0, 1}, {2, 0}},
                 0.2853},
        ReadCase{"EmptyLinesAmongSkippedOnesCount",
                 "\n\nRECIPIENT,A,B\nA,0,1\nB,2,0\n",
                 {2, true, true},
                 {"A", "B"},
                 {{0, 1}, {2, 0}},
                 -1},
        ReadCase{"BlankLinesAndCommentsBetweenRows",
                 "0,1\n\n# note\n\n1,0\n\n",
                 kPlain,
                 {"0", "1"},
                 {{0, 1}, {1, 0}},
                 -1},
        ReadCase{"OneTrailingSeparatorGivesNoToken",
                 "0,1,\n1,0\t\n",
                 kPlain,
                 {"0", "1"},
                 {{0, 1}, {1, 0}},
                 -1},
        ReadCase{"FactorLineWithoutValueIsIgnored",
                 "#Cfactor 0.4\n#Cfactor\n0\n",
                 kPlain,
                 {"0"},
                 {{0}},
                 0.4},
        ReadCase{
            "FactorLineWithoutNumberGivesZero", "#Cfactor abc\n0\n", kPlain, {"0"}, {{0}}, 0.0},
        ReadCase{"FactorTextAfterNumberUnused",
                 "#Cfactor\t0.25 estimated\n0\n",
                 kPlain,
                 {"0"},
                 {{0}},
                 0.25}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });

// Row A adds up to 0 + 1 = 1 and row B to 2 + 0 = 2, giving 3 in all. These sums are kept beside
// the matrix, so reading has to fill them along with the counts and the ignore flags.
TEST(DataRead, SumsCountsAndFlagsAfterReading) {
    const kiv::Data d = readText("RECIPIENT,A,B\nA,0,1\nB,2,0\n", kNamed);
    EXPECT_DOUBLE_EQ(d.rowsum(0), 1);
    EXPECT_DOUBLE_EQ(d.rowsum(1), 2);
    EXPECT_DOUBLE_EQ(d.allsum(), 3);
    EXPECT_EQ(d.nindiv(0), 1);
    EXPECT_EQ(d.nindiv(1), 1);
    EXPECT_FALSE(d.getIgnore(0));
    EXPECT_FALSE(d.getIgnore(1));
    EXPECT_EQ(d.numIgnore(), 0);
    EXPECT_EQ(d.getFileName(), "t.csv");
}

TEST(DataRead, ReadsFileAndKeepsItsPath) {
    const std::string path = std::string(KIV_TEST_DATA_DIR) + "/copy_abcd.csv";
    const kiv::Data d(path, 0, true, true);
    EXPECT_EQ(d.getFileName(), path);
    EXPECT_EQ(namesOf(d), (Names{"A", "B", "C", "D"}));
    // Indexes count from 0, so this is the value in row C and column D.
    EXPECT_EQ(d.get(2, 3), 12);
    EXPECT_DOUBLE_EQ(d.allsum(), 136);
    EXPECT_DOUBLE_EQ(d.getCfactor(), 0.2853);
}

// The message names the file and gives the system's reason.
TEST(DataRead, MissingFileOrDirectoryIsInvalid) {
    const std::string missing = tempPath("does_not_exist.csv");
    const std::string folder = testing::TempDir();
    for (const auto& [path, why] :
         {std::pair{missing, "cannot be opened: No such file or directory"},
          std::pair{folder, "cannot be read: Is a directory"}}) {
        // Two different steps fail here. A missing file cannot be opened, whereas a folder can be
        // opened on Linux and fails at the first read, so the reader must check for errors after
        // opening as well.
        try {
            kiv::Data d(path, 0, true, true);
            FAIL() << "read " << path;
        } catch (const std::string& e) {
            EXPECT_EQ(e, "Invalid file! " + path + " " + why);
        }
    }
}

// A matrix of n rows of one-digit values with a header, one line per row.
std::string squareText(int n) {
    std::string text = "RECIPIENT";
    for (int i = 0; i < n; ++i) text += ",I" + std::to_string(i);
    text += "\n";
    for (int i = 0; i < n; ++i) {
        text += "I" + std::to_string(i);
        // The diagonal is 0 and all other cells are 1, so a row with a three-digit index takes 4 +
        // 600 + 1 = 605 bytes when n is 300.
        for (int j = 0; j < n; ++j) text += i == j ? ",0" : ",1";
        text += "\n";
    }
    return text;
}

// The callback gets whole percentages and returns true to let the reading go on.
TEST(DataProgress, RisesByBytesReadAndEndsAtHundred) {
    std::istringstream in(squareText(300));
    std::vector<int> seen;
    const kiv::Data d(in, "t.csv", 0, true, true, [&](int p) {
        seen.push_back(p);
        return true;
    });
    EXPECT_EQ(d.getDim(), 300);
    // An assertion that ends the test, since front and back on an empty vector are undefined. The
    // strict rise checked below allows at most 101 calls for 0 to 100; asking for only more than
    // 50 leaves room for steps larger than one percent.
    ASSERT_GT(seen.size(), 50u);  // every row is about a third of a percent
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    // The rise is strict, so a percentage that has not changed since the last call must not be
    // reported again.
    for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_LT(seen[k - 1], seen[k]);
}

TEST(DataProgress, AFileReadWithProgressIsTheSameMatrix) {
    const std::string path = std::string(KIV_TEST_DATA_DIR) + "/copy_abcd.csv";
    int calls = 0;
    // Counts the call and returns true, because the count is already 1 or more when it is
    // compared.
    const kiv::Data with(path, 0, true, true, [&](int) { return ++calls > 0; });
    const kiv::Data without(path, 0, true, true);
    EXPECT_EQ(matrixOf(with), matrixOf(without));
    EXPECT_EQ(namesOf(with), namesOf(without));
    EXPECT_GE(calls, 2);  // at least 0 and 100
}

TEST(DataProgress, AStopEndsTheReadWithReadStopped) {
    // 0 stops at the first call, before any progress, and 100 stops at the final call, which must
    // still end in ReadStopped although all the bytes have been read.
    for (int stopAt : {0, 1, 40, 100}) {
        SCOPED_TRACE(stopAt);
        // Built anew in each round, because the stopped read has already consumed part of the
        // stream.
        std::istringstream in(squareText(300));
        int last = -1;
        EXPECT_THROW(kiv::Data(in, "t.csv", 0, true, true,
                               [&](int p) {
                                   last = p;
                                   return p < stopAt;
                               }),
                     kiv::ReadStopped);
        // Not an equality, since the reported percentages may jump over stopAt. The first one at
        // or above it returns false; with 40, for example, a step from 39 to 41 stops at 41.
        EXPECT_GE(last, stopAt);
    }
}

TEST(DataProgress, AStreamThatCannotSayItsLengthReadsWithoutProgress) {
    // A stream buffer that cannot seek, as a pipe.
    struct Forward : std::stringbuf {
        using std::stringbuf::stringbuf;
        // -1 is how a stream buffer reports a failed seek, so both asking for the position and
        // moving to the end fail, and the length cannot be found.
        pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override {
            return pos_type(-1);
        }
    };
    Forward buffer(squareText(5));
    std::istream in(&buffer);
    int calls = 0;
    const kiv::Data d(in, "pipe", 0, true, true, [&](int) { return ++calls > 0; });
    EXPECT_EQ(d.getDim(), 5);
    // Without a length there is no percentage, so the callback is not called at all, not even with
    // 0 or 100. It therefore cannot be used to stop such a read.
    EXPECT_EQ(calls, 0);
}

// A locale that writes and reads "2,5" for two and a half.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The one byte of value 3 makes groups of three digits, repeated to the left, so a stream with
    // this locale writes 1500.5 as "1.500,5" unless the writer overrides it.
    std::string do_grouping() const override { return "\3"; }
};

TEST(DataRead, NumbersDoNotDependOnTheGlobalLocale) {
    // The global locale belongs to the whole process, so the previous one is kept and put back
    // below. The new locale object owns the facet and deletes it.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    std::ostringstream printed;  // takes the global locale
    std::string message;
    try {
        // The input stream inside readText is also created under the changed locale, so both
        // directions are tested: the parser has to take the point in 0.25, and print has to write
        // it.
        const kiv::Data d = readText("0 0.25\n1500.5 0\n", kPlain);
        EXPECT_DOUBLE_EQ(d.get(0, 1), 0.25);
        EXPECT_DOUBLE_EQ(d.get(1, 0), 1500.5);
        d.print(&printed);
    } catch (const std::string& e) {
        message = e;
    }
    // The message was stored rather than checked in the handler so that a refused read also gets
    // here. Otherwise the comma would stay in force for the tests that follow.
    std::locale::global(previous);
    EXPECT_EQ(message, "");
    EXPECT_EQ(printed.str(), "NAME, 0, 1\n0:0,0.25\n1:1500.5,0\n");
}

// ---------------------------------------------------------------------------------------
// Files that are refused

// Names rows where no header names them: the file and line, and the file manager's boxes
// that say whether a file has names.
std::string namesWithoutHeader(int line) {
    return "t.csv:" + std::to_string(line) +
           ": Invalid data. Possibly there are names in the data file without RECIPIENT in the "
           "top left... you should modify the data file to Tintora format, but you might be able "
           "to get around this with the file manager's boxes \"X labels present?\" and \"Y "
           "labels present?\".";
}

// The token is what was found where a number should be, and it is empty when two separators meet
// or the values are absent. The thrown text names neither file nor line; those go to standard
// error.
std::string numberMessage(const std::string& token) {
    return "Invalid data.  Expected a number but received " + token +
           "... do you need to change \"X labels present?\" or \"Y labels present?\" in the "
           "file manager?)";
}

struct RefusedCase {
    const char* label;
    std::string text;
    Flags flags;
    // The whole message, including the line number, so a change of wording in the reader has to be
    // made here too.
    std::string message;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.label;
}

class RefusesCopyFile : public testing::TestWithParam<RefusedCase> {};

// Since refusal returns "" for a text that was read and no case expects an empty message,
// accepting one of these texts fails as well.
TEST_P(RefusesCopyFile, WithItsMessage) {
    const RefusedCase& c = GetParam();
    EXPECT_EQ(refusal(c.text, c.flags), c.message);
}

// Line numbers count comments, factor lines and skipped lines. The first token of a row decides
// whether it has a name: in "0,.5" the .5 is a value, but a row beginning with .5 or -0.5 is taken
// as named. Words such as nan and inf parse as numbers and are refused as not finite, unlike 0x10.
// Names are checked while the header is read, before it is known whether rows follow. 1e308 twice
// in one row overflows the row sum, since 2e308 exceeds the largest double; in separate rows only
// the total overflows.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesCopyFile,
    testing::Values(
        RefusedCase{"NamedRowBeforeHeader", "A,0,1\nB,1,0\n", kPlain, namesWithoutHeader(1)},
        RefusedCase{"RowBeginningWithPointHasAName", "0,.5\n.5,0\n", kPlain, namesWithoutHeader(2)},
        RefusedCase{"RowBeginningWithSignHasAName", "A B\n0 1\n-0.5 0\n", kHeaderOnly,
                    "Data error"},
        RefusedCase{"MoreNamedRowsThanHeaderNames", "RECIPIENT,A\nA,0\nB,1\n", kNamed,
                    namesWithoutHeader(3)},
        RefusedCase{"BlankHeaderLineWithRowNames", "\nA,0\n", kNamed, namesWithoutHeader(2)},
        RefusedCase{"RowNameDiffersFromHeader", "RECIPIENT,A,B\nA,0,1\nC,2,0\n", kNamed,
                    "Data error"},
        RefusedCase{"CommaAndBlankBetweenFields", "RECIPIENT,A,B\nA, 0, 1\nB,2,0\n", kNamed,
                    numberMessage("")},
        RefusedCase{"NameWithoutValues", "RECIPIENT,A\nA\n", kNamed, numberMessage("")},
        RefusedCase{"TwoTrailingSeparators", "0,1,,\n1,0\n", kPlain, numberMessage("")},
        RefusedCase{"TextAfterNumber", "0,5abc\n1,0\n", kPlain, numberMessage("5abc")},
        RefusedCase{"Hexadecimal", "0,0x10\n1,0\n", kPlain, numberMessage("0x10")},
        RefusedCase{"Word", "0,many\n1,0\n", kPlain, numberMessage("many")},
        RefusedCase{"DoubledSign", "0,+-1\n1,0\n", kPlain, numberMessage("+-1")},
        RefusedCase{"NotANumberValue", "0,1\n1,nan\n", kPlain,
                    "t.csv:2: value \"nan\" in column 2 is not a finite number"},
        RefusedCase{"InfiniteValue", "0,inf\n1,0\n", kPlain,
                    "t.csv:1: value \"inf\" in column 2 is not a finite number"},
        RefusedCase{"OverflowingValue", "0,1e400\n1,0\n", kPlain,
                    "t.csv:1: value \"1e400\" in column 2 is out of range"},
        RefusedCase{"NegativeValue", "RECIPIENT,A,B\nA,0,1\nB,-3,0\n", kNamed,
                    "t.csv:3: value \"-3\" in column 1 is negative"},
        RefusedCase{"ShortRowUnderHeader", "RECIPIENT,A,B,C\nA,0,1,2\nB,2,0\nC,1,1,0\n", kNamed,
                    "t.csv:3: row has 2 values, expected 3"},
        RefusedCase{"LongRowUnderHeader", "A B\n0 1\n1 0 2\n", kHeaderOnly,
                    "t.csv:3: row has 3 values, expected 2"},
        RefusedCase{"RaggedRowsWithoutHeader", "0 1 2\n1 0\n2 1 0\n", kPlain,
                    "t.csv:2: row has 2 values, expected 3"},
        RefusedCase{"MoreColumnsThanRows", "# two rows of three\n0 1 2\n1 0 2\n", kPlain,
                    "t.csv:2: row has 3 values, expected 2"},
        RefusedCase{"HeaderNamesMoreThanRows", "RECIPIENT,A,B,C\nA,0,1,2\nB,1,0,2\n", kNamed,
                    "t.csv:1: the header names 3 individuals but the file has 2 rows of data"},
        RefusedCase{"LateHeaderNamingFewerRows", "0 5 4\n0 0 2\n3 1 0\nRECIPIENT\t1\t\n", kPlain,
                    "t.csv:4: the header names 1 individuals but the file has 3 rows of data"},
        RefusedCase{"RowNameReadAsNumber", "RECIPIENT,7,8\n7,0,1\n8,1,0\n", kHeaderOnly,
                    "t.csv:2: row has 3 values, expected 2"},
        RefusedCase{"DuplicateName", "RECIPIENT,A,B,A\nA,0,1,1\nB,1,0,1\nA,1,1,0\n", kNamed,
                    "t.csv:1: duplicate name \"A\" for rows 1 and 3"},
        RefusedCase{"SecondHeaderRepeatsNames",
                    "RECIPIENT,A,B\nA,0,1\nB,1,0\nRecipient,A,B\nA,0,1\n", kNamed,
                    "t.csv:4: duplicate name \"A\" for rows 1 and 3"},
        RefusedCase{"NameWithOpeningBracket", "RECIPIENT,A(1,B\n", kNamed,
                    "t.csv:1: name \"A(1\" contains \"(\"; names may not contain ( ) , : or ;"},
        RefusedCase{"NameWithClosingBracket", "RECIPIENT,A,B)\n", kNamed,
                    "t.csv:1: name \"B)\" contains \")\"; names may not contain ( ) , : or ;"},
        RefusedCase{"NameWithColon", "RECIPIENT\tA:1\n", kNamed,
                    "t.csv:1: name \"A:1\" contains \":\"; names may not contain ( ) , : or ;"},
        RefusedCase{"NameWithSemicolon",
                    "x\nRECIPIENT A;B\n",
                    {1, true, true},
                    "t.csv:2: name \"A;B\" contains \";\"; names may not contain ( ) , : or ;"},
        RefusedCase{"NameWithCarriageReturn", "RECIPIENT,A\rB,C\r\n", kNamed,
                    "t.csv:1: name \"A\\rB\" holds a carriage return, which would end its line "
                    "in the result and tree files"},
        RefusedCase{"EmptyName", "RECIPIENT,A,,B\n", kNamed,
                    "t.csv:1: empty name in the header (name 2)"},
        RefusedCase{"BlankHeaderLineWithoutRowNames", "\n0\n", kHeaderOnly,
                    "t.csv:1: empty name in the header (name 1)"},
        RefusedCase{"RowSumOverflows", "RECIPIENT,A,B\nA,0,1\nB,1e308,1e308\n", kNamed,
                    "t.csv:3: the values of row \"B\" add up to more than the largest number"},
        RefusedCase{"TotalOverflows", "0,1e308\n1e308,0\n", kPlain,
                    "t.csv: the values of the matrix add up to more than the largest number"},
        RefusedCase{"InfiniteFactor", "#Cfactor inf\n0,1\n1,0\n", kPlain,
                    "t.csv:1: the factor c of the #Cfactor line is not finite"},
        RefusedCase{"OverflowingFactor", "0,1\n#Cfactor 1e400\n1,0\n", kPlain,
                    "t.csv:2: the factor c of the #Cfactor line is not finite"},
        RefusedCase{"NanFactor", "#Cfactor nan\n0,1\n1,0\n", kPlain,
                    "t.csv:1: the factor c of the #Cfactor line is not finite"},
        RefusedCase{"EmptyFile", "", kNamed, "t.csv: the file holds no rows of data"},
        RefusedCase{"OnlyHeaderAndComments", "#Cfactor 0.2\nRECIPIENT,A\n# end\n", kNamed,
                    "t.csv: the file holds no rows of data"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// What the model can score: two rows or more, each copying something and not a vanishing
// share of the whole. Copying only from oneself is scored.
TEST(DataScorable, RefusesOnlyWhatTheModelCannotScore) {
    const std::string head = "t.csv: the model cannot score this matrix: ";
    // An empty error means that the matrix can be scored. The limit is on row sums, not on cells:
    // 1e-300 beside 1 is accepted because the row still adds up to 1. A row sum of 2 beside 2e200
    // is refused because a double holds about 16 digits, so adding 2 changes nothing. The total of
    // 1.1e308 is a finite double, so it can be read, yet it is above the limit for scoring.
    const struct {
        const char* text;
        std::string error;
    } cases[] = {
        {"RECIPIENT,A\nA,5\n", head + "it needs at least two rows, and it has 1"},
        {"RECIPIENT,A,B,C\nA,0,0,0\nB,0,0,0\nC,0,0,0\n",
         head + "row \"A\" copies nothing (its values add up to 0)"},
        {"RECIPIENT,A,B,C\nA,0,1,2\nB,0,0,0\nC,1,1,0\n",
         head + "row \"B\" copies nothing (its values add up to 0)"},
        {"RECIPIENT,A,B,C\nA,0,1e200,1\nB,1e200,0,1\nC,1,1,0\n",
         head + "row \"C\" copies too little beside the whole matrix (2 of 2e+200), so the "
                "model's running sums cannot keep it apart from 0"},
        {"RECIPIENT,A,B\nA,1e307,0\nB,1e308,0\n",
         head + "its values add up to 1.1e+308, more than the 1e+250 its log-gamma terms can "
                "take"},
        {"RECIPIENT,A,B,C\nA,5,0,0\nB,0,5,0\nC,0,0,5\n", ""},
        {"RECIPIENT,A,B,C\nA,0,1e-300,1\nB,0,0,2\nC,0,1,0\n", ""},
        {"RECIPIENT,A,B\nA,0,1e8\nB,1,0\n", ""},
    };
    for (const auto& c : cases) {
        // Reading has to succeed for each of these texts. The check for scoring is a separate
        // step, so a matrix can be loaded and still be turned down later.
        const kiv::Data d = readText(c.text, kNamed);
        EXPECT_EQ(kiv::test::thrownBy([&] { kiv::checkScorable(d); }), c.error) << c.text;
    }
}

TEST(DataRead, RowNameMismatchReportsLineCountAndBothNames) {
    // Blank lines do not count; the skipped top line does, less the skip count.
    const std::string text = "junk\nRECIPIENT,A,B\nA,0,1\n\n\nC,2,0\n";
    // The thrown text is just "Data error" and the names are on standard error, which refusal
    // would discard. The 2 reported is the position of C among the names, not its line in the
    // text, which is 6.
    testing::internal::CaptureStderr();
    std::string message;
    try {
        readText(text, {1, true, true});
    } catch (const std::string& e) {
        message = e;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "Data error");
    EXPECT_EQ(err,
              "ERROR: row and column name 2 are incompatible!\n"
              "row name=C, col name=B\n");
}

TEST(DataRead, FactorLineWithoutValueIsReportedOnStandardError) {
    testing::internal::CaptureStderr();
    const kiv::Data d = readText("0 1\n#Cfactor\n1 0\n", kPlain);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t.csv:2: #Cfactor line holds no value; it is ignored\n");
    // The line is reported and passed over: the read succeeds, and the factor stays at the -1 that
    // stands for none given.
    EXPECT_DOUBLE_EQ(d.getCfactor(), -1);
}

TEST(DataRead, NotANumberNamesFileAndLineOnStandardError) {
    testing::internal::CaptureStderr();
    try {
        readText("0,1\n1,x\n", kPlain);
    } catch (const std::string&) {
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "t.csv:2: value 2 is not a number: \"x\"\n");
}

TEST(DataRead, NotSquareReportsTestDataLines) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_THROW(readText("0 1 2\n1 0 2\n", kPlain), std::string);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Both rows have 3 values against 2 rows, but just the first is reported, with its index
    // counted from 0. The count goes to standard error and the row's contents to standard output.
    EXPECT_EQ(err, "Data 0 is inconsistent: 3!=2\n");
    EXPECT_EQ(out, "i=0 data=0,1,2\n");
}

TEST(DataRead, VeryLongTokenIsCutInTheNumberMessage) {
    const std::string token(5000, 'x');
    const std::string message = refusal("0," + token + "\n1,0\n", kPlain);
    // The first 200 characters are kept and "..." follows, so a broken file cannot fill the
    // message with one huge token.
    EXPECT_EQ(message, numberMessage(std::string(200, 'x') + "..."));
}

// Whatever a file holds, reading either gives a consistent matrix or throws a message.
TEST(DataRead, DamagedFilesAreReadConsistentlyOrRefusedWithAMessage) {
    // The base text holds a factor, a header, a quoted value and a blank line, so that damage can
    // reach each of these paths. The alphabet favours characters that the reader treats specially,
    // and its letters can also form inf.
    const std::string base = "#Cfactor 0.3\nRECIPIENT,A,B,C\nA,0,1.5,2\nB,3,0,\"4\"\n\nC,5,6,0\n";
    const std::string alphabet = ",\t \n\r\"#(:;-+.eE0123456789ABCRrinf";
    // The fixed seed repeats the same texts on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937 gen(5);
    auto pick = [&gen](std::size_t size) {
        // Gives an index from 0 to size - 1. size must be at least 1, because 0 - 1 wraps round to
        // the largest unsigned value.
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(gen);
    };
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = test::damaged(base, alphabet, 4, gen);
        // Draws in braces are made from left to right, so the sequence stays the same. pick(2) is
        // 0 or 1, which gives eight combinations of flags over the rounds.
        const Flags flags{static_cast<int>(pick(2)), pick(2) == 1, pick(2) == 1};
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        try {
            const kiv::Data d = readText(text, flags);
            ++accepted;
            const int rows = d.getDim();
            EXPECT_EQ(d.getN(), static_cast<unsigned>(rows));
            double total = 0;
            for (int i = 0; i < rows; ++i) {
                EXPECT_EQ(static_cast<int>(d.row(i).size()), rows) << text;
                double sum = 0;
                for (double v : d.row(i)) {
                    // An accepted matrix must hold no infinite, undefined or negative value,
                    // whatever the damage was.
                    EXPECT_TRUE(std::isfinite(v) && v >= 0) << text;
                    sum += v;
                }
                EXPECT_DOUBLE_EQ(d.rowsum(i), sum);
                // Looking a name up leads back to its own row only when no earlier row has the
                // same name. For rows without names, the index written as text has to work in the
                // same way.
                EXPECT_EQ(d.getIndex(d.getnames(i)), i) << "names not unique in\n" << text;
                total += sum;
            }
            EXPECT_DOUBLE_EQ(d.allsum(), total);
        } catch (const std::string&) {
        }
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
    EXPECT_GT(accepted, 100);  // the damage is not so heavy that nothing is ever read
}

// ---------------------------------------------------------------------------------------
// Operations

class FourByFour : public testing::Test {
  protected:
    // Built afresh for each test, so a change by set in one does not reach another. The rows add
    // up to 10, 26, 42 and 58, together 136, and the diagonal is not 0 here.
    kiv::Data d =
        readText("RECIPIENT,A,B,C,D\nA,1,2,3,4\nB,5,6,7,8\nC,9,10,11,12\nD,13,14,15,16\n", kNamed);
};

// 0.5 replaces the 7 in row B, so its sum goes from 26 to 19.5 and the total from 136 to 129.5.
// The stored sums have to follow each set, while those of other rows stay.
TEST_F(FourByFour, SetKeepsRowSumAndTotalInStep) {
    d.set(1, 2, 0.5);
    EXPECT_DOUBLE_EQ(d.get(1, 2), 0.5);
    EXPECT_DOUBLE_EQ(d.rowsum(1), 5 + 6 + 0.5 + 8);
    EXPECT_DOUBLE_EQ(d.allsum(), 136 - 7 + 0.5);
    EXPECT_DOUBLE_EQ(d.rowsum(0), 10);
}

TEST_F(FourByFour, IgnoreFlagOutsideRowsIsFalse) {
    // An index just outside the rows gets an answer here, whereas nindiv throws for the same
    // indexes.
    EXPECT_FALSE(d.getIgnore(-1));
    EXPECT_FALSE(d.getIgnore(d.getDim()));
}

TEST_F(FourByFour, IndividualCountOutsideRowsThrows) {
    for (int i : {-1, 4}) {
        try {
            d.nindiv(i);
            FAIL() << "no throw for " << i;
        } catch (const std::string& e) {
            EXPECT_EQ(e, "Invalid individual count requested!");
        }
    }
}

TEST_F(FourByFour, IndexOfNameIsExact) {
    EXPECT_EQ(d.getIndex("C"), 2);
    EXPECT_EQ(d.getIndex("c"), -1);
    EXPECT_EQ(d.getIndex("2"), -1);  // every row has a name, so indexes are not names
    EXPECT_EQ(d.getIndex(""), -1);
}

TEST_F(FourByFour, PointerCopyHasNoFileNameAndNoFactor) {
    const kiv::Data original = readText("#Cfactor 0.5\n0 1\n1 0\n", kPlain);
    // This constructor takes over the matrix but not where it came from: the original's factor of
    // 0.5 and its file name are both left behind.
    const kiv::Data copy(&original);
    EXPECT_EQ(copy.getFileName(), "");
    EXPECT_DOUBLE_EQ(copy.getCfactor(), -1);
    EXPECT_EQ(matrixOf(copy), matrixOf(original));
    EXPECT_EQ(copy.getN(), 2u);
    EXPECT_DOUBLE_EQ(copy.allsum(), 2);

    const kiv::Data named(&d);
    EXPECT_EQ(namesOf(named), namesOf(d));
    EXPECT_DOUBLE_EQ(named.rowsum(3), d.rowsum(3));
    EXPECT_EQ(named.nindiv(3), 1);
}

TEST_F(FourByFour, PrintWritesNamesThenRows) {
    d.set(0, 1, 2.5);
    std::ostringstream out;
    d.print(&out);
    // The names are separated by a comma and a blank, the values by a comma alone. 2.5 keeps its
    // fraction, and whole numbers are written without one.
    EXPECT_EQ(out.str(),
              "NAME, A, B, C, D\n"
              "A:1,2.5,3,4\n"
              "B:5,6,7,8\n"
              "C:9,10,11,12\n"
              "D:13,14,15,16\n");
}

TEST_F(FourByFour, OutputWritesTheSameIntoAFile) {
    const std::string path = tempPath("output.txt");
    // The file is read back at once while d is still alive, so output has to close or flush it
    // before returning.
    d.output(path);
    std::ifstream in(path);
    std::stringstream got;
    got << in.rdbuf();
    std::ostringstream expected;
    d.print(&expected);
    EXPECT_EQ(got.str(), expected.str());
    std::remove(path.c_str());
    d.output(testing::TempDir() + "no_such_dir/x.txt");  // nothing reported, no throw
}

TEST(DataNames, UnnamedRowsAreTheirIndexes) {
    const kiv::Data d = readText("0 1 1 1\n1 0 1 1\n1 1 0 1\n1 1 1 0\n", kPlain);
    EXPECT_EQ(d.getnames(3), "3");
    // getnames turns even an index outside the rows into text, but getIndex accepts only the plain
    // form of an index within them. "03" and "+3" are therefore not found, and the two functions
    // undo each other only for 0 to 3 here.
    EXPECT_EQ(d.getnames(-1), "-1");
    EXPECT_EQ(d.getIndex("3"), 3);
    EXPECT_EQ(d.getIndex("0"), 0);
    EXPECT_EQ(d.getIndex("03"), -1);
    EXPECT_EQ(d.getIndex("+3"), -1);
    EXPECT_EQ(d.getIndex("4"), -1);
    EXPECT_EQ(d.getIndex("-1"), -1);
}

TEST(DataNames, ForceNamesFillsMissingNamesWithIndexes) {
    const Matrix m{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    // Fewer names than rows are allowed. Rows 1 and 2 have none, so getIndex falls back on the
    // index; after forceNames the same lookup finds "2" as a stored name.
    kiv::Data d(&m, {"A"});
    EXPECT_EQ(d.getIndex("2"), 2);
    d.forceNames();
    EXPECT_EQ(namesOf(d), (Names{"A", "1", "2"}));
    EXPECT_EQ(d.getIndex("2"), 2);
}

TEST(DataNames, RemoveQuotesDropsEveryQuote) {
    // Quotes inside the text go as well, not just an enclosing pair.
    EXPECT_EQ(kiv::Data::removequotes("\"a\"b\"\""), "ab");
    EXPECT_EQ(kiv::Data::removequotes(""), "");
}

TEST(DataMemory, BuildsFromRowsWithOneIndividualPerRow) {
    const Matrix m{{0, 2}, {3, 0}};
    const kiv::Data d(&m, {"X", "Y"});
    EXPECT_EQ(d.getN(), 2u);
    EXPECT_EQ(d.getDim(), 2);
    EXPECT_EQ(namesOf(d), (Names{"X", "Y"}));
    EXPECT_DOUBLE_EQ(d.rowsum(1), 3);
    EXPECT_DOUBLE_EQ(d.allsum(), 5);
    EXPECT_EQ(d.nindiv(0), 1);
    EXPECT_FALSE(d.getIgnore(1));
    EXPECT_EQ(d.numIgnore(), 0);
    // A matrix built from memory has no file, so the factor is -1 and the file name is empty, as
    // for a pointer copy.
    EXPECT_DOUBLE_EQ(d.getCfactor(), -1);
    EXPECT_EQ(d.getFileName(), "");
}

TEST(DataMemory, RaggedRowsAreReportedNotRefused) {
    const Matrix m{{0, 1, 1}, {1, 2}, {1, 1, 0}};
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // Each row is measured against the number of rows, 3, so the row of 2 values is reported. A
    // stream with such a row is refused, but this constructor goes on and leaves a matrix that is
    // not square, so callers must pass full rows.
    const kiv::Data d(&m, {});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Data 1 is inconsistent: 2!=3\n");
    EXPECT_EQ(out, "i=1 data=1,2\n");
    // The sum covers the values that are present, 1 + 2.
    EXPECT_DOUBLE_EQ(d.rowsum(1), 3);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // testData can be called again on the finished matrix. It prints the same kind of report each
    // time, hence the second capture, and its result tells the caller that the rows do not fit.
    EXPECT_FALSE(d.testData(3));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

}  // namespace
