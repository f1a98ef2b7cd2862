// Every number in every file is read and written in the C locale, whatever locale the
// toolkit has set: here German, whose decimal separator is a comma.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/intl.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dataset/inputdata.h"
#include "dataset/runprogress.h"
#include "gui/support/inputdata_fixture.h"
#include "kiv/data.h"
#include "kiv/node.h"
#include "kiv/state.h"

namespace kiv {
namespace {

using test::fixture;
using test::readWhole;
using test::TempDir;

// What the data set took from its files, and what it wrote.
struct Reading {
    double c = 0, mcmcconst = 0;
    std::vector<std::vector<double>> matrix, pcmat, popaverages;
    std::vector<double> alpha, beta, delta, F, ages, certainties;
    wxString constText, contRange;
    std::string partition, treeFile, resultFile;
};

Reading readEverything(const TempDir& dir) {
    Reading r;
    {
        // The copy matrix (#Cfactor 0.5) and a result file of three blocks.
        InputData data;
        EXPECT_TRUE(test::loadFourRows(data));
        EXPECT_TRUE(data.readPairwiseCoincidence());
        EXPECT_TRUE(data.readMCMCtraces());
        r.c = data.getDataC();
        r.mcmcconst = data.mcmcconst;
        r.constText = data.getMcmcConst();
        for (int i = 0; i < data.d->getDim(); ++i) r.matrix.push_back(data.d->row(i));
        r.pcmat = data.pcmat;
        r.alpha = data.alpha;
        r.beta = data.beta;
        r.delta = data.delta;
        r.F = data.F;
        // A short run of the sampler (the generator is seeded afresh by each data set).
        data.setMcmcDir(dir.path());
        data.setMcmcName("run.xml");
        data.mcmcburnin = 20;
        data.mcmcrunlength = 40;
        data.mcmcskip = 10;
        PlainRunProgress progress;
        EXPECT_TRUE(data.runMCMC(&progress));
        r.resultFile = readWhole(dir.file("run.xml"));
    }
    {
        // The matrix of six (#Cfactor 0.25) with its continent and a tree file with support
        // values and branch lengths.
        InputData data;
        EXPECT_TRUE(test::loadTreeDataSet(data));
        r.popaverages = data.popaverages;
        for (const Node* n : data.getNodes()) {
            r.ages.push_back(n->age);
            r.certainties.push_back(n->weight);
        }
        std::ostringstream partition;
        data.beststate->setprint(&partition);
        r.partition = partition.str();
        r.contRange = data.getContRangeWx(4, DATAVIS_DATA, true, "%0.2f");
        data.setTreeDir(dir.path());
        data.setTreeName("tree.xml");
        EXPECT_TRUE(data.writeTree());
        r.treeFile = readWhole(dir.file("tree.xml"));
    }
    return r;
}

void expectSame(const Reading& german, const Reading& c) {
    EXPECT_EQ(german.c, c.c);
    EXPECT_EQ(german.mcmcconst, c.mcmcconst);
    EXPECT_EQ(german.constText, c.constText);
    EXPECT_EQ(german.matrix, c.matrix);
    EXPECT_EQ(german.pcmat, c.pcmat);
    EXPECT_EQ(german.alpha, c.alpha);
    EXPECT_EQ(german.beta, c.beta);
    EXPECT_EQ(german.delta, c.delta);
    EXPECT_EQ(german.F, c.F);
    EXPECT_EQ(german.popaverages, c.popaverages);
    EXPECT_EQ(german.ages, c.ages);
    EXPECT_EQ(german.certainties, c.certainties);
    EXPECT_EQ(german.partition, c.partition);
    EXPECT_EQ(german.contRange, c.contRange);
    EXPECT_EQ(german.treeFile, c.treeFile);
    EXPECT_EQ(german.resultFile, c.resultFile);
}

TEST(DecimalCommaLocale, FilesReadAndWriteAsInTheCLocale) {
    wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    TempDir inC, inGerman;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Reading c = readEverything(inC);
    Reading german;
    {
        wxLocale locale;
        const bool set = locale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
        // The streams the program opens take the global C++ locale: make it German too.
        std::locale named = std::locale::classic();
        try {
            named = std::locale("de_DE.UTF-8");
        } catch (const std::runtime_error&) {
        }
        const std::locale previous = std::locale::global(named);
        const std::string point = std::localeconv()->decimal_point;
        if (set && point == ",") german = readEverything(inGerman);
        std::locale::global(previous);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(set) << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
        ASSERT_EQ(point, ",");
    }
    // The values the files hold, as a check that the readings are not both wrong.
    EXPECT_EQ(c.c, 0.5);
    EXPECT_EQ(c.alpha, (std::vector<double>{1, 1.5, 2}));
    EXPECT_EQ(c.F, (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(c.constText, "0.5");
    EXPECT_EQ(c.treeFile, readWhole(fixture("inputdata_tree.xml")));
    EXPECT_THAT(c.resultFile, ::testing::HasSubstr("<inflation>0.5</inflation>"));
    expectSame(german, c);
}

}  // namespace
}  // namespace kiv
