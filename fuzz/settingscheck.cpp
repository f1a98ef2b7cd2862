/*
 * Checks that settings text survives a round trip: an accepted input becomes a record, which is
 * written, read again and written once more, and the two written texts must match. Input that is
 * refused, or whose outcome is not Read, passes. A failure after that first read becomes a
 * Finding, which guarded turns into the returned message.
 */
#include "fuzz/settingscheck.h"

#include <sstream>

#include "fuzz/checking.h"
#include "logic/files/settings_io_file.h"

namespace kivfuzz {

namespace {

// The text of a record as the writer gives it.
std::string written(const settingsfile::SettingsRecord& record) {
    std::ostringstream out;
    mustWork([&] { settingsfile::writeSettings(record, out); },
             "a record read could not be written");
    return out.str();
}

}  // namespace

std::string checkSettingsFile(std::string_view input) {
    return guarded([&] {
        std::istringstream in{std::string(input)};
        std::ostringstream report;
        settingsfile::SettingsRead first;
        if (!reads([&] { first = settingsfile::readSettings(in, "fuzz.settings", report); }))
            return;
        if (first.outcome != settingsfile::ReadOutcome::Read) return;
        const std::string text = written(first.record);
        std::istringstream again(text);
        std::ostringstream report2;
        settingsfile::SettingsRead second;
        mustWork([&] { second = settingsfile::readSettings(again, "written.settings", report2); },
                 "a written settings file was refused");
        require(second.outcome == settingsfile::ReadOutcome::Read,
                "a written settings file was not read as one");
        // Comparing the two written texts, not the raw input, lets the input differ in layout from
        // what the writer produces.
        require(written(second.record) == text, "a written settings file reads back changed");
    });
}

}  // namespace kivfuzz
