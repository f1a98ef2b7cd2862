// An organise frame smaller than its margins: its content gets no room, and GTK is asked
// for no size below zero. (Opening them under a window manager: organiseframe_wm_test.)
#include <gtest/gtest.h>

#include <string>

#include "gui/support/organise_frames.h"
#include "gui/support/stderr_capture.h"
#include "gui/support/wxtest_support.h"

namespace kiv {
namespace {

using test::pumpFor;

class ShrunkOrganiseFrames : public test::OrganiseFrames {};

TEST_F(ShrunkOrganiseFrames, AFrameSmallerThanItsMarginsAsksGtkForNoNegativeSize) {
    for (const auto& [what, open] : openers()) {
        const test::OpenedFrame w = open();
        ASSERT_NE(w.frame, nullptr) << what;
        pumpFor(100);
        test::StderrCapture captured;
        w.frame->SetSize(4, 4);
        pumpFor(100);
        const wxSize content = w.content->GetSize();
        const std::string err = captured.text();
        EXPECT_EQ(err.find("Gtk-CRITICAL"), std::string::npos) << what << ":\n" << err;
        EXPECT_GE(content.x, 0) << what;
        EXPECT_GE(content.y, 0) << what;
        w.frame->SetSize(500, 400);
        pumpFor(50);
        EXPECT_EQ(w.content->GetSize().x, w.frame->GetSize().x - 10) << what;
        w.frame->Close(true);
        pumpFor(20);
    }
}

}  // namespace
}  // namespace kiv
