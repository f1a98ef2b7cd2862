#include "logic/app/messagetext.h"

#include <wx/wxcrt.h>

#include <vector>

namespace kiv {

namespace {

bool endsRun(wxUniChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == kMessageBreak;
}

// Combining marks, variation selectors and the zero width joiner belong to the character
// before them.
bool belongsToPrevious(wxUniChar c) {
    const wxUniChar::value_type v = c.GetValue();
    return (v >= 0x0300 && v <= 0x036F) || (v >= 0x1AB0 && v <= 0x1AFF) ||
           (v >= 0x1DC0 && v <= 0x1DFF) || (v >= 0x20D0 && v <= 0x20FF) ||
           (v >= 0xFE00 && v <= 0xFE0F) || (v >= 0xFE20 && v <= 0xFE2F) || v == 0x200D ||
           (v >= 0xE0100 && v <= 0xE01EF);
}

bool mayBreakBetween(wxUniChar before, wxUniChar after) {
    return before.GetValue() != 0x200D && !belongsToPrevious(after);
}

// Where the toolkit ends a line by itself: after a "/" that a letter follows (Unicode's
// line breaking, which holds "/2" and "/." together).
bool toolkitBreaksAfter(const wxString& run, std::size_t i) {
    return run[i] == '/' && i + 1 < run.length() && wxIsalpha(run[i + 1]);
}

// The characters after which a stretch too long for a line breaks best: those between the
// folders of a path and the words of a name.
bool separatesWords(wxUniChar c) {
    return c == '/' || c == '\\' || c == '_' || c == '-' || c == '.';
}

// Each stretch of the run that the toolkit cannot break and that is longer than
// kLongestUnbrokenRun gets a break after its last word separator within that length, or at
// that length when it has none.
void appendWithBreaks(const wxString& run, wxString& out) {
    std::vector<bool> breakBefore(run.length(), false);
    std::size_t start = 0;      // where the stretch begins
    std::size_t afterWord = 0;  // the last place after a word separator in it; 0 when none
    for (std::size_t i = 1; i < run.length(); ++i) {
        if (toolkitBreaksAfter(run, i - 1)) {
            start = i;
            afterWord = 0;
            continue;
        }
        if (separatesWords(run[i - 1]) && !separatesWords(run[i]) &&
            mayBreakBetween(run[i - 1], run[i]))
            afterWord = i;
        if (i - start < kLongestUnbrokenRun) continue;
        const std::size_t at = afterWord > start ? afterWord : i;
        if (!mayBreakBetween(run[at - 1], run[at])) continue;
        breakBefore[at] = true;
        start = at;
        afterWord = 0;
    }
    for (std::size_t i = 0; i < run.length(); ++i) {
        if (breakBefore[i]) out += kMessageBreak;
        out += run[i];
    }
}

void appendRun(const wxString& run, wxString& out) {
    if (run.length() <= kLongestUnbrokenRun)
        out += run;
    else
        appendWithBreaks(run, out);
}

// The length of the UTF-8 sequence that begins at text[at], 0 when none does: no
// overlong forms, surrogates or values past U+10FFFF.
std::size_t utf8SequenceAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

// Where the well-formed UTF-8 that begins at start ends.
std::size_t validUtf8End(const std::string& text, std::size_t start) {
    std::size_t at = start;
    while (at < text.size()) {
        const std::size_t length = utf8SequenceAt(text, at);
        if (length == 0) break;
        at += length;
    }
    return at;
}

}  // namespace

wxString wrappableText(const wxString& text) {
    wxString out;
    out.reserve(text.length() + text.length() / kLongestUnbrokenRun + 1);
    wxString run;
    for (const wxUniChar c : text) {
        if (!endsRun(c)) {
            run += c;
            continue;
        }
        appendRun(run, out);
        run.clear();
        out += c;
    }
    appendRun(run, out);
    return out;
}

wxString decodedMessage(const std::string& message) {
    wxString text;
    std::size_t start = 0;
    while (start < message.size()) {
        const std::size_t end = validUtf8End(message, start);
        text += wxString::FromUTF8(message.data() + start, end - start);
        if (end == message.size()) break;
        text += wxUniChar(static_cast<unsigned int>(static_cast<unsigned char>(message[end])));
        start = end + 1;
    }
    return text;
}

wxString messageBoxText(const std::string& message) {
    return wrappableText(decodedMessage(message));
}

}  // namespace kiv
