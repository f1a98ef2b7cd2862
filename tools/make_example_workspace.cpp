// kiv_make_example: makes the example workspace from a data file and a fixed file, the way
// the file manager does: reads the data with its fixed file, runs an MCMC sample with the
// file's factor c, reads it back, builds the population tree from it and writes the tree
// file, then writes a settings file that opens all of them with the trees, the labels, the
// pairwise coincidence of the sample as the heatmap.

#include <wx/filename.h>
#include <wx/init.h>

#include <iostream>
#include <ostream>
#include <string>

#include "dataset/inputdata.h"
#include "dataset/runprogress.h"
#include "logic/files/settings_io_file.h"
#include "logic/files/settings_io_load.h"
#include "kiv/textparse.h"

namespace {

const char* const kUsage =
    "usage: kiv_make_example DATA FIXED MCMC TREE SETTINGS [BURNIN LENGTH SKIP]\n"
    "  DATA      the copy matrix file (read)\n"
    "  FIXED     its fixed population file (read)\n"
    "  MCMC      the MCMC result file to write\n"
    "  TREE      the tree file to write\n"
    "  SETTINGS  the settings file to write\n"
    "  BURNIN LENGTH SKIP  the run's lengths (default 20000 20000 200)\n"
    "Paths are kept as given, so the settings file opens them from the same directory.\n";

// The main window as a new user should first meet the example.
class ExampleWindow : public settingsfile::SettingsWindowSide {
  public:
    long mainView() const override { return DATAVIS_PC; }
    long secondView() const override { return DATAVIS_SAME; }
    bool view2Enabled() const override { return false; }
    bool useSecondData() const override { return false; }
    double popSizeScale() const override { return 1; }
    std::vector<std::string> labelColours() const override { return {}; }
    settingsfile::SettingsView viewOptions() const override {
        settingsfile::SettingsView v = settingsfile::defaultViewOptions();
        v.showXtree = v.showYtree = v.showXlab = v.showYlab = true;
        v.treeXsize = v.treeYsize = "120";
        v.labelXsize = v.labelYsize = "60";
        return v;
    }
    // Nothing is read back here.
    void unloadAllFiles() override {}
    void enableLoadedViews(const settingsfile::DataSetLoad&) override {}
    void applyPopSizeScale(double) override {}
    void showMainView(long) override {}
    void setLabelColours(const std::vector<std::string>&, std::ostream&) override {}
    void setView2Enabled(bool) override {}
    void setUseSecondData(bool) override {}
    void showSecondView(long) override {}
    void secondDataPrepared() override {}
    void applyViewOptions(const settingsfile::SettingsView&, std::ostream&) override {}
};

void name(const std::string& path, wxString& dir, wxString& file) {
    const wxFileName f(path);
    dir = f.GetPath();
    file = f.GetFullName();
}

bool readLength(const char* text, long& value) {
    return kiv::parseLong(text, value).ok() && value >= 0;
}

int fail(const std::string& what) {
    std::cerr << "kiv_make_example: " << what << std::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 9) {
        std::cerr << kUsage;
        return 2;
    }
    long burnin = 20000, length = 20000, skip = 200;
    if (argc == 9 && (!readLength(argv[6], burnin) || !readLength(argv[7], length) ||
                      !readLength(argv[8], skip) || skip < 1)) {
        std::cerr << kUsage;
        return 2;
    }
    wxInitializer wx;
    InputData one, two;
    name(argv[1], one.copydir, one.copyfile);
    name(argv[2], one.fixeddir, one.fixedfile);
    name(argv[3], one.mcmcdir, one.mcmcfile);
    name(argv[4], one.treedir, one.treefile);
    one.usefixedfile = true;
    if (!one.readCopyFile()) return fail("cannot read the data file");
    if (one.getDataC() > 0) one.mcmcconst = one.getDataC();
    one.mcmcburnin = burnin;
    one.mcmcrunlength = length;
    one.mcmcskip = skip;
    PlainRunProgress progress;
    if (!one.runMCMC(&progress)) return fail("the MCMC run failed");
    if (!one.readPairwiseCoincidence()) return fail("cannot read the MCMC file back");
    if (!one.generateTree(&progress)) return fail("the tree could not be made");

    const ExampleWindow window;
    try {
        settingsfile::writeSettingsFile(settingsfile::settingsRecordOf(window, one, two), argv[5]);
    } catch (const std::string& e) {
        return fail(e);
    }
    std::cout << "wrote " << argv[3] << ", " << argv[4] << " and " << argv[5] << std::endl;
    return 0;
}
