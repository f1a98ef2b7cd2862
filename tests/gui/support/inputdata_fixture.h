#ifndef KIV_TESTS_GUI_SUPPORT_INPUTDATA_FIXTURE_H
#define KIV_TESTS_GUI_SUPPORT_INPUTDATA_FIXTURE_H

// Header-only helpers for the data set tests, headless and under Xvfb alike.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dataset/inputdata.h"
#include "kiv/support/files.h"
#include "kiv/support/thrown.h"
#include "tools/simdata.h"

namespace kiv::test {

inline std::string fixture(const std::string& name) {
    return std::string(KIV_TEST_DATA_DIR) + "/" + name;
}

// Points the data set at a copy matrix (and a fixed file, when named) without reading it.
inline void nameCopyFile(InputData& data, const std::string& copy, const std::string& fixed = "") {
    data.setCopyDir(KIV_TEST_DATA_DIR);
    data.setCopyName(copy);
    data.setUseFixed(!fixed.empty());
    if (!fixed.empty()) {
        data.setFixedDir(KIV_TEST_DATA_DIR);
        data.setFixedName(fixed);
    }
}

// The six individuals A to F of inputdata_copy6.csv with E and F merged into the
// continent Cont (rows A, B, C, D, Cont), and the tree of inputdata_tree.xml over it:
// populations 0 = (A,B), 1 = (C,D), 2 = (Cont); tree ((A,B),(C,D)) with Cont outside.
inline bool loadTreeDataSet(InputData& data) {
    nameCopyFile(data, "inputdata_copy6.csv", "inputdata_fixed6.txt");
    return data.readCopyFile() && data.readTree(wxString(fixture("inputdata_tree.xml")));
}

// The four individuals A to D of inputdata_copy4.csv, with the result file of three blocks
// inputdata_mcmc3.xml named as its MCMC file.
inline bool loadFourRows(InputData& data, bool withFixed = false) {
    nameCopyFile(data, "inputdata_copy4.csv", withFixed ? "inputdata_fixed4.txt" : "");
    data.setMcmcDir(KIV_TEST_DATA_DIR);
    data.setMcmcName("inputdata_mcmc3.xml");
    return data.readCopyFile();
}

// Reads n simulated individuals in two planted groups (sim.csv in dir, c = 0.5) and names
// run.xml and tree.xml in dir as the data set's MCMC and tree files.
inline bool loadSimulatedRun(InputData& data, const TempDir& dir, int n, unsigned long seed) {
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = 2;
    opts.seed = seed;
    std::ofstream out(dir.file("sim.csv"));
    kivsim::writeCopyFile(out, kivsim::simulate(opts), 0.5);
    out.close();
    data.setCopyDir(dir.path());
    data.setCopyName("sim.csv");
    data.setMcmcDir(dir.path());
    data.setMcmcName("run.xml");
    data.setTreeDir(dir.path());
    data.setTreeName("tree.xml");
    data.mcmcconst = 0.5;
    return data.readCopyFile();
}

// Splits a whole path into the directory and name fields of one of the data set's files.
inline void nameFile(wxString* dir, wxString* name, const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    *dir = path.substr(0, slash);
    *name = path.substr(slash + 1);
}

}  // namespace kiv::test

#endif
