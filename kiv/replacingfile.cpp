#include "kiv/replacingfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <utility>
#include <vector>

namespace kiv {

namespace {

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

}  // namespace

ReplacingFile::ReplacingFile(std::string target) : targetpath(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
    if (!committed) discard();
}

bool ReplacingFile::open() {
    if (targetpath.empty()) return false;
    std::string pattern = directoryOf(targetpath) + "/." + baseOf(targetpath) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    close(fd);
    temppath = name.data();
    // Keep the permissions that a file written in place would have had.
    struct stat st;
    if (stat(targetpath.c_str(), &st) == 0)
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
    if (std::rename(temppath.c_str(), targetpath.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        discard();
        throw std::string("Error writing " + targetpath + ": " + why);
    }
    committed = true;
}

void ReplacingFile::discard() {
    if (out.is_open()) out.close();
    if (!temppath.empty()) std::remove(temppath.c_str());
    temppath.clear();
}

}  // namespace kiv
