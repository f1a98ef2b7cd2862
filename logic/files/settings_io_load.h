#ifndef KIV_GUI_SETTINGS_IO_LOAD_H
#define KIV_GUI_SETTINGS_IO_LOAD_H

// The whole of saving and restoring a workspace, apart from the windows themselves: which
// values are taken from where, in which order a settings file is put back, and which
// views may be restored. The main window and the display are reached through
// SettingsWindowSide, which the window library implements over them and tests implement
// with a recording object.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "logic/files/settings_io_dataset.h"
#include "logic/files/settings_io_record.h"

class InputData;
class RunProgress;

namespace settingsfile {

// What a settings file needs of the main window and its display.
class SettingsWindowSide {
  public:
    virtual ~SettingsWindowSide() = default;

    // Writing: the view state as it stands.
    virtual long mainView() const = 0;
    virtual long secondView() const = 0;
    virtual bool view2Enabled() const = 0;
    virtual bool useSecondData() const = 0;
    virtual double popSizeScale() const = 0;
    virtual std::vector<std::string> labelColours() const = 0;
    virtual SettingsView viewOptions() const = 0;

    // Reading, in the order a load calls them.
    virtual void unloadAllFiles() = 0;
    // Data set 1's files that were just read: enables their View items.
    virtual void enableLoadedViews(const DataSetLoad& load) = 0;
    virtual void applyPopSizeScale(double scale) = 0;
    // Ticks the View item of code and shows it (only called for a view whose matrix is
    // loaded).
    virtual void showMainView(long code) = 0;
    virtual void setLabelColours(const std::vector<std::string>& colours, std::ostream& report) = 0;
    virtual void setView2Enabled(bool enabled) = 0;
    virtual void setUseSecondData(bool use) = 0;
    virtual void showSecondView(long code) = 0;
    // Data set 2 holds what the file gave it, so it must not be prepared again from data set
    // 1 when its file manager is next opened.
    virtual void secondDataPrepared() = 0;
    virtual void applyViewOptions(const SettingsView& view, std::ostream& report) = 0;
};

// The record of the whole workspace.
SettingsRecord settingsRecordOf(const SettingsWindowSide& window, InputData& one, InputData& two);

// Whether view code can be shown: its matrix is loaded (100, the main view again, always
// can). The lower triangle draws from data set 2 when useSecondData, and then from data set
// 1 when the two do not fit, so both must hold the matrix then.
bool mainViewAvailable(long code, const InputData& one);
bool secondViewAvailable(long code, const InputData& one, const InputData& two, bool useSecondData);

// A file that a settings file marks as in use and that could not be loaded.
struct FileFailure {
    int dataSet = 1;     // 1 or 2
    std::string what;    // "data file", "fixed file", "MCMC file" or "tree file"
    std::string path;    // as the load opened it
    std::string reason;  // the system's reason, then what the reader said
};

struct SettingsLoad {
    DataSetLoad first, second;
    bool orderReapplied = false;
    // Data set 1's data file could not be read: nothing was changed, not even data set 1's
    // file names, and the rest of the file was not read.
    bool workspaceKept = false;
    std::vector<FileFailure> failures;  // in the order the loads were tried
};

// The text of the one message box that reports a load's failures; empty when every file
// the settings file marks as in use was loaded. settingsPath names the settings file.
std::string failureReport(const SettingsLoad& load, const std::string& settingsPath);

// A file name in a values block may hold a folder ("sub/x.csv", "../x.csv", "/data/x.csv"):
// the folder goes to the file's directory (datawin::splitNamedFile), so that the data set
// keeps a bare name. A name that names a folder, not a file, is refused: what the refusal
// says, per tag, is given back and the name is left empty.
std::map<std::string, std::string> splitFolderNames(SettingsDataSet& values, const char* block);

// The steps of a load, each reported when it is done.
enum class LoadStage { Emptied, FirstDataSet, FirstLists, SecondDataSet, ViewOptions };
using LoadStep = std::function<void(LoadStage stage, const SettingsLoad& soFar)>;

// Puts a read record back: empties the workspace, refills and reloads data set 1, restores
// its view, names, order, labels and colours, refills and reloads data set 2 and restores
// the lower triangle, applies the view options, and, when data set 1's tree was read,
// applies its population order once more. When data set 1's data file is to be loaded,
// the workspace is emptied only once that file has been read: a data file that cannot be
// read leaves everything as it was and ends the load (workspaceKept). Every file that
// could not be loaded is kept in failures; every value that cannot be used is reported on
// report and skipped; a failure of the final order step is thrown as the data set's
// std::string. step (when set) is called after each step, for a progress display, and the
// data files' reads report to copyProgress (when given).
SettingsLoad loadSettingsRecord(const SettingsRecord& record, SettingsWindowSide& window,
                                InputData& one, InputData& two, std::ostream& report,
                                const LoadStep& step = {}, RunProgress* copyProgress = nullptr);

}  // namespace settingsfile

#endif
