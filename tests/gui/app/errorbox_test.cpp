/*
 * Checks that an exception thrown by a handler bound with bindGuarded ends in an "Error" box and
 * on standard error, and that the window goes on working. ThrowingFrame runs whatever a test
 * stores in action, and ErrorBoxTest makes a MessageBoxReporter the current reporter for the
 * length of each test. ModalAnswerer records the boxes in seen.
 */
#include "gui/app/errorbox.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/support/wxtest_support.h"

namespace {

using kiv::test::ModalAnswerer;

// A shown frame with a button whose handler runs whatever the test puts in action.
class ThrowingFrame : public wxFrame {
  public:
    ThrowingFrame() : wxFrame(nullptr, wxID_ANY, "boundary", wxPoint(40, 40), wxSize(240, 120)) {
        button = new wxButton(this, wxID_APPLY, "Apply");
        bindGuarded(this, wxEVT_BUTTON, &ThrowingFrame::OnApply, wxID_APPLY);
        Show();
    }
    void OnApply(wxCommandEvent&) {
        // Counted before action runs, so a click that throws is counted too.
        ++calls;
        if (action) action();
    }
    void click() {
        // Sent straight to the button, so the handler has run when click returns. As a command
        // event it travels up to the frame, where the handler is bound.
        wxCommandEvent ev(wxEVT_BUTTON, wxID_APPLY);
        ev.SetEventObject(button);
        button->ProcessWindowEvent(ev);
    }
    wxButton* button;
    int calls = 0;
    std::function<void()> action;
};

class ErrorBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = setErrorReporter(&boxes);
        frame = new ThrowingFrame;
    }
    void TearDown() override {
        frame->Destroy();
        kiv::test::pumpFor(20);
        // boxes is a member of this fixture, so the former reporter must be back in place before
        // the fixture is destroyed.
        setErrorReporter(previous);
    }
    MessageBoxReporter boxes;
    ErrorReporter* previous = nullptr;
    ThrowingFrame* frame = nullptr;
};

TEST_F(ErrorBoxTest, EachKindOfFailureFromAHandlerIsShownInABoxAndTheWindowGoesOn) {
    struct Case {
        const char* kind;
        std::function<void()> raise;
        std::string message;
    };
    // std::string and const char* do not derive from std::exception, so each kind needs a catch of
    // its own.
    const std::vector<Case> cases = {
        {"std::string", [] { throw std::string("Tree read failure"); }, "Tree read failure"},
        {"const char*", [] { throw "Lgamma error"; }, "Lgamma error"},
        {"std::exception", [] { throw std::runtime_error("bad value"); }, "bad value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Made anew for each case, so seen holds this case's box alone.
        ModalAnswerer answerer;
        frame->action = c.raise;
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW(frame->click());
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].title, "Error");
        EXPECT_EQ(answerer.seen[0].message, c.message);
        EXPECT_NE(err.find(c.message), std::string::npos);

        // The same control still works afterwards.
        frame->action = nullptr;
        const int before = frame->calls;
        frame->click();
        EXPECT_EQ(frame->calls, before + 1);
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(answerer.seen.size(), 1u);
    }
}

TEST_F(ErrorBoxTest, AFailureFromARealClickIsCaughtInTheEventLoop) {
    ModalAnswerer answerer;
    frame->action = [] { throw std::string("clicked failure"); };
    frame->Raise();
    kiv::test::pumpFor(100);
    wxUIActionSimulator sim;
    sim.MouseMove(frame->button->GetScreenRect().GetPosition() + wxPoint(10, 10));
    sim.MouseClick();
    ::testing::internal::CaptureStderr();
    // The simulated click is only queued; the handler runs while the event loop is pumped here.
    const bool shown = kiv::test::pumpUntil([&] { return !answerer.seen.empty(); });
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(shown);
    EXPECT_EQ(answerer.seen[0].message, "clicked failure");
    EXPECT_EQ(frame->calls, 1);
}

}  // namespace
