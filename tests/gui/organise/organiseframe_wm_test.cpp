// The organise windows opened under a window manager, several times each: GTK logs no
// critical message (the content once followed a frame not yet sized, asking for a
// negative size).
#include <gtest/gtest.h>

#include <string>

#include "gui/support/organise_frames.h"
#include "gui/support/stderr_capture.h"
#include "gui/support/wxtest_support.h"

namespace kiv {
namespace {

using test::pumpFor;

class OpenedOrganiseFrames : public test::OrganiseFrames {};

TEST_F(OpenedOrganiseFrames, OpeningEachUnderAWindowManagerLogsNoGtkCritical) {
    for (int round = 0; round < 3; ++round) {
        for (const auto& [what, open] : openers()) {
            test::StderrCapture captured;
            const test::OpenedFrame w = open();
            ASSERT_NE(w.frame, nullptr) << what;
            pumpFor(150);
            const std::string err = captured.text();
            EXPECT_EQ(err.find("Gtk-CRITICAL"), std::string::npos) << what << ":\n" << err;
            EXPECT_GE(w.content->GetSize().x, 0) << what;
            EXPECT_GE(w.content->GetSize().y, 0) << what;
            w.frame->Close(true);
            pumpFor(20);
        }
    }
}

}  // namespace
}  // namespace kiv
