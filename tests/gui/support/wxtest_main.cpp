// The main of every window test: starts the toolkit on the private X server that the test
// runs under, turns toolkit assertions into test failures, sends log messages to the
// standard error stream instead of message boxes, and guards against a test that hangs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <set>
#include <thread>

class TestApp : public wxApp {
  public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        SetExitOnFrameDelete(false);
        return true;  // not the base: it would parse the test's arguments
    }
    bool OnExceptionInMainLoop() override {
        try {
            throw;
        } catch (const std::string& e) {
            ADD_FAILURE() << "exception left an event handler: " << e;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception left an event handler: " << e.what();
        }
        return true;
    }
};

namespace {

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func.utf8_str() << ": "
                                          << cond.utf8_str() << " " << msg.utf8_str();
}

// Ends a modal dialog that is still open on two ticks in a row (5 s apart), so that a test
// waiting for a dialog nobody answers fails instead of hanging.
class ModalWatchdog : public wxTimer {
  public:
    void Notify() override {
        std::set<wxDialog*> now;
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dlg = dynamic_cast<wxDialog*>(w);
            if (dlg == nullptr || !dlg->IsModal()) continue;
            now.insert(dlg);
            if (seen.count(dlg) != 0) {
                std::cerr << "watchdog: closing a modal dialog left open: "
                          << dlg->GetTitle().utf8_str() << std::endl;
                ADD_FAILURE() << "a modal dialog was left open";
                dlg->EndModal(wxID_CANCEL);
            }
        }
        seen = now;
    }

  private:
    std::set<wxDialog*> seen;
};

// A failure stored by the toolkit while no loop was running belongs to the test that
// caused it, not to a later one.
class StoredExceptionCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& info) override {
        try {
            if (wxTheApp) wxTheApp->RethrowStoredException();
        } catch (...) {
            std::cerr << "an exception was stored by the toolkit during " << info.name()
                      << std::endl;
        }
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();  // needs no display

    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GDK_BACKEND", "x11", 1);
    // Past any reasonable run of one test (ctest gives each 120 s): end the program rather
    // than hang the CI. KIV_TEST_WATCHDOG_SECONDS changes the limit, 0 turns it off.
    const char* limitText = std::getenv("KIV_TEST_WATCHDOG_SECONDS");
    const long limit = limitText ? std::strtol(limitText, nullptr, 10) : 110;
    if (limit > 0) {
        std::thread([limit] {
            std::this_thread::sleep_for(std::chrono::seconds(limit));
            std::cerr << "watchdog: the test program ran for " << limit << " s; ending it"
                      << std::endl;
            _exit(3);
        }).detach();
    }

    if (!wxEntryStart(argc, argv)) {
        std::cerr << "the toolkit could not start (no display?)" << std::endl;
        return 2;
    }
    wxSetAssertHandler(failOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    if (!wxTheApp->CallOnInit()) return 2;
    ::testing::UnitTest::GetInstance()->listeners().Append(new StoredExceptionCheck);
    int status;
    {
        ModalWatchdog watchdog;
        watchdog.Start(5000);
        status = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
