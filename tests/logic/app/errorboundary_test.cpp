#include "logic/app/errorboundary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class RecordingReporter : public ErrorReporter {
  public:
    void showError(const std::string& message) override {
        shown.push_back(message);
        if (onShow) onShow();
    }
    std::vector<std::string> shown;
    std::function<void()> onShow;
};

class ErrorBoundaryTest : public ::testing::Test {
  protected:
    void SetUp() override { previous = setErrorReporter(&reporter); }
    void TearDown() override { setErrorReporter(previous); }
    RecordingReporter reporter;
    ErrorReporter* previous = nullptr;
};

struct ThrowCase {
    const char* kind;
    std::function<void()> body;
    std::string message;
};

TEST_F(ErrorBoundaryTest, ReportsEachKindOfFailureOnStandardErrorAndToTheReporter) {
    const std::vector<ThrowCase> cases = {
        {"std::string", [] { throw std::string("Datafile read failure"); },
         "Datafile read failure"},
        {"const char*", [] { throw "Lgamma error"; }, "Lgamma error"},
        {"std::exception", [] { throw std::out_of_range("vector index 7"); }, "vector index 7"},
        {"null const char*", [] { throw static_cast<const char*>(nullptr); }, "unknown error"},
        {"anything else", [] { throw 42; }, "unknown error"},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.kind);
        reporter.shown.clear();
        ::testing::internal::CaptureStderr();
        const bool ended = runGuarded(c.body);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ended);
        EXPECT_EQ(reporter.shown, std::vector<std::string>{c.message});
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(ErrorBoundaryTest, ABodyThatEndsNormallyReportsNothing) {
    int calls = 0;
    EXPECT_TRUE(runGuarded([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(reporter.shown.empty());
}

TEST_F(ErrorBoundaryTest, QuietBoundaryWritesOnlyToStandardError) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(runGuardedQuietly([] { throw std::string("paint failed"); }));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reporter.shown.empty());
    EXPECT_NE(err.find("paint failed"), std::string::npos);
}

TEST_F(ErrorBoundaryTest, AFailureWhileAReportIsShownGoesToStandardErrorOnly) {
    // A message box runs its own event loop, in which another guarded handler may fail.
    reporter.onShow = [] { runGuarded([] { throw std::string("second"); }); };
    ::testing::internal::CaptureStderr();
    runGuarded([] { throw std::string("first"); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reporter.shown, std::vector<std::string>{"first"});
    EXPECT_NE(err.find("second"), std::string::npos);
}

TEST_F(ErrorBoundaryTest, AReporterThatThrowsDoesNotEscapeTheBoundary) {
    reporter.onShow = [] { throw std::runtime_error("no display"); };
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(runGuarded([] { throw std::string("first"); }));
    ::testing::internal::GetCapturedStderr();
    reporter.onShow = nullptr;
    runGuarded([] { throw std::string("again"); });
    EXPECT_EQ(reporter.shown.back(), "again");
}

TEST_F(ErrorBoundaryTest, GuardedHandlerPassesTheEventAndCatches) {
    struct Event {
        int value;
    };
    int seen = 0;
    auto handler = guardedHandler<Event>([&](Event& e) {
        seen = e.value;
        throw std::string("handled");
    });
    Event e{7};
    ::testing::internal::CaptureStderr();
    handler(e);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(reporter.shown, std::vector<std::string>{"handled"});
}

}  // namespace
