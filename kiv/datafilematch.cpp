/*
 * Decides whether two names mean one file: the recorded name is expanded into candidate paths, the
 * first one that stat can reach is compared with the loaded file by device and inode, and resolved
 * paths are compared only when none is reachable.
 */
#include "kiv/datafilematch.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace kiv {

namespace {

namespace fs = std::filesystem;

// Where a relative name may point, nearest first.
std::vector<fs::path> placesOf(const fs::path& named, const std::string& resultFile) {
    if (named.is_absolute()) return {named};
    std::vector<fs::path> places;
    std::error_code ec;
    // Made absolute first, so that the climb can go above the working folder: /a/b/r.txt with the
    // name d.txt gives /a/b/d.txt, /a/d.txt, then /d.txt.
    fs::path folder = fs::absolute(fs::path(resultFile), ec).parent_path();
    if (!ec) {
        while (true) {
            places.push_back(folder / named);
            // The parent of the root is the root itself, so the climb would never end without this
            // test.
            if (folder == folder.root_path() || folder.empty()) break;
            folder = folder.parent_path();
        }
    }
    places.push_back(named);
    return places;
}

bool sameAs(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int compareResultDataFile(const std::string& named, const std::string& resultFile,
                          const std::string& loaded) {
    if (named.empty() || loaded.empty()) return 1;
    struct stat there;
    const bool loadedExists = stat(loaded.c_str(), &there) == 0;
    // The nearest file the name can mean is the one it means.
    for (const fs::path& place : placesOf(fs::path(named), resultFile)) {
        struct stat st;
        if (stat(place.c_str(), &st) != 0) continue;
        // The first hit decides, even if a later place holds the loaded file.
        return loadedExists && sameAs(st, there) ? 0 : -1;
    }
    // weakly_canonical accepts paths whose tail does not exist, so missing files can still be
    // compared; an error on either side gives -1.
    std::error_code a, b;
    const fs::path ca = fs::weakly_canonical(named, a);
    const fs::path cb = fs::weakly_canonical(loaded, b);
    return !a && !b && ca == cb ? 0 : -1;
}

}  // namespace kiv
