// The trace values of a result-file block against those of the State its constructor
// builds from the same block: the same values, the same random draws, the same refusals.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/infmcmc.h"
#include "kiv/kvxml.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "kiv/support/result_file.h"
#include "kiv/support/sampler_fixture.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::thrownBy;

struct Values {
    State::BlockTrace trace;
    double nextDraw;
};

// Reads the block at the reader's position both ways, from the same generator state.
void readBothWays(Data* d, KvXml* reader, bool readp, Values* fromState, Values* light,
                  unsigned long seed) {
    const std::vector<double> bvec = test::runPrior();
    test::seedGenerator(seed);
    const State s(d, reader, bvec, 1.0, 4, 1.0, readp, nullptr, -1, 1);
    fromState->trace = {static_cast<double>(s.getP()), s.getAlpha(), s.getSumBeta(-1),
                        s.getDelta(0), s.getBetaF(0)};
    fromState->nextDraw = rnd();
    test::seedGenerator(seed);
    light->trace = State::readBlockTrace(d, reader, bvec, 1.0, 4, 1.0, readp, nullptr, -1, 1);
    light->nextDraw = rnd();
}

TEST(BlockTrace, ValuesAndDrawsAreThoseOfTheStateOfTheBlock) {
    test::seedGenerator(99);
    auto data = test::simulatedData(24, 3, 8);
    State* start = new State(data.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    InfMCMC mc(data.get(), start, nullptr, -1, 0.0, false);
    std::ostringstream file;
    mc.exportXmlHead(&file, 1.0, 0, 400, 20);
    for (long i = 0; i < 400; ++i) mc.runone(i, 20, &file);
    mc.exportXmlTail(&file);
    for (bool readp : {true, false}) {
        SCOPED_TRACE(readp ? "parameters read" : "parameters drawn");
        std::istringstream in(file.str());
        KvXml reader(in, "run.xml");
        int blocks = 0;
        for (KvXml::Pos at = reader.gotoLineContaining("<Iteration>", false);
             !reader.eof() && at >= 0; at = reader.gotoNextLineContaining("<Iteration>", false)) {
            Values fromState, light;
            readBothWays(data.get(), &reader, readp, &fromState, &light, 1000 + blocks);
            EXPECT_EQ(light.trace.populations, fromState.trace.populations);
            EXPECT_EQ(light.trace.alpha, fromState.trace.alpha);
            EXPECT_EQ(light.trace.beta, fromState.trace.beta);
            EXPECT_EQ(light.trace.delta, fromState.trace.delta);
            EXPECT_EQ(light.trace.f, fromState.trace.f);
            EXPECT_EQ(light.nextDraw, fromState.nextDraw);
            ++blocks;
        }
        EXPECT_EQ(blocks, 20);
    }
}

// A block that names a row the data set lacks, or holds an F the model cannot use, is
// refused with the constructor's message.
TEST(BlockTrace, RefusesWhatTheConstructorRefuses) {
    auto data = test::matrixData(test::countMatrix(4, 3), test::letterNames(4));
    const std::vector<std::string> blocks = {
        test::resultBlock("(A,B)(C,X)", 0),
        test::resultBlock("(A,B)(C,D)", 0, "<alpha>1</alpha>\n<delta>0.5</delta>\n<F>1.5</F>\n")};
    for (const std::string& block : blocks) {
        std::istringstream in(block);
        KvXml reader(in, "bad.xml");
        reader.gotoLineContaining("<Iteration>", false);
        const std::string want = thrownBy([&] {
            State(data.get(), &reader, test::runPrior(), 1.0, 4, 1.0, true, nullptr, -1, 1);
        });
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(thrownBy([&] {
                      State::readBlockTrace(data.get(), &reader, test::runPrior(), 1.0, 4, 1.0,
                                            true, nullptr, -1, 1);
                  }),
                  want);
    }
}

}  // namespace
}  // namespace kiv
