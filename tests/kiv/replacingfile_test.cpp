#include "kiv/replacingfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "kiv/support/files.h"
#include "kiv/support/processes.h"

namespace kiv {
namespace {

using test::Child;
using test::readWhole;
using test::SmallTmpfs;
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
            std::string temporary;
            {
                ReplacingFile file(target, kind);
                ASSERT_TRUE(file.open());
                *file.stream() << "half";
                if (kept) temporary = file.keep();
            }
            EXPECT_EQ(readWhole(target), "good\n");
            EXPECT_EQ(entriesIn(dir.path()), kept ? 2 : 1);
            if (kept) {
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

// A kept visible file goes to a name of its own, and a second one never replaces the first.
TEST(ReplacingFile, KeptVisibleFilesNeverReplaceEachOther) {
    TempDir dir;
    const std::string target = dir.file("run.xml");
    writeWhole(target, "earlier\n");
    for (const char* text : {"first", "second"}) {
        ReplacingFile file(target, ReplacingFile::Temporary::Visible);
        ASSERT_TRUE(file.open());
        *file.stream() << text;
        file.keep();
    }
    EXPECT_EQ(readWhole(dir.file("run.xml.stopped")), "first");
    EXPECT_EQ(readWhole(dir.file("run.xml.stopped-2")), "second");
    EXPECT_EQ(readWhole(target), "earlier\n");
    EXPECT_EQ(entriesIn(dir.path()), 3);
}

// Two processes on one target: the second is refused at its start, naming the file, while
// the first lives; the first's file is then whole. A run killed part-way does not block the
// next one: its partial file is moved aside, not lost.
TEST(ReplacingFile, ASecondWriterOfAPartFileIsRefusedWhileTheFirstLives) {
    TempDir dir;
    const std::string target = dir.file("run.xml");
    writeWhole(target, "earlier\n");
    {
        Child writer([&](Child& self) {
            ReplacingFile file(target, ReplacingFile::Temporary::Visible);
            if (!file.open()) return 1;
            *file.stream() << "first run\n" << std::flush;
            self.waitHere();
            *file.stream() << "end\n";
            file.commit();
            return 0;
        });
        ASSERT_TRUE(writer.reached());
        ReplacingFile second(target, ReplacingFile::Temporary::Visible);
        EXPECT_FALSE(second.open());
        EXPECT_EQ(second.error(), "Cannot write " + target +
                                      ": another run is writing it (its partial file " + target +
                                      ".part is in use). Wait for that run to end, or choose "
                                      "another file");
        EXPECT_EQ(readWhole(target), "earlier\n");
        EXPECT_EQ(writer.goOn(), 0);
        EXPECT_EQ(readWhole(target), "first run\nend\n");
    }
    {
        Child killed([&](Child& self) {
            ReplacingFile file(target, ReplacingFile::Temporary::Visible);
            if (!file.open()) return 1;
            *file.stream() << "half a run\n" << std::flush;
            self.waitHere();
            return 0;
        });
        ASSERT_TRUE(killed.reached());
        killed.kill();
    }
    ASSERT_EQ(readWhole(target + ".part"), "half a run\n");
    ReplacingFile next(target, ReplacingFile::Temporary::Visible);
    ASSERT_TRUE(next.open()) << next.error();
    EXPECT_EQ(next.setAside(), target + ".stopped");
    EXPECT_EQ(readWhole(target + ".stopped"), "half a run\n");
    *next.stream() << "next run\n";
    next.commit();
    EXPECT_EQ(readWhole(target), "next run\n");
    EXPECT_EQ(entriesIn(dir.path()), 2);  // run.xml and run.xml.stopped
}

// A killed write's hidden temporary is removed when the next write of the same file
// starts; one that a live process holds is left alone.
TEST(ReplacingFile, TemporariesOfAKilledWriteAreRemovedByTheNextWrite) {
    TempDir dir;
    const std::string target = dir.file("tree.xml");
    writeWhole(target, "earlier\n");
    Child killed([&](Child& self) {
        ReplacingFile file(target);
        if (!file.open()) return 1;
        *file.stream() << "half" << std::flush;
        self.waitHere();
        return 0;
    });
    ASSERT_TRUE(killed.reached());
    killed.kill();
    EXPECT_EQ(entriesIn(dir.path()), 2);
    Child alive([&](Child& self) {
        ReplacingFile file(target);
        if (!file.open()) return 1;
        self.waitHere();
        file.commit();
        return 0;
    });
    ASSERT_TRUE(alive.reached());
    EXPECT_EQ(entriesIn(dir.path()), 2);  // the dead one was removed when the live one began
    {
        ReplacingFile file(target);
        ASSERT_TRUE(file.open());
        EXPECT_EQ(entriesIn(dir.path()), 3);  // the live one's temporary stays
        *file.stream() << "new\n";
        file.commit();
    }
    EXPECT_EQ(alive.goOn(), 0);
    EXPECT_EQ(entriesIn(dir.path()), 1);
}

// Targets that cannot be written are refused before anything is made, with the reason.
TEST(ReplacingFile, AFolderOrAnUnwritableTargetIsRefusedAtOnce) {
    for (auto kind : kBothKinds) {
        TempDir dir;
        std::filesystem::create_directory(dir.file("folder"));
        writeWhole(dir.file("folder/inside.txt"), "kept\n");
        ReplacingFile onFolder(dir.file("folder"), kind);
        EXPECT_FALSE(onFolder.open());
        EXPECT_EQ(onFolder.error(), "Cannot write " + dir.file("folder") +
                                        ": it is a folder (Is a directory); choose a file name");
        ReplacingFile inMissing(dir.file("missing/out.txt"), kind);
        EXPECT_FALSE(inMissing.open());
        EXPECT_EQ(inMissing.error(), "Cannot write " + dir.file("missing/out.txt") +
                                         ": the folder " + dir.file("missing") +
                                         ": No such file or directory");
        EXPECT_EQ(entriesIn(dir.path()), 1);
        EXPECT_EQ(entriesIn(dir.file("folder")), 1);
        EXPECT_EQ(readWhole(dir.file("folder/inside.txt")), "kept\n");
    }
}

TEST(ReplacingFile, AReadOnlyFolderIsRefusedAtOnce) {
    TempDir dir;
    SmallTmpfs fs(dir.file("ro"), 1 << 20);
    if (!fs.mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
    writeWhole(fs.file("out.txt"), "earlier\n");
    ASSERT_TRUE(fs.readOnly());
    for (auto kind : kBothKinds) {
        for (const char* name : {"out.txt", "new.txt"}) {
            ReplacingFile file(fs.file(name), kind);
            EXPECT_FALSE(file.open());
            EXPECT_EQ(file.error(),
                      "Cannot write " + fs.file(name) +
                          (std::string(name) == "new.txt" ? ": the folder " + dir.file("ro")
                                                          : std::string()) +
                          ": Read-only file system");
        }
    }
    EXPECT_EQ(readWhole(fs.file("out.txt")), "earlier\n");
}

// A full disk: the write fails with the reason, the earlier file stays whole, and a visible
// file keeps what was written under a name the message gives.
TEST(ReplacingFile, AFullDiskSaysSoAndKeepsTheEarlierFile) {
    TempDir dir;
    SmallTmpfs fs(dir.file("small"), 64 * 1024);
    if (!fs.mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
    const std::string target = fs.file("run.xml");
    const std::string earlier(20000, 'e');
    writeWhole(target, earlier);
    for (auto kind : kBothKinds) {
        ReplacingFile file(target, kind);
        ASSERT_TRUE(file.open());
        const std::string line(999, 'x');
        for (int i = 0; i < 100; ++i) *file.stream() << line << '\n' << std::flush;
        EXPECT_EQ(file.writeError(), "No space left on device (the disk is full)");
        try {
            file.commit();
            ADD_FAILURE() << "a full disk was not reported";
        } catch (const std::string& e) {
            std::string want =
                "Cannot write " + target + ": No space left on device (the disk is full).";
            if (kind == ReplacingFile::Temporary::Visible)
                want += " What was written is kept in " + target + ".stopped.";
            EXPECT_EQ(e, want + " The earlier " + target + " is as it was.");
        }
        EXPECT_EQ(readWhole(target), earlier);
    }
    EXPECT_TRUE(std::filesystem::exists(target + ".stopped"));
}

// A rename that fails at the end (the target became a folder) keeps a complete visible file
// where the message says.
TEST(ReplacingFile, AFailedRenameKeepsTheCompleteVisibleFile) {
    TempDir dir;
    const std::string target = dir.file("run.xml");
    ReplacingFile file(target, ReplacingFile::Temporary::Visible);
    ASSERT_TRUE(file.open());
    *file.stream() << "whole run\n";
    std::filesystem::create_directory(target);
    writeWhole(target + "/x", "x");
    try {
        file.commit();
        ADD_FAILURE() << "the rename did not fail";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Cannot write " + target + ": Is a directory. The complete file is kept in " +
                         target + ".part.");
    }
    EXPECT_EQ(readWhole(target + ".part"), "whole run\n");
}

// Names up to the 255-byte limit can be written: the temporaries' names are cut to fit.
TEST(ReplacingFile, NamesUpToTheLimitCanBeWritten) {
    for (auto kind : kBothKinds) {
        for (std::size_t length : {200u, 248u, 251u, 255u}) {
            TempDir dir;
            const std::string target = dir.file(std::string(length - 4, 'n') + ".xml");
            ReplacingFile file(target, kind);
            ASSERT_TRUE(file.open()) << length << ": " << file.error();
            EXPECT_LE(file.temporary().size() - dir.path().size() - 1, 255u);
            *file.stream() << "text\n";
            const std::string kept = ReplacingFile::keptName(target, 12);
            EXPECT_LE(kept.size() - dir.path().size() - 1, 255u);
            file.commit();
            EXPECT_EQ(readWhole(target), "text\n");
            EXPECT_EQ(entriesIn(dir.path()), 1);
        }
    }
}

// A new file gets the mode any new file gets under the umask; a replaced one keeps its own.
TEST(ReplacingFile, ANewFileHasTheModeOfAnyNewFile) {
    for (auto kind : kBothKinds) {
        for (mode_t mask : {022, 027, 077}) {
            TempDir dir;
            const mode_t previous = umask(mask);
            ReplacingFile file(dir.file("new.txt"), kind);
            ASSERT_TRUE(file.open());
            file.commit();
            umask(previous);
            struct stat st;
            ASSERT_EQ(stat(dir.file("new.txt").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        }
    }
}

}  // namespace
}  // namespace kiv
