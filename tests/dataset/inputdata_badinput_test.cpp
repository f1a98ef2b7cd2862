// Bad files of every kind, loaded through the data set's load operations as a user loads
// them: each is refused with a message, and the workspace loaded before stays as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "dataset/inputdata.h"
#include "dataset/runprogress.h"
#include "gui/support/badinput_cases.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/workspace_state.h"

namespace kiv {
namespace {

using test::BadFile;
using test::fixture;
using test::Load;
using test::loadName;
using test::TempDir;
using test::Workspace;
using test::workspaceOf;
using test::writeWhole;

// The four rows A to D loaded with the result file of three blocks and a tree over
// (A,B)(C,D); each case then points one file name at a bad file and loads it. Files of
// "another data set" are those of the six rows A to F with the continent Cont
// (inputdata_mcmc6.xml is a short run the program wrote for it).
class BadInput : public ::testing::TestWithParam<BadFile> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::loadFourRows(data));
        ASSERT_TRUE(data.readPairwiseCoincidence());
        ASSERT_TRUE(data.readMCMCtraces());
        ASSERT_TRUE(data.readTree(wxString(fixture("tree_abcd.xml"))));
    }
    TempDir dir;
    InputData data;
};

TEST_P(BadInput, IsRefusedWithItsMessageAndTheWorkspaceStays) {
    const BadFile& c = GetParam();
    const std::string path = dir.file("bad.file");
    writeWhole(path, c.text());
    Workspace before = workspaceOf(data);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool loaded = true;
    switch (c.load) {
        case Load::Copy:
            test::nameFile(&data.copydir, &data.copyfile, path);
            loaded = data.readCopyFile();
            break;
        case Load::Fixed:
            test::nameFile(&data.fixeddir, &data.fixedfile, path);
            data.setUseFixed(true);
            loaded = data.readCopyFile();
            break;
        case Load::Coincidence:
            test::nameFile(&data.mcmcdir, &data.mcmcfile, path);
            loaded = data.readPairwiseCoincidence();
            break;
        case Load::Traces:
            test::nameFile(&data.mcmcdir, &data.mcmcfile, path);
            loaded = data.readMCMCtraces();
            break;
        case Load::Tree:
            loaded = data.readTree(wxString(path));
            break;
        case Load::GenerateTree: {
            test::nameFile(&data.mcmcdir, &data.mcmcfile, path);
            test::nameFile(&data.treedir, &data.treefile, dir.file("tree.xml"));
            data.treetype = 3;
            PlainRunProgress progress;
            loaded = data.generateTree(&progress);
            break;
        }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded) << loadName(c.load);
    std::string expected = c.message;
    if (c.load == Load::Traces) {
        // Traces of another file, or half of this one, would be plotted as this run's: a
        // failed trace read keeps none, and says so.
        expected += "No MCMC traces kept from FILE\n";
        for (auto* trace :
             {&before.populations, &before.alpha, &before.beta, &before.delta, &before.F})
            trace->clear();
    }
    for (std::size_t at = expected.find("FILE"); at != std::string::npos;
         at = expected.find("FILE", at + path.size()))
        expected.replace(at, 4, path);
    EXPECT_EQ(err, expected);
    // What the user is told is what the load reported.
    EXPECT_EQ(data.lastFailure() + "\n", err);
    EXPECT_FALSE(data.lastStopped());
    EXPECT_TRUE(workspaceOf(data) == before) << "the workspace changed";
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, BadInput, ::testing::ValuesIn(test::badInputCases()),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
}  // namespace kiv
