/*
 * Exercises a writer that collects output in a temporary file beside the target and puts it in
 * place on commit. The tests open the writer, send text through its stream, then either commit or
 * let it go out of scope, and judge the result from the file system alone: the target's content
 * and mode, and the number of directory entries left over. Failed opens and symbolic links are
 * covered as well.
 */
#include "kiv/replacingfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kiv/support/files.h"

namespace kiv {
namespace {

using test::readWhole;
using test::TempDir;
using test::writeWhole;

// Counts hidden names too, since directory_iterator skips only "." and "..", so a forgotten
// temporary file of either kind raises the result.
int entriesIn(const std::string& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++n;
    }
    return n;
}

constexpr ReplacingFile::Temporary kBothKinds[] = {ReplacingFile::Temporary::Hidden,
                                                   ReplacingFile::Temporary::Visible};

// The temporary file is hidden beside the target, or visible as NAME.part, where what was
// flushed can be read while the write goes on.
TEST(ReplacingFile, CommitReplacesTheTargetWhole) {
    for (auto kind : kBothKinds) {
        TempDir dir;
        const std::string target = dir.file("out.txt");
        writeWhole(target, "old\n");
        ReplacingFile file(target, kind);
        ASSERT_TRUE(file.open());
        // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
        // The rest of the name is left open.
        EXPECT_EQ(file.temporary().rfind(kind == ReplacingFile::Temporary::Visible
                                             ? target + ".part"
                                             : dir.file(".out.txt."),
                                         0),
                  0u)
            << file.temporary();
        *file.stream() << "new " << 1.5 << "\n" << std::flush;
        EXPECT_EQ(readWhole(file.temporary()), "new 1.5\n");
        EXPECT_EQ(readWhole(target), "old\n");  // nothing reaches the target before commit
        file.commit();
        EXPECT_EQ(readWhole(target), "new 1.5\n");
        EXPECT_EQ(entriesIn(dir.path()), 1);
    }
}

// An abandoned write leaves the old file and no leftovers; a kept one leaves its temporary
// file too.
TEST(ReplacingFile, AnAbandonedWriteLeavesTheOldFile) {
    for (auto kind : kBothKinds) {
        for (bool kept : {false, true}) {
            TempDir dir;
            const std::string target = dir.file("out.txt");
            writeWhole(target, "good\n");
            // Declared outside the inner block because the name is needed after the writer has
            // been destroyed.
            std::string temporary;
            {
                ReplacingFile file(target, kind);
                ASSERT_TRUE(file.open());
                temporary = file.temporary();
                *file.stream() << "half";
                if (kept) file.keep();
            }
            EXPECT_EQ(readWhole(target), "good\n");
            EXPECT_EQ(entriesIn(dir.path()), kept ? 2 : 1);
            if (kept) {
                // The test never flushes "half", so finding it here shows that the buffered text
                // reached the kept file by the time the writer was gone.
                EXPECT_EQ(readWhole(temporary), "half");
            }
        }
    }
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
    // Mode 0640 differs from the usual 0644 of a new file and 0600 of a private temporary one, so
    // a match is unlikely to be chance.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ReplacingFile file(target);
    ASSERT_TRUE(file.open());
    file.commit();
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The file at the end of a chain of links (relative and absolute, the last one dangling)
// is written; every link stays a link.
TEST(ReplacingFile, WritesThroughSymbolicLinks) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    // A relative link target is resolved from the directory holding the link, here the temporary
    // directory itself.
    fs::create_symlink("sub/middle", dir.file("link"));
    fs::create_symlink(dir.file("sub/real.txt"), dir.file("sub/middle"));
    // Of the four writes only the first finds no real.txt; the other three replace it.
    for (const char* text : {"first\n", "second\n"}) {  // new file, then replaced
        for (auto kind : kBothKinds) {
            ReplacingFile file(dir.file("link"), kind);
            ASSERT_TRUE(file.open());
            EXPECT_EQ(file.destination(), dir.file("sub/real.txt"));
            *file.stream() << text;
            file.commit();
            EXPECT_TRUE(fs::is_symlink(dir.file("link")));
            EXPECT_TRUE(fs::is_symlink(dir.file("sub/middle")));
            EXPECT_EQ(readWhole(dir.file("sub/real.txt")), text);
            // The two entries are the link "middle" and real.txt, so no temporary file remains
            // beside the real target.
            EXPECT_EQ(entriesIn(dir.file("sub")), 2);
        }
    }
}

TEST(ReplacingFile, ALoopOfLinksCannotBeOpened) {
    TempDir dir;
    std::filesystem::create_symlink("b", dir.file("a"));
    std::filesystem::create_symlink("a", dir.file("b"));
    ReplacingFile file(dir.file("a"));
    EXPECT_FALSE(file.open());
    // Just the two links: the refused open left nothing behind.
    EXPECT_EQ(entriesIn(dir.path()), 2);
}

}  // namespace
}  // namespace kiv
