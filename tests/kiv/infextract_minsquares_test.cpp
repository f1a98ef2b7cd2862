/*
 * Checks how makeMinSquaresState turns the mean coincidence matrix of a result file into a single
 * partition. SetUp reads four blocks into an InfExtract; a test then passes a start State, which
 * is copied and improved by single moves until none lowers the loss. The result comes back as a
 * raw pointer from getState() and belongs to the test, which puts it into a unique_ptr once per
 * new state. Without a start, the call goes on from the present working state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/infextract.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"
#include "kiv/support/result_file.h"
#include "kiv/support/state_fixture.h"

namespace kiv {
namespace {

using test::Groups;
using test::ScratchFile;

// Three blocks of (A,B)(C,D) and one of (A)(B,C,D): A-B 0.75, C-D 1, B-C and B-D 0.25.
class MinSquaresState : public ::testing::Test {
  protected:
    void SetUp() override {
        test::seedGenerator(2104);
        // File, reader and summary are made in this order because each is built on the one before;
        // as members they are destroyed the other way round.
        file = std::make_unique<ScratchFile>(
            "minsq.xml",
            test::resultText({"(A,B)(C,D)", "(A,B)(C,D)", "(A)(B,C,D)", "(A,B)(C,D)"}));
        reader = std::make_unique<KvXml>(file->path);
        testing::internal::CaptureStdout();
        summary = std::make_unique<InfExtract>(d.get(), reader.get(), false);
        testing::internal::GetCapturedStdout();
    }
    std::unique_ptr<State> start(const std::string& pops) {
        return test::stateFromText(d.get(), pops, test::runPrior());
    }
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(4, 9), {"A", "B", "C", "D"});
    std::unique_ptr<ScratchFile> file;
    std::unique_ptr<KvXml> reader;
    std::unique_ptr<InfExtract> summary;
};

TEST_F(MinSquaresState, WithoutAnyStateThrowsAPlainCharacterString) {
    try {
        summary->makeMinSquaresState(1.0, nullptr);
        FAIL() << "nothing thrown";
    } catch (const char* message) {
        // The message is thrown as a const char*, so a handler for std::string or std::exception
        // would not catch it.
        EXPECT_STREQ(message, "No working state available!");
    }
    EXPECT_EQ(summary->getState(), nullptr);
}

TEST_F(MinSquaresState, FitsACopyOfTheStartToTheMeanCoincidence) {
    auto begin = start("(A,B,C,D)");
    summary->makeMinSquaresState(1.0, begin.get());
    std::unique_ptr<State> fitted(summary->getState());
    ASSERT_NE(fitted, nullptr);
    EXPECT_NE(fitted.get(), begin.get());
    // A and B coincide at 0.75, nearer to together (off by 0.25) than to apart (off by 0.75); B-C
    // and B-D at 0.25 are nearer to apart, and C-D at 1 fits exactly.
    EXPECT_EQ(test::canonical(*fitted), (Groups{{0, 1}, {2, 3}}));
    EXPECT_TRUE(test::cachesCurrent(*fitted));
    EXPECT_EQ(test::groupsOf(*begin), (Groups{{0, 1, 2, 3}}));
    // No single move lowers the loss any more.
    EXPECT_EQ(fitted->minDistanceMove(summary->getMeanX(), 1.0), 0);
}

TEST_F(MinSquaresState, GoesOnFromTheWorkingStateAndReportsWhenVerbose) {
    auto begin = start("(A,C)(B,D)");
    summary->makeMinSquaresState(1.0, begin.get());
    std::unique_ptr<State> first(summary->getState());
    const Groups fitted = test::canonical(*first);
    EXPECT_EQ(fitted, (Groups{{0, 1}, {2, 3}}));

    // Without a start the same working state is improved further (here: left as it is).
    summary->makeMinSquaresState(1.0, nullptr);
    // Still the object that first owns, so it must not go into a second unique_ptr.
    EXPECT_EQ(summary->getState(), first.get());
    EXPECT_EQ(test::canonical(*first), fitted);

    // A new start replaces the working state; the one taken before stays the caller's.
    summary->makeMinSquaresState(1.0, begin.get());
    std::unique_ptr<State> replaced(summary->getState());
    EXPECT_NE(replaced.get(), first.get());
    EXPECT_EQ(test::canonical(*first), fitted);

    ScratchFile again("minsq2.xml", test::resultText({"(A,B)(C,D)"}));
    KvXml reader2(again.path);
    testing::internal::CaptureStdout();
    InfExtract loud(d.get(), &reader2, true);
    // The verbose constructor prints lines of its own; they are captured and dropped here so that
    // the next capture holds only those of the fit.
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    loud.makeMinSquaresState(1.0, first.get());
    const std::string out = testing::internal::GetCapturedStdout();
    std::unique_ptr<State> second(loud.getState());
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(out,
              "Making minimum distance state...\n"
              "Finished creating minimum distance state.\n");
    EXPECT_EQ(test::canonical(*second), fitted);
}

}  // namespace
}  // namespace kiv
