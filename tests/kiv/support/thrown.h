#ifndef KIV_TESTS_SUPPORT_THROWN_H
#define KIV_TESTS_SUPPORT_THROWN_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kiv {
namespace test {

// The std::string that f throws, or "" when it throws nothing.
inline std::string thrownBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::string& s) {
        return s;
    }
    return "";
}

// The same, with whatever f writes to the standard streams kept out of the test log.
inline std::string quietlyThrownBy(const std::function<void()>& f) {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const std::string error = thrownBy(f);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    return error;
}

}  // namespace test
}  // namespace kiv

#endif
