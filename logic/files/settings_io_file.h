#ifndef KIV_GUI_SETTINGS_IO_FILE_H
#define KIV_GUI_SETTINGS_IO_FILE_H

// Writing a settings record as a settings file and reading one back.
//
// The reader trusts nothing: a value that is missing is reported as the program always
// has ("Tag <x> not found in FILE", "Tag not found in file!"), a value that does not read
// as its rule says, or that does not fit the values it goes with, is reported as
// "FILE:LINE: ..." and left out of the record. Reports go to the stream the caller gives.

#include <iosfwd>
#include <string>

#include "logic/files/settings_io_record.h"

namespace settingsfile {

void writeSettings(const SettingsRecord& record, std::ostream& out);
// Writes beside path and renames into place only when complete; throws a std::string when
// the file cannot be written, and path then keeps what it held.
void writeSettingsFile(const SettingsRecord& record, const std::string& path);

enum class ReadOutcome {
    Read,         // a settings file: the record holds what was accepted
    CannotOpen,   // no such file, or not readable, or too large
    NotSettings,  // no root line: not a settings file; nothing reported
};

struct SettingsRead {
    ReadOutcome outcome = ReadOutcome::NotSettings;
    SettingsRecord record;
};

// name is the file name the reports give.
SettingsRead readSettings(std::istream& in, const std::string& name, std::ostream& report);
// A file that cannot be opened is reported on errors as "Can't open input file PATH",
// "Error opening file!" and an empty line.
SettingsRead readSettingsFile(const std::string& path, std::ostream& report, std::ostream& errors);

}  // namespace settingsfile

#endif
