// The organise windows on the shipped example data set, opened as the Organise menu opens
// them, edited through the toolkit and accepted.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/listbox.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "dataset/inputdata.h"
#include "logic/organise/labelcolours.h"
#include "gui/organise/labelinds.h"
#include "gui/organise/nameswindow.h"
#include "gui/organise/organisecommands.h"
#include "gui/organise/popswindow.h"
#include "gui/organise/reorderall.h"
#include "gui/organise/reorderpop.h"
#include "dataset/runprogress.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/organise_windows.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"

namespace kiv {
namespace {

using test::CountingOpener;
using test::press;
using test::pumpFor;
using test::StoredColours;

// The example's 60 individuals, the first three of each planted group merged by its fixed
// file into the super individuals Pop1 to Pop4, with a short MCMC run and the tree built
// from it, made once for every test here.
class ExampleData : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the slow MCMC run and tree building are
    // paid for a single time. The tests share the resulting data set, so a test that renames
    // something has to put the old value back for the tests after it.
    static void SetUpTestSuite() {
        dir = new test::TempDir;
        data = new InputData;
        const std::string examples = std::string(KIV_TEST_DATA_DIR) + "/../../examples";
        data->setCopyDir(examples);
        data->setCopyName("example.csv");
        data->setFixedDir(examples);
        data->setFixedName("example_fixed.txt");
        data->setUseFixed(true);
        // The run and the tree are named in the temporary directory, while the examples directory
        // is named only for the inputs, so the shipped example_tree.xml is not the file this run
        // works on.
        data->setMcmcDir(dir->path());
        data->setMcmcName("example.xml");
        data->setTreeDir(dir->path());
        data->setTreeName("example_tree.xml");
        data->mcmcconst = 0.5;
        data->mcmcburnin = 20000;
        data->mcmcrunlength = 20000;
        data->mcmcskip = 100;
        data->treetestmax = 100;
        data->treehillclimbsteps = 20;
        const auto start = std::chrono::steady_clock::now();
        PlainRunProgress progress;
        // Each stage needs what the one before it produced, so the chain stops at the first
        // failure and ready stays false.
        ready = data->readCopyFile() && data->runMCMC(&progress) &&
                data->readPairwiseCoincidence() && data->generateTree(&progress);
        std::cerr << "example data set with tree made in "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                  << " s" << std::endl;
    }
    static void TearDownTestSuite() {
        delete data;
        delete dir;
    }
    // A fatal failure in SetUp keeps the test body from running, so no test works on a half-built
    // data set.
    void SetUp() override { ASSERT_TRUE(ready); }
    // Windows left open by a test, also one that stopped early, are closed here. This happens
    // while the test's own opener still exists, because fixture members are destroyed only after
    // TearDown.
    void TearDown() override {
        test::closeAllOf<NamesWindow, PopsWindow, LabelWindow, ReorderPop, ReorderAll>();
    }
    // Static because googletest makes a new fixture object for each test; ordinary members would
    // not outlive the first one. The opener below is an ordinary member, so each test gets a fresh
    // one.
    static test::TempDir* dir;
    static InputData* data;
    static bool ready;
    CountingOpener opener;
};

test::TempDir* ExampleData::dir = nullptr;
InputData* ExampleData::data = nullptr;
bool ExampleData::ready = false;

TEST_F(ExampleData, RenameIndividualsStoresTheTypedName) {
    NamesWindow* w = openNamesWindow(data, opener.link());
    // Three of each of four groups are merged: 60 - 12 = 48 single individuals, plus 4 super
    // individuals, gives 52 rows.
    ASSERT_EQ(w->namegrid->GetNumberRows(), 52);  // 48 individuals and 4 super individuals
    // The name is typed through the simulated keyboard, so the window is raised and given time to
    // take the focus before the keys are sent.
    w->Raise();
    pumpFor(150);
    std::vector<wxString> names;
    // Taken before the edit, so that the comparison after Accept also shows that the other 51 rows
    // were left alone.
    for (int r = 0; r < 52; ++r) names.push_back(data->getName(r));
    test::typeIntoCell(w->namegrid, 0, 1, "Renamed-1");
    pumpFor(100);
    test::saveScreenshot(w, "example_nameswindow");
    press(w->okButton);
    const wxString first = names[0];
    names[0] = "Renamed-1";
    for (int r = 0; r < 52; ++r) EXPECT_EQ(data->getName(r), names[static_cast<std::size_t>(r)]);
    // Puts the shared data set back. The checks above are EXPECTs, which do not leave the test, so
    // this line is reached even when one of them fails.
    data->setName(0, first);
}

TEST_F(ExampleData, RenamePopulationsGuessesFromTheMembers) {
    PopsWindow* w = openPopsWindow(data, opener.link());
    ASSERT_NE(w, nullptr);
    const int P = w->namegrid->GetNumberRows();
    ASSERT_GE(P, 2);
    // A copy, not a reference: Accept overwrites the names, and the last line of the test restores
    // them from here.
    const std::vector<wxString> before = data->popnames;
    // A population holding individuals named IND<number> is named from them, also when it
    // holds one of the super individuals Pop1 to Pop4; a super individual alone keeps its
    // population's name.
    press(w->inferButton);
    for (int r = 0; r < P; ++r) {
        const wxString members = w->namegrid->GetCellValue(r, 2);
        // The members are joined by commas, so a text without one names a single member. "Pop1" is
        // a super individual alone, while "Pop1,IND5" and "IND5" are not and must be guessed as
        // "IND".
        const bool superAlone = members.StartsWith("Pop") && !members.Contains(",");
        EXPECT_EQ(w->namegrid->GetCellValue(r, 1),
                  superAlone ? w->namegrid->GetCellValue(r, 0) : wxString("IND"))
            << members;
    }
    pumpFor(200);
    test::saveScreenshot(w, "example_popswindow");
    // The guesses are read out of the grid before Accept is pressed, because the window and its
    // grid must not be used once it has closed.
    std::vector<wxString> guessed;
    for (int r = 0; r < P; ++r) guessed.push_back(w->namegrid->GetCellValue(r, 1));
    press(w->okButton);
    for (int r = 0; r < P; ++r)
        EXPECT_EQ(data->getPopName(r, true), guessed[static_cast<std::size_t>(r)]);
    data->popnames = before;
}

// The shipped tree: four populations, each holding one of the super individuals Pop1 to
// Pop4 and individuals named IND<number>. Guess names every one of them.
TEST_F(ExampleData, RenamePopulationsGuessesOnTheShippedTree) {
    // A data set of its own, so that reading the shipped tree does not replace the tree the other
    // tests share.
    InputData shipped;
    const std::string examples = std::string(KIV_TEST_DATA_DIR) + "/../../examples";
    shipped.setCopyDir(examples);
    shipped.setCopyName("example.csv");
    shipped.setFixedDir(examples);
    shipped.setFixedName("example_fixed.txt");
    shipped.setUseFixed(true);
    ASSERT_TRUE(shipped.readCopyFile());
    ASSERT_TRUE(shipped.readTree(wxString(examples + "/example_tree.xml")));
    PopsWindow* w = openPopsWindow(&shipped, opener.link());
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->namegrid->GetNumberRows(), 4);
    press(w->inferButton);
    for (int r = 0; r < 4; ++r) {
        const wxString members = w->namegrid->GetCellValue(r, 2);
        // Finds a super individual at the start of the list or right after a comma, so "Pop" in
        // the middle of a name does not count.
        EXPECT_TRUE(members.StartsWith("Pop") || members.Contains(",Pop")) << members;
        EXPECT_EQ(w->namegrid->GetCellValue(r, 1), "IND") << members;
    }
    pumpFor(200);
    test::saveScreenshot(w, "example_popswindow_shipped");
    press(w->okButton);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(shipped.getPopName(r, true), "IND");
}

TEST_F(ExampleData, ReorderPopulationsAndIndividuals) {
    ReorderAll* all = openReorderAll(data, opener.link());
    ASSERT_GE(all->neworder->GetCount(), 2u);
    const std::vector<int> before = data->poporder;
    // Moving the entry at index 1 up exchanges it with the one at index 0, so an order a, b, c
    // must be stored as b, a, c. Entries from index 2 on keep their places.
    all->neworder->SetSelection(1);
    all->itemup();
    press(all->applyButton);
    std::vector<int> expected = before;
    std::swap(expected[0], expected[1]);
    EXPECT_EQ(data->poporder, expected);
    all->neworder->SetSelection(0);
    pumpFor(200);
    test::saveScreenshot(all, "example_reorderall");
    // A double click on an entry of the list opens the window for the individuals of that
    // population; exactly one such window may appear.
    test::doubleClick(all->neworder);
    const std::vector<ReorderPop*> pops = test::openWindows<ReorderPop>();
    ASSERT_EQ(pops.size(), 1u);
    pumpFor(200);
    test::saveScreenshot(pops[0], "example_reorderpop");
    press(all->cancelButton);
}

TEST_F(ExampleData, ClassifyIndividualsByGuess) {
    // Takes the place of the matrix display: it keeps the colours Accept hands over, so they can
    // be compared without drawing anything.
    StoredColours display;
    LabelWindow* w = openLabelWindow(data, &display, opener.link());
    press(w->inferButton);
    pumpFor(200);
    test::saveScreenshot(w, "example_labelwindow");
    press(w->okButton);
    // Sorted in a copy, because the test is about which labels exist and not about the order in
    // which they were found.
    std::vector<wxString> labels = data->classificationLabel;
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<wxString>{"Continent", "IND"}));
    ASSERT_EQ(display.colours.size(), 52u);
    for (int row = 0; row < 52; ++row) {
        // A row that stands for more than one individual is a super individual. Those 4 rows share
        // the label "Continent" and the colour white, and the 48 others share "IND", which is why
        // just two labels are expected above.
        const bool super = data->nindiv(row) > 1;
        EXPECT_EQ(
            data->getLabelUnorderedWx(data->classificationIndex[static_cast<std::size_t>(row)]),
            super ? "Continent" : "IND");
        if (super) {
            EXPECT_EQ(display.colours[static_cast<std::size_t>(row)], kRgbWhite);
        }
    }
}

}  // namespace
}  // namespace kiv
