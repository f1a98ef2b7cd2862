#ifndef KIV_REPLACINGFILE_H
#define KIV_REPLACINGFILE_H

#include <fstream>
#include <string>

namespace kiv {

// An output file written under a temporary name in the target's directory and renamed over
// the target only by commit(), so that a run or a write that fails never leaves a
// truncated file where a good one was. Numbers are written in the C locale.
//
// A target that is a symbolic link is written through: the file it points at is replaced
// and the link stays a link. The temporary file is hidden (".NAME.XXXXXX"), or, for a long
// run, visible as NAME.part: whoever writes it flushes each complete piece, so that a run
// killed part-way leaves a readable partial file beside the target.
class ReplacingFile {
  public:
    enum class Temporary { Hidden, Visible };

    explicit ReplacingFile(std::string target, Temporary kind = Temporary::Hidden);
    ~ReplacingFile();  // removes the temporary file unless it was committed or kept
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file; false when it cannot be made (a missing directory, no
    // permission, a loop of symbolic links).
    bool open();
    std::ostream* stream() { return &out; }
    // Closes the temporary file and renames it over the target; throws a std::string when
    // a write failed or the rename did not happen (the target is then untouched).
    void commit();
    // Closes the temporary file and leaves it where it is (a visible partial file after a
    // failed run); the target is untouched.
    void keep();
    const std::string& target() const { return targetpath; }
    // The file that commit() replaces: the target, or the file its links lead to.
    const std::string& destination() const { return writepath; }
    const std::string& temporary() const { return temppath; }

  private:
    bool createTemporary();
    void discard();

    std::string targetpath;
    Temporary kind;
    std::string writepath;
    std::string temppath;
    std::ofstream out;
    bool finished = false;
};

}  // namespace kiv

#endif
