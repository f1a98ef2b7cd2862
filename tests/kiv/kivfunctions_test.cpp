/*
 * Checks the free functions that set up runs and trees: building the prior vector, comparing data
 * file names, reading a result file's head, running the sampler and building a tree from its
 * output. Expected failures go through run(), which turns a thrown string and the printed text
 * into values to compare. The later tests share a fixture holding a six-item data set, and feed
 * sampler output or hand-written result files back into the readers. Several tests reseed the
 * generator and repeat a recipe by hand, so the order in which states are built and numbers drawn
 * has to match the code under test.
 */
#include "kiv/kivfunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/infextract.h"
#include "kiv/infextract2.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"
#include "kiv/support/result_file.h"
#include "kiv/support/state_fixture.h"

namespace kiv {
namespace {

using test::Groups;
using test::ScratchFile;
using Vec = std::vector<double>;

// What one call threw and printed. An empty error means that no string was thrown, so tests of a
// successful call can compare it with "".
struct Caught {
    std::string error;
    std::string out;
    std::string err;
};

// Runs f with both output streams captured. Only a std::string is caught: an exception of another
// type leaves before the captures are ended. As googletest allows one capturer per stream at a
// time, f must not start a capture of its own.
Caught run(const std::function<void()>& f) {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    Caught c;
    try {
        f();
    } catch (const std::string& s) {
        c.error = s;
    }
    // The captures end after the catch, so text printed before a throw is kept as well.
    c.out = ::testing::internal::GetCapturedStdout();
    c.err = ::testing::internal::GetCapturedStderr();
    return c;
}

Vec repeat(int n, double v) {
    // Parentheses pick the constructor taking a count and a value; braces would ask for a list
    // holding n and v themselves.
    return Vec(n, v);
}
Vec join(std::initializer_list<Vec> parts) {
    Vec out;
    for (const Vec& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Given values take the front places and defaults fill the rest: for model 4, {1.5} becomes {1.5,
// 2, 0.01, 0.01}. A list longer than the defaults is kept whole, as the five-value case shows. The
// extra values of an inference mode follow those of the model, so model 4 with inference 2 ends up
// with 4 + 11 + 3 = 18 values.
TEST(GetBvec, FillsDefaultsBehindTheGivenValues) {
    struct Case {
        int betamod;
        int datainference;
        Vec given;
        Vec want;
    };
    const Vec app = {2, 2, 0.01, 0.01};
    const std::vector<Case> cases = {
        {4, -1, {}, app},
        {4, -1, {1.5}, {1.5, 2, 0.01, 0.01}},
        {4, -1, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {3, -1, {0.5}, {0.5, 0.001, 0.001, 0.001}},
        {3, -1, {}, repeat(4, 0.001)},
        {2, -1, {3.0}, {3.0}},
        {2, -1, {}, {1.0}},
        {1, -1, {}, {}},
        {4, 3, {}, join({app, {2, 2, 2, 0.01, 0.01, 0.01}})},
        {4, 4, {}, join({app, {2, 2, 2, 0.01, 0.01, 0.01}})},
        {4, 2, {}, join({app, repeat(11, 2.0), repeat(3, 0.01)})},
        // Chunk lengths alone: four shapes and four scales.
        {4, 1, {}, join({app, repeat(8, 2.0)})},
        {4, 0, {}, app},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.betamod) + ", inference " +
                     std::to_string(c.datainference) + ", given " + std::to_string(c.given.size()));
        // With an empty prior path the factor must have no influence, so even a negative one is
        // accepted here, while the same value is refused once a matrix is read.
        for (double cf : {0.5, -1.0, 7.0})
            EXPECT_EQ(getBvec(c.betamod, c.datainference, cf, c.given, "", 0, true, true), c.want);
    }
}

// Each matrix entry is divided by c and appended row by row: with c = 2 the rows 1,2 and 3,4 give
// 0.5, 1, 1.5, 2. Model 6 puts its four defaults in front.
TEST(GetBvec, PriorMatrixIsAppendedOverC) {
    ScratchFile plain("prior.txt", "1,2\n3,4\n");
    EXPECT_EQ(getBvec(6, -1, 2.0, {}, plain.path, 0, false, false),
              (Vec{2, 2, 0.01, 0.01, 0.5, 1.0, 1.5, 2.0}));
    // Model 5 has no defaults of its own, so its vector is the scaled matrix alone.
    EXPECT_EQ(getBvec(5, -1, 2.0, {}, plain.path, 0, false, false), (Vec{0.5, 1.0, 1.5, 2.0}));
    // The defaults of the inference mode come behind the matrix.
    EXPECT_EQ(getBvec(6, 3, 2.0, {}, plain.path, 0, false, false),
              (Vec{2, 2, 0.01, 0.01, 0.5, 1.0, 1.5, 2.0, 2, 2, 2, 0.01, 0.01, 0.01}));
    // xhead says the prior file has a header line, yhead that its rows carry names.
    ScratchFile header("header.txt", "# comment\nx,y\n1,2\n3,4\n");
    EXPECT_EQ(getBvec(5, -1, 2.0, {}, header.path, 1, true, false), (Vec{0.5, 1.0, 1.5, 2.0}));
    ScratchFile both("both.txt", "RECIPIENT,x,y\nx,1,2\ny,3,4\n");
    // Here c is 4, so the entries 1 to 4 become 0.25 to 1. The name column and the header line
    // must not leak into the values.
    EXPECT_EQ(getBvec(5, -1, 4.0, {}, both.path, 0, false, true), (Vec{0.25, 0.5, 0.75, 1.0}));
}

// A bad prior file or factor has to reach the caller as a thrown string instead of ending the
// process. The text is also written to stderr, with a newline added.
TEST(GetBvec, UnusablePriorMatrixIsThrownNotFatal) {
    const Caught missing =
        run([] { getBvec(6, -1, 2.0, {}, "/no/such/prior.txt", 0, false, false); });
    const std::string why =
        "Error in betamodel creation:Invalid file! /no/such/prior.txt cannot be opened: No such "
        "file or directory";
    EXPECT_EQ(missing.error, why);
    EXPECT_EQ(missing.err, why + "\n");
    ScratchFile plain("prior.txt", "1,2\n3,4\n");
    for (double c : {0.0, -1.0}) {
        const Caught noc = run([&] { getBvec(5, -1, c, {}, plain.path, 0, false, false); });
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix and leaves the rest of the message open.
        EXPECT_EQ(noc.error.rfind("Error in betamodel creation:the factor c must be above 0", 0),
                  0u)
            << noc.error;
    }
}

// The result is 1 if either name is empty, even if both are, 0 for identical text and -1
// otherwise. Paths are not normalised: "./data.csv" and "data.csv" count as different, as do names
// differing in case or in a trailing space.
TEST(CompareDataFiles, ComparesNamesByteForByte) {
    struct Case {
        const char* f1;
        const char* f2;
        int want;
    };
    for (const Case& c : {Case{"", "data.csv", 1}, Case{"data.csv", "", 1}, Case{"", "", 1},
                          Case{"data.csv", "data.csv", 0}, Case{"data.csv", "/home/data.csv", -1},
                          Case{"data.csv", "data.csv ", -1}, Case{"Data.csv", "data.csv", -1},
                          Case{"./data.csv", "data.csv", -1}}) {
        EXPECT_EQ(compareDataFiles(c.f1, c.f2), c.want) << c.f1 << " | " << c.f2;
    }
}

// The start values are ones the tests do not expect from a file, so a field still holding -7 or
// "unchanged" shows that getHeader did not assign it.
struct Head {
    double c = -7;
    long burnin = -7, length = -7, skip = -7;
    std::string datafile = "unchanged";
    int result = -7;
    Caught caught;
};

// Writes text to a scratch file and reads its head. The numbers and the name are output arguments
// of getHeader, so they keep whatever was assigned even when the result is 0.
Head readHead(const std::string& text) {
    ScratchFile f("head.xml", text);
    Head h;
    h.caught =
        run([&] { h.result = getHeader(f.path, h.c, h.burnin, h.length, h.skip, h.datafile); });
    return h;
}

TEST(GetHeader, ReadsTheHeadOfAResultFile) {
    test::ResultHead rh;
    rh.c = 0.2853;
    rh.burnin = 1000;
    rh.length = 20000;
    rh.skip = 100;
    rh.datafile = "/data/run 1/copy.csv";
    const Head h = readHead(test::resultText({"(A)"}, rh));
    EXPECT_EQ(h.result, 1);
    EXPECT_EQ(h.c, 0.2853);
    EXPECT_EQ(h.burnin, 1000);
    EXPECT_EQ(h.length, 20000);
    EXPECT_EQ(h.skip, 100);
    EXPECT_EQ(h.datafile, "/data/run 1/copy.csv");
    EXPECT_EQ(h.caught.err, "");
}

// Leading blanks are skipped and trailing text is ignored, so " 1.5e-2xyz" reads as 0.015. Text
// with no number, such as "none", gives 0 without failing, and negative values pass. An empty name
// tag counts as present: it replaces "unchanged" with an empty string and the result stays 1.
TEST(GetHeader, NumbersAreReadFromTheirStart) {
    const std::string text =
        "<outputFile>\n<header>\n<inflation> 1.5e-2xyz</inflation>\n<burnin>\t12abc</burnin>\n"
        "<mcmclength>none</mcmclength>\n<skip>-3</skip>\n<datafilename></datafilename>\n"
        "</header>\n</outputFile>\n";
    const Head h = readHead(text);
    EXPECT_EQ(h.result, 1);
    EXPECT_EQ(h.c, 0.015);
    EXPECT_EQ(h.burnin, 12);
    EXPECT_EQ(h.length, 0);
    EXPECT_EQ(h.skip, -3);
    EXPECT_EQ(h.datafile, "");
}

// Reading stops at the first missing number. With skip left out, the three values before it are
// already assigned although the result is 0, so a caller must check the result before using them.
TEST(GetHeader, MissingNumberGivesZeroKeepingWhatWasRead) {
    test::ResultHead rh;
    rh.skip = -1;
    const Head noskip = readHead(test::resultText({"(A)"}, rh));
    EXPECT_EQ(noskip.result, 0);
    EXPECT_EQ(noskip.c, 0.5);
    EXPECT_EQ(noskip.burnin, 100);
    EXPECT_EQ(noskip.length, 1000);
    EXPECT_EQ(noskip.skip, -7);
    EXPECT_EQ(noskip.datafile, "unchanged");
    EXPECT_EQ(noskip.caught.err, "Headers missing from output file.\n");

    // A run without a factor c writes no inflation line: the head reads as incomplete.
    test::ResultHead noc;
    // The factor is read first, so without it burnin stays at -7 too, even though its line is in
    // the file.
    noc.c = -1;
    const Head h = readHead(test::resultText({}, noc));
    EXPECT_EQ(h.result, 0);
    EXPECT_EQ(h.c, -7);
    EXPECT_EQ(h.burnin, -7);
    EXPECT_EQ(h.caught.err, "Headers missing from output file.\n");
}

// The same tags are planted behind the head and inside a block, where a plain search through the
// file would find them. A missing number there makes the result 0, whereas a missing data file
// name only brings a warning and leaves the result at 1.
TEST(GetHeader, TagsAreNeverTakenFromBeyondTheHead) {
    test::ResultHead rh;
    rh.skip = -1;
    std::string text = test::resultHead(rh) + "<skip>5</skip>\n" +
                       test::resultBlock("(A)", 0, "<skip>5</skip>\n") + "</outputFile>\n";
    const Head h = readHead(text);
    EXPECT_EQ(h.result, 0);
    EXPECT_EQ(h.skip, -7);

    std::string nofile = test::resultHead();
    nofile.erase(nofile.find("<datafilename>"),
                 std::string("<datafilename>data.csv</datafilename>\n").size());
    nofile += "<datafilename>later.csv</datafilename>\n</outputFile>\n";
    const Head w = readHead(nofile);
    EXPECT_EQ(w.result, 1);
    EXPECT_EQ(w.datafile, "unchanged");
    EXPECT_EQ(w.caught.err, "WARNING: No data file name stored in the output file.\n");
}

// An empty file that can be opened is reported through the result and stderr; a file that cannot
// be opened throws instead.
TEST(GetHeader, FileWithoutHeadOrFileIsReported) {
    const Head empty = readHead("");
    EXPECT_EQ(empty.result, 0);
    EXPECT_EQ(empty.caught.err, "Headers missing from output file.\n");
    double c = 0;
    long b = 0, l = 0, s = 0;
    std::string name;
    const Caught missing = run([&] { getHeader("/no/such/result.xml", c, b, l, s, name); });
    EXPECT_EQ(missing.error, "Unable to open file");
}

// A small data set with two planted groups, read from a file so that it has a file name.
class Runs : public ::testing::Test {
  protected:
    void SetUp() override {
        test::seedGenerator(99);
        // Counts are 9 within {A,B,C} and within {D,E,F} and 1 between them, so the best partition
        // is clear and the tests can name it.
        const test::Matrix m = {{0, 9, 9, 1, 1, 1}, {9, 0, 9, 1, 1, 1}, {9, 9, 0, 1, 1, 1},
                                {1, 1, 1, 0, 9, 9}, {1, 1, 1, 9, 0, 9}, {1, 1, 1, 9, 9, 0}};
        std::ostringstream text;
        text << "#Cfactor 0.5\nRECIPIENT,A,B,C,D,E,F\n";
        for (int i = 0; i < 6; ++i) {
            text << static_cast<char>('A' + i);
            for (double v : m[i]) text << "," << v;
            text << "\n";
        }
        copyfile = std::make_unique<ScratchFile>("copy.csv", text.str());
        d = std::make_unique<Data>(copyfile->path, 0, true, true);
    }

    // A state with one population per individual. The caller takes over the raw pointer: the tests
    // hand it to a run or delete it.
    State* oneEach() {
        return new State(d.get(), -1, test::runPrior(), 1.0, 4, d->getCfactor(), nullptr, -1, 1);
    }

    // A complete result file written by the sampler.
    std::string sampledFile(long burnin, long length, long thin) {
        std::ostringstream out;
        std::unique_ptr<InfMCMC> s = GlobalRunMCMC(d.get(), oneEach(), &out, burnin, length, thin,
                                                   "", -1, nullptr, 0.0, false, false);
        // The run itself leaves the document open, so the tail has to be written after it to make
        // the file complete.
        s->exportXmlTail(&out);
        return out.str();
    }

    // Calls mergeTree with the fixture's fixed settings. With full set the start comes from the
    // best block of the file; the tests that pass their own start state clear full.
    std::unique_ptr<Inf1> tree(int type, const std::string& file, State* start = nullptr,
                               bool full = true, long hcsteps = 30) {
        return mergeTree(type, d.get(), file, 1000, hcsteps, d->getCfactor(), 4.0, test::runPrior(),
                         -1, 1, start, nullptr, full, false, 0, false);
    }

    // Declared before d, so it is destroyed after it and the scratch file outlives the data object
    // read from it.
    std::unique_ptr<ScratchFile> copyfile;
    std::unique_ptr<Data> d;
};

TEST_F(Runs, SampledFileReadsBackThroughHeadAndSummaries) {
    ::testing::internal::CaptureStdout();
    const std::string text = sampledFile(20, 50, 10);
    ::testing::internal::GetCapturedStdout();
    ScratchFile f("sampled.xml", text);
    double c = 0;
    long burnin = 0, length = 0, skip = 0;
    std::string name;
    EXPECT_EQ(getHeader(f.path, c, burnin, length, skip, name), 1);
    EXPECT_EQ(c, 0.5);
    EXPECT_EQ(burnin, 20);
    EXPECT_EQ(length, 50);
    EXPECT_EQ(skip, 10);
    EXPECT_EQ(name, copyfile->path);
    EXPECT_EQ(compareDataFiles(name, d->getFileName()), 0);

    KvXml reader(f.path);
    InfExtract ie(d.get(), &reader, false);
    // A length of 50 thinned by 10 writes iterations 0, 10, 20, 30 and 40, hence five blocks. The
    // 20 burn-in steps are not part of this numbering and add no block.
    EXPECT_EQ(ie.blockCount(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_NE(text.find("<Number>" + std::to_string(10 * k) + "</Number>"), std::string::npos);
    EXPECT_EQ(text.find("<Number>5</Number>"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 14), "</outputFile>\n");
}

// The interval must be checked before the head is written or a number is drawn, so a refused call
// leaves both the stream and the generator as they were.
TEST_F(Runs, ThinningBelowOneIsRefusedBeforeAnythingRuns) {
    for (long thin : {0L, -5L}) {
        test::seedGenerator(5);
        State* start = oneEach();
        std::ostringstream out;
        const Caught c = run([&] {
            GlobalRunMCMC(d.get(), start, &out, 10, 10, thin, "", -1, nullptr, 0.0, false, false);
        });
        EXPECT_EQ(c.error,
                  "Error in GlobalRunMCMC: the thinning interval must be at least 1, got " +
                      std::to_string(thin) + "!");
        EXPECT_EQ(out.str(), "");
        // Nothing was drawn: the generator goes on as if only the state had been made.
        const std::vector<double> after = test::nextDraws(3);
        test::seedGenerator(5);
        // Making a state may itself draw numbers, so the reference sequence has to include one
        // before the draws are compared.
        delete oneEach();
        EXPECT_EQ(after, test::nextDraws(3));
    }
}

TEST_F(Runs, FailureDuringTheRunIsReportedAndThrownAgain) {
    std::ostringstream broken;
    // With badbit set from the start, writing to the stream fails, which forces an error inside
    // the run.
    broken.setstate(std::ios::badbit);
    const Caught c = run([&] {
        GlobalRunMCMC(d.get(), oneEach(), &broken, 10, 10, 1, "", -1, nullptr, 0.0, false, false);
    });
    ASSERT_FALSE(c.error.empty());
    // The prefix is added only to the printed line; the string thrown on to the caller stays as it
    // was raised.
    EXPECT_EQ(c.err, "Error in GlobalRunMCMC:" + c.error + "\n");
}

TEST_F(Runs, ObservedTreeStartsFromTheBestBlock) {
    ScratchFile f("observed.xml",
                  test::resultText({"(A,B)(C,D,E,F)", "(A,B,C)(D,E,F)", "(A)(B)(C)(D)(E)(F)"}));
    std::unique_ptr<Inf1> t = tree(TreeObserved, f.path);
    ASSERT_NE(t, nullptr);
    // Returns to the seed set in SetUp, which was in force when the tree was built, so that the
    // reference extraction starts from the same generator state.
    test::seedGenerator(99);
    KvXml reader(f.path);
    InfExtract2 best(d.get(), &reader, test::runPrior(), 1.0, 4, d->getCfactor(), false, nullptr,
                     -1, 1);
    EXPECT_EQ(test::canonical(*t->getState()), test::canonical(*best.takeState()));
    EXPECT_EQ(test::canonical(*t->getState()), (Groups{{0, 1, 2}, {3, 4, 5}}));
}

// Each tree type is compared with its steps done by hand from the same seed: take the best block's
// state, then either merge and climb, or sample. A change in the order of draws inside mergeTree
// would show up here.
TEST_F(Runs, MergeClimbAndFullHillClimbFollowTheirRecipes) {
    ScratchFile f("climb.xml", test::resultText({"(A)(B)(C)(D)(E)(F)", "(A,B)(C)(D,E)(F)"}));
    for (int type : {TreeMergeClimb, TreeFullHillClimb}) {
        SCOPED_TRACE(type);
        test::seedGenerator(7);
        ::testing::internal::CaptureStdout();
        std::unique_ptr<Inf1> t = tree(type, f.path);
        ::testing::internal::GetCapturedStdout();

        test::seedGenerator(7);
        KvXml reader(f.path);
        InfExtract2 best(d.get(), &reader, test::runPrior(), 1.0, 4, d->getCfactor(), false,
                         nullptr, -1, 1);
        Groups want;
        ::testing::internal::CaptureStdout();
        if (type == TreeMergeClimb) {
            Inf1 b(d.get(), best.getState(), nullptr, -1, false, 1000, 0);
            b.mergeHillClimb(nullptr, true, 0);
            want = test::canonical(*b.getState());
        } else {
            InfMCMC s(d.get(), best.getState(), nullptr, -1, 0.0, false);
            // The 30 steps must equal the default hcsteps of tree(), or the two runs part ways.
            s.metropolis(0, 30, 1, nullptr, -1);
            want = test::canonical(*s.getState());
        }
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(test::canonical(*t->getState()), want);
        // The returned builder is a fresh skeleton: one subtree per population.
        EXPECT_EQ(t->getPopNodes().size(), want.size());
    }
}

// The file's one block has six single populations, unlike the start state, so the grouping in the
// result tells which of the two was used.
TEST_F(Runs, GivenStartStateIsUsedWithoutReadingTheBestBlock) {
    ScratchFile f("start.xml", test::resultText({"(A)(B)(C)(D)(E)(F)"}));
    State* start =
        test::stateFromText(d.get(), "(A,B,C)(D,E)(F)", test::runPrior(), 4, d->getCfactor())
            .release();
    std::unique_ptr<Inf1> t = tree(TreeObserved, f.path, start, false);
    EXPECT_EQ(test::canonical(*t->getState()), (Groups{{0, 1, 2}, {3, 4}, {5}}));

    test::seedGenerator(11);
    ::testing::internal::CaptureStdout();
    std::unique_ptr<Inf1> climbed =
        tree(TreeFullHillClimb, f.path,
             test::stateFromText(d.get(), "(A,B,C)(D,E)(F)", test::runPrior(), 4, d->getCfactor())
                 .release(),
             false, 40);
    test::seedGenerator(11);
    InfMCMC s(d.get(),
              test::stateFromText(d.get(), "(A,B,C)(D,E)(F)", test::runPrior(), 4, d->getCfactor())
                  .release(),
              nullptr, -1, 0.0, false);
    // Without full, the same tree type runs hillClimb where the full form runs metropolis. The 40
    // steps and the seed match the call above, and the state is again built after seeding so that
    // the draws line up.
    s.hillClimb(0, 40, 1, nullptr);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(test::canonical(*climbed->getState()), test::canonical(*s.getState()));
}

// The two forms report different options: the full one names -T and the number, the other names -t
// without it. Both messages are printed as well as thrown.
TEST_F(Runs, InvalidTreeTypeIsThrownNotFatal) {
    ScratchFile f("invalid.xml", test::resultText({"(A,B,C)(D,E,F)"}));
    const Caught full = run([&] { tree(4, f.path); });
    EXPECT_EQ(full.error, "Invalid tree type (-T option): 4");
    EXPECT_EQ(full.err, "Invalid tree type (-T option): 4\n");
    const Caught given = run([&] {
        tree(0, f.path,
             test::stateFromText(d.get(), "(A,B,C)(D,E,F)", test::runPrior(), 4, 0.5).release(),
             false);
    });
    EXPECT_EQ(given.error, "Invalid tree type (-t option).");
    EXPECT_EQ(given.err, "Invalid tree type (-t option).\n");
}

// Type 4 is invalid too, yet the complaint is about the empty file, which fixes the order of the
// checks: blocks first, tree type after.
TEST_F(Runs, FileWithoutBlocksIsRefusedFirst) {
    ScratchFile f("empty.xml", test::resultText({}));
    EXPECT_EQ(run([&] { tree(4, f.path); }).error, "No iterations found in file!");
    EXPECT_EQ(run([&] { tree(1, f.path, nullptr, false); }).error, "No iterations found in file!");
    EXPECT_EQ(run([&] { tree(1, "/no/such/file.xml"); }).error, "Unable to open file");
}

TEST_F(Runs, FailingSamplerIsThrownNotFatal) {
    ScratchFile f("fail.xml", test::resultText({"(A,B,C)(D,E,F)"}));
    // The start state carries no chunk-length priors, but the climb is asked to update them.
    const Caught c = run([&] {
        mergeTree(
            TreeFullHillClimb, d.get(), f.path, 1000, 200, 0.5, 4.0, test::runPrior(), 1, 1,
            test::stateFromText(d.get(), "(A,B,C)(D,E,F)", test::runPrior(), 4, 0.5).release(),
            nullptr, false, false, 0, false);
    });
    EXPECT_EQ(c.error, "Error in getLengthHyperPrior: too short!");
    // The sampler's failure text is looked for on stdout, unlike the tree type errors, which go to
    // stderr.
    EXPECT_NE(c.out.find(c.error + "\n"), std::string::npos);
}

// The driver tells its progress through the blocks (and the climb or the sampling after
// them) up to 100, and stops with TreeStopped whenever it is told to.
TEST_F(Runs, ProgressRisesToTheEndAndAStopIsThrown) {
    // 200 steps thinned by 10 give 20 blocks, enough for progress to be reported more than five
    // times.
    const std::string text = sampledFile(20, 200, 10);
    ScratchFile f("progress.xml", text);
    for (int type : {1, 2, 3}) {
        std::vector<int> seen;
        TreeBuildOptions how;
        // The callback gets the percentage and answers whether to go on; returning false ends the
        // build.
        how.progress = [&](int percent) {
            seen.push_back(percent);
            return true;
        };
        const Caught done = run([&] {
            mergeTree(type, d.get(), f.path, 1000, 300, d->getCfactor(), 4.0, test::runPrior(), -1,
                      1, nullptr, nullptr, true, false, 0, false, how);
        });
        EXPECT_EQ(done.error, "") << type;
        ASSERT_GT(seen.size(), 5u) << type;
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // In a sorted list an equal neighbour would be a repeat, so finding none means that the
        // percentages strictly increase.
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());  // each once
        EXPECT_EQ(seen.back(), 100);
        // Stops at the first report, in the middle and at the last one, so even a refusal at 100
        // has to end in TreeStopped and not in a finished tree.
        for (std::size_t stop : {std::size_t{0}, seen.size() / 2, seen.size() - 1}) {
            std::size_t calls = 0;
            // Answers true for the first stop calls and false on the next: with stop = 0 the very
            // first call refuses, leaving calls at 1.
            how.progress = [&](int) { return calls++ < stop; };
            bool stopped = false;
            // Captured by hand because run() records only thrown strings, while here the type of
            // the exception is what counts.
            testing::internal::CaptureStdout();
            try {
                mergeTree(type, d.get(), f.path, 1000, 300, d->getCfactor(), 4.0, test::runPrior(),
                          -1, 1, nullptr, nullptr, true, false, 0, false, how);
            } catch (const TreeStopped&) {
                stopped = true;
            }
            testing::internal::GetCapturedStdout();
            EXPECT_TRUE(stopped) << type << " at " << stop;
            // Exactly one call beyond the accepted ones shows that progress is not reported again
            // after the refusal.
            EXPECT_EQ(calls, stop + 1);
        }
    }
}

}  // namespace
}  // namespace kiv
