/*
 * Pins down how the reader splits text into lines, reports positions, searches for tags, cuts out
 * values and copies iteration blocks. Most tests put a text into a temporary file, open a reader
 * on it and compare lines, byte positions or copies with values worked out by hand. The reader
 * carries a state from call to call: its position, and an exhausted flag that a failed search or
 * reading past the end sets. Once exhausted it must be cleared before a seek has any effect, so
 * the tests call clear() first and seekg() after it. Lookups of values, by contrast, put the
 * reader back where they started.
 */
#include "kiv/kvxml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A file holding the given bytes, removed when the test ends.
class TextFile {
  public:
    // The process number keeps test programs running side by side apart, and the counter does so
    // for files within one program. The stream is closed when the constructor ends, so the text is
    // on disk before a reader opens it.
    explicit TextFile(const std::string& text) {
        static int counter = 0;
        path_ = testing::TempDir() + "kvxml_" + std::to_string(getpid()) + "_" +
                std::to_string(counter++) + ".txt";
        // Binary mode writes the line ends exactly as the test spells them.
        std::ofstream out(path_, std::ios::binary);
        out << text;
    }
    ~TextFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Reads to the end through getLine. There are two ways out: an empty line at the end of the file
// means nothing more was read, while a filled one is a last line without a line end and must be
// kept.
std::vector<std::string> allLines(kiv::KvXml& reader) {
    std::vector<std::string> lines;
    for (;;) {
        std::string line = reader.getLine();
        if (reader.eof() && line.empty()) break;
        lines.push_back(line);
        if (reader.eof()) break;
    }
    return lines;
}

// The search goes on behind the inserted text. Turning "\n" into "\r\n" would otherwise find the
// "\n" just put in again and never finish.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::string::size_type at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A small result file: head, comment, five iteration blocks (the third lacks <alpha>) and
// the tail. Blocks are numbered 0..4 in <Number>.
std::string resultFile() {
    std::string text =
        "<?xml version = '1.0' encoding = 'UTF-8'?>\n"
        "<outputFile>\n"
        "<header>\n"
        "<runtype>MCMC</runtype>\n"
        "<burnin>10</burnin>\n"
        "<datafilename>/data/copy.out</datafilename>\n"
        "</header>\n"
        "<comment></comment>\n";
    for (int i = 0; i < 5; ++i) {
        text += "<Iteration>\n";
        text += "<Pop>(a,b)(c)</Pop>\n";
        // K is the block number plus 2, so a value taken from the wrong tag or the wrong block
        // shows up.
        text += "<K>" + std::to_string(i + 2) + "</K>\n";
        if (i != 2) text += "<alpha>0." + std::to_string(i) + "</alpha>\n";
        text += "<Number>" + std::to_string(i) + "</Number>\n";
        text += "</Iteration>\n";
    }
    text += "</outputFile>\n";
    return text;
}

// The expected lines, split by the standard library and so independent of the reader under test.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---------------------------------------------------------------- opening

TEST(KvXmlOpen, MissingFileIsReportedAndThrown) {
    std::string path = testing::TempDir() + "kvxml_no_such_file";
    testing::internal::CaptureStderr();
    try {
        kiv::KvXml reader(path);
        FAIL() << "no exception";
    } catch (const std::string& e) {
        // The exception carries a short fixed text; the path appears only on stderr.
        EXPECT_EQ(e, "Unable to open file");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't open input file " + path + "\n");
}

// On Linux a directory can often be opened as an input stream and fail only when it is read, so it
// needs a test apart from the missing file.
TEST(KvXmlOpen, DirectoryIsRefusedLikeAMissingFile) {
    testing::internal::CaptureStderr();
    EXPECT_THROW(kiv::KvXml reader(testing::TempDir()), std::string);
    testing::internal::GetCapturedStderr();
}

TEST(KvXmlOpen, KeepsTheFileNameForMessages) {
    TextFile file("<a>1</a>\n");
    kiv::KvXml reader(file.path());
    EXPECT_EQ(reader.fileName(), file.path());
}

// Everything the iteration loop of the summaries sees: block starts, and per block the
// value of <Number> (within the block) and of <alpha> (from the block on).
std::vector<std::string> blockWalk(kiv::KvXml& reader) {
    std::vector<std::string> seen;
    kiv::KvXml::Pos p = reader.gotoLineContaining("<Iteration>", false);
    while (!reader.eof() && p >= 0) {
        // The last block has an <alpha>, so the open-ended lookup finds one from each block on.
        // The lookup within the block relies on each block having its <Number>.
        seen.push_back(std::to_string(p) + ":" + reader.getParam("Number", p, "</Iteration>") +
                       ":" + reader.getParam("alpha", p));
        // Works because getParam has put the reader back at p. The search steps past this block's
        // first line before it looks for the next.
        p = reader.gotoNextLineContaining("<Iteration>", false);
    }
    return seen;
}

TEST(KvXmlStream, ReadsATextInMemoryAsItReadsTheSameFile) {
    // Starts with a blank line and has a CRLF plus an extra line feed after each line, so both
    // readers must skip blanks and still agree on positions.
    const std::string text = "\r\n" + replaceAll(resultFile(), "\n", "\r\n\n");
    TextFile file(text);
    kiv::KvXml fromFile(file.path());
    std::istringstream in(text);
    kiv::KvXml fromMemory(in, "memory");
    EXPECT_EQ(fromMemory.fileName(), "memory");
    EXPECT_THAT(allLines(fromMemory), ElementsAreArray(allLines(fromFile)));
    // Reading all lines has exhausted both readers. Without clear() the seek would do nothing and
    // the walk would see no block.
    fromFile.clear();
    fromFile.seekg(0);
    fromMemory.clear();
    fromMemory.seekg(0);
    const std::vector<std::string> walk = blockWalk(fromFile);
    EXPECT_EQ(walk.size(), 5u);
    EXPECT_THAT(blockWalk(fromMemory), ElementsAreArray(walk));
}

TEST(KvXmlStream, MissingTagNamesTheStreamAndCopiesWork) {
    std::istringstream in(resultFile());
    kiv::KvXml reader(in, "result text");
    testing::internal::CaptureStdout();
    EXPECT_THROW(reader.getParam("nosuchtag", 0), std::string);
    // For a reader on a stream, the name given to the constructor takes the place of the path in
    // messages.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Tag <nosuchtag> not found in result text\n");
    std::ostringstream thinned;
    // Starts at the top again, since the failed lookup returned the reader to position 0. Blocks
    // 0, 2 and 4 remain, hence the three below.
    reader.thin(2, &thinned);
    std::istringstream again(thinned.str());
    kiv::KvXml copy(again, "thinned");
    EXPECT_EQ(blockWalk(copy).size(), 3u);
}

// ---------------------------------------------------------------- line ends

struct LineEndCase {
    const char* name;
    std::string (*transform)(const std::string&);
};

void PrintTo(const LineEndCase& c, std::ostream* os) {
    *os << c.name;
}

std::string asLf(const std::string& t) {
    return t;
}
std::string asCrLf(const std::string& t) {
    return replaceAll(t, "\n", "\r\n");
}
std::string asCr(const std::string& t) {
    return replaceAll(t, "\n", "\r");
}
std::string withBlankLines(const std::string& t) {
    return "\n\n" + replaceAll(t, "\n", "\n\n\n");
}
std::string crLfWithBlankLines(const std::string& t) {
    return "\r\n" + replaceAll(t, "\n", "\r\n\r\n");
}
// Goes through four line ends in turn: the first line gets "\n", the second "\r\n", the third
// "\r", the fourth "\r\n\n\r", and the fifth starts over. The last one adds blank lines of mixed
// kind.
std::string mixedEnds(const std::string& t) {
    std::string out;
    int n = 0;
    for (char c : t) {
        if (c != '\n') {
            out += c;
            continue;
        }
        const char* ends[] = {"\n", "\r\n", "\r", "\r\n\n\r"};
        out += ends[n++ % 4];
    }
    return out;
}
// Cuts exactly one character, so the text must not be empty and must end in a single line feed.
std::string withoutLastLineEnd(const std::string& t) {
    return t.substr(0, t.size() - 1);
}

class KvXmlLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(KvXmlLineEnds, GiveTheSameLinesAsPlainLineFeeds) {
    const std::string text = resultFile();
    TextFile file(GetParam().transform(text));
    kiv::KvXml reader(file.path());
    // The expected lines come from the text before it was rewritten, so one list serves all kinds
    // of line end.
    EXPECT_THAT(allLines(reader), ElementsAreArray(linesOf(text)));
}

TEST_P(KvXmlLineEnds, GiveTheSameSearchesAndValues) {
    TextFile file(GetParam().transform(resultFile()));
    kiv::KvXml reader(file.path());
    EXPECT_EQ(reader.getParam("datafilename", 0), "/data/copy.out");
    std::vector<std::string> numbers, alphas;
    kiv::KvXml::Pos p = reader.gotoLineContaining("<Iteration>", false);
    while (!reader.eof() && p >= 0) {
        // After a hit the reader stands at the returned position, which differs from kind to kind;
        // only the agreement of the two is checked.
        EXPECT_EQ(reader.tellg(), p);
        numbers.push_back(reader.getParam("Number", p, "</Iteration>"));
        alphas.push_back(reader.getParam("alpha", p));
        EXPECT_EQ(reader.getLine(), "<Iteration>");
        // getLine has moved on by one line. Going back gives the next search the same starting
        // point as in a loop that only looks up values.
        reader.seekg(p);
        p = reader.gotoNextLineContaining("<Iteration>", false);
    }
    EXPECT_THAT(numbers, ElementsAre("0", "1", "2", "3", "4"));
    // Block 2 has no alpha, so its lookup runs on into block 3; that is why 0.3 appears twice.
    EXPECT_THAT(alphas, ElementsAre("0.0", "0.1", "0.3", "0.3", "0.4"));
    // The loop ended on a search that found nothing, so the reader is exhausted.
    EXPECT_EQ(reader.gotoLineContaining("</outputFile>", true), -1);
    // The order matters: a seek on an exhausted reader does nothing.
    reader.clear();
    reader.seekg(0);
    EXPECT_GT(reader.gotoLineContaining("</outputFile>", true), 0);
    EXPECT_EQ(reader.getLine(), "</outputFile>");
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, KvXmlLineEnds,
                         ::testing::Values(LineEndCase{"Lf", asLf}, LineEndCase{"CrLf", asCrLf},
                                           LineEndCase{"Cr", asCr},
                                           LineEndCase{"BlankLines", withBlankLines},
                                           LineEndCase{"CrLfBlankLines", crLfWithBlankLines},
                                           LineEndCase{"Mixed", mixedEnds},
                                           LineEndCase{"NoFinalEnd", withoutLastLineEnd}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- reading lines

TEST(KvXmlGetLine, KeepsSpacesTabsAndOtherBytes) {
    // Only wholly empty lines are skipped, so the line with a single tab is returned. The bytes
    // above 127 must come through unchanged; in the literal the "t" and the "\n" end each hex
    // escape, as they are not hex digits.
    TextFile file("  <a> x\t</a>  \n\t\n\xE9t\xE9\n");
    kiv::KvXml reader(file.path());
    EXPECT_THAT(allLines(reader), ElementsAre("  <a> x\t</a>  ", "\t", "\xE9t\xE9"));
}

TEST(KvXmlGetLine, LastLineWithoutLineEndIsReturnedAndSetsEndOfFile) {
    TextFile file("<a>\n<b>");
    kiv::KvXml reader(file.path());
    EXPECT_EQ(reader.getLine(), "<a>");
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(reader.getLine(), "<b>");
    // The end flag is already set although this line was read in full. A loop that tests eof()
    // before using the line would lose it.
    EXPECT_TRUE(reader.eof());
}

TEST(KvXmlGetLine, AtTheEndReturnsEmptyTextAndExhaustsTheReader) {
    TextFile file("<a>\n\n");
    kiv::KvXml reader(file.path());
    EXPECT_EQ(reader.getLine(), "<a>");
    // The blank line is skipped and nothing follows it, so this empty text means the end and not
    // an empty line.
    EXPECT_EQ(reader.getLine(), "");
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.tellg(), -1);
    reader.seekg(0);  // does nothing while exhausted
    EXPECT_EQ(reader.getLine(), "");
    EXPECT_TRUE(reader.eof());
    // clear() takes away the flag, and the seek that follows then brings the reader back to the
    // start.
    reader.clear();
    EXPECT_FALSE(reader.eof());
    reader.seekg(0);
    EXPECT_EQ(reader.getLine(), "<a>");
}

TEST(KvXmlGetLine, EmptyFileGivesNothing) {
    TextFile file("");
    kiv::KvXml reader(file.path());
    EXPECT_EQ(reader.getLine(), "");
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.gotoLineContaining("<", false), -1);
}

TEST(KvXmlPositions, TellAndSeekReturnToALine) {
    TextFile file("<a>\r\n\r\n<b>\r\n<c>\r\n");
    kiv::KvXml reader(file.path());
    reader.getLine();
    // Taken right after the first line. Whether or not it lies before the blank line, reading from
    // here must give <b>.
    kiv::KvXml::Pos atB = reader.tellg();
    EXPECT_EQ(reader.getLine(), "<b>");
    EXPECT_EQ(reader.getLine(), "<c>");
    reader.seekg(atB);
    EXPECT_EQ(reader.getLine(), "<b>");
    // A negative position, such as a failed search returns, leaves the reader exhausted and does
    // not raise an error.
    reader.seekg(-1);
    EXPECT_EQ(reader.tellg(), -1);
    EXPECT_EQ(reader.getLine(), "");
}

// ---------------------------------------------------------------- matching and searches

struct MatchCase {
    const char* name;
    std::string text;
    std::string search;
    std::string found;  // the line the reader stands at afterwards; empty: no match
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class KvXmlMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(KvXmlMatching, FindsByTheTextFromTheFirstAngleBracket) {
    const MatchCase& c = GetParam();
    TextFile file(c.text);
    kiv::KvXml reader(file.path());
    // The exact position is left open here; the test asks that the reader stands there and reads
    // the matching line from it.
    kiv::KvXml::Pos p = reader.gotoLineContaining(c.search, false);
    if (c.found.empty()) {
        EXPECT_EQ(p, -1);
        EXPECT_EQ(reader.getLine(), "");
    } else {
        EXPECT_GE(p, 0);
        EXPECT_EQ(reader.tellg(), p);
        EXPECT_EQ(reader.getLine(), c.found);
    }
}

// A line matches if its text from the first "<" on begins with the search text. "x <K>1</K>" is
// found, since what stands before the bracket is ignored. "<a><K>1</K></a>" is not, since its
// first bracket opens <a>. The match is a plain prefix, so "<K" also finds "<Kx>", and "<K>" does
// not.
INSTANTIATE_TEST_SUITE_P(
    Rules, KvXmlMatching,
    ::testing::Values(
        MatchCase{"Plain", "<a>\n<K>1</K>\n", "<K>", "<K>1</K>"},
        MatchCase{"Indented", "<a>\n    <K>1</K>\n", "<K>", "    <K>1</K>"},
        MatchCase{"TabIndented", "\t<K>1</K>\n", "<K>", "\t<K>1</K>"},
        MatchCase{"OtherElementFirst", "<a><K>1</K></a>\n<K>2</K>\n", "<K>", "<K>2</K>"},
        MatchCase{"LongerName", "<Kx>1</Kx>\n<K>2</K>\n", "<K>", "<K>2</K>"},
        MatchCase{"PrefixFindsLongerName", "<Kx>1</Kx>\n<K>2</K>\n", "<K", "<Kx>1</Kx>"},
        MatchCase{"CaseCounts", "<k>1</k>\n", "<K>", ""},
        MatchCase{"TextBeforeBracket", "x <K>1</K>\n", "<K>", "x <K>1</K>"},
        MatchCase{"LineShorterThanSearch", "<It\n<Iteration>\n", "<Iteration>", "<Iteration>"},
        MatchCase{"NoBracket", "K>1\n", "K>", ""},
        MatchCase{"OnlyOnLastLineWithoutEnd", "<a>\n<K>1</K>", "<K>", "<K>1</K>"},
        MatchCase{"AfterBlankLines", "<a>\n\n\n<K>1</K>\n", "<K>", "<K>1</K>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KvXmlSearch, FoundLineStartIsTakenBeforeTheBlankLines) {
    TextFile file("<a>\n\n\n<K>1</K>\n");
    kiv::KvXml reader(file.path());
    // "<a>" and its line end take bytes 0 to 3, so the answer is 4, although the <K> itself is at
    // byte 6. Reading from 4 skips the two blank lines and gives the same line.
    EXPECT_EQ(reader.gotoLineContaining("<K>", false), 4);
}

TEST(KvXmlSearch, GetLastGivesTheLastMatchingLine) {
    TextFile file("<K>1</K>\n<a>\n<K>2</K>\n<K>3</K>\n<b>\n");
    kiv::KvXml reader(file.path());
    kiv::KvXml::Pos p = reader.gotoLineContaining("<K>", true);
    // The lines before it are 9, 4 and 9 bytes long, which makes 22. The reader must return there
    // although it had to read on to the end to know that no later line matches.
    EXPECT_EQ(p, 22);
    EXPECT_EQ(reader.getLine(), "<K>3</K>");
}

TEST(KvXmlSearch, NoMatchLeavesTheReaderExhaustedUntilCleared) {
    TextFile file("<a>\n<b>\n");
    // Looking for the last match reads to the end in any case, so both ways of searching must end
    // in the same exhausted state.
    for (bool getlast : {false, true}) {
        kiv::KvXml reader(file.path());
        EXPECT_EQ(reader.gotoLineContaining("<K>", getlast), -1);
        EXPECT_EQ(reader.tellg(), -1);
        EXPECT_EQ(reader.getLine(), "");
        EXPECT_EQ(reader.getLine(), "");
        EXPECT_EQ(reader.gotoLineContaining("<a>", false), -1) << "searches find nothing";
        reader.clear();
        reader.seekg(0);
        EXPECT_EQ(reader.getLine(), "<a>");
    }
}

TEST(KvXmlSearch, SearchStartsAtTheCurrentLine) {
    TextFile file("<K>1</K>\n<K>2</K>\n");
    kiv::KvXml reader(file.path());
    EXPECT_EQ(reader.gotoLineContaining("<K>", false), 0);
    // A hit leaves the reader at the start of the line, so the same search finds it again. Only
    // gotoNextLineContaining moves on, to byte 9, the length of the first line.
    EXPECT_EQ(reader.gotoLineContaining("<K>", false), 0);
    EXPECT_EQ(reader.gotoNextLineContaining("<K>", false), 9);
    EXPECT_EQ(reader.gotoNextLineContaining("<K>", false), -1);
}

TEST(KvXmlSearch, GetLineContainingPutsTheReaderBack) {
    TextFile file("<a>\n<b>\n<K>1</K>\n");
    kiv::KvXml reader(file.path());
    reader.getLine();
    // Unlike the goto searches, this one gives the position, 8 after two lines of 4 bytes, and
    // leaves the reader before <b>.
    EXPECT_EQ(reader.getLineContaining("<K>", false), 8);
    EXPECT_EQ(reader.getLine(), "<b>");
    EXPECT_EQ(reader.getLineContaining("<Z>", false), -1);
    EXPECT_EQ(reader.getLine(), "") << "a search that found nothing leaves it exhausted";
}

TEST(KvXmlSearch, IterationLoopVisitsEveryBlock) {
    TextFile file(resultFile());
    kiv::KvXml reader(file.path());
    std::vector<std::string> numbers;
    kiv::KvXml::Pos p = reader.gotoLineContaining("<Iteration>", false);
    // The usual loop over blocks. It ends when the search behind the last block returns -1 and
    // exhausts the reader.
    while (!reader.eof() && p >= 0) {
        numbers.push_back(reader.getParam("Number", p));
        p = reader.gotoNextLineContaining("<Iteration>", false);
    }
    EXPECT_THAT(numbers, ElementsAre("0", "1", "2", "3", "4"));
}

// ---------------------------------------------------------------- tag values

struct ParamCase {
    const char* name;
    std::string line;
    std::string value;
};

void PrintTo(const ParamCase& c, std::ostream* os) {
    *os << c.name;
}

class KvXmlParamValues : public ::testing::TestWithParam<ParamCase> {};

// The tag stands on the second line, so the lookup has to search. Afterwards the reader must be
// back at 0, where it started.
TEST_P(KvXmlParamValues, CutsTheTextBetweenTheTags) {
    TextFile file("<a>\n" + GetParam().line + "\n<b>\n");
    kiv::KvXml reader(file.path());
    EXPECT_EQ(reader.getParam("K", 0), GetParam().value);
    EXPECT_EQ(reader.tellg(), 0);
}

// The value runs from behind the start tag to the first matching end tag, or to the end of the
// line if there is none. Another element's end tag stays in the value, as in "1</L>2". Blanks are
// kept and "&amp;" is not decoded.
INSTANTIATE_TEST_SUITE_P(
    Lines, KvXmlParamValues,
    ::testing::Values(ParamCase{"Plain", "<K>3</K>", "3"},
                      ParamCase{"Indented", "   <K>3</K>", "3"}, ParamCase{"NoEndTag", "<K>3", "3"},
                      ParamCase{"Empty", "<K></K>", ""},
                      ParamCase{"NothingTrimmed", "<K> a&amp;b </K> tail", " a&amp;b "},
                      ParamCase{"FirstEndTagWins", "<K>x</K><K>y</K>", "x"},
                      ParamCase{"OtherEndTagInside", "<K>1</L>2</K>", "1</L>2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KvXmlParam, LookupsFromOneStartAreIndependentOfTheirOrder) {
    TextFile file(resultFile());
    kiv::KvXml reader(file.path());
    // This search skips the line it stands on, here the XML declaration, so the block must start
    // behind byte 0.
    kiv::KvXml::Pos block = reader.gotoNextLineContaining("<Iteration>", false);
    ASSERT_GT(block, 0);
    EXPECT_EQ(reader.getParam("Number", block), "0");
    EXPECT_EQ(reader.getParam("K", block), "2");
    EXPECT_EQ(reader.getParam("alpha", block), "0.0");
    // K is asked for again after alpha, which comes later in the block. This works because each
    // lookup starts from the given position and not from the last hit.
    EXPECT_EQ(reader.getParam("K", block), "2");
    EXPECT_EQ(reader.tellg(), block);
    EXPECT_EQ(reader.getLine(), "<Iteration>");
}

TEST(KvXmlParam, NegativeStartMeansTheCurrentPosition) {
    TextFile file("<K>1</K>\n<K>2</K>\n");
    kiv::KvXml reader(file.path());
    reader.getLine();
    // One line has been read, so the search starts at the second <K>. Starting at 0 would give
    // "1".
    EXPECT_EQ(reader.getParam("K", -1), "2");
    EXPECT_EQ(reader.getLine(), "<K>2</K>");
}

TEST(KvXmlParam, TagMissingFromItsBlockIsTakenFromALaterBlock) {
    TextFile file(resultFile());
    kiv::KvXml reader(file.path());
    kiv::KvXml::Pos p = reader.gotoLineContaining("<Iteration>", false);
    for (int i = 0; i < 2; ++i) p = reader.gotoNextLineContaining("<Iteration>", false);
    ASSERT_EQ(reader.getParam("Number", p), "2");
    // Without a block end the search runs on to the end of the file. The value belongs to block 3,
    // and nothing tells the caller so.
    EXPECT_EQ(reader.getParam("alpha", p), "0.3");
}

TEST(KvXmlParam, BlockEndStopsTheLookupAtTheEndOfItsBlock) {
    TextFile file(resultFile());
    kiv::KvXml reader(file.path());
    kiv::KvXml::Pos p = reader.gotoLineContaining("<Iteration>", false);
    for (int i = 0; i < 2; ++i) p = reader.gotoNextLineContaining("<Iteration>", false);
    ASSERT_EQ(reader.getParam("Number", p, "</Iteration>"), "2");
    testing::internal::CaptureStdout();
    try {
        // With the block end given, the search stops at the closing line of block 2 and never sees
        // the alpha of block 3.
        reader.getParam("alpha", p, "</Iteration>");
        FAIL() << "no exception";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Tag not found in file!");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tag <alpha> not found in " + file.path() + "\n");
    // The throw must not cost the caller its place: the reader is back at the block and further
    // lookups work.
    EXPECT_EQ(reader.tellg(), p);
    // Block 2 has K = 2 + 2.
    EXPECT_EQ(reader.getParam("K", p, "</Iteration>"), "4");
    // The next block still has its own value.
    p = reader.gotoNextLineContaining("<Iteration>", false);
    EXPECT_EQ(reader.getParam("alpha", p, "</Iteration>"), "0.3");
}

TEST(KvXmlParam, BlockEndIsMatchedLikeAnySearch) {
    // An indented end tag still ends the block; a line holding it after another element
    // does not.
    TextFile file("<It>\n<a></It>\n  </It>\n<K>1</K>\n");
    kiv::KvXml reader(file.path());
    testing::internal::CaptureStdout();
    EXPECT_THROW(reader.getParam("K", 0, "</It>"), std::string);
    testing::internal::GetCapturedStdout();
    // The end tag on the second line comes after another element, so it does not close the block.
    // <K> is found before the real end on the fourth line.
    TextFile other("<It>\n<a></It>\n<K>1</K>\n</It>\n");
    kiv::KvXml second(other.path());
    EXPECT_EQ(second.getParam("K", 0, "</It>"), "1");
}

TEST(KvXmlParam, MissingTagIsReportedThrownAndTheReaderStaysUsable) {
    TextFile file(resultFile());
    kiv::KvXml reader(file.path());
    kiv::KvXml::Pos head = reader.gotoLineContaining("<header>", false);
    testing::internal::CaptureStdout();
    try {
        reader.getParam("inflation", head);
        FAIL() << "no exception";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Tag not found in file!");
    }
    // The message goes to stdout with tag and file name, while the exception carries a fixed text
    // without them.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tag <inflation> not found in " + file.path() + "\n");
    // The search ran to the end of the file, yet the flag has been cleared and the place restored,
    // so the two lookups below succeed without any clear() by the caller.
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(reader.tellg(), head);
    EXPECT_EQ(reader.getParam("burnin", head), "10");
    EXPECT_EQ(reader.getParam("datafilename", head), "/data/copy.out");
}

TEST(KvXmlParam, LookupFromAnExhaustedReaderFindsNothing) {
    TextFile file("<K>1</K>\n");
    kiv::KvXml reader(file.path());
    reader.gotoLineContaining("<Z>", false);
    testing::internal::CaptureStdout();
    // The tag is in the file, but the seek to 0 has no effect while the reader is exhausted, so
    // nothing is found.
    EXPECT_THROW(reader.getParam("K", 0), std::string);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reader.getParam("K", 0), "1") << "the failed lookup cleared the reader";
}

// ---------------------------------------------------------------- tree text

TEST(KvXmlTree, ReturnsTheNewickTextOfTheNextTreeLine) {
    TextFile file("<Iteration>\n<Pop>(a)(b)</Pop>\n<Tree>((a:1,b:1):2,c:3);</Tree>\n");
    kiv::KvXml reader(file.path());
    reader.getLine();
    kiv::KvXml::Pos start = reader.tellg();
    // The line is chosen by its "(" and not by the tag name. The text starts at that bracket, and
    // only "</Tree>" is cut off, so "</Pop>" stays. A caller must stand behind the <Pop> line to
    // get the tree.
    EXPECT_EQ(reader.getTree(-1), "(a)(b)</Pop>") << "the first line holding ( wins";
    EXPECT_EQ(reader.tellg(), start);
    reader.getLine();
    EXPECT_EQ(reader.getTree(-1), "((a:1,b:1):2,c:3);");
}

TEST(KvXmlTree, TreeLineWithoutEndTagOrLineEnd) {
    // Reading this line reaches the end of the file at once, so going back to the start also needs
    // the end flag removed.
    TextFile file("<Tree>((a,b),c);");
    kiv::KvXml reader(file.path());
    EXPECT_EQ(reader.getTree(0), "((a,b),c);");
    EXPECT_EQ(reader.getLine(), "<Tree>((a,b),c);") << "back at the start";
}

TEST(KvXmlTree, NoTreeLineIsRefused) {
    TextFile file("<Tree>\n<a>\n");
    kiv::KvXml reader(file.path());
    try {
        reader.getTree(0);
        FAIL() << "no exception";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Error in readtree: <Tree> does not appear to contain a newick tree!");
    }
    // The reader is at its starting line again even though the search failed.
    EXPECT_EQ(reader.getLine(), "<Tree>");
}

// ---------------------------------------------------------------- copies

std::string blockLines(int i) {
    // Builds one block exactly as resultFile() does, without an alpha for block 2. A change to
    // either function has to be made in both.
    std::string text = "<Iteration>\n<Pop>(a,b)(c)</Pop>\n<K>" + std::to_string(i + 2) + "</K>\n";
    if (i != 2) text += "<alpha>0." + std::to_string(i) + "</alpha>\n";
    return text + "<Number>" + std::to_string(i) + "</Number>\n</Iteration>\n";
}

std::string headLines() {
    // Everything before the first block, the comment line included.
    std::string text = resultFile();
    return text.substr(0, text.find("<Iteration>"));
}

// Head, chosen blocks and closing tag, with plain line feeds throughout.
std::string expectedCopy(const std::vector<int>& blocks) {
    std::string text = headLines();
    for (int b : blocks) text += blockLines(b);
    return text + "</outputFile>\n";
}

// The interval and the numbers of the blocks that should remain.
struct ThinCase {
    long by;
    std::vector<int> blocks;
};

void PrintTo(const ThinCase& c, std::ostream* os) {
    *os << "by " << c.by;
}

class KvXmlThin : public ::testing::TestWithParam<ThinCase> {};

TEST_P(KvXmlThin, KeepsTheHeadEveryByThBlockAndTheTail) {
    // The input has CRLF ends while the expected text has plain line feeds, so the copy is also
    // checked to write its own line ends.
    TextFile file(asCrLf(resultFile()));
    kiv::KvXml reader(file.path());
    std::ostringstream out;
    reader.thin(GetParam().by, &out);
    EXPECT_EQ(out.str(), expectedCopy(GetParam().blocks));
    // The copy reads to the end of the file but leaves the reader cleared.
    EXPECT_FALSE(reader.eof());
}

// A block stays if its number is a multiple of the interval: 3 keeps 0 and 3, and 10 keeps just
// block 0. Intervals below 1 act like 1 and keep them all.
INSTANTIATE_TEST_SUITE_P(Intervals, KvXmlThin,
                         ::testing::Values(ThinCase{2, {0, 2, 4}}, ThinCase{0, {0, 1, 2, 3, 4}},
                                           ThinCase{-3, {0, 1, 2, 3, 4}},
                                           ThinCase{1, {0, 1, 2, 3, 4}}, ThinCase{3, {0, 3}},
                                           ThinCase{10, {0}}));

struct RangeCase {
    long from, to;
    std::vector<int> blocks;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << "from " << c.from << " to " << c.to;
}

class KvXmlRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(KvXmlRange, KeepsTheHeadTheBlocksInRangeAndTheTail) {
    TextFile file(resultFile());
    kiv::KvXml reader(file.path());
    std::ostringstream out;
    reader.rangeextract(GetParam().from, GetParam().to, &out);
    EXPECT_EQ(out.str(), expectedCopy(GetParam().blocks));
}

// Both ends belong to the range and count from 0. Negative limits act as 0, so 0 to -5 still keeps
// block 0. An upper limit behind the last block stops there, and a range that runs backwards, 3 to
// 1, keeps only head and tail.
INSTANTIATE_TEST_SUITE_P(Ranges, KvXmlRange,
                         ::testing::Values(RangeCase{1, 2, {1, 2}}, RangeCase{0, -5, {0}},
                                           RangeCase{-4, 1, {0, 1}}, RangeCase{3, 99, {3, 4}},
                                           RangeCase{3, 1, {}}, RangeCase{0, 4, {0, 1, 2, 3, 4}}));

TEST(KvXmlCopies, LastLineWithoutLineEndIsCopied) {
    TextFile file("<outputFile>\n<Iteration>\n</Iteration>\n</outputFile>");
    kiv::KvXml reader(file.path());
    std::ostringstream out;
    reader.thin(1, &out);
    // The closing line gets a line end in the copy although it had none in the file.
    EXPECT_EQ(out.str(), "<outputFile>\n<Iteration>\n</Iteration>\n</outputFile>\n");
}

TEST(KvXmlCopies, StartFromTheCurrentPositionAndClearAnExhaustedReader) {
    TextFile file(resultFile());
    kiv::KvXml reader(file.path());
    reader.gotoLineContaining("<Iteration>", false);
    // Three steps on from block 0 lead to block 3. The copy starts there, so it has no head.
    for (int i = 0; i < 3; ++i) reader.gotoNextLineContaining("<Iteration>", false);
    std::ostringstream out;
    reader.thin(1, &out);
    EXPECT_EQ(out.str(), blockLines(3) + blockLines(4) + "</outputFile>\n");
    std::ostringstream again;
    // The first copy cleared the flag but left the position at the end, so a second one needs a
    // seek to find anything.
    reader.rangeextract(0, 9, &again);
    EXPECT_EQ(again.str(), "") << "nothing is left after the end";
}

TEST(KvXmlCopies, RefuseANullStream) {
    TextFile file(resultFile());
    kiv::KvXml reader(file.path());
    // Both copies take the stream as a pointer and must answer null with a thrown string, without
    // writing through it.
    EXPECT_THROW(reader.thin(1, nullptr), std::string);
    EXPECT_THROW(reader.rangeextract(0, 1, nullptr), std::string);
}

}  // namespace
