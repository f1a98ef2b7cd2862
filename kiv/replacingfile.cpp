#include "kiv/replacingfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale>
#include <streambuf>
#include <utility>
#include <vector>

namespace kiv {

namespace {

// As many links as the system itself follows before it reports a loop.
constexpr int kMaxLinks = 40;
// The longest name of one directory entry, in bytes.
constexpr std::size_t kNameMax = NAME_MAX;
constexpr const char* kHiddenSuffix = ".XXXXXX";
constexpr const char* kPartSuffix = ".part";
// Kept names tried before keep() gives up and leaves the file where it is.
constexpr int kMostKeptNames = 1000;

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string beside(const std::string& path, const std::string& name) {
    return path.find('/') == std::string::npos ? name : directoryOf(path) + "/" + name;
}

std::string hashOf(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// base, or when base and `extra` more bytes would not fit one directory entry, its start
// (cut between characters) followed by "~" and a hash of the whole of base.
std::string fitted(const std::string& base, std::size_t extra) {
    if (base.size() + extra <= kNameMax) return base;
    const std::string tag = "~" + hashOf(base);
    std::size_t keep = kNameMax - extra - tag.size();
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    return base.substr(0, keep) + tag;
}

std::string hiddenPrefix(const std::string& base) {
    return "." + fitted(base, 1 + std::strlen(kHiddenSuffix)) + ".";
}

// The mode a plain new file would get: 0666 less the process's umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The path that symbolic links at path lead to (path itself when it is no link, also when
// nothing exists there yet); empty when the links go round or too deep.
std::string followLinks(std::string path) {
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return path;
        const std::string to(buf.data(), static_cast<std::size_t>(n));
        path = to[0] == '/' ? to : directoryOf(path) + "/" + to;
    }
    return std::string();
}

bool sameFile(int fd, const std::string& path) {
    struct stat a, b;
    return fstat(fd, &a) == 0 && lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Locks fd for this process alone, without waiting; false (errno set) when another holds it.
bool lockNow(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

std::string describeWriteError(int error) {
    std::string text = std::strerror(error);
    if (error == ENOSPC) text += " (the disk is full)";
    if (error == EDQUOT) text += " (the disk quota is used up)";
    return text;
}

// Writes straight to the file descriptor and remembers the first error the system gave.
class ReplacingFile::FdBuf : public std::streambuf {
  public:
    explicit FdBuf(int fd) : fd(fd), buffer(1 << 16) {
        setp(buffer.data(), buffer.data() + buffer.size());
    }
    int error = 0;

  protected:
    int overflow(int c) override {
        if (!drain()) return traits_type::eof();
        if (c != traits_type::eof()) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

  private:
    bool drain() {
        const char* p = pbase();
        std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        while (n > 0 && error == 0) {
            const ssize_t w = ::write(fd, p, n);
            if (w < 0) {
                if (errno != EINTR) error = errno;
                continue;
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        setp(buffer.data(), buffer.data() + buffer.size());
        return error == 0;
    }

    int fd;
    std::vector<char> buffer;
};

std::string ReplacingFile::keptName(const std::string& path, int number) {
    const std::string suffix =
        number <= 1 ? std::string(".stopped") : ".stopped-" + std::to_string(number);
    return beside(path, fitted(baseOf(path), suffix.size()) + suffix);
}

ReplacingFile::ReplacingFile(std::string target, Temporary k)
    : targetpath(std::move(target)), kind(k), out(nullptr) {}

ReplacingFile::~ReplacingFile() {
    if (!finished) discard();
}

void ReplacingFile::fail(const std::string& text, int error) {
    why = text + ": " + describeWriteError(error);
}

bool ReplacingFile::checkTarget() {
    struct stat st;
    if (stat(writepath.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            why = "Cannot write " + targetpath + ": it is a folder (" + std::strerror(EISDIR) +
                  "); choose a file name";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            why = "Cannot write " + targetpath + ": it is not a plain file";
            return false;
        }
        if (access(writepath.c_str(), W_OK) != 0) {
            fail("Cannot write " + targetpath, errno);
            return false;
        }
    } else if (errno != ENOENT) {
        fail("Cannot write " + targetpath, errno);
        return false;
    }
    const std::string dir = directoryOf(writepath);
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        fail("Cannot write " + targetpath + ": the folder " + dir, errno);
        return false;
    }
    return true;
}

// Hidden temporaries of this target that no live process holds are what a killed write
// left behind.
void ReplacingFile::removeLeftovers() const {
    const std::string dir = directoryOf(writepath);
    const std::string prefix = hiddenPrefix(baseOf(writepath));
    const std::size_t length = prefix.size() + std::strlen(kHiddenSuffix) - 1;
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) return;
    std::vector<std::string> found;
    while (const dirent* e = readdir(listing)) {
        const std::string name = e->d_name;
        if (name.size() == length && name.compare(0, prefix.size(), prefix) == 0)
            found.push_back(dir + "/" + name);
    }
    closedir(listing);
    for (const std::string& path : found) {
        const int f = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (f < 0) continue;
        struct stat st;
        if (lockNow(f) && fstat(f, &st) == 0 && S_ISREG(st.st_mode) && sameFile(f, path))
            unlink(path.c_str());
        close(f);
    }
}

bool ReplacingFile::createHidden() {
    removeLeftovers();
    const std::string pattern =
        beside(writepath, hiddenPrefix(baseOf(writepath)) + (kHiddenSuffix + 1));
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int f = mkstemp(name.data());
    if (f < 0) {
        fail("Cannot write " + targetpath, errno);
        return false;
    }
    lockNow(f);  // a fresh name: nobody else can hold it
    fd = f;
    temppath = name.data();
    return true;
}

bool ReplacingFile::createVisible() {
    const std::string part =
        beside(writepath, fitted(baseOf(writepath), std::strlen(kPartSuffix)) + kPartSuffix);
    // A few tries: the file at the name can change between opening and locking it, when
    // another run renames its finished file or sets a leftover aside.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int f = ::open(part.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (f < 0) {
            fail("Cannot write " + targetpath, errno);
            return false;
        }
        if (!lockNow(f)) {
            const int e = errno;
            close(f);
            if (e == EWOULDBLOCK) {
                why = "Cannot write " + targetpath +
                      ": another run is writing it (its partial file " + part +
                      " is in use). Wait for that run to end, or choose another file";
            } else {
                fail("Cannot write " + targetpath, e);
            }
            return false;
        }
        struct stat st;
        if (!sameFile(f, part) || fstat(f, &st) != 0) {
            close(f);
            continue;
        }
        if (st.st_size > 0) {
            // A run killed part-way left it: its samples are kept under a name of their own.
            temppath = part;
            fd = f;
            const std::string kept = keep();
            finished = false;
            if (kept == part) {
                temppath.clear();
                why = "Cannot write " + targetpath + ": the partial file " + part +
                      " left by an earlier run could not be moved aside";
                return false;
            }
            asidepath = kept;
            continue;
        }
        fd = f;
        temppath = part;
        return true;
    }
    why = "Cannot write " + targetpath + ": its partial file " + part + " keeps changing";
    return false;
}

bool ReplacingFile::createTemporary() {
    return kind == Temporary::Visible ? createVisible() : createHidden();
}

bool ReplacingFile::open() {
    why.clear();
    if (targetpath.empty()) {
        why = "No file is named";
        return false;
    }
    writepath = followLinks(targetpath);
    if (writepath.empty()) {
        fail("Cannot write " + targetpath, ELOOP);
        return false;
    }
    if (!checkTarget() || !createTemporary()) return false;
    // A replaced file keeps its permissions; a new one gets those of any new file.
    struct stat st;
    if (stat(writepath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        fchmod(fd, st.st_mode & 07777);
    else
        fchmod(fd, newFileMode());
    buf = std::make_unique<FdBuf>(fd);
    out.rdbuf(buf.get());
    out.clear();
    out.imbue(std::locale::classic());
    return true;
}

std::string ReplacingFile::writeError() const {
    if (buf && buf->error != 0) return describeWriteError(buf->error);
    if (out.rdbuf() != nullptr && out.fail()) return "a write to the file failed";
    return std::string();
}

void ReplacingFile::commit() {
    if (fd < 0) throw std::string("Cannot write " + targetpath + ": the file is not open");
    out.flush();
    std::string problem = writeError();
    if (problem.empty() && fsync(fd) != 0 && errno != EINVAL) problem = describeWriteError(errno);
    struct stat st;
    const bool existed = stat(writepath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const std::string earlier = existed ? " The earlier " + targetpath + " is as it was." : "";
    if (!problem.empty()) {
        std::string message = "Cannot write " + targetpath + ": " + problem + ".";
        if (kind == Temporary::Visible)
            message += " What was written is kept in " + keep() + ".";
        else
            discard();
        throw message + earlier;
    }
    if (std::rename(temppath.c_str(), writepath.c_str()) != 0) {
        std::string message = "Cannot write " + targetpath + ": " + describeWriteError(errno) + ".";
        if (kind == Temporary::Visible) {
            // The complete file must not be lost: it stays, and the message says where.
            message += " The complete file is kept in " + temppath + ".";
            out.rdbuf(nullptr);
            close(fd);
            fd = -1;
            finished = true;
        } else {
            discard();
        }
        throw message + earlier;
    }
    out.rdbuf(nullptr);
    close(fd);
    fd = -1;
    finished = true;
}

std::string ReplacingFile::keep() {
    if (fd < 0) return temppath;  // committed, kept or never opened: nothing to move
    out.flush();
    if (kind == Temporary::Visible && !temppath.empty()) {
        // Moved while still locked, and never over another file.
        for (int n = 1; n <= kMostKeptNames; ++n) {
            const std::string to = keptName(writepath, n);
            if (link(temppath.c_str(), to.c_str()) == 0) {
                unlink(temppath.c_str());
                temppath = to;
                break;
            }
            if (errno == EEXIST) continue;
            struct stat st;
            if (lstat(to.c_str(), &st) != 0 && errno == ENOENT &&
                std::rename(temppath.c_str(), to.c_str()) == 0)
                temppath = to;
            break;
        }
    }
    out.rdbuf(nullptr);
    close(fd);
    fd = -1;
    finished = true;
    return temppath;
}

void ReplacingFile::discard() {
    out.rdbuf(nullptr);
    if (fd >= 0) {
        if (!temppath.empty()) unlink(temppath.c_str());
        close(fd);
    }
    fd = -1;
    temppath.clear();
}

}  // namespace kiv
