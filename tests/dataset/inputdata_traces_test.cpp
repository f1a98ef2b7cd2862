// Traces belong to the MCMC file they were read from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"

namespace kiv::test {
namespace {

using ::testing::HasSubstr;

TEST(TraceFile, ATraceReadIsCurrentUntilItsFileChanges) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    EXPECT_FALSE(data.tracesCurrent());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(data.readMCMCtraces());
    EXPECT_TRUE(data.tracesCurrent());

    // Another file name, and back again.
    data.setMcmcName("plots_mcmc_other.xml");
    EXPECT_FALSE(data.tracesCurrent());
    data.setMcmcName("inputdata_mcmc3.xml");
    EXPECT_TRUE(data.tracesCurrent());

    // New Session unloads the file: the same name no longer names the same samples.
    data.unloadMcmcFile();
    EXPECT_FALSE(data.tracesCurrent());
    EXPECT_TRUE(data.haveMCMCtraces());  // the values stay, as before
    ASSERT_TRUE(data.readMCMCtraces());
    EXPECT_TRUE(data.tracesCurrent());
    testing::internal::GetCapturedStdout();
}

TEST(TraceFile, ARunIntoTheFileMakesItsTracesStale) {
    TempDir dir;
    InputData data;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadSimulatedRun(data, dir, 8, 3));
    data.mcmcburnin = 10;
    data.mcmcrunlength = 20;
    data.mcmcskip = 10;
    ASSERT_TRUE(data.runMCMC(static_cast<RunProgress*>(nullptr)));
    ASSERT_TRUE(data.readMCMCtraces());
    EXPECT_TRUE(data.tracesCurrent());
    ASSERT_TRUE(data.runMCMC(static_cast<RunProgress*>(nullptr)));
    EXPECT_FALSE(data.tracesCurrent());
    testing::internal::GetCapturedStdout();
}

// The third block names an individual the matrix does not have.
TEST(TraceFile, AReadThatFailsPartWayKeepsNoValues) {
    InputData data;
    ASSERT_TRUE(loadFourRows(data));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(data.readMCMCtraces());
    data.setMcmcName("plots_mcmc_cut.xml");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.readMCMCtraces());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("No MCMC traces kept from " + fixture("plots_mcmc_cut.xml")));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(data.haveMCMCtraces());
    EXPECT_TRUE(data.alpha.empty());
    EXPECT_TRUE(data.beta.empty());
    EXPECT_TRUE(data.delta.empty());
    EXPECT_TRUE(data.F.empty());
    EXPECT_FALSE(data.tracesCurrent());
}

}  // namespace
}  // namespace kiv::test
