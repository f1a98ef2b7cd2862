/*
 * Swaps a tee buffer into std::cerr for the recorder's lifetime and puts the former buffer back at
 * the end. Each write is first appended to a bounded record, then handed on to the former buffer,
 * whose result is returned. text() splits that record into lines and shortens it for display.
 */
#include "dataset/errorrecorder.h"

#include <iostream>
#include <vector>

namespace {

// Enough for the last lines of any report; older text is dropped from the front.
constexpr std::size_t kMostRecorded = 64 * 1024;

bool continuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The line's start and end, each about half of the longest line, with "..." between.
std::string cutLine(const std::string& line) {
    if (line.size() <= ErrorRecorder::kLongestLine) return line;
    const std::size_t half = ErrorRecorder::kLongestLine / 2;
    std::size_t headEnd = half;
    while (headEnd > 0 && continuesCharacter(line[headEnd])) --headEnd;
    // Of a 5000-byte line the first 1000 and the last 1000 bytes stay. The head cut moves back and
    // the tail cut forward, so a character split by either is dropped whole.
    std::size_t tailStart = line.size() - half;
    while (tailStart < line.size() && continuesCharacter(line[tailStart])) ++tailStart;
    return line.substr(0, headEnd) + "..." + line.substr(tailStart);
}

}  // namespace

ErrorRecorder::ErrorRecorder() : previous(std::cerr.rdbuf()), tee(previous) {
    std::cerr.rdbuf(&tee);
}

// Puts back the buffer found at construction, so nested recorders must end in reverse order.
ErrorRecorder::~ErrorRecorder() {
    std::cerr.rdbuf(previous);
}

std::string ErrorRecorder::text() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::string& all = tee.recorded;
    // A final line break adds no empty line, while empty lines in between are kept and counted.
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    std::string out;
    std::size_t first = 0;
    if (lines.size() > kMostLines) {
        first = lines.size() - kMostLines;
        out = "...\n";
    }
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i > first) out += '\n';
        out += cutLine(lines[i]);
    }
    return out;
}

void ErrorRecorder::Tee::keep(const char* s, std::size_t n) {
    recorded.append(s, n);
    // Trimming waits for twice the limit, so that a full record is not shifted on each small
    // write.
    if (recorded.size() > 2 * kMostRecorded) recorded.erase(0, recorded.size() - kMostRecorded);
}

int ErrorRecorder::Tee::overflow(int c) {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    keep(&ch, 1);
    return out != nullptr ? out->sputc(ch) : c;
}

std::streamsize ErrorRecorder::Tee::xsputn(const char* s, std::streamsize n) {
    keep(s, static_cast<std::size_t>(n));
    return out != nullptr ? out->sputn(s, n) : n;
}

int ErrorRecorder::Tee::sync() {
    return out != nullptr ? out->pubsync() : 0;
}
