// Every saved input of every fuzz target, read again in the normal test run: the inputs
// that once made a reader crash, hang or read something inconsistent (regressions/), and
// the seed corpus (corpus/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/readerchecks.h"

namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct Saved {
    const kivfuzz::Target* target;
    fs::path file;
};

void PrintTo(const Saved& s, std::ostream* os) {
    *os << s.target->name << "/" << s.file.filename().string();
}

std::vector<Saved> savedInputs(const char* kind) {
    std::vector<Saved> all;
    for (const kivfuzz::Target& t : kivfuzz::targets())
        for (const fs::path& f : filesIn(fs::path(KIV_FUZZ_DIR) / kind / t.name))
            all.push_back({&t, f});
    return all;
}

class SavedInput : public ::testing::TestWithParam<Saved> {};

TEST_P(SavedInput, ReadsConsistentlyOrIsRefused) {
    const Saved& s = GetParam();
    const std::string input = readWhole(s.file);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const std::string wrong = s.target->check(input);
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(wrong, "") << s.file;
}

std::string testName(const ::testing::TestParamInfo<Saved>& info) {
    std::string name =
        std::string(info.param.target->name) + "_" + info.param.file.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Regressions, SavedInput, ::testing::ValuesIn(savedInputs("regressions")),
                         testName);
INSTANTIATE_TEST_SUITE_P(Corpus, SavedInput, ::testing::ValuesIn(savedInputs("corpus")), testName);

// The folders are there, so that a renamed target does not silently replay nothing.
TEST(SavedInputs, EveryTargetHasItsSeeds) {
    for (const kivfuzz::Target& t : kivfuzz::targets())
        EXPECT_FALSE(filesIn(fs::path(KIV_FUZZ_DIR) / "corpus" / t.name).empty()) << t.name;
}

}  // namespace
