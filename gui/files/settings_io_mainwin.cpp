/*
 * Lets a SettingsIO be built from a main window alone, by asking it for its two data sets.
 */
#include "gui/app/mainwin.h"
#include "logic/files/settings_io.h"

SettingsIO::SettingsIO(KivMainWindow* window)
    : SettingsIO(window, window->getInputData(), window->getInputData2()) {}
