#ifndef KIV_FUZZ_SETTINGSCHECK_H
#define KIV_FUZZ_SETTINGSCHECK_H

#include <string>
#include <string_view>

namespace kivfuzz {

// The settings file reader (logic/files/settings_io_file.h), like the checks of readerchecks.h: a
// file read as a settings file gives a record that is written out, read back and written
// again to the same text. It needs the windows' logic library, so it is built only where
// that is.
std::string checkSettingsFile(std::string_view input);

}  // namespace kivfuzz

#endif
