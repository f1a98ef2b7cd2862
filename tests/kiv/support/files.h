/*
 * Moves whole files to and from strings as raw bytes, and gives a test its own scratch directory.
 */
#ifndef KIV_TESTS_SUPPORT_FILES_H
#define KIV_TESTS_SUPPORT_FILES_H

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace kiv::test {

// A file that cannot be opened reads as an empty string.
inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the Xs in place, so the name must be a writable array. If it fails, dir
        // stays empty and the destructor removes nothing.
        char name[] = "/tmp/kiv_test.XXXXXX";
        if (mkdtemp(name) != nullptr) dir = name;
    }
    ~TempDir() {
        // With an error code, a failed removal is ignored instead of throwing from the destructor.
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

  private:
    std::string dir;
};

}  // namespace kiv::test

#endif
