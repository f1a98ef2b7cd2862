#ifndef KIV_GUI_SETTINGS_IO_DATASET_H
#define KIV_GUI_SETTINGS_IO_DATASET_H

// What a settings file holds of a loaded data set, both ways: the record made from an
// InputData for writing, and a record read from a file put back into an InputData, with
// the files it marks as in use reloaded. The display's and the main window's part of the
// file is the window library's (logic/files/settings_io.cpp).

#include <wx/string.h>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "logic/files/settings_io_record.h"

class InputData;
class RunProgress;

namespace settingsfile {

// Texts go into the file as UTF-8; a text that is not UTF-8 is taken byte for byte.
std::string fileText(const wxString& text);
wxString programText(const std::string& text);

// ---- Writing ---------------------------------------------------------------------------

// The 22 common values of data; popsizescale is the display's.
SettingsDataSet dataSetValues(const InputData& data, double popsizescale);

// Data set 1's names, order, label flags and classification; popnames, poporder and
// displaylabels only with a tree. The label colours are the display's and stay unset.
void fillFirstLists(SettingsFirst& first, const InputData& data);

// The best partition and tree lines of data set 1, when it has a tree (and nothing, after
// "No state to print!", when it has no best partition).
std::optional<std::string> treeLinesOf(InputData& data);

// ---- Reading ---------------------------------------------------------------------------

// Which of the files the values mark as in use were read.
struct DataSetLoad {
    bool copyRead = false;
    bool pcmRead = false;
    bool treeRead = false;
};

// Stores the file names, reading options and run values that values holds into data (a
// value missing from values leaves data's own), then reloads, in this order, the data file
// (with the fixed file when usefixed is set), the MCMC file and the tree file, each when
// values marks it as in use. Each load reports its own failure. The data file's read
// reports to copyProgress when one is given (for a progress display; a progress that
// asks to stop makes the data file count as not read).
DataSetLoad applyDataSetValues(const SettingsDataSet& values, InputData& data,
                               RunProgress* copyProgress = nullptr);

// Puts data set 1's names, population names and order, label flags and classification
// back, each only when it fits what is loaded now: the names one per row, the population
// lists one per population of a tree that this read loaded (treeRead). A list that does
// not fit is reported on report and left out whole.
void applyFirstLists(const SettingsFirst& first, InputData& data, bool treeRead,
                     std::ostream& report);

// The population order saved after the values were read, applied once more to the tree
// and the one-cell-per-population order derived from it again; only when data holds a
// matrix and a tree (false otherwise). Throws the data set's std::string on a bad order.
bool reapplyPopulationOrder(InputData& data, const std::vector<int>& saved);

}  // namespace settingsfile

#endif
