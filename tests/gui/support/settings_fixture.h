#ifndef KIV_TESTS_GUI_SUPPORT_SETTINGS_FIXTURE_H
#define KIV_TESTS_GUI_SUPPORT_SETTINGS_FIXTURE_H

// The record of tests/data/settings_golden.xml, and small helpers to make settings files
// that differ from it in one place.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "logic/files/settings_io_file.h"
#include "kiv/support/files.h"

namespace kiv::test {

inline settingsfile::SettingsDataSet goldenDataSet2() {
    settingsfile::SettingsDataSet s;
    s.copyfile = "copy4.csv";
    s.copydir = "";
    s.copyskip = 2;
    s.copyxhead = false;
    s.copyyhead = true;
    s.usefixed = false;
    s.fixedfile = s.fixeddir = s.mcmcfile = s.mcmcdir = "";
    s.mcmcburnin = 10000;
    s.mcmcrunlength = 10000;
    s.mcmcskip = 100;
    s.treefile = s.treedir = "";
    s.treehillclimbsteps = 10000;
    s.treetestmax = 10000;
    s.treetype = 1;
    s.usingcopymat = true;
    s.usingpcm = false;
    s.usingtree = false;
    s.popsizescale = 0.5;
    return s;
}

inline settingsfile::SettingsRecord goldenRecord() {
    settingsfile::SettingsRecord r;
    settingsfile::SettingsDataSet& a = r.first.values;
    a.copyfile = "copy6.csv";
    a.copydir = a.fixeddir = a.mcmcdir = a.treedir = "/data/run 1";
    a.copyskip = 0;
    a.copyxhead = a.copyyhead = a.usefixed = true;
    a.fixedfile = "fixed6.txt";
    a.mcmcfile = "run.xml";
    a.mcmcburnin = 10000;
    a.mcmcrunlength = 20000;
    a.mcmcskip = 100;
    a.treefile = "tree.xml";
    a.treehillclimbsteps = 10000;
    a.treetestmax = 5000;
    a.treetype = 3;
    a.usingcopymat = a.usingpcm = a.usingtree = true;
    a.popsizescale = 0.5;
    r.first.currentview = 103;
    r.first.indnames = {{"A", "B", "C", "D", "Cont"}};
    r.first.popnames = {{"North pair", "South pair", "Cont"}};
    r.first.poporder = {{2, 0, 1}};
    r.first.displaylabels = {{1, 0, 1, 1, 1}};
    r.first.classificationlabels = {{"North", "South"}};
    r.first.classificationindex = {{0, 0, 1, 1, -1}};
    r.first.classificationcolours = {{"rgb(255, 0, 0)", "medium sea green"}};
    r.treeLines =
        "<Iteration>\n<Pop>(A,B)(C,D)(Cont)</Pop>\n</Iteration>\n"
        "<Tree>((A:1,B:1):1,(C:1,D:1):1);</Tree>\n";
    r.second.values = goldenDataSet2();
    r.second.currentview = 100;
    r.second.view2enabled = true;
    r.second.usesecondata = false;
    settingsfile::SettingsView& v = r.view;
    v.showXtree = v.showYtree = v.showXlab = true;
    v.showYlab = false;
    v.showScale = true;
    v.wholeXsize = "1000";
    v.wholeYsize = "900";
    v.treeXsize = "50";
    v.treeYsize = "60";
    v.treePenWidth = "2";
    v.labelXsize = "50";
    v.labelYsize = "70";
    v.fontSize = "-0.9";
    v.usePopLabels = false;
    v.perpPopLabels = true;
    v.scaleWidth = "100";
    v.scaleBarSize = "10";
    v.scaleTextSize = "12";
    v.scaleFormat = "%0.2f";
    v.scaleMax = "-1";
    v.sepcontscale = false;
    v.contsize = 1;
    v.showContinentRows = true;
    v.showContinentCols = false;
    v.showClassification = true;
    v.classificationSize = "10";
    v.scalecolours = {{{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}};
    v.scaletimes = {{1, 1, 1, 0}};
    return r;
}

inline std::string writtenSettings(const settingsfile::SettingsRecord& r) {
    std::ostringstream out;
    settingsfile::writeSettings(r, out);
    return out.str();
}

// Settings text read from memory; report receives what the reader reported.
inline settingsfile::SettingsRead readSettingsText(const std::string& text, std::string* report,
                                                   const std::string& name = "s.xml") {
    std::istringstream in(text);
    std::ostringstream rep;
    settingsfile::SettingsRead r = settingsfile::readSettings(in, name, rep);
    if (report) *report = rep.str();
    return r;
}

// text with its n-th line (0 first) that begins with "<tag>" replaced by replacement (no
// line feed), or removed when replacement is empty; fails the test when there is none.
inline std::string withLine(const std::string& text, const std::string& tag,
                            const std::string& replacement, int n = 0) {
    const std::string start = "<" + tag + ">";
    std::size_t at = 0;
    for (;;) {
        at = text.find("\n" + start, at);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no line " << start;
            return text;
        }
        ++at;
        if (n-- == 0) break;
    }
    const std::size_t end = text.find('\n', at);
    if (replacement.empty()) return text.substr(0, at) + text.substr(end + 1);
    return text.substr(0, at) + replacement + text.substr(end);
}

inline std::string valueLineOf(const std::string& tag, const std::string& value) {
    return "<" + tag + ">" + value + "</" + tag + ">";
}

// tests/data/settings_workspace.xml with its directories pointing at tests/data: the file
// the data set fixtures loadTreeDataSet (data set 1) and loadFourRows with its MCMC file
// (data set 2) make.
inline std::string workspaceGolden() {
    std::string text = readWhole(std::string(KIV_TEST_DATA_DIR) + "/settings_workspace.xml");
    for (std::size_t at; (at = text.find("@DATA@")) != std::string::npos;)
        text.replace(at, 6, KIV_TEST_DATA_DIR);
    return text;
}

// A test whose standard streams are kept out of the log: the loads print their progress.
class QuietTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override {
        ::testing::internal::GetCapturedStdout();
        ::testing::internal::GetCapturedStderr();
    }
};

}  // namespace kiv::test

#endif
