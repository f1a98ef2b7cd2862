/*
 * Carries a settings record into the running program and collects one from it. Loading separates
 * storing names and options from reading files: the values are stored with their in-use marks
 * cleared, then a helper reads each marked file and gathers failures instead of stopping at them.
 * Data set 1 goes first, its views and lists follow its files, then come data set 2, the lower
 * triangle and the view options. A data file of set 1 that cannot be read ends the load early with
 * the former values put back. The failures collected on the way become one text for the user.
 */
#include "logic/files/settings_io_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "logic/files/datawin_logic.h"
#include "dataset/inputdata.h"

namespace settingsfile {

namespace {

// What a view needs before it can be drawn from one data set. Codes not listed give false, so
// DATAVIS_SAME has to be settled by secondViewAvailable before it gets here.
bool holds(long code, const InputData& data) {
    switch (code) {
        case DATAVIS_DATA:
            return data.hasData();
        case DATAVIS_PC:
            return data.hasData() && data.hasPCM();
        case DATAVIS_AGDATA:
        case DATAVIS_AGDATASIMPLE:
            return data.hasData() && data.hasTree();
        default:
            return false;
    }
}

// Names the missing piece for the reports. Its cases have to be kept in step with holds when a
// view code is added.
const char* needs(long code) {
    switch (code) {
        case DATAVIS_PC:
            return "a pairwise coincidence matrix";
        case DATAVIS_AGDATA:
        case DATAVIS_AGDATASIMPLE:
            return "a tree";
        default:
            return "a copy matrix";
    }
}

// Runs after the files of data set 1 are loaded, since availability is judged by what the data set
// holds now. A record without a view leaves the window as it is.
void restoreMainView(const SettingsFirst& first, SettingsWindowSide& window, const InputData& one,
                     std::ostream& report) {
    if (!first.currentview) return;
    const long code = *first.currentview;
    if (mainViewAvailable(code, one))
        window.showMainView(code);
    else
        report << "currentview " << code << " not restored: data set 1 has not loaded "
               << needs(code) << "\n";
}

// The two switches are handed over before the view is shown, and each only if the record has it.
void restoreSecondView(const SettingsSecond& second, SettingsWindowSide& window,
                       const InputData& one, const InputData& two, std::ostream& report) {
    if (second.view2enabled) window.setView2Enabled(*second.view2enabled);
    if (second.usesecondata) window.setUseSecondData(*second.usesecondata);
    if (!second.currentview) return;
    const long code = *second.currentview;
    // Taken from the record, not from the window: a missing switch counts as off, and then only
    // data set 1 is checked.
    const bool useTwo = second.usesecondata.value_or(false);
    if (secondViewAvailable(code, one, two, useTwo))
        window.showSecondView(code);
    else
        report << "currentview " << code << " of the lower triangle not restored: "
               << (useTwo ? "data sets 1 and 2 have not both loaded "
                          : "data set 1 has not loaded ")
               << needs(code) << "\n";
}

// The values with none of their files marked as in use: storing them loads nothing.
SettingsDataSet withoutLoads(SettingsDataSet values) {
    // The marks are set to false rather than left absent, while the scale is removed, as
    // loadSettingsRecord passes it to the window itself. The argument is a copy, so the caller's
    // marks remain for deciding what to load.
    values.usingcopymat = values.usingpcm = values.usingtree = false;
    values.popsizescale.reset();
    return values;
}

std::string pathText(const wxString& dir, const wxString& name) {
    return fileText(datawin::filePath(dir, name));
}

// Why the system would not let path be read, "" when it would.
std::string systemProblem(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return std::strerror(errno);
    struct stat st;
    // Opening a folder read-only succeeds on POSIX systems, so it takes this second look to report
    // it as a folder.
    const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    close(fd);
    return folder ? std::strerror(EISDIR) : std::string();
}

// Joins the system's reason with the reader's own words. If the reader already quotes the system's
// text, its words stand alone, so the same reason is not given twice; if neither has anything to
// say, a general sentence is used.
std::string reasonOf(const std::string& path, const std::string& readerSaid) {
    const std::string system = systemProblem(path);
    if (system.empty()) return readerSaid.empty() ? "it could not be read" : readerSaid;
    if (readerSaid.empty() || readerSaid.find(system) != std::string::npos)
        return readerSaid.empty() ? system : readerSaid;
    return system + "\n" + readerSaid;
}

// Loads the files that values marks as in use into data (data set number), whose names
// and options are already stored, and keeps each that could not be loaded in failures.
// refused holds the names splitFolderNames refused.
class DataSetFiles {
  public:
    // Keeps references only, so the data set, the refused names and the failure list must outlive
    // the object.
    DataSetFiles(InputData& data, int number, const std::map<std::string, std::string>& refused,
                 std::vector<FileFailure>& failures)
        : data(data), number(number), refused(refused), failures(failures) {}

    // Used for data set 2, where a failed data file does not end the load: the empty callback
    // means nothing is cleared, and loadResults still runs and records why the other files could
    // not follow.
    DataSetLoad load(const SettingsDataSet& values, RunProgress* copyProgress) {
        DataSetLoad l;
        if (values.usingcopymat.value_or(false)) l.copyRead = loadData(copyProgress, {});
        loadResults(values, l);
        return l;
    }

    // The data file, with its fixed file when the data set uses one.
    bool loadData(RunProgress* progress, const std::function<void()>& beforeInstall) {
        // The paths come from the data set, not from the record, so the values must have been
        // stored before this call.
        const std::string path = pathText(data.copydir, data.copyfile);
        const std::string fixed = pathText(data.fixeddir, data.fixedfile);
        if (isRefused("copyfile", "data file", path)) return false;
        if (data.usefixedfile && isRefused("fixedfile", "fixed file", fixed)) return false;
        if (data.readCopyFile(progress, beforeInstall)) return true;
        // The matrix is read with its fixed file, and either may be the one at fault.
        if (data.usefixedfile && systemProblem(path).empty() && !systemProblem(fixed).empty())
            fail("fixed file", fixed, reasonOf(fixed, data.lastFailure()));
        else
            fail("data file", path, reasonOf(path, data.lastFailure()));
        return false;
    }

    // The MCMC file and the tree file, each when values marks it as in use.
    void loadResults(const SettingsDataSet& values, DataSetLoad& l) {
        // The two files are independent of each other: a failed MCMC file does not keep the tree
        // from being read.
        if (values.usingpcm.value_or(false))
            l.pcmRead = loadWithData("mcmcfile", "MCMC file", pathText(data.mcmcdir, data.mcmcfile),
                                     [this] { return data.readPairwiseCoincidence(); });
        if (values.usingtree.value_or(false))
            l.treeRead =
                loadWithData("treefile", "tree file", pathText(data.treedir, data.treefile),
                             [this] { return data.readTree(); });
    }

  private:
    template <class Read>
    bool loadWithData(const char* tag, const char* what, const std::string& path, Read read) {
        if (isRefused(tag, what, path)) return false;
        // Both result files need a loaded data file, so without one the reader is not called and
        // the failure gives that as its reason.
        if (!data.hasData()) {
            fail(what, path, "no data file is loaded for it");
            return false;
        }
        if (read()) return true;
        // lastFailure is asked right after the failed read, before another read can replace its
        // text.
        fail(what, path, reasonOf(path, data.lastFailure()));
        return false;
    }

    bool isRefused(const char* tag, const char* what, const std::string& path) {
        // The key is the tag given to splitOne, so the spelling must be the same in both places.
        const auto r = refused.find(tag);
        if (r == refused.end()) return false;
        fail(what, path, r->second);
        return true;
    }

    void fail(const char* what, const std::string& path, const std::string& reason) {
        failures.push_back(FileFailure{number, what, path, reason});
    }

    InputData& data;
    int number;
    const std::map<std::string, std::string>& refused;
    std::vector<FileFailure>& failures;
};

void splitOne(std::optional<std::string>& dir, std::optional<std::string>& name, const char* tag,
              const char* block, std::map<std::string, std::string>& refused) {
    // A name without a slash is left alone, together with its folder.
    if (!name || name->find('/') == std::string::npos) return;
    const datawin::SplitPath p =
        datawin::splitNamedFile(programText(dir.value_or(std::string())), programText(*name));
    // The message quotes the name as the file gave it, so it has to be built before name is
    // overwritten below.
    if (p.name.empty())
        refused[tag] = "<" + std::string(tag) + ">" + *name + "</" + tag + "> in <" + block +
                       "> names a folder, not a file";
    dir = fileText(p.dir);
    name = fileText(p.name);
}

std::string capitalised(std::string text) {
    // Changes only ASCII a to z: "tree file" becomes "Tree file", while "MCMC file" stays as it
    // is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

// Gives an empty string when nothing failed, so callers can test the result for emptiness. The
// opening sentence depends on whether the load was abandoned or merely incomplete.
std::string failureReport(const SettingsLoad& load, const std::string& settingsPath) {
    if (load.failures.empty()) return std::string();
    std::string text =
        load.workspaceKept
            ? "The settings file " + settingsPath +
                  " was not read: the data file of data set 1 could not be read, so the "
                  "workspace is as it was.\n"
            : "The settings file " + settingsPath +
                  " was read, but these files could not be loaded:\n";
    for (const FileFailure& f : load.failures)
        text += "\n" + capitalised(f.what) + " of data set " + std::to_string(f.dataSet) + ", " +
                f.path + ":\n" + f.reason + "\n";
    // Each failure ends in a line feed, and there is at least one here, so this drops just the
    // final line feed.
    text.pop_back();
    return text;
}

// Changes v in place and returns the refusals by tag. It must run before the values are stored, as
// the loader later builds its paths from the stored folders and names.
std::map<std::string, std::string> splitFolderNames(SettingsDataSet& v, const char* block) {
    std::map<std::string, std::string> refused;
    splitOne(v.copydir, v.copyfile, "copyfile", block, refused);
    splitOne(v.fixeddir, v.fixedfile, "fixedfile", block, refused);
    splitOne(v.mcmcdir, v.mcmcfile, "mcmcfile", block, refused);
    splitOne(v.treedir, v.treefile, "treefile", block, refused);
    return refused;
}

SettingsRecord settingsRecordOf(const SettingsWindowSide& window, InputData& one, InputData& two) {
    SettingsRecord r;
    // The window has one scale, so both data sets are recorded with the same number.
    const double scale = window.popSizeScale();
    r.first.values = dataSetValues(one, scale);
    r.first.currentview = window.mainView();
    fillFirstLists(r.first, one);
    r.first.classificationcolours = window.labelColours();
    r.treeLines = treeLinesOf(one);
    r.second.values = dataSetValues(two, scale);
    r.second.currentview = window.secondView();
    r.second.view2enabled = window.view2Enabled();
    r.second.usesecondata = window.useSecondData();
    r.view = window.viewOptions();
    return r;
}

bool mainViewAvailable(long code, const InputData& one) {
    return holds(code, one);
}

bool secondViewAvailable(long code, const InputData& one, const InputData& two,
                         bool useSecondData) {
    // DATAVIS_SAME needs no data, and DATAVIS_AGDATASIMPLE is not offered in the lower triangle.
    // Any other view needs its data in set 1, and in set 2 as well when that is in use: DATAVIS_PC
    // then needs a matrix in both.
    if (code == DATAVIS_SAME) return true;
    if (code == DATAVIS_AGDATASIMPLE) return false;
    return holds(code, one) && (!useSecondData || holds(code, two));
}

SettingsLoad loadSettingsRecord(const SettingsRecord& record, SettingsWindowSide& window,
                                InputData& one, InputData& two, std::ostream& report,
                                const LoadStep& step, RunProgress* copyProgress) {
    SettingsLoad load;
    // step may be empty. It sees the load as far as it has got, so at Emptied the result of the
    // data file is not yet entered.
    const auto next = [&](LoadStage stage) {
        if (step) step(stage, load);
    };
    const auto emptyWorkspace = [&] {
        window.unloadAllFiles();
        next(LoadStage::Emptied);
    };
    SettingsDataSet first = record.first.values;
    SettingsDataSet second = record.second.values;
    const std::map<std::string, std::string> refused1 = splitFolderNames(first, "values");
    const std::map<std::string, std::string> refused2 = splitFolderNames(second, "values2");

    // With a data file to read, the workspace is emptied only once it has been read.
    const bool readsData = first.usingcopymat.value_or(false);
    if (!readsData) emptyWorkspace();
    // Taken before the new values overwrite the old ones, so a failed read can put them back. The
    // scale passed here does not matter, as withoutLoads removes it.
    const SettingsDataSet before = withoutLoads(dataSetValues(one, 1.0));
    applyDataSetValues(withoutLoads(first), one);
    DataSetFiles files1(one, 1, refused1, load.failures);
    if (readsData) {
        // emptyWorkspace is handed on as the callback to run before the new matrix is installed,
        // which lets the old workspace stand while the file is being read.
        load.first.copyRead = files1.loadData(copyProgress, emptyWorkspace);
        if (!load.first.copyRead) {
            applyDataSetValues(before, one);
            // Returns before the views, the lists and data set 2 are touched. loadData has already
            // recorded the failure, so failureReport has something to show.
            load.workspaceKept = true;
            return load;
        }
    }
    // The views and lists below depend on this: restoreMainView asks whether the matrix and tree
    // are there, and applyFirstLists is told whether the tree was read.
    files1.loadResults(first, load.first);
    window.enableLoadedViews(load.first);
    if (first.popsizescale) window.applyPopSizeScale(*first.popsizescale);
    next(LoadStage::FirstDataSet);
    restoreMainView(record.first, window, one, report);
    applyFirstLists(record.first, one, load.first.treeRead, report);
    if (record.first.classificationcolours)
        window.setLabelColours(*record.first.classificationcolours, report);
    next(LoadStage::FirstLists);

    applyDataSetValues(withoutLoads(second), two);
    load.second = DataSetFiles(two, 2, refused2, load.failures).load(second, copyProgress);
    // Applied after the scale of data set 1, so when the record has both, this one reaches the
    // window last.
    if (second.popsizescale) window.applyPopSizeScale(*second.popsizescale);
    // Has to wait for both data sets, because a view that uses the second one is checked against
    // each.
    restoreSecondView(record.second, window, one, two, report);
    window.secondDataPrepared();
    next(LoadStage::SecondDataSet);

    // A copy of the order as it stands before the view options are applied. It is handed back
    // afterwards, but only if the tree of data set 1 was read in this load.
    const std::vector<int> saved = one.getPopOrder();
    window.applyViewOptions(record.view, report);
    next(LoadStage::ViewOptions);
    if (load.first.treeRead) load.orderReapplied = reapplyPopulationOrder(one, saved);
    return load;
}

}  // namespace settingsfile
