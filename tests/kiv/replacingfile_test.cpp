#include "kiv/replacingfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kiv/support/files.h"

namespace kiv {
namespace {

using test::readWhole;
using test::TempDir;
using test::writeWhole;

int entriesIn(const std::string& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++n;
    }
    return n;
}

TEST(ReplacingFile, CommitReplacesTheTargetWhole) {
    TempDir dir;
    const std::string target = dir.file("out.txt");
    writeWhole(target, "old\n");
    ReplacingFile file(target);
    ASSERT_TRUE(file.open());
    *file.stream() << "new " << 1.5 << "\n";
    EXPECT_EQ(readWhole(target), "old\n");  // nothing reaches the target before commit
    file.commit();
    EXPECT_EQ(readWhole(target), "new 1.5\n");
    EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(ReplacingFile, AnAbandonedWriteLeavesTheOldFileAndNoLeftovers) {
    TempDir dir;
    const std::string target = dir.file("out.txt");
    writeWhole(target, "good\n");
    {
        ReplacingFile file(target);
        ASSERT_TRUE(file.open());
        *file.stream() << "half";
    }
    EXPECT_EQ(readWhole(target), "good\n");
    EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(ReplacingFile, CannotOpenInAMissingDirectory) {
    TempDir dir;
    ReplacingFile file(dir.file("missing/out.txt"));
    EXPECT_FALSE(file.open());
    EXPECT_THROW(file.commit(), std::string);
}

TEST(ReplacingFile, KeepsThePermissionsOfTheFileItReplaces) {
    TempDir dir;
    const std::string target = dir.file("out.txt");
    writeWhole(target, "old\n");
    namespace fs = std::filesystem;
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ReplacingFile file(target);
    ASSERT_TRUE(file.open());
    file.commit();
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace kiv
