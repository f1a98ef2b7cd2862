#include "kiv/datafilematch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kiv/kivfunctions.h"
#include "kiv/support/files.h"

namespace kiv {
namespace {

using test::TempDir;
using test::writeWhole;
namespace fs = std::filesystem;

// Runs the test from another working folder and comes back.
class InFolder {
  public:
    explicit InFolder(const std::string& dir) : back(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(back); }

  private:
    fs::path back;
};

// The files themselves are compared: every way of naming the loaded file is the same, any
// other file is another, and only an empty name cannot be told.
TEST(CompareResultDataFile, ComparesTheFilesNotTheirNames) {
    TempDir dir;
    fs::create_directories(dir.file("work/results"));
    writeWhole(dir.file("work/data.csv"), "data");
    writeWhole(dir.file("work/other.csv"), "other");
    writeWhole(dir.file("work/results/data.csv"), "a copy of data");
    fs::create_symlink(dir.file("work/data.csv"), dir.file("work/link.csv"));
    const std::string result = dir.file("work/results/run.xml");
    const std::string loaded = dir.file("work/data.csv");
    TempDir elsewhere;
    InFolder away(elsewhere.path());
    struct Case {
        std::string named;
        int want;
    };
    for (const Case& c : {Case{loaded, 0}, Case{dir.file("work/./results/../data.csv"), 0},
                          Case{dir.file("work/link.csv"), 0},
                          Case{"work/data.csv", 0},  // written from the folder above work
                          Case{"../data.csv", 0},    // relative to the result file's folder
                          Case{"data.csv", -1},      // beside the result: another file
                          Case{dir.file("work/other.csv"), -1},
                          Case{dir.file("work/missing.csv"), -1}, Case{"", 1}}) {
        EXPECT_EQ(compareResultDataFile(c.named, result, loaded), c.want) << c.named;
    }
    EXPECT_EQ(compareResultDataFile("data.csv", result, ""), 1);
}

// The shipped example names its data file relative to the folder the program is started
// in; it matches from any working folder.
TEST(CompareResultDataFile, TheShippedExampleMatchesFromAnyFolder) {
    const std::string examples =
        fs::path(KIV_TEST_DATA_DIR).parent_path().parent_path() / "examples";
    const std::string result = examples + "/example_mcmc.xml";
    double c = 0;
    long burnin = 0, length = 0, skip = 0;
    std::string named;
    ASSERT_EQ(getHeader(result, c, burnin, length, skip, named), 1);
    TempDir elsewhere;
    for (const std::string& folder : {elsewhere.path(), examples}) {
        InFolder in(folder);
        EXPECT_EQ(compareResultDataFile(named, result, examples + "/example.csv"), 0) << folder;
    }
}

}  // namespace
}  // namespace kiv
