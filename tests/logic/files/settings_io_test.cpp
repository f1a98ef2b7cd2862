/*
 * Checks the file name and starting state of SettingsIO without reading or writing a file. The
 * three null constructor arguments suffice because these tests only set and query names and flags.
 */
#include "logic/files/settings_io.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsIO, StartsClosedOnTheDefaultNameInTheWorkingDirectory) {
    SettingsIO settings(nullptr, nullptr, nullptr);
    EXPECT_EQ(settings.getFileNameOnlyString(), "kvgui_settings.xml");
    EXPECT_EQ(settings.getFileDir(), ".");
    EXPECT_EQ(settings.getStatus(), SETTINGS_CLOSED);
    EXPECT_FALSE(settings.shouldReadTree());
}

TEST(SettingsIO, NamesItsFileByDirectoryAndName) {
    SettingsIO settings(nullptr, nullptr, nullptr);
    settings.setFileName(".", "x.xml");
    EXPECT_EQ(settings.getFileNameOnlyString(), "x.xml");
    EXPECT_EQ(settings.getFileDir(), ".");
    // The directory is kept as given, so "." stays in front of the name and is not expanded to a
    // full path.
    EXPECT_EQ(settings.getFileNameString(), "./x.xml");

    settings.setFileName(wxFileName("sub/run", "s.xml"));
    EXPECT_EQ(settings.getFileNameString(), "sub/run/s.xml");
    EXPECT_EQ(settings.getFileDir(), "sub/run");
    EXPECT_EQ(settings.getFileName().GetFullName(), "s.xml");

    // No settings file named at start-up: the working directory and an empty name.
    settings.setFileName(".", "");
    EXPECT_EQ(settings.getFileNameOnlyString(), "");
}

}  // namespace
