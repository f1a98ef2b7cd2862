/*
 * Checks when TraceSource reads the MCMC traces of a data set and when it leaves them alone. Each
 * test loads a small data set, changes its file name or loaded state, and calls update, whose
 * Outcome tells whether a read took place, was not needed, failed or was not possible. The static
 * shown is asked separately and must give nothing as soon as the traces no longer belong to the
 * current file. The source object lives through a whole test, so the order of the update calls
 * matters.
 */
#include "logic/plots/tracesource.h"

#include <gtest/gtest.h>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"

namespace kiv::test {
namespace {

using Outcome = TraceSource::Outcome;

class TraceSourceTest : public ::testing::Test {
  protected:
    // Loading and failing reads may print, and this keeps the test output readable. Both captures
    // must be ended in TearDown, since googletest allows only one capture of a stream at a time.
    void SetUp() override {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }
    InputData data;
    TraceSource source;
};

TEST_F(TraceSourceTest, ReadsOnceAndThenShowsWhatItRead) {
    ASSERT_TRUE(loadFourRows(data));
    EXPECT_TRUE(TraceSource::shown(data).empty());
    EXPECT_EQ(source.update(data, true), Outcome::Read);
    EXPECT_EQ(source.update(data, true), Outcome::Current);
    EXPECT_EQ(TraceSource::shown(data).F, (std::vector<double>{0.1, 0.2, 0.3}));
}

TEST_F(TraceSourceTest, AnotherFileIsReadAgain) {
    ASSERT_TRUE(loadFourRows(data));
    ASSERT_EQ(source.update(data, true), Outcome::Read);
    data.setMcmcName("plots_mcmc_other.xml");
    // Changing the name is enough to hide the old traces, even before update runs.
    EXPECT_TRUE(TraceSource::shown(data).empty());
    EXPECT_EQ(source.update(data, true), Outcome::Read);
    EXPECT_EQ(TraceSource::shown(data).F, (std::vector<double>{0.7, 0.9}));
}

// New Session empties the data set; the traces it keeps belong to no file any more.
TEST_F(TraceSourceTest, AfterNewSessionNothingIsShownUntilAFileIsLoaded) {
    ASSERT_TRUE(loadFourRows(data));
    ASSERT_EQ(source.update(data, true), Outcome::Read);
    data.unloadTreeFile();
    data.unloadMcmcFile();
    data.unloadCopyFile();
    EXPECT_EQ(source.update(data, true), Outcome::Absent);
    EXPECT_TRUE(TraceSource::shown(data).empty());
    ASSERT_TRUE(data.readCopyFile());
    // The file name is the same as before, yet it is read anew: unloading ended the claim of the
    // earlier read.
    EXPECT_EQ(source.update(data, true), Outcome::Read);
    EXPECT_EQ(TraceSource::shown(data).populations.size(), 3u);
}

TEST_F(TraceSourceTest, AFailedReadIsReportedOnceForItsFile) {
    ASSERT_TRUE(loadFourRows(data));
    data.setMcmcName("plots_mcmc_cut.xml");
    EXPECT_EQ(source.update(data, true), Outcome::Failed);
    // The second call does not try the same file again, so a caller that reports on Failed does so
    // once. Choosing another file name lifts this.
    EXPECT_EQ(source.update(data, true), Outcome::Absent);
    EXPECT_TRUE(TraceSource::shown(data).empty());
    const std::string path = test::fixture("plots_mcmc_cut.xml");
    EXPECT_EQ(TraceSource::failureMessage(data, 1),
              "The MCMC traces of data set 1 could not be read from plots_mcmc_cut.xml; none "
              "are shown for it.\n\nIndividual Z not recognised!\nOptions are: A B C D \n" +
                  path +
                  ": iteration block 2: State creation error: name not found!\nState creation "
                  "error: name not found!\nNo MCMC traces kept from " +
                  path);
    data.setMcmcName("inputdata_mcmc3.xml");
    EXPECT_EQ(source.update(data, true), Outcome::Read);
}

TEST_F(TraceSourceTest, NothingIsReadWhenNotAskedOrWithNothingToReadFrom) {
    EXPECT_EQ(source.update(data, true), Outcome::Absent);  // no matrix
    ASSERT_TRUE(loadFourRows(data));
    // With the read not allowed, update must leave the data set untouched as well as return
    // Absent.
    EXPECT_EQ(source.update(data, false), Outcome::Absent);
    EXPECT_FALSE(data.haveMCMCtraces());
    data.setMcmcName("");
    EXPECT_EQ(source.update(data, true), Outcome::Absent);
}

// Traces read earlier are shown without the read being allowed again.
TEST_F(TraceSourceTest, CurrentTracesNeedNoRead) {
    ASSERT_TRUE(loadFourRows(data));
    ASSERT_TRUE(data.readMCMCtraces());
    EXPECT_EQ(source.update(data, false), Outcome::Current);
    EXPECT_EQ(TraceSource::shown(data).populations, (std::vector<double>{2, 2, 4}));
}

}  // namespace
}  // namespace kiv::test
