#include "logic/app/assertionreport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <string>
#include <vector>

#include "logic/app/errorboundary.h"

namespace {

struct Recording : ErrorReporter {
    void showError(const std::string& message) override { shown.push_back(message); }
    std::vector<std::string> shown;
};

// A name with a folder in it joined to a directory: the toolkit's own check fails.
void joinNameWithFolder() {
    const wxFileName joined("/data", "run1/copy.csv");
    (void)joined;
}

// With the report installed, a failed toolkit check reaches the user through the error
// boundary, once per place, and the program goes on: no toolkit dialog, no "Stop".
TEST(AssertionReportTest, AToolkitCheckIsReportedThroughTheBoundaryOncePerPlace) {
    Recording reporter;
    ErrorReporter* previousReporter = setErrorReporter(&reporter);
    const wxAssertHandler_t previous = installAssertionReport();
    ::testing::internal::CaptureStderr();
    joinNameWithFolder();
    joinNameWithFolder();
    const std::string err = ::testing::internal::GetCapturedStderr();
    wxSetAssertHandler(previous);
    setErrorReporter(previousReporter);

    ASSERT_EQ(reporter.shown.size(), 1u);
    const std::string& box = reporter.shown[0];
    EXPECT_NE(box.find("The program met a state it did not expect and went on: "
                       "the file name shouldn't contain the path"),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("filename.cpp:"), std::string::npos) << box;
    // Both times on the standard error stream.
    const std::string line = "Error: " + box.substr(0, box.find('\n'));
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_NE(err.find(line, err.find(line) + 1), std::string::npos) << err;
}

TEST(AssertionReportTest, TheReportSaysWhatTheToolkitSaidAndWhere) {
    EXPECT_EQ(assertionMessage("src/common/filename.cpp", 42, "Assign", "!path", "no path"),
              "The program met a state it did not expect and went on: no path\n\n"
              "(the toolkit's check !path in Assign, src/common/filename.cpp:42)");
    EXPECT_EQ(assertionMessage("f.cpp", 7, "", "x > 0", ""),
              "The program met a state it did not expect and went on\n\n"
              "(the toolkit's check x > 0, f.cpp:7)");
}

}  // namespace
