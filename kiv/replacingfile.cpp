#include "kiv/replacingfile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale>
#include <utility>
#include <vector>

namespace kiv {

namespace {

// As many links as the system itself follows before it reports a loop.
constexpr int kMaxLinks = 40;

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

}  // namespace

ReplacingFile::ReplacingFile(std::string target, Temporary k)
    : targetpath(std::move(target)), kind(k) {}

ReplacingFile::~ReplacingFile() {
    if (!finished) discard();
}

bool ReplacingFile::createTemporary() {
    if (kind == Temporary::Visible) {
        temppath = writepath + ".part";
        const int fd = ::open(temppath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            temppath.clear();
            return false;
        }
        close(fd);
        return true;
    }
    std::string pattern = directoryOf(writepath) + "/." + baseOf(writepath) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    close(fd);
    temppath = name.data();
    return true;
}

bool ReplacingFile::open() {
    if (targetpath.empty()) return false;
    writepath = followLinks(targetpath);
    if (writepath.empty() || !createTemporary()) return false;
    // Keep the permissions that a file written in place would have had.
    struct stat st;
    if (stat(writepath.c_str(), &st) == 0)
        chmod(temppath.c_str(), st.st_mode & 07777);
    else
        chmod(temppath.c_str(), newFileMode());
    out.open(temppath, std::ios::out | std::ios::trunc);
    if (!out.is_open()) {
        discard();
        return false;
    }
    out.imbue(std::locale::classic());
    return true;
}

void ReplacingFile::commit() {
    if (temppath.empty()) throw std::string("Error writing " + targetpath + ": file not open");
    out.flush();
    const bool written = out.good();
    out.close();
    if (!written || out.fail()) {
        discard();
        throw std::string("Error writing " + targetpath + ": the file could not be written");
    }
    if (std::rename(temppath.c_str(), writepath.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        discard();
        throw std::string("Error writing " + targetpath + ": " + why);
    }
    finished = true;
}

void ReplacingFile::keep() {
    if (out.is_open()) out.close();
    finished = true;
}

void ReplacingFile::discard() {
    if (out.is_open()) out.close();
    if (!temppath.empty()) std::remove(temppath.c_str());
    temppath.clear();
}

}  // namespace kiv
