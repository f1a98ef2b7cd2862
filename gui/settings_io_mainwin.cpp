/*
 * Fetches both data sets from window, which therefore must not be null.
 */
#include "gui/mainwin.h"
#include "gui/settings_io.h"

SettingsIO::SettingsIO(KivMainWindow* window)
    : SettingsIO(window, window->getInputData(), window->getInputData2()) {}
