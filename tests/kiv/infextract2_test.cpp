/*
 * Checks that InfExtract2 reads a result file block by block and keeps the partition and
 * parameters with the highest posterior. Files are put together from text blocks or written by the
 * sampler; the constructor does the whole scan, and the tests then ask for the best index, its
 * posterior and the State. Expected values come from scoring each block separately, or from
 * comparing the two scoring modes chosen by carriedSums. Posteriors are compared for exact
 * equality, so both sides must be given the same parameters and do the same arithmetic.
 */
#include "kiv/infextract2.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/kivfunctions.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"
#include "kiv/support/result_file.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"
#include "tools/simdata.h"

namespace kiv {
namespace {

using test::Groups;
using test::ScratchFile;

std::string thrownBy(const std::function<void()>& f) {
    return test::quietlyThrownBy(f);
}

struct Block {
    std::string pops;
    double f;      // F written in the block
    double delta;  // delta written in the block
};

// The stream prints six significant digits, enough for values such as 0.05 or 0.7. A longer value
// would be rounded in the file, and its posterior would no longer equal the one posteriorOf works
// out from the unrounded number.
std::string params(const Block& b) {
    std::ostringstream out;
    out << "<alpha>1</alpha>\n<beta>1</beta>\n<delta>" << b.delta << "</delta>\n<F>" << b.f
        << "</F>\n";
    return out.str();
}

// Blocks are numbered from 0 in file order, which is the numbering bestIndex is compared with.
std::string fileOf(const std::vector<Block>& blocks) {
    std::string text = test::resultHead();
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
    // Used by both posteriorOf and run. If the two differed, the exact comparisons of posteriors
    // would fail.
    const double c = 0.5;

    // The log posterior of a partition with the block's F and delta.
    double posteriorOf(const Block& b) {
        // The State is made with the prior's settings first, then F and delta are replaced by
        // those of the block, as the reader has to do for each block it scores.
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

TEST_F(BestBlock, PicksTheHighestPosteriorAndItsParameters) {
    const std::vector<Block> blocks = {{"(A,B,C,D,E,F)", 0.2, 0.5},
                                       {"(A,B,C)(D,E,F)", 0.3, 0.7},
                                       {"(A,B)(C,D)(E,F)", 0.2, 0.5},
                                       {"(A,B,C)(D,E,F)", 0.05, 4.0}};
    int want = 0;
    // The strict comparison keeps the earlier block on a tie, the same rule the extractor is held
    // to.
    for (int k = 1; k < 4; ++k)
        if (posteriorOf(blocks[k]) > posteriorOf(blocks[want])) want = k;
    // Guards the test itself: if block 0 were the best, an extractor that just kept the first
    // block would pass.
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
    // Scoring the returned State again shows that it carries the block's parameters and not just
    // its populations.
    EXPECT_EQ(best->posteriorProb(nullptr), ie->bestPosterior());
}

TEST_F(BestBlock, TiesKeepTheEarlierBlockAndVerboseRunSaysWhich) {
    const Block worse{"(A,B,C,D,E,F)", 0.2, 0.5};
    const Block good{"(A,B,C)(D,E,F)", 0.2, 0.5};
    ASSERT_LT(posteriorOf(worse), posteriorOf(good));
    // Blocks 1 and 2 are identical, so their posteriors tie exactly and index 1 must win; the
    // worse block in front makes sure that the best is replaced once.
    ScratchFile f("ties.xml", fileOf({worse, good, good}));
    KvXml reader(f.path);
    // Saved and put back because the verbose run prints with more digits than the default, and a
    // changed precision on cout would carry over into later tests.
    const std::streamsize precision = std::cout.precision();
    ::testing::internal::CaptureStdout();
    std::unique_ptr<InfExtract2> ie = run(&reader, true);
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::cout.precision(precision);
    EXPECT_EQ(ie->bestIndex(), 1);
    std::ostringstream best;
    // Must match the precision of the verbose message, since the two are compared as text.
    best.precision(32);
    best << ie->bestPosterior();
    EXPECT_EQ(out, "Creating highest posterior state...\nBest state is 1 with posterior " +
                       best.str() + "\ndone\n");
}

TEST_F(BestBlock, FileWithoutBlocksIsRefused) {
    // A file with a head but no blocks: there is no State to return, so the constructor has to
    // throw.
    ScratchFile f("none.xml", test::resultText({}));
    KvXml reader(f.path);
    EXPECT_EQ(thrownBy([&] { run(&reader); }), "No iterations found in file!");
}

TEST_F(BestBlock, BadBlocksAreRefused) {
    struct Case {
        std::string block;
        const char* error;
    };
    const std::string two = "<alpha>1,2</alpha>\n<beta>1</beta>\n<delta>1</delta>\n<F>0.2</F>\n";
    // The messages are compared whole. An unknown name X gives the longer text, while leaving row
    // F out of all populations gives the short one, so the two cases cannot be mixed up.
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
    // getState returns a raw pointer that the caller must free, so it is wrapped at once. Later
    // calls still return the same pointer, which must not be wrapped a second time, and takeState
    // has nothing left to give.
    std::unique_ptr<State> owned(ie->getState());
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(ie->getState(), owned.get());
    EXPECT_EQ(ie->takeState(), nullptr);
    ie.reset();  // must not free the state the caller owns
    EXPECT_EQ(owned->getP(), 2);
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// A result file written by the sampler on simulated data, with copies of its blocks put in
// again further on so that some posteriors tie exactly.
std::string sampledRun(Data* d) {
    // Seeded here so that the sampled chain, and with it the file, is the same on each run.
    test::seedGenerator(99);
    std::ostringstream out;
    auto sampler =
        GlobalRunMCMC(d, new State(d, -1, {2.0, 2.0, 0.01, 0.01}, 1.0, 4, 1.0, nullptr, -1, 1),
                      &out, 100, 400, 10, "", -1, nullptr, 0.0, false, false);
    std::string text = out.str();
    const std::size_t first = text.find("<Iteration>");
    // The inner search finds the start of block 1 and the outer one the start of block 2, so the
    // text from first up to third holds exactly blocks 0 and 1. The closing outputFile tag is left
    // to the caller, which lets the copies go in before it.
    const std::size_t third = text.find("<Iteration>", text.find("<Iteration>", first + 1) + 1);
    // Blocks 0 and 1 again at the end, after the last, from which most rows have moved.
    return text + text.substr(first, third - first);
}

// Carrying the block sums from block to block picks the block, and builds the state, that
// a whole State per block gives, and leaves the random stream where that leaves it.
TEST(BestBlockCarried, PicksWhatWholeStatesPick) {
    kivsim::SimOptions opts;
    opts.n = 120;
    opts.k = 5;
    opts.seed = 5;
    const kivsim::SimData sim = kivsim::simulate(opts);
    Data d(&sim.matrix, sim.names);
    testing::internal::CaptureStdout();
    const std::string text = sampledRun(&d) + "</outputFile>\n";
    testing::internal::GetCapturedStdout();
    ScratchFile file("carried", text);
    struct Outcome {
        int best, blocks;
        double post, rescored;
        std::string partition;
        std::vector<double> draws;
    };
    auto run = [&](bool carried) {
        // Both modes start from the same seed; otherwise the draws compared at the end would
        // differ whatever the extractor did.
        test::seedGenerator(7);
        KvXml reader(file.path);
        InfExtract2::Options how;
        how.carriedSums = carried;
        InfExtract2 e(&d, &reader, {2.0, 2.0, 0.01, 0.01}, 1.0, 4, 1.0, false, nullptr, -1, 1, how);
        std::unique_ptr<State> s = e.takeState();
        std::ostringstream p;
        s->setprint(&p);
        // Braced values are evaluated from left to right, so the three draws are taken after all
        // other work. They agree between the modes only if both used up the same number of random
        // values.
        return Outcome{e.bestIndex(),     e.blockCount(),
                       e.bestPosterior(), s->posteriorProb(nullptr),
                       p.str(),           test::nextDraws(3)};
    };
    const Outcome whole = run(false), carried = run(true);
    EXPECT_EQ(carried.blocks, whole.blocks);
    // Makes sure the chain gave enough blocks for carrying sums from one to the next to be put to
    // use.
    EXPECT_GT(whole.blocks, 40);
    EXPECT_EQ(carried.best, whole.best);
    EXPECT_EQ(carried.post, whole.post);
    EXPECT_EQ(carried.rescored, whole.rescored);
    EXPECT_EQ(carried.partition, whole.partition);
    EXPECT_EQ(carried.draws, whole.draws);
}

// A chain that stays on one partition while F moves by a hair: every such block comes
// within rounding of the best and is scored again; each must get its own posterior, with
// the sums of the partition it shares.
TEST(BestBlockCarried, BlocksSharingAPartitionAreScoredOnTheirOwnParameters) {
    kivsim::SimOptions opts;
    opts.n = 60;
    opts.k = 3;
    opts.seed = 11;
    const kivsim::SimData sim = kivsim::simulate(opts);
    Data d(&sim.matrix, sim.names);
    const std::string planted = kivsim::plantedPopulations(sim);
    // The planted partition with its first two populations listed the other way round.
    const std::size_t second = planted.find(")(") + 1;
    // Both positions point at an opening bracket. In <Pop>(A)(B)(C)</Pop> second is 8 and third is
    // 11, so the swapped text becomes <Pop>(B)(A)(C)</Pop>; the 5 skips the opening tag.
    const std::size_t third = planted.find(")(", second) + 1;
    const std::string swapped = "<Pop>" + planted.substr(second, third - second) +
                                planted.substr(5, second - 5) + planted.substr(third);
    // F is passed as text because a stream at default precision would print 0.2000000002 as 0.2
    // and make the blocks identical.
    auto withF = [](const std::string& f) {
        return "<alpha>1</alpha>\n<beta>1</beta>\n<delta>0.5</delta>\n<F>" + f + "</F>\n";
    };
    // Neighbouring blocks differ in F by less than 1e-9, and the swapped ones list the same
    // populations in another order, so sums kept for one order must not be used under the
    // numbering of the other.
    const std::vector<std::pair<std::string, std::string>> blocks = {
        {planted, "0.2"},          {planted, "0.2000000002"}, {swapped, "0.2000000001"},
        {planted, "0.1999999998"}, {planted, "0.2000000004"}, {swapped, "0.1999999999"},
        {planted, "0.2000000003"}};
    std::string text = test::resultHead();
    for (std::size_t k = 0; k < blocks.size(); ++k)
        text += test::resultBlock(blocks[k].first, static_cast<int>(k), withF(blocks[k].second));
    ScratchFile file("sharing", text + "</outputFile>\n");
    auto run = [&](bool carried) {
        test::seedGenerator(3);
        KvXml reader(file.path);
        InfExtract2::Options how;
        how.carriedSums = carried;
        InfExtract2 e(&d, &reader, {2.0, 2.0, 0.01, 0.01}, 1.0, 4, 1.0, false, nullptr, -1, 1, how);
        return std::make_pair(e.bestIndex(), e.bestPosterior());
    };
    const auto whole = run(false), carried = run(true);
    EXPECT_NE(whole.first, 0);  // the shared sums decide it
    EXPECT_EQ(carried.first, whole.first);
    EXPECT_EQ(carried.second, whole.second);
}

// Blocks that put an ignored super individual with other rows score minus infinity: the
// first such block stays the best, carried or not.
TEST(BestBlockCarried, BlocksWithoutAFinitePosteriorKeepTheFirst) {
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(6, 3), test::letterNames(6));
    testing::internal::CaptureStdout();
    d->makeSuper("*S(A,B)");
    testing::internal::GetCapturedStdout();
    ScratchFile file("minusinf",
                     test::resultText({"(S,C)(D,E,F)", "(S,D)(C,E,F)", "(S,E,F)(C,D)"}));
    for (bool carried : {false, true}) {
        test::seedGenerator(1);
        KvXml reader(file.path);
        InfExtract2::Options how;
        how.carriedSums = carried;
        InfExtract2 e(d.get(), &reader, {2.0, 2.0, 0.01, 0.01}, 1.0, 4, 1.0, false, nullptr, -1, 1,
                      how);
        // Minus infinity is not greater than itself, so no later block can replace the first. A
        // valid index must still come back, although no block has a finite score.
        EXPECT_EQ(e.bestIndex(), 0) << carried;
        EXPECT_EQ(e.bestPosterior(), -std::numeric_limits<double>::infinity()) << carried;
    }
}

TEST(BestBlockCarried, ProgressCountsTheBlocksAndCanStop) {
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(6, 3), test::letterNames(6));
    const std::string text =
        test::resultText({"(A,B)(C,D,E,F)", "(A,B,C)(D,E,F)", "(A)(B,C,D,E,F)"});
    ScratchFile file("progress", text);
    for (bool carried : {false, true}) {
        test::seedGenerator(2);
        std::vector<int> seen;
        InfExtract2::Options how;
        how.carriedSums = carried;
        // Returning false asks for a stop. The call with 1 returns true and the scan goes on; the
        // call with 2 returns false, so the third block is never counted.
        how.progress = [&](int blocks) {
            seen.push_back(blocks);
            return blocks < 2;
        };
        KvXml reader(file.path);
        bool stopped = false;
        // The scan runs inside the constructor, so a stop leaves it by exception and no
        // InfExtract2 object exists afterwards to ask for a partial result.
        try {
            InfExtract2 e(d.get(), &reader, {2.0, 2.0, 0.01, 0.01}, 1.0, 4, 1.0, false, nullptr, -1,
                          1, how);
        } catch (const TreeStopped&) {
            stopped = true;
        }
        EXPECT_TRUE(stopped);
        EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    }
}

}  // namespace
}  // namespace kiv
