/*
 * Checks that InfExtract2 picks the iteration block with the highest posterior from a result file
 * and rebuilds its state. Each test writes a small file, opens it with a KvXml reader and passes
 * that to the extractor, which does its work in the constructor, so errors also appear there.
 * Expected values come from scoring the same partitions and parameters directly on a State. The
 * last test covers who owns the resulting state after it is handed over.
 */
#include "kiv/infextract2.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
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

std::string thrownBy(const std::function<void()>& f) {
    return test::quietlyThrownBy(f);
}

// One iteration to be written: its partition in text form and the two parameters that vary between
// blocks.
struct Block {
    std::string pops;
    double f;      // F written in the block
    double delta;  // delta written in the block
};

std::string params(const Block& b) {
    std::ostringstream out;
    // Alpha and beta stay fixed. The short decimals used for F and delta are printed in full at
    // the default precision, so they read back as the same doubles and can be compared exactly.
    out << "<alpha>1</alpha>\n<beta>1</beta>\n<delta>" << b.delta << "</delta>\n<F>" << b.f
        << "</F>\n";
    return out.str();
}

std::string fileOf(const std::vector<Block>& blocks) {
    std::string text = test::resultHead();
    // Blocks are numbered from 0 by their position, which is also how bestIndex counts them.
    for (std::size_t k = 0; k < blocks.size(); ++k)
        text += test::resultBlock(blocks[k].pops, static_cast<int>(k), params(blocks[k]));
    return text + "</outputFile>\n";
}

class BestBlock : public ::testing::Test {
  protected:
    void SetUp() override { test::seedGenerator(4242); }
    // Two planted groups: rows 0-2 and rows 3-5.
    std::unique_ptr<Data> d = test::matrixData({{0, 9, 9, 1, 1, 1},
                                                {9, 0, 9, 1, 1, 1},
                                                {9, 9, 0, 1, 1, 1},
                                                {1, 1, 1, 0, 9, 9},
                                                {1, 1, 1, 9, 0, 9},
                                                {1, 1, 1, 9, 9, 0}},
                                               {"A", "B", "C", "D", "E", "F"});
    // Used both for the expected posteriors and for the extractor; the exact comparisons hold only
    // while the two get the same value.
    const double c = 0.5;

    // The log posterior of a partition with the block's F and delta.
    double posteriorOf(const Block& b) {
        // The state is built with the same prior and settings that run passes on. F and delta have
        // to be set before scoring, because the posterior depends on them.
        std::unique_ptr<State> s = test::stateFromText(d.get(), b.pops, test::runPrior(), 4, c);
        s->setBetaF(0, b.f);
        s->setDelta(0, b.delta);
        return s->posteriorProb(nullptr);
    }

    std::unique_ptr<InfExtract2> run(KvXml* reader, bool verbose = false) {
        return std::make_unique<InfExtract2>(d.get(), reader, test::runPrior(), 1.0, 4, c, verbose,
                                             nullptr, -1, 1);
    }
};

// Blocks 1 and 3 share a partition and differ only in F and delta, so choosing between them
// requires using the parameters as well as the grouping.
TEST_F(BestBlock, PicksTheHighestPosteriorAndItsParameters) {
    const std::vector<Block> blocks = {{"(A,B,C,D,E,F)", 0.2, 0.5},
                                       {"(A,B,C)(D,E,F)", 0.3, 0.7},
                                       {"(A,B)(C,D)(E,F)", 0.2, 0.5},
                                       {"(A,B,C)(D,E,F)", 0.05, 4.0}};
    int want = 0;
    // The strict comparison keeps the earlier block on a tie, the same rule the extractor follows.
    for (int k = 1; k < 4; ++k)
        if (posteriorOf(blocks[k]) > posteriorOf(blocks[want])) want = k;
    // If the first block were the best, an extractor that simply kept the first one would pass
    // unnoticed.
    ASSERT_NE(want, 0);
    ScratchFile f("best.xml", fileOf(blocks));
    KvXml reader(f.path);
    std::unique_ptr<InfExtract2> ie = run(&reader);
    EXPECT_EQ(ie->bestIndex(), want);
    EXPECT_EQ(ie->blockCount(), 4);
    EXPECT_EQ(ie->bestPosterior(), posteriorOf(blocks[want]));
    std::unique_ptr<State> best = ie->takeState();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(test::canonical(*best), test::canonical(*test::stateFromText(
                                          d.get(), blocks[want].pops, test::runPrior(), 4, c)));
    EXPECT_EQ(best->getBetaF(0), blocks[want].f);
    EXPECT_EQ(best->getDelta(0), blocks[want].delta);
    // Scoring the returned state again must give the reported value, which shows that it carries
    // the parameters of its block and not just the partition.
    EXPECT_EQ(best->posteriorProb(nullptr), ie->bestPosterior());
}

TEST_F(BestBlock, TiesKeepTheEarlierBlockAndVerboseRunSaysWhich) {
    const Block worse{"(A,B,C,D,E,F)", 0.2, 0.5};
    const Block good{"(A,B,C)(D,E,F)", 0.2, 0.5};
    ASSERT_LT(posteriorOf(worse), posteriorOf(good));
    // The worse block comes first, so the right answer is 1: neither the first block nor the later
    // of the two equal ones.
    ScratchFile f("ties.xml", fileOf({worse, good, good}));
    KvXml reader(f.path);
    // Precision set on std::cout outlasts the call that set it, so it is saved here and put back
    // after the verbose run to protect later output.
    const std::streamsize precision = std::cout.precision();
    ::testing::internal::CaptureStdout();
    std::unique_ptr<InfExtract2> ie = run(&reader, true);
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::cout.precision(precision);
    EXPECT_EQ(ie->bestIndex(), 1);
    std::ostringstream best;
    // The verbose line prints the posterior with 32 digits, so the expected text needs the same
    // setting to match.
    best.precision(32);
    best << ie->bestPosterior();
    EXPECT_EQ(out, "Creating highest posterior state...\nBest state is 1 with posterior " +
                       best.str() + "\ndone\n");
}

TEST_F(BestBlock, FileWithoutBlocksIsRefused) {
    ScratchFile f("none.xml", test::resultText({}));
    KvXml reader(f.path);
    EXPECT_EQ(thrownBy([&] { run(&reader); }), "No iterations found in file!");
}

TEST_F(BestBlock, BadBlocksAreRefused) {
    struct Case {
        std::string block;
        const char* error;
    };
    // Two alphas in one list, where this run accepts a single value.
    const std::string two = "<alpha>1,2</alpha>\n<beta>1</beta>\n<delta>1</delta>\n<F>0.2</F>\n";
    // The second case names X, which the matrix does not have; the third leaves out row F, so the
    // partition does not cover the matrix.
    for (const Case& c :
         {Case{test::resultBlock("(A,B,C)(D,E,F)", 0, two), "Error: too many alphas specified!"},
          Case{test::resultBlock("(A,B,C)(D,E,X)", 0), "State creation error: name not found!"},
          Case{test::resultBlock("(A,B,C)(D,E)", 0), "State creation error"}}) {
        SCOPED_TRACE(c.error);
        ScratchFile f("bad.xml", test::resultHead() + c.block + "</outputFile>\n");
        KvXml reader(f.path);
        EXPECT_EQ(thrownBy([&] { run(&reader); }), c.error);
    }
}

TEST_F(BestBlock, StateIsHandedOverOnce) {
    ScratchFile f("own.xml", fileOf({{"(A,B,C)(D,E,F)", 0.2, 0.5}}));
    KvXml reader(f.path);
    std::unique_ptr<InfExtract2> ie = run(&reader);
    // The first getState call passes ownership to the caller, so the result goes straight into a
    // unique_ptr.
    std::unique_ptr<State> owned(ie->getState());
    ASSERT_NE(owned, nullptr);
    // Later calls still return the same pointer, but just for looking: wrapping it in a second
    // owner would free the state twice.
    EXPECT_EQ(ie->getState(), owned.get());
    // After the hand-over there is nothing left to take, so takeState gives null and not a second
    // owner.
    EXPECT_EQ(ie->takeState(), nullptr);
    ie.reset();  // must not free the state the caller owns
    EXPECT_EQ(owned->getP(), 2);
}

}  // namespace
}  // namespace kiv
