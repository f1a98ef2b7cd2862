/*
 * Holds the block reader to the behaviour of State, which reads the same partition text by its own
 * code. The first tests put one text through both and compare the groups, sizes and row
 * placements, or just the errors when State refuses the text. The later ones write whole result
 * files and walk through their iteration blocks with next, including files with odd line ends,
 * cut-off blocks and blocks that do not fit the data. Rows are found by the names in the Data, so
 * each expected grouping belongs to one particular matrix.
 */
#include "kiv/blockpartition.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"
#include "kiv/support/result_file.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::Groups;
using test::ScratchFile;

// What one way of reading made of a text, in a form that both ways can fill. When error is set,
// the other fields may be empty and are not compared.
struct Outcome {
    std::string error;  // empty when the text was read
    Groups members;
    // Counts individuals and not rows, so a super individual made of two adds 2 to its block.
    std::vector<int> psize;
    std::vector<int> popOf;
};

Outcome byReader(const Data* d, const std::string& text) {
    Outcome o;
    o.error = test::quietlyThrownBy([&] {
        // The reader needs a KvXml to be built, but parse gets its text as an argument, so an
        // empty file will do. If parse throws, the copies below are skipped and only the error is
        // returned.
        ScratchFile f("empty.xml", "");
        KvXml reader(f.path);
        BlockPartitionReader r(d, &reader);
        BlockPartition p;
        r.parse(text, &p);
        o.members = p.members;
        o.psize = p.psize;
        o.popOf = p.popOf;
    });
    return o;
}

Outcome byState(Data* d, const std::string& text) {
    Outcome o;
    // Building the State inside the lambda turns a text that it refuses into o.error, just as in
    // byReader.
    o.error = test::quietlyThrownBy([&] {
        std::unique_ptr<State> s = test::stateFromText(d, text, {1.0}, 2);
        o.members = test::groupsOf(*s);
        for (int p = 0; p < s->getP(); ++p) o.psize.push_back(s->getPsize(p));
        for (int r = 0; r < s->getDim(); ++r) o.popOf.push_back(s->getPop(r));
    });
    return o;
}

void expectSameAsState(Data* d, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        SCOPED_TRACE("text: " + text);
        const Outcome want = byState(d, text);
        const Outcome got = byReader(d, text);
        EXPECT_EQ(got.error, want.error);
        // A text that State refuses has no groups to compare, so the error alone decides.
        if (want.error.empty()) {
            EXPECT_EQ(got.members, want.members);
            EXPECT_EQ(got.psize, want.psize);
            EXPECT_EQ(got.popOf, want.popOf);
        }
    }
}

// The reader must place rows exactly as State::readState does, failures included, so
// that a summary read without States gives what one read with States would.
TEST(BlockPartitionParse, AgreesWithStateOnNamedRows) {
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(3, 5), {"A", "B", "C"});
    // The list mixes good texts with ones that name a row twice, leave one out, name an unknown
    // row, lack a bracket or carry text outside the groups. Nothing here says which of them are
    // errors: State decides, and the reader has to agree.
    expectSameAsState(
        d.get(), {"(A,C)(B)", "<Pop>(A,C)(B)</Pop>", "(B)(C,A)", "(A,B,C)", "(A, C)(B)",
                  "()(A,B,C)", "(A)(B)", "(A)(B)(C)(D)", "(A,B)(C,A)", ",A(A,B,C)", "(A)junk(B,C)",
                  "(A)x,B,(C)", "(A,B", "(A,B,C", "", "<Pop></Pop>", "(a)(B,C)"});
}

TEST(BlockPartitionParse, AgreesWithStateOnUnnamedAndAwkwardNames) {
    std::unique_ptr<Data> unnamed = test::matrixData(test::countMatrix(3, 6));
    // Without names a row answers to its number. 00 and +0 show whether both readers treat other
    // spellings of a number alike, and the last text names a row 3 that a matrix of three rows
    // does not have.
    expectSameAsState(unnamed.get(), {"(0,2)(1)", "(00,2)(1)", "(+0,2)(1)", "(0,1,2,3)"});
    // Row 2 has no name and answers to "2", but row 0 is named "2" and wins the lookup.
    std::unique_ptr<Data> clash = test::matrixData(test::countMatrix(3, 7), {"2", "x"});
    expectSameAsState(clash.get(), {"(2,x)", "(2)(x)(2)", "(x)(2)"});
    // Two rows of one name: only the first can ever be placed.
    std::unique_ptr<Data> twice = test::matrixData(test::countMatrix(3, 8), {"A", "A", "B"});
    expectSameAsState(twice.get(), {"(A,B)", "(A)(A,B)"});
}

TEST(BlockPartitionParse, SizesCountTheIndividualsOfSuperIndividuals) {
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(5, 9), test::letterNames(5));
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Merging A and B leaves four rows for five individuals, so a reader that counted rows would
    // now give wrong sizes.
    d->applySuper("AB", {0, 1});
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(d->getDim(), 4);
    ASSERT_EQ(d->nindiv(0), 2);
    expectSameAsState(d.get(), {"(AB,C)(D,E)", "(C)(AB)(D)(E)"});
    // AB brings 2 and C brings 1, which makes 3; D and E make 2. By rows both blocks would have 2.
    EXPECT_EQ(byReader(d.get(), "(AB,C)(D,E)").psize, (std::vector<int>{3, 2}));
}

class BlockWalk : public ::testing::Test {
  protected:
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(3, 11), {"A", "B", "C"});

    // The member lists of every block of text, or the error that ended the walk.
    std::vector<Groups> walk(const std::string& text, std::string* error = nullptr,
                             std::string* stderrText = nullptr) {
        ScratchFile f("walk.xml", text);
        KvXml reader(f.path);
        BlockPartitionReader r(d.get(), &reader);
        // One partition is filled again by each call of next, so its members are copied into out
        // before the following call.
        BlockPartition p;
        std::vector<Groups> out;
        ::testing::internal::CaptureStderr();
        // A refused block is thrown as a string, which ends the walk. The blocks read before it
        // stay in out and are returned, so a test can check both them and the error.
        try {
            while (r.next(&p)) out.push_back(p.members);
            EXPECT_EQ(r.blocksRead(), static_cast<int>(out.size()));
        } catch (const std::string& s) {
            if (error) *error = s;
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (stderrText) *stderrText = err;
        return out;
    }
};

TEST_F(BlockWalk, ReadsEveryBlockInFileOrder) {
    const std::vector<Groups> got = walk(test::resultText({"(A,B)(C)", "(C)(B)(A)", "(A,B,C)"}));
    EXPECT_EQ(got, (std::vector<Groups>{{{0, 1}, {2}}, {{2}, {1}, {0}}, {{0, 1, 2}}}));
}

TEST_F(BlockWalk, HeadWithoutBlocksGivesNone) {
    EXPECT_TRUE(walk(test::resultText({})).empty());
    EXPECT_TRUE(walk("").empty());
}

TEST_F(BlockWalk, LineEndsAndBlankLinesDoNotMatter) {
    std::string crlf;
    for (char c : test::resultText({"(A,B)(C)", "(A)(B,C)"})) {
        // Each line end becomes two Windows line ends, which also puts an empty line after each
        // line.
        if (c == '\n')
            crlf += "\r\n\r\n";
        else
            crlf += c;
    }
    EXPECT_EQ(walk(crlf), (std::vector<Groups>{{{0, 1}, {2}}, {{0}, {1, 2}}}));
}

TEST_F(BlockWalk, BlockWithoutEndLineNeverTakesTheNextBlocksPartition) {
    std::string first = test::resultBlock("(A,B)(C)", 0);
    // With the end tag gone, the start line of the next block is all that shows where this one
    // stops.
    first.erase(first.find("</Iteration>"));
    const std::string text =
        test::resultHead() + first + test::resultBlock("(A)(B)(C)", 10) + "</outputFile>\n";
    EXPECT_EQ(walk(text), (std::vector<Groups>{{{0, 1}, {2}}, {{0}, {1}, {2}}}));
}

TEST_F(BlockWalk, BlockCutOffByTheEndOfTheFileStillCounts) {
    std::string text =
        test::resultHead() + test::resultBlock("(A)(B,C)", 0) + test::resultBlock("(A,B,C)", 10);
    // This removes the second block's end line and all that follows, but its population line
    // stands earlier and is kept.
    text.erase(text.rfind("<Posterior>"));
    EXPECT_EQ(walk(text), (std::vector<Groups>{{{0}, {1, 2}}, {{0, 1, 2}}}));
    // The last line has no line end.
    text.pop_back();
    EXPECT_EQ(walk(text).size(), 2u);
}

TEST_F(BlockWalk, BlockOfAnotherDataSetIsRefusedNamingFileAndBlock) {
    std::string error, err;
    // The message counts blocks from 0, so the second block is "iteration block 1". The first was
    // already handed out, which is why one group list is returned beside the error.
    const std::vector<Groups> got = walk(test::resultText({"(A,B,C)", "(A,B)(X)"}), &error, &err);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(error, "State creation error: name not found!");
    EXPECT_NE(err.find("Individual X not recognised!"), std::string::npos);
    EXPECT_NE(err.find("walk.xml: iteration block 1: State creation error: name not found!"),
              std::string::npos)
        << err;
}

// Every reader of blocks (this one, the block constructor of a State, the searches of the
// iteration loops) takes a line that holds "<Iteration>" after another element as part of
// the block it stands in, so the same file gives every summary the same partitions.
TEST_F(BlockWalk, EveryBlockReaderEndsABlockWhereTheOthersDo) {
    test::seedGenerator(8);
    const std::string text = test::resultHead() +
                             "<Iteration>\n<Pop>(A,B)(C)</Pop>\n<K>2</K><Iteration>\n"
                             "<Pop>(A)(B)(C)</Pop>\n</Iteration>\n" +
                             test::resultBlock("(A,B,C)", 10) + "</outputFile>\n";
    // The text holds "<Iteration>" three times but has two blocks. The second one follows <K>2</K>
    // on its line and so starts nothing; the first block runs on to its end line, and its later
    // population line, (A)(B)(C), is the one that counts.
    EXPECT_EQ(walk(text), (std::vector<Groups>{{{0}, {1}, {2}}, {{0, 1, 2}}}));
    // The same text is now read as an iteration loop would do it: find a start line, build a State
    // there, then search on from where the reader stands.
    std::istringstream in(text);
    KvXml reader(in, "result text");
    std::vector<Groups> byStates;
    for (KvXml::Pos p = reader.gotoLineContaining("<Iteration>", false); !reader.eof() && p >= 0;
         p = reader.gotoNextLineContaining("<Iteration>", false))
        byStates.push_back(test::groupsOf(
            State(d.get(), &reader, test::runPrior(), 1.0, 4, 1.0, false, nullptr, -1, 1)));
    EXPECT_EQ(byStates, walk(text));
}

TEST_F(BlockWalk, BlockThatLeavesOutARowIsRefused) {
    std::string error, err;
    // C is in no group. The thrown text is general, and the row is named on standard error, so
    // both are checked.
    walk(test::resultText({"(A,B)"}), &error, &err);
    EXPECT_EQ(error, "State creation error");
    EXPECT_NE(err.find("Error: Individual 2 named C not found in state input string."),
              std::string::npos);
}

TEST_F(BlockWalk, BlockWithoutPopulationLineIsRefused) {
    std::string error;
    // The block has a start, a K line and an end, but nothing that places rows.
    walk(test::resultHead() + "<Iteration>\n<K>1</K>\n</Iteration>\n</outputFile>\n", &error);
    EXPECT_EQ(error, "State creation error");
}

}  // namespace
}  // namespace kiv
