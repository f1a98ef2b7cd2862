#ifndef KIV_REPLACINGFILE_H
#define KIV_REPLACINGFILE_H

#include <fstream>
#include <string>

namespace kiv {

// An output file written under a temporary name in the target's directory and renamed over
// the target only by commit(), so that a run or a write that fails never leaves a
// truncated file where a good one was. Numbers are written in the C locale.
class ReplacingFile {
  public:
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();  // removes the temporary file unless it was committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file; false when it cannot be made (a missing directory, no
    // permission).
    bool open();
    std::ostream* stream() { return &out; }
    // Closes the temporary file and renames it over the target; throws a std::string when
    // a write failed or the rename did not happen (the target is then untouched).
    void commit();
    const std::string& target() const { return targetpath; }

  private:
    void discard();

    std::string targetpath;
    std::string temppath;
    std::ofstream out;
    bool committed = false;
};

}  // namespace kiv

#endif
