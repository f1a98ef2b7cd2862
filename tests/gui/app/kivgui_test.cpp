// The whole program started with each kind of command line, on this test's private X server:
// what it writes, that its window opens, and that Ctrl+W (Quit) ends it with status 0. What
// start-up sets in data set 1, the display and the settings object is checked by starting
// the program's start-up in this process on the same command lines.
#include "gui/app/kivgui.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/msgout.h>
#include <wx/progdlg.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dataset/inputdata.h"
#include "gui/app/mainwin.h"
#include "logic/files/settings_io.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/settings_fixture.h"
#include "gui/support/wxtest_support.h"
#include "gui/display/wholedisplay.h"
#include "kiv/support/files.h"

namespace kiv::test {
namespace {

struct ProgramRun {
    int status = -1;
    bool window = false;  // a window titled "Kivra GUI" of the program came up
    std::string out, err;
};

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Starts the program in dir with args. With closeWindow, waits for its window (found by the
// program's process id and title) and presses Ctrl+W in it; otherwise waits for the program
// to end by itself. A program still running after 20 s is killed (status 137).
ProgramRun runProgram(const std::vector<std::string>& args, const TempDir& dir,
                      bool closeWindow = true) {
    std::string command = "cd '" + dir.path() + "' || exit 1; '" KIVGUI_BIN "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >out.txt 2>err.txt & pid=$!; ";
    if (closeWindow)
        command +=
            "wid=$(timeout 20 xdotool search --all --sync --onlyvisible --pid $pid --name '^Kivra "
            "GUI$' "
            "| head -n1); echo \"$wid\" >wid.txt; "
            "[ -n \"$wid\" ] && timeout 10 xdotool windowfocus --sync \"$wid\" key ctrl+w; ";
    command +=
        "timeout 20 tail --pid=$pid -f /dev/null || kill -9 $pid; wait $pid; "
        "echo $? >status.txt";
    std::system(command.c_str());
    ProgramRun r;
    r.status = std::stoi("0" + trimmed(readWhole(dir.file("status.txt"))));
    r.window = closeWindow && !trimmed(readWhole(dir.file("wid.txt"))).empty();
    r.out = readWhole(dir.file("out.txt"));
    r.err = readWhole(dir.file("err.txt"));
    return r;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What start-up set: data set 1's file names, whether the display is shown and the
// settings file's path.
std::string startedState(KivMainWindow* window) {
    const InputData* d = window->getInputData();
    std::ostringstream s;
    s << "copy=" << d->getCopyDir() << "|" << d->getCopyName() << " fixed=" << d->getFixedDir()
      << "|" << d->getFixedName() << " usefixed=" << d->getUseFixed() << " mcmc=" << d->getMcmcDir()
      << "|" << d->getMcmcName() << " tree=" << d->getTreeDir() << "|" << d->getTreeName()
      << " display=" << window->getShowDisplay()
      << " settings=" << window->getSettings()->getFileNameString();
    return s.str();
}

// The program's start-up in this process, on a command line as the program gets it.
struct StartedHere {
    explicit StartedHere(const std::vector<std::string>& args) {
        std::vector<std::string> words = {"kivgui"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        wxMessageOutput* before = wxMessageOutput::Set(new wxMessageOutputStderr);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const CommandLineArgs parsed = readCommandLine(static_cast<int>(words.size()), argv.data());
        if (parsed.rungui) window = startMainWindow(parsed, &settings);
        err = ::testing::internal::GetCapturedStderr();
        out = ::testing::internal::GetCapturedStdout();
        delete wxMessageOutput::Set(before);
    }
    ~StartedHere() {
        if (window) window->Destroy();
        pumpFor(20);
    }
    KivMainWindow* window = nullptr;
    std::unique_ptr<SettingsIO> settings;
    std::string out, err;
};

TEST(KivGuiProgram, StartsWithEachCommandLineAndSaysWhatThePartsAsk) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> out;  // lines (or parts) on the standard output
        std::vector<std::string> err;  // parts on the standard error stream
        std::vector<std::string> notOut;
        std::string started;  // what start-up set (startedState)
    };
    const std::string seed = "Using specified seed 4294967295\n";
    const std::string none = "copy=| fixed=| usefixed=0 mcmc=| tree=| display=1 settings=./";
    const std::vector<Case> cases = {
        {{}, {seed + seed}, {}, {"Will try"}, none},
        {{"-c", "data/run1/matrix.csv", "-F", "groups.txt", "-m", "run.xml", "-t", "tree.xml"},
         {seed},
         {},
         {},
         "copy=data/run1|matrix.csv fixed=|groups.txt usefixed=1 mcmc=|run.xml tree=|tree.xml "
         "display=1 settings=./"},
        {{"-F", "groups.txt"},
         {},
         {},
         {},
         "copy=| fixed=|groups.txt usefixed=1 mcmc=| tree=| display=1 settings=./"},
        {{"-c", "data.txt", "-x", "-t", "tree.xml"},
         {},
         {"Unknown option 'x'", "Usage:"},
         {},
         "copy=|data.txt fixed=| usefixed=0 mcmc=| tree=| display=1 settings=./"},
        {{"-f", "a.xml", "b.xml"},
         {"Will try to load file b.xml\n"},
         {},
         {"a.xml"},
         none + "b.xml"},
        {{"-f", "sub/x.xml"},
         {"Will try to load file sub/x.xml\n"},
         {},
         {},
         "copy=| fixed=| usefixed=0 mcmc=| tree=| display=1 settings=sub/x.xml"},
        {{"-d"},
         {"Initially disabling graphical output\n"},
         {},
         {"Will try"},
         "copy=| fixed=| usefixed=0 mcmc=| tree=| display=0 settings=./"},
        {{"-c", "", "-f", ""}, {}, {}, {"Will try"}, none},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "'" + a + "' ";
        SCOPED_TRACE(joined);
        TempDir dir;
        const ProgramRun r = runProgram(c.args, dir);
        EXPECT_TRUE(r.window);
        EXPECT_EQ(r.status, 0) << r.err;
        for (const std::string& part : c.out) EXPECT_TRUE(has(r.out, part)) << r.out;
        for (const std::string& part : c.err) EXPECT_TRUE(has(r.err, part)) << r.err;
        for (const std::string& part : c.notOut) EXPECT_FALSE(has(r.out, part)) << r.out;
        if (c.err.empty()) {
            EXPECT_FALSE(has(r.err, "Usage:")) << r.err;
        }

        const StartedHere here(c.args);
        ASSERT_NE(here.window, nullptr);
        EXPECT_EQ(startedState(here.window), c.started);
        EXPECT_TRUE(here.window->IsShown());
        for (const std::string& part : c.out) EXPECT_TRUE(has(here.out, part)) << here.out;
        for (const std::string& part : c.err) EXPECT_TRUE(has(here.err, part)) << here.err;
    }
}

TEST(KivGuiProgram, TheDisableLineComesFirstAndTheLoadLineAfterTheWindowIsMade) {
    TempDir dir;
    const ProgramRun r = runProgram({"-d", "s.xml"}, dir);
    EXPECT_TRUE(r.window);
    const std::size_t disabling = r.out.find("Initially disabling graphical output");
    const std::size_t seed = r.out.find("Using specified seed");
    const std::size_t load = r.out.find("Will try to load file s.xml");
    ASSERT_NE(disabling, std::string::npos);
    ASSERT_NE(load, std::string::npos);
    EXPECT_LT(disabling, seed);
    EXPECT_LT(seed, load);
}

TEST(KivGuiProgram, TheHelpSwitchPrintsTheUsageAndOpensNoWindow) {
    TempDir dir;
    const ProgramRun r = runProgram({"-c", "data.txt", "-h"}, dir, false);
    EXPECT_NE(r.status, 137) << "the program did not end by itself";
    EXPECT_TRUE(has(r.err, "Usage:")) << r.err;
    EXPECT_TRUE(has(r.err, "-F, --fixed=<str>")) << r.err;
    EXPECT_TRUE(has(r.err, "Load a Kivra settings file")) << r.err;
    EXPECT_FALSE(has(r.out, "Using specified seed")) << r.out;  // no window, no data set
    const StartedHere here({"-c", "data.txt", "-h"});
    EXPECT_EQ(here.window, nullptr);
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
        goOn = reportFailureLeavingTheLoop();
    }
    try {
        throw std::runtime_error("bad value");
    } catch (...) {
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
    KivMainWindow* start(const CommandLineArgs& args) {
        ::testing::internal::CaptureStdout();
        window = startMainWindow(args, &settings);
        out = ::testing::internal::GetCapturedStdout();
        return window;
    }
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
    EXPECT_FALSE(d->hasData());
    EXPECT_EQ(settings->getFileNameString(), "sub/x.xml");
    EXPECT_TRUE(has(out, "Will try to load file sub/x.xml\n"));
}

// Notes the first paint of the main window's parts and whether data set 1 had its data
// then, that is, whether the window was drawn before the settings file was read.
class FirstMainPaint : public wxEventFilter {
  public:
    FirstMainPaint() { wxEvtHandler::AddFilter(this); }
    ~FirstMainPaint() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_PAINT || painted) return Event_Skip;
        auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
        auto* main = dynamic_cast<KivMainWindow*>(w ? wxGetTopLevelParent(w) : nullptr);
        if (main == nullptr) return Event_Skip;
        painted = true;
        dataThen = main->getInputData()->hasData();
        return Event_Skip;
    }
    bool painted = false;
    bool dataThen = false;
};

// A settings file named on the command line is read once the main window is on the screen,
// under the progress dialog of the file manager's "Read file".
TEST_F(StartupTest, TheSettingsFileIsReadAfterTheWindowIsShownUnderTheReadFileDialog) {
    TempDir dir;
    writeWhole(dir.file("s.xml"), workspaceGolden());
    CommandLineArgs args;
    args.kivrafile = dir.file("s.xml");
    FirstMainPaint paint;
    ProgressWatcher watcher;
    ::testing::internal::CaptureStderr();
    start(args);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(watcher.seen.count("Reading files"), 1u);
    EXPECT_FALSE(ProgressWatcher::anyShown());
    EXPECT_TRUE(paint.painted);
    EXPECT_FALSE(paint.dataThen) << "the window was first drawn after the load";
    EXPECT_TRUE(window->getInputData()->hasTree());
    EXPECT_TRUE(window->getShowDisplay());
}

// Start-up reports the files its settings file names but cannot load in one box, and a
// data file of data set 1 that cannot be read leaves the presets of the command line.
TEST_F(StartupTest, FilesTheSettingsFileCannotLoadAreReportedInOneBox) {
    TempDir dir;
    writeWhole(dir.file("s.xml"),
               withLine(workspaceGolden(), "copyfile", valueLineOf("copyfile", "gone.csv")));
    CommandLineArgs args;
    args.kivrafile = dir.file("s.xml");
    args.copyfile = "preset.csv";
    MessageBoxReporter boxes;
    ErrorReporter* previous = setErrorReporter(&boxes);
    ModalAnswerer answers;
    ::testing::internal::CaptureStderr();
    start(args);
    ::testing::internal::GetCapturedStderr();
    setErrorReporter(previous);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].title, "Error");
    EXPECT_TRUE(has(answers.seen[0].message, "the workspace is as it was"))
        << answers.seen[0].message;
    EXPECT_TRUE(has(answers.seen[0].message, "/gone.csv:\n")) << answers.seen[0].message;
    EXPECT_TRUE(has(answers.seen[0].message, "No such file or directory"))
        << answers.seen[0].message;
    EXPECT_EQ(window->getInputData()->getCopyName(), "preset.csv");
    EXPECT_TRUE(window->getShowDisplay());
}

}  // namespace
}  // namespace kiv::test
