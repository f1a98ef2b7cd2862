// The error box as a user meets it after a failed read of a file with a long name in a long
// folder path: the real box, shown by the toolkit, measured on the X server while it is up.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui/app/errorbox.h"
#include "dataset/inputdata.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"
#include "kiv/support/files.h"

// Last: its macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A top-level window on the X server, as the server has it.
struct ShownWindow {
    Window id = 0;
    wxRect rect;
};

// The viewable top-level window whose title is title; id 0 when there is none. Without a
// window manager a toolkit's top-level windows are children of the root.
ShownWindow findShownWindow(Display* display, const char* title) {
    ShownWindow found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count && found.id == 0; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (std::strcmp(name, title) == 0) {
                found.id = children[i];
                found.rect =
                    wxRect(attributes.x, attributes.y, attributes.width, attributes.height);
            }
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// The window's pixels as the server holds them.
wxImage windowPixels(Display* display, const ShownWindow& window) {
    const int w = window.rect.width, h = window.rect.height;
    XImage* shot = XGetImage(display, window.id, 0, 0, w, h, AllPlanes, ZPixmap);
    wxImage image(w, h);
    if (shot == nullptr) return image;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
        }
    XDestroyImage(shot);
    return image;
}

void saveScreenshot(const wxImage& image, const std::string& name) {
    const char* dir = std::getenv("KIV_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0' || name.empty()) return;
    image.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

// The close box's request, as a window manager sends it: the toolkit answers it by ending
// the box.
void requestClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Watches for the box titled title from the toolkit's timers (they run inside the box's
// own loop); once it has been up a moment, records its place, takes its picture and
// closes it.
class BoxWatcher {
  public:
    BoxWatcher(std::string title, std::string picture)
        : title(std::move(title)), picture(std::move(picture)) {
        display = XOpenDisplay(nullptr);
        // A picture of a window partly off the screen is refused; the test goes on without it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (display != nullptr) kiv::test::runLater(50, [this] { look(); });
    }
    ~BoxWatcher() {
        if (display != nullptr) XCloseDisplay(display);
    }
    Display* display = nullptr;
    bool seen = false;
    wxRect rect;
    // When set, the box's text is copied as a user copies it (a click into the text,
    // Ctrl+A, Ctrl+C) before the box is closed; copied holds what the clipboard then has.
    bool copyText = false;
    wxString copied;

  private:
    void look() {
        const ShownWindow box = findShownWindow(display, title.c_str());
        if (box.id == 0 || ++sightings < 4) {
            if (++looks < 200) kiv::test::runLater(50, [this] { look(); });
            return;
        }
        seen = true;
        rect = box.rect;
        saveScreenshot(windowPixels(display, box), picture);
        if (!copyText) {
            requestClose(display, box.id);
            return;
        }
        wxUIActionSimulator user;
        user.MouseMove(box.rect.x + 60, box.rect.y + 20);  // on the first line of text
        user.MouseClick();
        user.Char('a', wxMOD_CONTROL);
        user.Char('c', wxMOD_CONTROL);
        kiv::test::runLater(300, [this, box] {
            copied = clipboardText();
            requestClose(display, box.id);
        });
    }
    static wxString clipboardText() {
        wxTextDataObject text;
        if (!wxTheClipboard->Open()) return "";
        const bool got = wxTheClipboard->GetData(text);
        wxTheClipboard->Close();
        return got ? text.GetText() : "";
    }
    std::string title;
    std::string picture;
    int looks = 0;
    int sightings = 0;
};

struct LongNameCase {
    const char* what;
    std::string name;  // 255 bytes
    std::string content;
};

// A folder path of about 500 bytes beneath dir, in components of 120 bytes.
std::string longFolder(const std::string& dir) {
    std::string folder = dir;
    for (const char* part : {"results_of_the_first_sampling_run", "populations_of_the_north",
                             "copy_matrices_from_the_chromosome_painting", "kept_for_the_paper"})
        folder += "/" + (part + std::string(120, '_')).substr(0, 120);
    return folder;
}

// The message the data window gives when the data file of the case cannot be read.
std::string failedReadMessage(const std::string& folder, const LongNameCase& c) {
    kiv::test::writeWhole(folder + "/" + c.name, c.content);
    InputData data;
    data.setCopyDir(wxString::FromUTF8(folder));
    data.setCopyName(wxString::FromUTF8(c.name));
    ::testing::internal::CaptureStderr();
    const bool read = data.readCopyFile();
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(read);
    return "The data file could not be read.\n\n" + data.lastFailure();
}

TEST(ErrorBoxWidth, AFailedReadOfALongNameInALongFolderFitsTheScreen) {
    const std::string letter = "\xc3\xa9";  // é
    std::string letters;
    while (letters.size() + letter.size() <= 251) letters += letter;
    const std::string noRows = "#Cfactor 0.5\n";
    const std::vector<LongNameCase> cases = {
        {"ascii", std::string(251, 'm') + ".csv", noRows},
        {"two-byte letters", letters + std::string(255 - letters.size(), 'x'), noRows},
        // The reader quotes the value as it stands in the file.
        {"bytes that are no UTF-8", std::string(251, 'b') + ".csv",
         "RECIPIENT,A,B\nA,1,\xff\xfe\nB,2,3\n"},
    };
    const wxSize screen = wxGetDisplaySize();
    kiv::test::TempDir dir;
    const std::string folder = longFolder(dir.path());
    std::filesystem::create_directories(folder);
    MessageBoxReporter boxes;
    int index = 0;
    for (const LongNameCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.name.size(), 255u);
        const std::string message = failedReadMessage(folder, c);
        EXPECT_NE(message.find(c.name), std::string::npos) << message;

        BoxWatcher watcher("Error", "errorbox_long_name_" + std::to_string(index++));
        ASSERT_NE(watcher.display, nullptr);
        boxes.showError(message);

        ASSERT_TRUE(watcher.seen) << "the error box was not seen on the screen";
        EXPECT_GT(watcher.rect.width, 0);
        EXPECT_LE(watcher.rect.width, screen.x) << message;
        EXPECT_LE(watcher.rect.height, screen.y) << message;
        kiv::test::pumpFor(50);
    }
}

// What a user who copies the box's text gets: a path of ordinary folders and names exactly
// as the message has it; a long name with the invisible breaks it was given.
TEST(ErrorBoxWidth, CopiedTextIsTheMessageWithTheInvisibleBreaksOfLongNamesOnly) {
    kiv::test::TempDir dir;
    const std::string usual = dir.path() + "/north/run_1";
    const std::string longest = longFolder(dir.path());
    std::filesystem::create_directories(usual);
    std::filesystem::create_directories(longest);
    const std::string noRows = "#Cfactor 0.5\n";
    const LongNameCase shortName{"usual", "copy_matrix_of_the_night.csv", noRows};
    const LongNameCase longName{"longest", std::string(251, 'm') + ".csv", noRows};
    MessageBoxReporter boxes;
    struct CopyCase {
        std::string message;
        bool keepsBreaks;
    };
    for (const CopyCase& c : {CopyCase{failedReadMessage(usual, shortName), false},
                              CopyCase{failedReadMessage(longest, longName), true}}) {
        SCOPED_TRACE(c.message);
        BoxWatcher watcher("Error", "");
        ASSERT_NE(watcher.display, nullptr);
        watcher.copyText = true;
        boxes.showError(c.message);
        ASSERT_TRUE(watcher.seen);
        const wxString message = wxString::FromUTF8(c.message);
        wxString withoutBreaks = watcher.copied;
        const int breaks = withoutBreaks.Replace(wxString(wchar_t(0x200B)), "");
        EXPECT_EQ(withoutBreaks, message);
        EXPECT_EQ(breaks > 0, c.keepsBreaks) << breaks;
        kiv::test::pumpFor(50);
    }
}

// A result file with the longest name in a long folder, cut in the middle of a block: the
// file manager's warning that it is incomplete quotes the name and fits the screen too.
class LongNameWarning : public kiv::test::MainWindowTest {};

TEST_F(LongNameWarning, TheIncompleteMcmcFileWarningFitsTheScreen) {
    DataWindow* w = openFileManager();
    ASSERT_NE(w, nullptr);
    nameFiles(w);
    w->mcmcburnin->ChangeValue("100");
    w->mcmcruntime->ChangeValue("400");
    w->mcmcskip->ChangeValue("20");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        kiv::test::ModalAnswerer answers;
        kiv::test::press(w->copyLoadButton);
        kiv::test::press(w->mcmcGenerateButton);
    }
    const std::string whole = kiv::test::readWhole(dir.file("run.xml"));
    const std::size_t cut = whole.find("<K>", whole.find("<Iteration>", whole.size() / 2));
    ASSERT_NE(cut, std::string::npos);
    const std::string folder = longFolder(dir.path());
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + std::string(251, 'm') + ".xml";
    kiv::test::writeWhole(path, whole.substr(0, cut));
    kiv::test::typeInto(w->mcmcfile, "Filename: " + wxString::FromUTF8(path));

    BoxWatcher watcher("WARNING: incomplete MCMC file", "incomplete_mcmc_long_name");
    ASSERT_NE(watcher.display, nullptr);
    kiv::test::press(w->mcmcReadPCM);
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();

    ASSERT_TRUE(watcher.seen) << "the warning was not seen on the screen";
    EXPECT_EQ(kiv::test::statusOf(w), "Status: MCMC read success (the file is incomplete)");
    const wxSize screen = wxGetDisplaySize();
    EXPECT_GT(watcher.rect.width, 0);
    EXPECT_LE(watcher.rect.width, screen.x);
    EXPECT_LE(watcher.rect.height, screen.y);
}

}  // namespace
