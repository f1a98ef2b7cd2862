// The fast ways of building a tree make the same tree files, byte for byte, as the builder
// made before them: the files that the commit before them wrote (tests/data/trees, made by
// scripts/make_tree_fixtures.sh). The ways it was first written, kept behind
// TreeBuildOptions::asFirstWritten for the benchmarks, take minutes at these sizes; the
// script checks them against the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kiv/kivfunctions.h"
#include "kiv/support/tree_cases.h"

namespace kiv {
namespace {

using treecases::TreeCase;

std::string scratchDir() {
    const std::string dir = ::testing::TempDir() + "kiv_treebuild_identity";
    std::filesystem::create_directories(dir);
    return dir;
}

std::string fixture(const TreeCase& c) {
    std::ifstream in(std::string(KIV_TEST_DATA_DIR) + "/trees/" + c.name + ".tree");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

treecases::Driver driverWith(const TreeBuildOptions& how) {
    return [how](int treetype, Data* d, const std::string& result) {
        return mergeTree(treetype, d, result, 10000, 2000, 1.0, 4.0, {2.0, 2.0, 0.01, 0.01}, -1, 1,
                         nullptr, nullptr, true, false, 0, false, how);
    };
}

std::string quietly(const std::function<std::string()>& f) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::string out = f();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return out;
}

class TreeBuildIdentity : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeBuildIdentity, TheTreeFileIsTheOneTheEarlierBuilderWrote) {
    const TreeCase c = GetParam();
#ifdef __SANITIZE_ADDRESS__
    // A minute each in an optimised build; the sanitized build keeps to the small case.
    if (c.n > 600) GTEST_SKIP() << "too slow under the sanitizers";
#endif
    const std::string expected = fixture(c);
    ASSERT_FALSE(expected.empty()) << "no fixture for " << c.name;
    const std::string now =
        quietly([&] { return treecases::treeFileText(c, scratchDir(), driverWith({})); });
    EXPECT_EQ(now, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeBuildIdentity, ::testing::ValuesIn(treecases::allCases()),
                         [](const ::testing::TestParamInfo<TreeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kiv
