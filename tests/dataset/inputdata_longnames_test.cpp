// Failures of loads that name a file of the longest name in a long folder path: the message
// the user is shown names the whole file and still gives the reader's reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "dataset/errorrecorder.h"
#include "dataset/inputdata.h"
#include "kiv/support/files.h"

namespace {

// wxString::FromUTF8 gives an empty string for malformed bytes, so an empty result from non-empty
// text means a character was cut; empty text counts as valid.
bool isUtf8(const std::string& text) {
    return !wxString::FromUTF8(text.data(), text.size()).empty() || text.empty();
}

struct NameCase {
    const char* what;
    std::string name;  // 255 bytes, the longest a file name may be
};

// Each name is exactly 255 bytes: 251 + 4 for ascii, 126 two-byte letters + 3 for the second, 3 +
// 84 three-byte letters for the third.
std::vector<NameCase> longestNames() {
    std::string letters;
    while (letters.size() < 252) letters += "\xc3\xa9";  // é
    return {{"ascii", std::string(251, 'c') + ".csv"},
            {"two-byte letters", letters + std::string(255 - letters.size(), 'x')},
            {"three-byte letters", std::string(3, 'x') + [] {
                 std::string s;
                 while (s.size() < 252) s += "\xe2\x82\xac";  // €
                 return s;
             }()}};
}

TEST(LongNames, AFailedReadOfTheLongestNameInALongFolderNamesTheWholeFileAndTheReason) {
    kiv::test::TempDir dir;
    std::string folder = dir.path();
    // The length comes from nesting, since one path component may not exceed 255 bytes: four
    // levels add 4 * 121 = 484 bytes to the path.
    for (int i = 0; i < 4; ++i) folder += "/" + std::string(120, 'f');
    std::filesystem::create_directories(folder);
    for (const NameCase& c : longestNames()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.name.size(), 255u);
        // A header line with no rows after it makes the read fail with a known reason.
        kiv::test::writeWhole(folder + "/" + c.name, "#Cfactor 0.5\n");
        InputData data;
        data.setCopyDir(wxString::FromUTF8(folder));
        data.setCopyName(wxString::FromUTF8(c.name));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(data.readCopyFile());
        ::testing::internal::GetCapturedStderr();
        const std::string& failure = data.lastFailure();
        EXPECT_EQ(failure, folder + "/" + c.name + ": the file holds no rows of data");
        EXPECT_TRUE(isUtf8(failure));
    }
}

TEST(LongNames, ALineTooLongForABoxKeepsItsStartAndItsReasonAndWholeCharacters) {
    const std::string reason = ": the file holds no rows of data";
    std::string letters;
    while (letters.size() < 3 * ErrorRecorder::kLongestLine) letters += "\xe2\x82\xac";  // €
    // The leading x shifts every three-byte character by one byte, so a cut at the same offset
    // meets a different part of a character than in the unshifted text.
    for (const std::string& head :
         {std::string(3 * ErrorRecorder::kLongestLine, 'c'), letters, "x" + letters}) {
        std::string shown;
        {
            ErrorRecorder recorder;
            ::testing::internal::CaptureStderr();
            std::cerr << head << reason << std::endl;
            ::testing::internal::GetCapturedStderr();
            shown = recorder.text();
        }
        // The three extra bytes leave room for the "..." that marks the cut.
        EXPECT_LE(shown.size(), ErrorRecorder::kLongestLine + 3);
        EXPECT_EQ(shown.substr(0, 10), head.substr(0, 10));
        EXPECT_NE(shown.find("..."), std::string::npos);
        // Stops here on a shorter text, where the unsigned subtraction below would wrap round and
        // substr would throw.
        ASSERT_GE(shown.size(), reason.size());
        EXPECT_EQ(shown.substr(shown.size() - reason.size()), reason);
        EXPECT_TRUE(isUtf8(shown)) << shown;
    }
}

}  // namespace
