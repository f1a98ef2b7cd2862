#ifndef KIV_REPLACINGFILE_H
#define KIV_REPLACINGFILE_H

#include <memory>
#include <ostream>
#include <string>

namespace kiv {

// An output file written under a temporary name in the target's directory and renamed over
// the target only by commit(), so that a run or a write that fails never leaves a
// truncated file where a good one was. Numbers are written in the C locale.
//
// A target that is a symbolic link is written through: the file it points at is replaced
// and the link stays a link. The temporary file is hidden (".NAME.XXXXXX"), or, for a long
// run, visible as NAME.part: whoever writes it flushes each complete piece, so that a run
// killed part-way leaves a readable partial file beside the target. Temporary names are cut
// (with a hash of the whole name) so that they fit the system's 255-byte limit.
//
// The temporary file is locked (flock) for as long as this object holds it, and the lock
// goes with the process: a second writer of the same target is refused while the first
// lives (for NAME.part), and temporaries that no live process holds are a killed write's
// leftovers. open() removes the hidden ones of the same target and moves a leftover
// NAME.part aside to a kept name (see setAside()), so nothing of a killed run is lost.
class ReplacingFile {
  public:
    enum class Temporary { Hidden, Visible };

    explicit ReplacingFile(std::string target, Temporary kind = Temporary::Hidden);
    ~ReplacingFile();  // removes the temporary file unless it was committed or kept
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Checks the target and creates the temporary file; false, with error() saying why,
    // when the target is a directory or not a plain file, cannot be written, its folder
    // does not exist or cannot be written, another live writer holds NAME.part, or the
    // links at the target go round.
    bool open();
    const std::string& error() const { return why; }
    // Whether the temporary file is still open for writing.
    bool isOpen() const { return fd >= 0; }
    std::ostream* stream() { return &out; }
    // Why a write to stream() failed, with the system's reason ("No space left on device
    // (the disk is full)"); empty while every write succeeded.
    std::string writeError() const;
    // Closes the temporary file and renames it over the target; throws a std::string that
    // names the file and the reason when a write failed or the rename did not happen. The
    // target is then untouched; a complete visible file stays at temporary(), and the
    // message says so.
    void commit();
    // Closes the temporary file and leaves it beside the target: a visible one is moved to
    // a name of its own that nothing else writes (NAME.stopped, NAME.stopped-2, ...), a
    // hidden one stays where it is. The target is untouched. Gives where the file now is.
    std::string keep();
    const std::string& target() const { return targetpath; }
    // The file that commit() replaces: the target, or the file its links lead to.
    const std::string& destination() const { return writepath; }
    const std::string& temporary() const { return temppath; }
    // Where open() moved a NAME.part left by a killed run; empty when there was none.
    const std::string& setAside() const { return asidepath; }

    // The name of the visible file that keep() would try as its number-th choice (1, 2,
    // ...) for the file at path.
    static std::string keptName(const std::string& path, int number);

  private:
    class FdBuf;
    bool checkTarget();
    bool createTemporary();
    bool createHidden();
    bool createVisible();
    void removeLeftovers() const;
    void fail(const std::string& text, int error);
    void discard();

    std::string targetpath;
    Temporary kind;
    std::string writepath;
    std::string temppath;
    std::string asidepath;
    std::string why;
    int fd = -1;
    std::unique_ptr<FdBuf> buf;
    std::ostream out;
    bool finished = false;
};

// The system's text for error, with what it means for a file being written where that
// is not plain ("No space left on device (the disk is full)").
std::string describeWriteError(int error);

}  // namespace kiv

#endif
