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
class KvXml {
public:
    using Pos = std::int64_t;  // byte offset; -1 means no position / not found

    explicit KvXml(const std::string& f);
    ~KvXml();
    KvXml(const KvXml&) = delete;
    KvXml& operator=(const KvXml&) = delete;

    std::string getLine();
    Pos gotoLineContaining(const std::string& str, bool getlast);
    Pos getLineContaining(const std::string& str, bool getlast);
    Pos gotoNextLineContaining(const std::string& str, bool getlast);
    std::string getParam(const std::string& tag, Pos itstart);
    std::string getTree(Pos itstart);
    void thin(long by, std::ostream* out);
    void rangeextract(long from, long to, std::ostream* out);
    Pos tellg();
    void seekg(Pos pos);
    bool eof() const;
    void clear();
    const std::string& fileName() const { return fname; }

private:
    std::string fname;
    std::ifstream iterfile;
};

}  // namespace kiv

#endif
