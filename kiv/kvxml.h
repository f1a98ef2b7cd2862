#ifndef KIV_KVXML_H
#define KIV_KVXML_H

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <string>

namespace kiv {

// Line-oriented reader of the program's tagged text files (MCMC result file, tree file,
// settings file). It finds lines by the text that follows their first "<" and cuts a
// value out of a line holding a start tag, the value and the end tag. It is not an XML
// parser: every writer of these files puts one element on a line.
//
// It reads a named file, or any seekable stream (a text in memory, for tests and fuzzing);
// the stream belongs to the caller and must outlive the reader.
class KvXml {
  public:
    using Pos = std::int64_t;  // byte offset; -1 means no position / not found

    explicit KvXml(const std::string& f);
    // name stands for the stream in messages, as the file name does for a file.
    KvXml(std::istream& in, std::string name);
    ~KvXml();
    KvXml(const KvXml&) = delete;
    KvXml& operator=(const KvXml&) = delete;

    std::string getLine();
    Pos gotoLineContaining(const std::string& str, bool getlast);
    Pos getLineContaining(const std::string& str, bool getlast);
    Pos gotoNextLineContaining(const std::string& str, bool getlast);
    // The value between <tag> and </tag> on the first line at or after itstart (negative:
    // the current position) that starts with <tag>; the reader is left at itstart. When
    // blockend is given (for example "</Iteration>"), the search stops at the first line
    // that starts with it, so a tag missing from its block is never taken from a later one.
    std::string getParam(const std::string& tag, Pos itstart, const std::string& blockend = "");
    std::string getTree(Pos itstart);
    void thin(long by, std::ostream* out);
    void rangeextract(long from, long to, std::ostream* out);
    Pos tellg();
    void seekg(Pos pos);
    bool eof() const;
    void clear();
    const std::string& fileName() const { return fname; }

    // The matching rule of every search: the line holds a "<" and the text from its first
    // "<" begins with str.
    static bool matches(const std::string& line, const std::string& str);

  private:
    // Forward search shared by the public searches; a line matching stopAt (when not
    // empty) ends the search before it is tested against str.
    Pos searchForward(const std::string& str, bool getlast, const std::string& stopAt);
    bool exhausted() const { return iterfile->fail(); }

    std::string fname;
    std::ifstream file;      // the file opened by name; unused for a stream
    std::istream* iterfile;  // what is read: file, or the caller's stream
};

// The one rule for where an iteration block of a result file begins and ends, shared by
// every reader of blocks: a block begins at a line that matches "<Iteration>" (as the
// searches match it) and runs to its first line that holds "</Iteration>"; a block cut
// short ends before the next line that begins a block, or at the end of the file.
bool beginsIterationBlock(const std::string& line);
bool endsIterationBlock(const std::string& line);

}  // namespace kiv

#endif
