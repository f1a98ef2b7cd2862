// The whole program started with each kind of command line, on this test's private X server.
// KIVGUI_EXIT_AFTER_START makes it print what start-up set and close its window once the
// event loop runs; the in-process tests below drive the same start-up on a window of their own.
#include "gui/kivgui.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <wx/checkbox.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/inputdata.h"
#include "gui/mainwin.h"
#include "gui/settings_io.h"
#include "gui/support/wxtest_support.h"
#include "gui/wholedisplay.h"
#include "kiv/support/files.h"

namespace kiv::test {
namespace {

// What one run left behind. The streams stay apart because the usage is looked for on one and the
// start-up lines on the other.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Starts the program through the shell and waits for it. It runs inside dir, so relative names on
// the command line refer to that directory. Single quotes keep an empty argument as an argument of
// its own; an argument must therefore hold no single quote itself.
ProgramRun runProgram(const std::vector<std::string>& args, const TempDir& dir) {
    std::string command = "cd '" + dir.path() + "' && KIVGUI_EXIT_AFTER_START=1 '" KIVGUI_BIN "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >'" + dir.file("out.txt") + "' 2>'" + dir.file("err.txt") + "'";
    ProgramRun r;
    const int raw = std::system(command.c_str());
    // system() hands back a wait status, so the exit code has to be unpacked before a test can
    // compare it with 0. A run that ended without an exit code gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readWhole(dir.file("out.txt"));
    r.err = readWhole(dir.file("err.txt"));
    return r;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each case runs the program once and looks for parts of its output. File fields of the started
// line read directory|name: data/run1/matrix.csv becomes data/run1|matrix.csv, and a bare
// groups.txt has nothing before the bar.
TEST(KivGuiProgram, StartsWithEachCommandLineAndSaysWhatThePartsAsk) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> out;  // lines (or parts) on the standard output
        std::vector<std::string> err;  // parts on the standard error stream
        std::vector<std::string> notOut;
    };
    // Start-up prints this line twice. The first case joins both copies into one part, so nothing
    // may come between them.
    const std::string seed = "Using specified seed 4294967295\n";
    // Rules the cases pin down: -F also turns usefixed on; an unknown option keeps what came
    // before it and drops what follows (-c stays, -t is lost), yet the program starts and exits
    // with 0; a bare file name wins over the one given with -f; an empty value counts as not
    // given.
    const std::vector<Case> cases = {
        {{},
         {seed + seed, "started: copy=| fixed=| usefixed=0 mcmc=| tree=| display=1 settings=./\n"},
         {},
         {"Will try"}},
        {{"-c", "data/run1/matrix.csv", "-F", "groups.txt", "-m", "run.xml", "-t", "tree.xml"},
         {"copy=data/run1|matrix.csv fixed=|groups.txt usefixed=1 mcmc=|run.xml tree=|tree.xml "},
         {},
         {}},
        {{"-F", "groups.txt"}, {"fixed=|groups.txt usefixed=1"}, {}, {}},
        {{"-c", "data.txt", "-x", "-t", "tree.xml"},
         {"copy=|data.txt fixed=| usefixed=0 mcmc=| tree=| "},
         {"Unknown option 'x'", "Usage:"},
         {}},
        {{"-f", "a.xml", "b.xml"},
         {"Will try to load file b.xml\n", "settings=./b.xml\n"},
         {},
         {"a.xml"}},
        {{"-f", "sub/x.xml"},
         {"Will try to load file sub/x.xml\n", "settings=sub/x.xml\n"},
         {},
         {}},
        {{"-d"}, {"Initially disabling graphical output\n", "display=0"}, {}, {"Will try"}},
        {{"-c", "", "-f", ""}, {"copy=| ", "settings=./\n"}, {}, {"Will try"}},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "'" + a + "' ";
        SCOPED_TRACE(joined);
        TempDir dir;
        const ProgramRun r = runProgram(c.args, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        for (const std::string& part : c.out) EXPECT_TRUE(has(r.out, part)) << r.out;
        for (const std::string& part : c.err) EXPECT_TRUE(has(r.err, part)) << r.err;
        for (const std::string& part : c.notOut) EXPECT_FALSE(has(r.out, part)) << r.out;
        // A case that expects no error text only rules out the usage, so other messages on that
        // stream do not fail it.
        if (c.err.empty()) {
            EXPECT_FALSE(has(r.err, "Usage:")) << r.err;
        }
    }
}

TEST(KivGuiProgram, TheDisableLineComesFirstAndTheLoadLineAfterTheWindowIsMade) {
    TempDir dir;
    const ProgramRun r = runProgram({"-d", "s.xml"}, dir);
    const std::size_t disabling = r.out.find("Initially disabling graphical output");
    const std::size_t seed = r.out.find("Using specified seed");
    const std::size_t load = r.out.find("Will try to load file s.xml");
    // No such check is needed for seed: were its line missing, find would give npos, the largest
    // size_t, and the last comparison would fail.
    ASSERT_NE(disabling, std::string::npos);
    ASSERT_NE(load, std::string::npos);
    EXPECT_LT(disabling, seed);
    EXPECT_LT(seed, load);
}

// The data file named before -h must not lead to a window: the usage goes to the error stream and
// start-up prints none of its lines.
TEST(KivGuiProgram, TheHelpSwitchPrintsTheUsageAndOpensNoWindow) {
    TempDir dir;
    const ProgramRun r = runProgram({"-c", "data.txt", "-h"}, dir);
    EXPECT_TRUE(has(r.err, "Usage:")) << r.err;
    EXPECT_TRUE(has(r.err, "-F, --fixed=<str>")) << r.err;
    EXPECT_TRUE(has(r.err, "Load a Kivra settings file")) << r.err;
    EXPECT_FALSE(has(r.out, "started:")) << r.out;
    EXPECT_FALSE(has(r.out, "Using specified seed")) << r.out;  // no window, no data set
}

// The last resort: a failure that escaped a handler is reported like any other, and the
// event loop goes on.
TEST(KivGuiApplication, AFailureLeavingAHandlerIsReportedAndTheProgramGoesOn) {
    struct Recording : ErrorReporter {
        void showError(const std::string& message) override { shown.push_back(message); }
        std::vector<std::string> shown;
    } reporter;
    ErrorReporter* previous = setErrorReporter(&reporter);
    bool goOn = false;
    ::testing::internal::CaptureStderr();
    try {
        throw std::string("Tree read failure");
    } catch (...) {
        // The function takes no argument and can learn of the failure only from the exception
        // being handled, so it has to be called inside the catch block.
        goOn = reportFailureLeavingTheLoop();
    }
    try {
        throw std::runtime_error("bad value");
    } catch (...) {
        // A first answer of false skips this call, and the message list below would then lack its
        // second entry as well.
        goOn = goOn && reportFailureLeavingTheLoop();
    }
    ::testing::internal::GetCapturedStderr();
    setErrorReporter(previous);
    EXPECT_TRUE(goOn);
    EXPECT_EQ(reporter.shown, (std::vector<std::string>{"Tree read failure", "bad value"}));
}

// ---------------------------------------------------------------- in-process start-up

class StartupTest : public ::testing::Test {
  protected:
    // Captures the standard output around the start-up call alone, so out holds just what start-up
    // printed. The settings object comes back through the pointer and stays with the fixture.
    KivMainWindow* start(const CommandLineArgs& args) {
        ::testing::internal::CaptureStdout();
        window = startMainWindow(args, &settings);
        out = ::testing::internal::GetCapturedStdout();
        return window;
    }
    // Destroy() on a top-level window only marks it for deletion; the events pumped afterwards let
    // it go while the settings it points to still exist.
    void TearDown() override {
        if (window) window->Destroy();
        pumpFor(20);
    }
    KivMainWindow* window = nullptr;
    std::unique_ptr<SettingsIO> settings;
    std::string out;
};

TEST_F(StartupTest, WithoutArgumentsTheDisplayIsShownAndTheSettingsNameIsEmpty) {
    start(CommandLineArgs());
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), "Kivra GUI");
    EXPECT_TRUE(window->getShowDisplay());
    EXPECT_TRUE(window->autoRefreshBox->GetValue());
    EXPECT_EQ(window->getSettings(), settings.get());
    EXPECT_EQ(settings->getFileNameOnlyString(), "");
    EXPECT_EQ(settings->getFileDir(), ".");
    EXPECT_EQ(out, "Using specified seed 4294967295\nUsing specified seed 4294967295\n");
}

TEST_F(StartupTest, DisableOutputKeepsTheDisplayHiddenAndPresetsAreOnlyNamed) {
    CommandLineArgs args;
    args.disabledisplay = true;
    args.copyfile = "data/run1/matrix.csv";
    args.fixedfile = "groups.txt";
    args.kivrafile = "sub/x.xml";
    ::testing::internal::CaptureStderr();
    start(args);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(window->getShowDisplay());
    EXPECT_FALSE(window->autoRefreshBox->GetValue());
    EXPECT_FALSE(window->getKivDisplay()->IsShown());
    InputData* d = window->getInputData();
    EXPECT_EQ(d->getCopyName(), "matrix.csv");
    EXPECT_EQ(d->getCopyDir(), "data/run1");
    EXPECT_TRUE(d->getUseFixed());
    // The copy name is set, yet nothing has been read into the data set.
    EXPECT_FALSE(d->hasData());
    EXPECT_EQ(settings->getFileNameString(), "sub/x.xml");
    EXPECT_TRUE(has(out, "Will try to load file sub/x.xml\n"));
}

}  // namespace
}  // namespace kiv::test
