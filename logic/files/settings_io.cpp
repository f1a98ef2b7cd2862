/*
 * Gives the settings-file object its default file name in the working directory and, at the end,
 * frees the reader, stream and buffer it owns.
 */
#include "logic/files/settings_io.h"

#include <fstream>
#include <ostream>

#include "kiv/kvxml.h"

SettingsIO::SettingsIO(KivMainWindow* mainwin, InputData* inputdata, InputData* inputdata2)
    : filename(".", "kvgui_settings.xml"),
      inputdata(inputdata),
      inputdata2(inputdata2),
      mainwin(mainwin) {}

SettingsIO::~SettingsIO() {
    delete kvxml;
    delete os;
    delete fb;
}

std::string SettingsIO::getFileNameString() const {
    return std::string(filename.GetFullPath().mb_str());
}
