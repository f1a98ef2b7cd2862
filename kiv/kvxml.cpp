/*
 * Reads tagged text line by line and moves about in it by byte offset. The searches share one
 * forward scan that notes the offset before reading a line, so a match can be returned to and read
 * again. The stream's fail state serves as the end-of-input mark: while it is set, reads give
 * empty lines and seeks do nothing, so clear() has to come before seeking back. Two filters copy
 * selected iteration blocks to another stream, starting from the current position.
 */
#include "kiv/kvxml.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

namespace kiv {

namespace {

bool contains(const std::string& line, const char* text) {
    return line.find(text) != std::string::npos;
}

// The text after the first occurrence of start, up to the first occurrence of end after
// it, or to the end of the line when end is missing.
std::string textBetween(const std::string& line, const std::string& start, const std::string& end) {
    std::string::size_type from = line.find(start);
    if (from == std::string::npos) return std::string();
    from += start.size();
    std::string::size_type to = line.find(end, from);
    if (to == std::string::npos) return line.substr(from);
    return line.substr(from, to - from);
}

}  // namespace

// Indentation before the first "<" is ignored and any later "<" is never looked at.
bool KvXml::matches(const std::string& line, const std::string& str) {
    std::string::size_type open = line.find('<');
    if (open == std::string::npos) return false;
    return line.compare(open, str.size(), str) == 0 && line.size() - open >= str.size();
}

bool beginsIterationBlock(const std::string& line) {
    return KvXml::matches(line, "<Iteration>");
}

bool endsIterationBlock(const std::string& line) {
    return line.find("</Iteration>") != std::string::npos;
}

KvXml::KvXml(const std::string& f) : fname(f), iterfile(&file) {
    std::error_code ec;
    // Opening a directory as a file can succeed on some platforms, so it is ruled out first.
    // Binary mode keeps offsets equal to bytes in the file.
    if (!std::filesystem::is_directory(f, ec)) file.open(f, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        std::cerr << "Can't open input file " << f << std::endl;
        throw std::string("Unable to open file");
    }
}

KvXml::KvXml(std::istream& in, std::string name) : fname(std::move(name)), iterfile(&in) {}

KvXml::~KvXml() {
    if (file.is_open()) file.close();
}

std::string KvXml::getLine() {
    std::string line;
    if (exhausted()) return line;
    std::streambuf* buf = iterfile->rdbuf();
    for (;;) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading the buffer directly sets no stream flags, so the end is recorded here. A
            // last line without a line break is therefore returned with its text while exhausted()
            // is already true.
            iterfile->setstate(std::ios::eofbit | std::ios::failbit);
            return line;
        }
        if (c == '\n' || c == '\r') {
            // Skips blank lines, and with them the second character of a CR LF pair.
            if (line.empty()) continue;
            return line;
        }
        line.push_back(static_cast<char>(c));
    }
}

KvXml::Pos KvXml::searchForward(const std::string& str, bool getlast, const std::string& stopAt) {
    Pos result = -1;
    for (;;) {
        Pos here = tellg();
        std::string line = getLine();
        if (!stopAt.empty() && matches(line, stopAt)) break;
        bool matched = matches(line, str);
        if (matched) result = here;
        // The end is tested after the match, so an unterminated last line can still be found.
        if (exhausted() || (matched && !getlast)) break;
    }
    clear();
    // With nothing found, result is -1 and this seek puts the reader in the failed state until
    // clear() is called.
    seekg(result);
    return result;
}

KvXml::Pos KvXml::gotoLineContaining(const std::string& str, bool getlast) {
    return searchForward(str, getlast, std::string());
}

KvXml::Pos KvXml::getLineContaining(const std::string& str, bool getlast) {
    Pos start = tellg();
    Pos result = gotoLineContaining(str, getlast);
    seekg(start);
    return result;
}

KvXml::Pos KvXml::gotoNextLineContaining(const std::string& str, bool getlast) {
    // Steps over the current line, so a reader standing on a match finds the following one.
    getLine();
    return gotoLineContaining(str, getlast);
}

std::string KvXml::getParam(const std::string& tag, Pos itstart, const std::string& blockend) {
    const std::string startTag = "<" + tag + ">";
    const std::string endTag = "</" + tag + ">";
    if (itstart < 0)
        itstart = tellg();
    else
        seekg(itstart);
    if (searchForward(startTag, false, blockend) < 0) {
        std::cout << "Tag " << startTag << " not found in " << fname << std::endl;
        clear();
        seekg(itstart);
        throw std::string("Tag not found in file!");
    }
    std::string value = textBetween(getLine(), startTag, endTag);
    // The value may stand on the last line, whose reading sets the fail state and would block the
    // seek.
    clear();
    seekg(itstart);
    return value;
}

std::string KvXml::getTree(Pos itstart) {
    if (itstart < 0)
        itstart = tellg();
    else
        seekg(itstart);
    std::string line;
    bool found = false;
    for (;;) {
        line = getLine();
        // The first line holding a "(" is taken, whatever its tag: "<Tree>(1:2,3:2);</Tree>" gives
        // "(1:2,3:2);".
        if (contains(line, "(")) {
            found = true;
            break;
        }
        if (exhausted()) break;
    }
    // Cleared first, so that the seek back also works after the end of the file was met.
    clear();
    seekg(itstart);
    if (!found)
        throw std::string("Error in readtree: <Tree> does not appear to contain a newick tree!");
    std::string::size_type open = line.find('(');
    std::string::size_type close = line.find("</Tree>", open);
    return close == std::string::npos ? line.substr(open) : line.substr(open, close - open);
}

void KvXml::thin(long by, std::ostream* out) {
    if (out == nullptr) throw std::string("KvXml::thin: no output stream");
    clear();
    if (by <= 0) by = 1;
    long block = 0;
    for (;;) {
        std::string line = getLine();
        if (exhausted() && line.empty()) break;
        // The count rises only after a closing line is written, so the head goes with block 0.
        // With by = 3, blocks 0, 3 and 6 are kept.
        if (contains(line, "</outputFile>") || block % by == 0) *out << line << '\n';
        if (contains(line, "</Iteration>")) ++block;
        if (exhausted()) break;
    }
    out->flush();
    clear();
}

void KvXml::rangeextract(long from, long to, std::ostream* out) {
    if (out == nullptr) throw std::string("KvXml::rangeextract: no output stream");
    clear();
    if (from < 0) from = 0;
    if (to < 0) to = 0;
    bool copying = true;
    long block = 0;
    for (;;) {
        std::string line = getLine();
        if (exhausted() && line.empty()) break;
        // Blocks count from 0 and both bounds are included: 2 to 4 copies the third to the fifth.
        // The decision holds until the next opening line or the closing outputFile line.
        if (contains(line, "<Iteration>")) copying = from <= block && block <= to;
        if (contains(line, "</outputFile>")) copying = true;
        if (copying) *out << line << '\n';
        if (contains(line, "</Iteration>")) ++block;
        if (exhausted()) break;
    }
    out->flush();
    clear();
}

KvXml::Pos KvXml::tellg() {
    if (exhausted()) return -1;
    return static_cast<Pos>(iterfile->tellg());
}

void KvXml::seekg(Pos pos) {
    if (exhausted()) return;
    if (pos < 0) {
        iterfile->setstate(std::ios::failbit);
        return;
    }
    iterfile->seekg(static_cast<std::streamoff>(pos), std::ios::beg);
}

bool KvXml::eof() const {
    return iterfile->eof();
}

void KvXml::clear() {
    iterfile->clear();
}

}  // namespace kiv
