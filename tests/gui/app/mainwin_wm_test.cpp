// The main window under a window manager (openbox), as a desktop shows it: decorations,
// focus and the minimum size the manager enforces.
#include <gtest/gtest.h>
#include <wx/scrolwin.h>

#include <memory>

#include "gui/app/mainwin.h"
#include "logic/files/settings_io.h"
#include "gui/support/mainwin_fixture.h"
#include "gui/support/mainwin_scrolling.h"
#include "gui/support/mainwin_sizes.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"
#include "gui/display/wholedisplay.h"

namespace kiv::test {
namespace {

class MainWindowUnderAManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::testing::internal::CaptureStdout();  // the generator's seed lines
        window = new KivMainWindow("Kivra GUI");
        ::testing::internal::GetCapturedStdout();
        settings = std::make_unique<SettingsIO>(window);
        window->setSettings(settings.get());
        window->setShowDisplay(true);
        window->Show();
        ASSERT_TRUE(pumpUntil([&] { return window->IsShownOnScreen(); }));
        pumpFor(200);
    }
    void TearDown() override {
        window->Destroy();
        pumpFor(20);
    }
    KivMainWindow* window = nullptr;
    std::unique_ptr<SettingsIO> settings;
};

// The window opens at 720 x 540, and the manager lets it shrink no further; the display
// area scrolls to every pixel of the display there, at its start size and at others.
TEST_F(MainWindowUnderAManagerTest, TheDisplayAreaScrollsToEveryPixelAtTheOpeningSize) {
    ASSERT_TRUE(loadExample(window));
    pumpFor(200);
    EXPECT_EQ(window->GetSize(), wxSize(720, 540));
    expectDisplayScrollsToEveryPixel(window);

    window->SetSize(400, 300);  // refused by the minimum size
    pumpFor(200);
    EXPECT_GE(window->GetSize().x, 720);
    EXPECT_GE(window->GetSize().y, 540);

    enter(window->wholeXsize, "1234");
    enter(window->wholeYsize, "1001");
    pumpFor(100);
    expectDisplayScrollsToEveryPixel(window);
    enterSizes(window, {32000, 32000, 50, 50, 50, 50, 100});
    pumpFor(100);
    expectDisplayScrollsToEveryPixel(window);
}

// A picture of the window at 720 x 540 scrolled to the display's bottom-right corner.
TEST_F(MainWindowUnderAManagerTest, ScreenshotScrolledToTheBottomRightCorner) {
    ASSERT_TRUE(loadExample(window));
    pumpFor(200);
    window->kivscroller->Scroll(1 << 20, 1 << 20);
    pumpFor(300);
    window->Refresh();
    pumpFor(300);
    saveScreenshot(window, "mainwin_720x540_bottom_right");
    int x = 0, y = 0;
    window->kivscroller->GetViewStart(&x, &y);
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
}

}  // namespace
}  // namespace kiv::test
