#ifndef KIV_TESTS_GUI_SUPPORT_PLOT_FIXTURE_H
#define KIV_TESTS_GUI_SUPPORT_PLOT_FIXTURE_H

// The shipped example data set (examples/example.csv: 60 individuals in four groups) with a
// short MCMC run and, when asked, a tree, for the plot window tests.

#include <wx/image.h>

#include <string>

#include "dataset/inputdata.h"
#include "dataset/runprogress.h"
#include "gui/support/inputdata_fixture.h"

namespace kiv::test {

inline std::string examplesDir() {
    return std::string(KIV_TEST_DATA_DIR) + "/../../examples";
}

// Reads the example matrix into data and names dir/<run> and dir/tree.xml as its MCMC and
// tree files.
inline bool loadExample(InputData& data, const TempDir& dir, const std::string& run = "run.xml") {
    data.setCopyDir(examplesDir());
    data.setCopyName("example.csv");
    data.setMcmcDir(dir.path());
    data.setMcmcName(run);
    data.setTreeDir(dir.path());
    data.setTreeName("tree.xml");
    return data.readCopyFile();
}

// A short run into the data set's MCMC file (burnin, then runlength iterations of which
// every tenth is kept), with its coincidence matrix read back.
inline bool runShortMcmc(InputData& data, long runlength = 200, long burnin = 100) {
    data.mcmcburnin = burnin;
    data.mcmcrunlength = runlength;
    data.mcmcskip = 10;
    data.mcmcconst = 0.5;
    PlainRunProgress progress;
    return data.runMCMC(&progress) && data.readPairwiseCoincidence();
}

// A result file of one sample: the example's four planted groups IND1-IND15, IND16-IND30,
// IND31-IND45, IND46-IND60.
inline void writePlantedExampleRun(const std::string& path) {
    std::string pop = "<Pop>";
    for (int g = 0; g < 4; ++g) {
        pop += "(";
        for (int i = 1; i <= 15; ++i)
            pop += (i > 1 ? "," : "") + std::string("IND") + std::to_string(15 * g + i);
        pop += ")";
    }
    pop += "</Pop>";
    writeWhole(path,
               "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
               "<runtype>MCMC</runtype>\n<inflation>0.5</inflation>\n<burnin>0</burnin>\n"
               "<mcmclength>1</mcmclength>\n<skip>1</skip>\n"
               "<datafilename>example.csv</datafilename>\n</header>\n<comment></comment>\n"
               "<Iteration>\n" +
                   pop +
                   "\n<Posterior>-1</Posterior>\n<K>4</K>\n<alpha>1</alpha>\n"
                   "<beta>0.75</beta>\n<delta>0.02</delta>\n<F>0.1</F>\n<Number>0</Number>\n"
                   "</Iteration>\n</outputFile>\n");
}

// The tree of the data set's MCMC file: merge climb, or the observed partition of its best
// sample.
inline bool buildTree(InputData& data, int treetype = 2) {
    data.treetype = treetype;
    data.treetestmax = 50;
    data.treehillclimbsteps = 50;
    PlainRunProgress progress;
    return data.generateTree(&progress);
}

// The number of pixels of exactly this colour.
inline int pixelsOf(const wxImage& image, unsigned char r, unsigned char g, unsigned char b) {
    int count = 0;
    const unsigned char* p = image.GetData();
    const int n = image.GetWidth() * image.GetHeight();
    for (int i = 0; i < n; ++i, p += 3)
        if (p[0] == r && p[1] == g && p[2] == b) ++count;
    return count;
}

}  // namespace kiv::test

#endif
