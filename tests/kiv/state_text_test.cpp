/*
 * Checks how a kiv::State turns partition text such as "(A,C)(B)" into populations and back, and
 * how it loads partitions and parameters from result-file blocks and plain files. Most tests build
 * a State from text through a fixture, act on it, then compare its groups, its printed line and
 * its cached sums with hand-written expectations. The block tests also follow the KvXml reader's
 * position, because a caller walks from block to block with the same reader and depends on where a
 * read leaves it. Refusals are checked by the exact message thrown, and several by what the State
 * or the reader still holds afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/kvxml.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::Groups;
using test::Matrix;

using test::thrownBy;

// The text ends with the line end that setprint writes, so expectations compared with it need the
// "\n".
std::string popLine(const State& s) {
    std::ostringstream out;
    s.setprint(&out);
    return out.str();
}

// A text file in the test's temporary directory, removed at the end of the test.
class TempFile {
  public:
    // The stream is local to the constructor, so the file is flushed and closed before a test
    // opens it by path. Binary mode keeps each "\n" as one byte on every platform.
    TempFile(const std::string& name, const std::string& text)
        : path(::testing::TempDir() + "state_text_" + name) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Declare a TempFile ahead of the reader that uses it: locals are destroyed in reverse order,
    // so the reader is gone before the file is removed.
    ~TempFile() { std::remove(path.c_str()); }
    const std::string path;
};

// Three rows named A, B and C, so row indexes 0, 1 and 2 in the expected groups stand for those
// names. The matrix m has to stay declared before d, whose initialiser uses it.
class StateText : public ::testing::Test {
  protected:
    // Runs after the member initialisers, so the generator is seeded once the data exist and just
    // before the test body draws anything.
    void SetUp() override { test::seedGenerator(505); }
    Matrix m = test::countMatrix(3, 71);
    std::unique_ptr<Data> d = test::matrixData(m, {"A", "B", "C"});
    // The State gets a bare pointer to the fixture's data. A State held by a test body is
    // destroyed before the fixture, so the pointer stays valid for its whole life.
    std::unique_ptr<State> make(const std::string& pops) {
        return test::stateFromText(d.get(), pops, test::runPrior());
    }
};

TEST_F(StateText, EmptyPopulationsAreNotWritten) {
    auto s = make("(A,C)(B)");
    // Populations 0 and 1 exist already, so the new one has index 2. Moving B there leaves the gap
    // in the middle, which shows that an empty population is skipped wherever it stands and not
    // just at the end.
    s->addEmptyPop();
    s->moveInd(1, 2);  // populations {A, C}, {}, {B}
    EXPECT_EQ(popLine(*s), "<Pop>(A,C)(B)</Pop>\n");
}

TEST_F(StateText, ReadsWithOrWithoutTheTags) {
    // The last text has stray words on both sides of the groups, and they are passed over. A row
    // name ahead of the first group is a different matter and is refused, as the StateTextRefuses
    // cases show.
    for (const char* text : {"(A,C)(B)", "<Pop>(A,C)(B)</Pop>", "  x (A,C)(B) y"}) {
        auto s = make(text);
        EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 2}, {1}})) << text;
        EXPECT_EQ(s->getPsize(0), 2);
        EXPECT_EQ(s->getPsize(1), 1);
        EXPECT_TRUE(test::cachesCurrent(*s));
    }
}

TEST_F(StateText, SuperIndividualCountsWithItsIndividuals) {
    Matrix local = test::countMatrix(4, 72);
    auto ld = test::matrixData(local, {"A", "B", "C", "D"});
    ld->makeSuper("Cont(A,D)");
    auto s = test::stateFromText(ld.get(), "(B,Cont)(C)", test::runPrior());
    // The first population lists two names but counts three individuals: B, plus the A and D that
    // Cont stands for. The written line below keeps the name Cont and does not expand it.
    EXPECT_EQ(s->getPsize(0), 3);
    EXPECT_EQ(popLine(*s), "<Pop>(B,Cont)(C)</Pop>\n");
}

// One text that must be refused, with the exception message it must give in full and the standard
// error output it must begin with.
struct BadText {
    std::string text;
    std::string thrown;
    std::string errline;  // start of the standard error text
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadText.
// Failure output then shows the text and not the raw bytes of the struct.
void PrintTo(const BadText& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class StateTextRefuses : public ::testing::TestWithParam<BadText> {};

TEST_P(StateTextRefuses, WithItsMessageAndLeavesTheStateAsItWas) {
    test::seedGenerator(506);
    Matrix m = test::countMatrix(3, 73);
    auto d = test::matrixData(m, {"A", "B", "C"});
    auto s = test::stateFromText(d.get(), "(A)(B,C)", test::runPrior());
    // Taken before the failing read, to prove that a refused text changes neither the partition
    // nor the order in which it is written.
    const std::string before = popLine(*s);
    const BadText& c = GetParam();
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { s->readState(c.text); }), c.thrown);
    const std::string err = testing::internal::GetCapturedStderr();
    // A prefix comparison: cutting the output to the length of errline lets a case give just the
    // start of a long message.
    EXPECT_EQ(err.substr(0, c.errline.size()), c.errline) << err;
    EXPECT_EQ(popLine(*s), before);
    EXPECT_TRUE(test::cachesCurrent(*s));
    // The constructor refuses the same text.
    testing::internal::CaptureStderr();
    // This capture only keeps the expected message out of the test log; its text is thrown away
    // because the wording was checked above.
    EXPECT_EQ(thrownBy([&] { test::stateFromText(d.get(), c.text, test::runPrior()); }), c.thrown);
    testing::internal::GetCapturedStderr();
}

// Blanks are part of a name: "(A, C)(B)" looks up " C", hence the two blanks in its message. "()"
// is looked up as an empty name and not taken as an empty population. "(A)(B)" leaves out row 2,
// and a repeated name is refused both across two populations and within one.
INSTANTIATE_TEST_SUITE_P(
    Texts, StateTextRefuses,
    ::testing::Values(BadText{"(A, C)(B)", "State creation error: name not found!",
                              "Individual  C not recognised!\nOptions are: A B C \n"},
                      BadText{"()(A,B,C)", "State creation error: name not found!",
                              "Individual  not"},
                      BadText{"(A)(B)", "State creation error",
                              "Error: Individual 2 named C not found in state input string.\n"},
                      BadText{"X,A(B,C)", "State creation error: name before the first \"(\"!",
                              "Individual A stands before the first population"},
                      BadText{",A(B)(C)", "State creation error: name before the first \"(\"!",
                              "Individual A stands before"},
                      BadText{"(A,B)(A,C)", "State creation error: name listed twice!",
                              "Individual A is listed twice"},
                      BadText{"(A,B,C,A)", "State creation error: name listed twice!",
                              "Individual A is listed twice"}),
    [](const ::testing::TestParamInfo<BadText>& info) {
        // GoogleTest needs unique test names made of letters, digits and underscores, so the raw
        // text cannot serve as the name.
        return test::paramName(info.index, info.param.text);
    });

TEST_F(StateText, RowsWithoutNamesAreWrittenAndReadByIndex) {
    Matrix local = test::countMatrix(3, 74);
    auto ld = test::matrixData(local);
    // With no names given, the row index in decimal takes the place of the name, in reading and in
    // writing.
    auto s = test::stateFromText(ld.get(), "(0,2)(1)", test::runPrior());
    EXPECT_EQ(test::groupsOf(*s), (Groups{{0, 2}, {1}}));
    EXPECT_EQ(popLine(*s), "<Pop>(0,2)(1)</Pop>\n");
}

TEST_F(StateText, ReadStateKeepsTheBlockSumsInStep) {
    auto s = make("(A)(B)(C)");
    // Goes from three populations to two on a live State, so sums left over from the old partition
    // would show in cachesCurrent. The expected {2, 0} also shows that members keep the order of
    // the text.
    s->readState("(C,A)(B)");
    EXPECT_EQ(test::groupsOf(*s), (Groups{{2, 0}, {1}}));
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST(StateTextRoundTrip, WrittenPartitionsReadBackTheSame) {
    test::seedGenerator(507);
    const int rows = 30;
    Matrix m = test::countMatrix(rows, 75);
    auto d = test::matrixData(m, test::letterNames(rows));
    // The counts run from a single population to 50, which is more than the 30 rows can fill.
    for (int npop : {1, 3, 7, 30, 50}) {
        State s(d.get(), npop, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
        // Shuffle the member order too.
        for (int k = 0; k < 20; ++k) {
            const int i = RandomInteger(0, rows - 1);
            // The target is the population the row is already in, so the partition stays the same
            // while the row's place among the members may change.
            s.moveInd(i, s.getPop(i));
        }
        const std::string text = popLine(s);
        // The false after the 4 says that the string is the partition itself; the file test near
        // the end passes true there with a path.
        State back(d.get(), text, test::runPrior(), 1.0, 4, false, 1.0, nullptr, -1, 1);
        EXPECT_EQ(test::groupsOf(back), test::groupsOf(s)) << text;
        // Comparing the text as well as the groups catches a change in how the partition is
        // written.
        EXPECT_EQ(popLine(back), text);
    }
}

// A value list as text and the numbers it must give, compared exactly and in order.
struct VectorCase {
    std::string text;
    std::vector<double> values;
};

void PrintTo(const VectorCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class StateValueList : public ::testing::TestWithParam<VectorCase> {};

TEST_P(StateValueList, ReadsTheNumbersBetweenTheTags) {
    EXPECT_EQ(State::readOutputVectorD(GetParam().text), GetParam().values);
}

// An entry that is not a number reads as 0, so "3,x,-4e-2" gives 3, 0, -0.04. A trailing comma
// adds one more 0, and an empty list gives a single 0, so these inputs never yield an empty
// vector. The tags are optional.
INSTANTIATE_TEST_SUITE_P(
    Lists, StateValueList,
    ::testing::Values(VectorCase{"<delta>0.1,0.2</delta>", {0.1, 0.2}}, VectorCase{"<F></F>", {0}},
                      VectorCase{"<beta>1.5</beta>", {1.5}}, VectorCase{"<F>1,2,</F>", {1, 2, 0}},
                      VectorCase{"3,x,-4e-2", {3, 0, -0.04}},
                      VectorCase{"  <alpha>2.5e1</alpha>", {25}}, VectorCase{"", {0}}),
    [](const ::testing::TestParamInfo<VectorCase>& info) {
        return test::paramName(info.index, info.param.text);
    });

TEST_F(StateText, ParameterSetters) {
    auto s = make("(A,C)(B)");
    s->setAlphaFromString("<alpha>2.5</alpha>");
    EXPECT_EQ(s->getAlpha(), 2.5);
    EXPECT_EQ(thrownBy([&] { s->setAlphaFromString("<alpha>3,4</alpha>"); }),
              "Error: too many alphas specified!");
    // The first value is stored before the surplus one is refused, so after the exception alpha is
    // 3 and no longer 2.5.
    EXPECT_EQ(s->getAlpha(), 3.0);
    s->setDeltaFromString("<delta>0.1,0.2</delta>");
    EXPECT_EQ(s->getDelta(0), 0.1);
    // The setter takes an empty list as F = 0, a value that the block constructor refuses in a
    // later test.
    s->setFFromString("<F></F>");
    EXPECT_EQ(s->getBetaF(0), 0.0);
}

// Three blocks for the reader tests: one with a full set of parameters, one with two alphas, which
// is refused when parameters are read, and one that ends without its closing tag.
const char* const kResultFile =
    "<?xml version = '1.0' encoding = 'UTF-8'?>\n"
    "<outputFile>\n"
    "<header>\n"
    "<Iteration>\n"
    "<Number>0</Number>\n"
    "<Posterior>-10</Posterior>\n"
    "<alpha>1.75</alpha>\n"
    "<beta>3.5</beta>\n"
    "<delta>0.4</delta>\n"
    "<F>0.125</F>\n"
    "<Pop>(A,B)(C)</Pop>\n"
    "</Iteration>\n"
    "<Iteration>\n"
    "<alpha>2,3</alpha>\n"
    "<Pop>(A)(B)(C)</Pop>\n"
    "</Iteration>\n"
    "<Iteration>\n"
    "<Pop>(C,B,A)</Pop>\n";

TEST_F(StateText, GetFromFileReadsOneBlockAndReturnsToItsStart) {
    TempFile file("blocks.xml", kResultFile);
    KvXml reader(file.path);
    ASSERT_GE(reader.gotoLineContaining("<Iteration>", false), 0);
    const KvXml::Pos start = reader.tellg();
    auto s = make("(A)(B)(C)");
    // With false the population line is returned but the parameters are left alone: alpha stays
    // 1.0 below although the block says 1.75. The same call with true takes them over.
    EXPECT_EQ(s->getFromFile(&reader, false), "<Pop>(A,B)(C)</Pop>");
    EXPECT_EQ(reader.tellg(), start);
    EXPECT_EQ(s->getAlpha(), 1.0);
    EXPECT_EQ(s->getFromFile(&reader, true), "<Pop>(A,B)(C)</Pop>");
    EXPECT_EQ(reader.tellg(), start);
    EXPECT_EQ(s->getAlpha(), 1.75);
    EXPECT_EQ(s->getDelta(0), 0.4);
    EXPECT_EQ(s->getBetaF(0), 0.125);
}

TEST_F(StateText, ConstructorFromAResultFileBlock) {
    TempFile file("ctor.xml", kResultFile);
    KvXml reader(file.path);
    reader.gotoLineContaining("<Iteration>", false);
    State s(d.get(), &reader, test::runPrior(), 1.0, 4, 1.0, true, nullptr, -1, 1);
    EXPECT_EQ(test::groupsOf(s), (Groups{{0, 1}, {2}}));
    EXPECT_EQ(s.getAlpha(), 1.75);
    // The values read stay in front of the drawn ones.
    EXPECT_EQ(s.getBetaF(0), 0.125);
    // The block gives one delta and one F, and index 0 must hold them. The prefix test below
    // includes the comma, so it also shows that further F values follow the one read.
    EXPECT_EQ(s.getDelta(0), 0.4);
    std::ostringstream f;
    s.printBetaF(&f);
    EXPECT_EQ(f.str().rfind("0.125,", 0), 0u);
    EXPECT_TRUE(test::cachesCurrent(s));

    // The next block holds two alphas.
    reader.gotoNextLineContaining("<Iteration>", false);
    const KvXml::Pos second = reader.tellg();
    EXPECT_EQ(thrownBy([&] {
                  State(d.get(), &reader, test::runPrior(), 1.0, 4, 1.0, true, nullptr, -1, 1);
              }),
              "Error: too many alphas specified!");
    // A refused block also hands the reader back at its start, which is what lets the next
    // constructor read the same block again without its parameters.
    EXPECT_EQ(reader.tellg(), second);
    // Without the parameters the block reads.
    State plain(d.get(), &reader, test::runPrior(), 1.0, 4, 1.0, false, nullptr, -1, 1);
    EXPECT_EQ(test::groupsOf(plain), (Groups{{0}, {1}, {2}}));
    // The last block is cut off by the end of the file.
    reader.gotoNextLineContaining("<Iteration>", false);
    State last(d.get(), &reader, test::runPrior(), 1.0, 4, 1.0, false, nullptr, -1, 1);
    EXPECT_EQ(test::groupsOf(last), (Groups{{2, 1, 0}}));
    // Unlike the earlier blocks, the unfinished last one leaves the reader at the end of the file,
    // the condition on which a loop over blocks stops.
    EXPECT_TRUE(reader.eof());
}

TEST_F(StateText, GetFromFileStopsAtTheNextBlockWhenOneIsCutShort) {
    // The first block has no closing tag. Reading on past the second "<Iteration>" would bring in
    // alpha 9 and the partition (A)(B)(C), so 1.5 and (A,B)(C) show that the read stopped in time.
    TempFile file("cut.xml",
                  "<Iteration>\n<alpha>1.5</alpha>\n<Pop>(A,B)(C)</Pop>\n"
                  "<Iteration>\n<alpha>9</alpha>\n<Pop>(A)(B)(C)</Pop>\n</Iteration>\n");
    KvXml reader(file.path);
    ASSERT_GE(reader.gotoLineContaining("<Iteration>", false), 0);
    const KvXml::Pos start = reader.tellg();
    auto s = make("(A)(B)(C)");
    EXPECT_EQ(s->getFromFile(&reader, true), "<Pop>(A,B)(C)</Pop>");
    EXPECT_EQ(s->getAlpha(), 1.5);
    EXPECT_EQ(reader.tellg(), start);
}

// The parameters a block gives are checked when it is read, so that a value the model
// cannot score with is refused here and not met later as an "Lgamma error" or a fold
// that never ends.
TEST_F(StateText, BlockParametersOutsideTheirRangeAreRefusedWhereTheyAreRead) {
    // The messages quote the number as parsed and not the text: 1e400 overflows to inf and an
    // empty element counts as 0. "0.5,2" is refused for its second entry, so a good first value is
    // not enough. Zero is outside the range for F, delta and alpha but is the lowest beta allowed.
    const struct {
        const char* element;
        const char* message;
    } cases[] = {
        {"<F>inf</F>", "Result block: F = inf cannot be read: F must be strictly between 0 and 1!"},
        {"<F>1e400</F>",
         "Result block: F = inf cannot be read: F must be strictly between 0 and 1!"},
        {"<F>nan</F>", "Result block: F = nan cannot be read: F must be strictly between 0 and 1!"},
        {"<F>0</F>", "Result block: F = 0 cannot be read: F must be strictly between 0 and 1!"},
        {"<F></F>", "Result block: F = 0 cannot be read: F must be strictly between 0 and 1!"},
        {"<F>-0.2</F>",
         "Result block: F = -0.2 cannot be read: F must be strictly between 0 and 1!"},
        {"<F>1</F>", "Result block: F = 1 cannot be read: F must be strictly between 0 and 1!"},
        {"<F>0.5,2</F>", "Result block: F = 2 cannot be read: F must be strictly between 0 and 1!"},
        {"<delta>0</delta>", "Result block: delta = 0 cannot be read: delta must be above 0!"},
        {"<delta>-1</delta>", "Result block: delta = -1 cannot be read: delta must be above 0!"},
        {"<delta>nan</delta>", "Result block: delta = nan cannot be read: delta must be above 0!"},
        {"<alpha>0</alpha>", "Result block: alpha = 0 cannot be read: alpha must be above 0!"},
        {"<alpha>-3</alpha>", "Result block: alpha = -3 cannot be read: alpha must be above 0!"},
        {"<alpha>inf</alpha>", "Result block: alpha = inf cannot be read: alpha must be above 0!"},
        {"<beta>-1</beta>",
         "Result block: beta = -1 cannot be read: beta must be a finite number of at least 0!"},
    };
    for (const auto& c : cases) {
        std::istringstream text("<Iteration>\n<Pop>(A,B)(C)</Pop>\n" + std::string(c.element) +
                                "\n</Iteration>\n");
        KvXml reader(text, "result text");
        EXPECT_EQ(thrownBy([&] {
                      State(d.get(), &reader, test::runPrior(), 1.0, 4, 1.0, true, nullptr, -1, 1);
                  }),
                  c.message)
            << c.element;
        // The refusal must put the reader back at the block's start, offset 0, or the second read
        // below would find no block.
        EXPECT_EQ(reader.tellg(), 0);
        // Read without its parameters, the block is fine.
        State plain(d.get(), &reader, test::runPrior(), 1.0, 4, 1.0, false, nullptr, -1, 1);
        EXPECT_EQ(test::groupsOf(plain), (Groups{{0, 1}, {2}})) << c.element;
    }
    // Accepted values close to the limits, with beta exactly on its own, to show that the range
    // checks do not refuse too much.
    std::istringstream good(
        "<Iteration>\n<Pop>(A,B)(C)</Pop>\n<alpha>1e-3</alpha>\n<beta>0</beta>\n"
        "<delta>1e6</delta>\n<F>0.999</F>\n</Iteration>\n");
    KvXml reader(good, "result text");
    State s(d.get(), &reader, test::runPrior(), 1.0, 4, 1.0, true, nullptr, -1, 1);
    EXPECT_EQ(s.getBetaF(0), 0.999);
    EXPECT_EQ(s.getDelta(0), 1e6);
    EXPECT_EQ(s.getAlpha(), 1e-3);
}

// A line that holds "<Iteration>" after another element does not begin a block, for this
// reader as for the summaries' block reader and the searches of the line reader.
TEST_F(StateText, OnlyALineBeginningWithIterationBeginsABlock) {
    std::istringstream text(
        "<Iteration>\n<Pop>(A,B)(C)</Pop>\n<K>2</K><Iteration>\n<Pop>(A)(B)(C)</Pop>\n"
        "</Iteration>\n");
    KvXml reader(text, "result text");
    auto s = make("(A)(B)(C)");
    // The third line begins with "<K>", so all the lines up to the closing tag are one block. It
    // then holds two population lines, and the later one is returned.
    EXPECT_EQ(s->getFromFile(&reader, false), "<Pop>(A)(B)(C)</Pop>");
}

// When the next block begins on the file's last line (no line end after it), the block
// before it still hands the reader back, so the iteration loop meets the next block, as
// the summaries' block reader does.
TEST_F(StateText, ABlockBeforeANextBlockOnTheLastLineLeavesTheReaderUsable) {
    std::istringstream text("<Iteration>\n<Pop>(A,B)(C)</Pop>\n<Iteration>");
    KvXml reader(text, "result text");
    ASSERT_EQ(reader.gotoLineContaining("<Iteration>", false), 0);
    State s(d.get(), &reader, test::runPrior(), 1.0, 4, 1.0, false, nullptr, -1, 1);
    EXPECT_EQ(test::groupsOf(s), (Groups{{0, 1}, {2}}));
    // Finding the next block means reading a last line that has no line end, which runs into the
    // end of the file. That condition must be cleared again, or a loop testing eof() would stop
    // one block early.
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(reader.tellg(), 0);
    // The second block begins at byte 32: 12 for "<Iteration>" with its line end and 20 for the
    // population line with its own.
    EXPECT_EQ(reader.gotoNextLineContaining("<Iteration>", false), 32);
}

TEST_F(StateText, ConstructorFromAFileTakesTheLastLineWithAGroup) {
    // Two lines hold groups and the later one wins, so the result is {1, 2}, {0} and not three
    // single rows. The text after it has no group and does not displace it.
    TempFile file("pops.txt", "# partition\n(A)(B)(C)\n<Pop>(B,C)(A)</Pop>\ntrailing text\n");
    State s(d.get(), file.path, test::runPrior(), 1.0, 4, true, 1.0, nullptr, -1, 1);
    EXPECT_EQ(test::groupsOf(s), (Groups{{1, 2}, {0}}));
    TempFile none("nopops.txt", "no groups here\n");
    EXPECT_EQ(thrownBy([&] {
                  State(d.get(), none.path, test::runPrior(), 1.0, 4, true, 1.0, nullptr, -1, 1);
              }),
              "Population tag not found!");
    EXPECT_EQ(thrownBy([&] {
                  // Adding a suffix to the path gives a file that was not created. The message
                  // ends with the system's own wording for that error.
                  State(d.get(), none.path + ".missing", test::runPrior(), 1.0, 4, true, 1.0,
                        nullptr, -1, 1);
              }),
              "Invalid file! " + none.path + ".missing cannot be opened: No such file or directory");
}

}  // namespace
}  // namespace kiv
