#include "logic/app/messagetext.h"

#include <gtest/gtest.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kiv {
namespace {

// The text with each inserted break shown as "|", as UTF-8.
std::string withBreaksShown(const wxString& text) {
    wxString shown = text;
    shown.Replace(wxString(kMessageBreak), "|");
    return shown.utf8_string();
}

wxString withoutBreaks(const wxString& text) {
    wxString plain = text;
    plain.Replace(wxString(kMessageBreak), "");
    return plain;
}

// The longest stretch of the text that the toolkit cannot break: without a space, a line
// end, an inserted break, or a "/" before a letter.
std::size_t longestUnbrokenStretch(const wxString& text) {
    std::size_t longest = 0, current = 0;
    for (std::size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == ' ' || c == '\n' || c == kMessageBreak) {
            current = 0;
            continue;
        }
        longest = std::max(longest, ++current);
        if (c == '/' && i + 1 < text.length() && wxIsalpha(text[i + 1])) current = 0;
    }
    return longest;
}

// count times the two-byte letter é.
std::string letters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "\xc3\xa9";
    return text;
}

static_assert(kLongestUnbrokenRun == 30, "the cases below are written for runs of 30");

struct BreakCase {
    const char* what;
    std::string message;  // UTF-8
    std::string shown;    // with "|" for each break
};

TEST(MessageText, BreaksOnlyStretchesTooLongForALineAfterTheirLastWordOrEveryThirtyCharacters) {
    const std::string thirty(30, 'a');
    const std::vector<BreakCase> cases = {
        {"short text", "Tree read failure", "Tree read failure"},
        {"spaces and line ends kept", "The MCMC file could not be read.\n\nNo such file",
         "The MCMC file could not be read.\n\nNo such file"},
        {"a run of thirty", thirty, thirty},
        {"a run of thirty-one", thirty + "b", thirty + "|b"},
        {"a path of short folders is left to the toolkit",
         "/home/ann/results/north/run_of_the_night.xml:",
         "/home/ann/results/north/run_of_the_night.xml:"},
        {"a long name breaks after its last word within thirty",
         "/data/run_of_the_night_in_the_north_of_the_island.csv",
         "/data/run_of_the_night_in_the_north_|of_the_island.csv"},
        {"a long word breaks every thirty", "/tmp/" + thirty + thirty + "cc: gone",
         "/tmp/" + thirty + "|" + thirty + "|cc: gone"},
        {"a slash before a digit is no break of the toolkit's", "x/" + std::string(40, '1'),
         "x/|" + std::string(30, '1') + "|" + std::string(10, '1')},
        {"a row of separators", std::string(40, '_') + "x",
         std::string(30, '_') + "|" + std::string(10, '_') + "x"},
        {"each run on its own", "see " + thirty + "b or " + thirty,
         "see " + thirty + "|b or " + thirty},
        {"counted in characters, not bytes", letters(30) + "x", letters(30) + "|x"},
        {"a combining mark stays with its letter", thirty + "\xcc\x81" + "b",
         thirty + "\xcc\x81|b"},
        {"a break already there is kept", thirty + "\xe2\x80\x8b" + thirty, thirty + "|" + thirty},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withBreaksShown(messageBoxText(c.message)), c.shown);
    }
}

TEST(MessageText, ALongestNameInALongFolderKeepsEveryCharacterAndNoStretchIsTooLong) {
    std::string folder;
    for (int i = 0; i < 4; ++i) folder += "/" + std::string(120, 'f');
    const std::vector<std::string> names = {std::string(255, 'c'), letters(125) + "x.csv",
                                            std::string(100, '_') + std::string(155, '-')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string message =
            "The data file could not be read.\n\n" + folder + "/" + name + ": no rows";
        const wxString shown = messageBoxText(message);
        EXPECT_EQ(withoutBreaks(shown).utf8_string(), message);
        EXPECT_LE(longestUnbrokenStretch(shown), kLongestUnbrokenRun);
    }
}

struct DecodeCase {
    const char* what;
    std::string message;
    std::wstring text;
};

TEST(MessageText, BytesThatAreNoUtf8StandForTheirOwnValueAndTheRestIsDecoded) {
    const std::vector<DecodeCase> cases = {
        {"UTF-8", "caf\xc3\xa9", L"caf\u00e9"},
        {"no UTF-8 at all", "caf\xe9", L"caf\u00e9"},
        {"UTF-8 beside a stray byte", "\xc3\xa9 \xff\xfe", L"\u00e9 \u00ff\u00fe"},
        {"a sequence cut short", "ab\xe2\x82", L"ab\u00e2\u0082"},
        {"an overlong form", "\xc0\xaf", L"\u00c0\u00af"},
        {"a surrogate", "\xed\xa0\x80", L"\u00ed\u00a0\u0080"},
        {"four bytes", "\xf0\x9f\x98\x80", L"\U0001F600"},
        {"a zero byte", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodedMessage(c.message).ToStdWstring(), c.text);
    }
}

TEST(MessageText, ALongNameOfBytesThatAreNoUtf8IsBrokenAsOtherNamesAre) {
    const std::string name = "\xff\xfe" + std::string(253, 'b');
    const wxString shown = messageBoxText("/data/" + name + ": no rows");
    EXPECT_EQ(withoutBreaks(shown),
              wxString(L"/data/\u00ff\u00fe") + wxString(253, 'b') + ": no rows");
    EXPECT_LE(longestUnbrokenStretch(shown), kLongestUnbrokenRun);
}

}  // namespace
}  // namespace kiv
