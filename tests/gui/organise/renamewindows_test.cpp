/*
 * Drives the windows that rename individuals and populations through their grids and buttons, and
 * checks what reaches the data set. The fixture loads a fresh set of 13 individuals in seven
 * populations for each test and opens the windows with a link to a counting opener, which records
 * the redraws asked for. Typed texts and guesses stay in the grid until Accept stores them; Cancel
 * and the close box drop them. Because a window works on a data set that can change while it is
 * open, some tests unload or replace the data first and then press Guess or Accept.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/grid.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset/inputdata.h"
#include "gui/organise/nameswindow.h"
#include "gui/organise/organisecommands.h"
#include "gui/organise/popswindow.h"
#include "gui/support/grid_input.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/organise_fixture.h"
#include "gui/support/organise_windows.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"

namespace kiv {
namespace {

using test::column;
using test::CountingOpener;
using test::loadOrganiseDataSet;
using test::ModalAnswerer;
using test::openWindows;
using test::press;
using test::pumpFor;

// The names in data row order, which is also the row order of the names window, so the result
// compares directly with a grid column.
std::vector<wxString> namesOf(const InputData& data) {
    std::vector<wxString> out;
    for (int r = 0; r < data.getN(); ++r) out.push_back(data.getName(r));
    return out;
}

// Checks that a column is both locked and shown in the grey of locked cells, row by row. A grid
// without rows passes without any check.
void expectReadOnlyGrey(wxGrid* grid, int col) {
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        EXPECT_TRUE(grid->IsReadOnly(r, col)) << "row " << r << " col " << col;
        EXPECT_EQ(grid->GetCellBackgroundColour(r, col), wxColour(230, 230, 230));
    }
}

class RenameWindows : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(loadOrganiseDataSet(data, dir)); }
    // The windows are closed here, while the data set and the main frame they were opened with
    // still exist.
    void TearDown() override {
        test::closeAll<NamesWindow>();
        test::closeAll<PopsWindow>();
    }
    NamesWindow* openNames() { return openNamesWindow(&data, opener.link()); }
    PopsWindow* openPops() { return openPopsWindow(&data, opener.link()); }

    // Members are destroyed in reverse order, so the opener with its main frame goes first, then
    // the data set, and the directory last.
    test::TempDir dir;
    InputData data;
    CountingOpener opener;
};

// In data row order. The names mix letters, digits, dots and hyphens for the guessing tests:
// "pop1.2" has to become "pop", and "Ana-2" and "Ana" have to become the same text.
const std::vector<wxString> kNames = {"ABC1", "K1", "pop1.2",   "X1",    "ABC2", "K2",   "pop1.3",
                                      "DEF3", "K3", "sample-7", "Ana-2", "Ana",  "Bel11"};

TEST_F(RenameWindows, TheNamesWindowShowsEveryRowTwiceOnlyTheNewNameEditable) {
    NamesWindow* w = openNames();
    EXPECT_EQ(w->GetTitle(), "Edit Names");
    EXPECT_EQ(w->GetParent(), opener.frame.get());
    EXPECT_EQ(w->okButton->GetId(), 1);
    EXPECT_EQ(w->okButton->GetLabel(), "Accept");
    EXPECT_EQ(w->cancelButton->GetId(), 2);
    EXPECT_EQ(w->cancelButton->GetLabel(), "Cancel");
    EXPECT_EQ(w->namegrid->GetColLabelValue(0), "     Initial Value     ");
    EXPECT_EQ(w->namegrid->GetColLabelValue(1), "       New Value       ");
    EXPECT_EQ(column(w->namegrid, 0), kNames);
    EXPECT_EQ(column(w->namegrid, 1), kNames);
    expectReadOnlyGrey(w->namegrid, 0);
    EXPECT_FALSE(w->namegrid->IsReadOnly(0, 1));
    pumpFor(200);
    test::saveScreenshot(w, "nameswindow");
}

TEST_F(RenameWindows, AcceptStoresTheNamesTypedAndEveryOtherRowAsItWas) {
    NamesWindow* w = openNames();
    w->Raise();
    pumpFor(150);
    test::typeIntoCell(w->namegrid, 0, 1, "Alpha");
    test::typeIntoCell(w->namegrid, 3, 1, "Xi-9.b");
    ASSERT_EQ(w->namegrid->GetCellValue(0, 1), "Alpha");
    // An emptied cell counts as an edit: Accept has to store the empty name and not fall back to
    // the initial value.
    w->namegrid->SetCellValue(2, 1, "");  // an emptied cell
    // Accept deletes the window, after which w dangles. The weak reference turns null at that
    // moment, so it can still be asked.
    wxWeakRef<wxWindow> ref(w);
    press(w->okButton);
    std::vector<wxString> expected = kNames;
    expected[0] = "Alpha";
    expected[3] = "Xi-9.b";
    expected[2] = "";
    EXPECT_EQ(namesOf(data), expected);
    // One redraw for the whole Accept, although three names changed.
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"redraw"}));
    EXPECT_TRUE(test::deleted(ref));

    // The next window shows the stored names as the initial ones.
    EXPECT_EQ(column(openNames()->namegrid, 0), expected);
}

TEST_F(RenameWindows, AnEditStillOpenInACellIsStoredByAccept) {
    NamesWindow* w = openNames();
    w->Raise();
    pumpFor(150);
    // The last argument leaves the cell editor open, so the text is in the edit control and not
    // yet in the grid's cell. Accept has to close the editor before it reads the cells, or "Open"
    // would be lost.
    test::typeIntoCell(w->namegrid, 1, 1, "Open", false);
    ASSERT_TRUE(w->namegrid->IsCellEditControlEnabled());
    press(w->okButton);
    EXPECT_EQ(data.getName(1), "Open");
}

TEST_F(RenameWindows, CancelAndTheCloseBoxWriteNothing) {
    // The data set is not loaded again between the two rounds, so a name written in the first
    // would also show up in the second.
    for (bool closeBox : {false, true}) {
        NamesWindow* w = openNames();
        w->namegrid->SetCellValue(0, 1, "Changed");
        wxWeakRef<wxWindow> ref(w);
        if (closeBox)
            w->Close();
        else
            press(w->cancelButton);
        EXPECT_TRUE(test::deleted(ref));
        EXPECT_EQ(namesOf(data), kNames);
    }
    EXPECT_TRUE(opener.calls.empty());
}

TEST_F(RenameWindows, WithoutAMatrixTheGridIsEmptyAndAcceptWritesNothing) {
    InputData empty;
    NamesWindow* w = openNamesWindow(&empty, opener.link());
    EXPECT_EQ(w->namegrid->GetNumberRows(), 0);
    EXPECT_EQ(w->namegrid->GetColLabelValue(0), "A");  // the toolkit's own labels
    wxWeakRef<wxWindow> ref(w);
    press(w->okButton);
    EXPECT_TRUE(test::deleted(ref));
    // Accept closes the window and asks for its redraw even when there was no row to store.
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"redraw"}));
}

TEST_F(RenameWindows, TheGridFollowsTheFrameSize) {
    NamesWindow* names = openNames();
    PopsWindow* pops = openPops();
    EXPECT_EQ(pops->GetSize(), wxSize(400, 420));
    for (wxFrame* w : std::vector<wxFrame*>{names, pops}) {
        w->SetSize(420, 600);
        pumpFor(50);
        // The size event is also handed to the window directly, so its handler has run by the time
        // the grid is measured, whatever the window manager delivered during the wait.
        wxSizeEvent resize(w->GetSize(), w->GetId());
        resize.SetEventObject(w);
        w->ProcessWindowEvent(resize);
        wxGrid* grid = w == names ? names->namegrid : pops->namegrid;
        // The grid gets the frame's size less 10 in width and 50 in height: 420 - 10 = 410 and 600
        // - 50 = 550.
        EXPECT_EQ(grid->GetSize(), wxSize(410, 550));
    }
}

TEST_F(RenameWindows, RenamePopulationsNeedsATreeWithPopulations) {
    InputData matrixOnly;
    // The last argument leaves the tree out, so there are individuals but no populations.
    ASSERT_TRUE(loadOrganiseDataSet(matrixOnly, dir, false));
    // Has to exist before the window is asked for: the notice is modal and would wait for a user
    // who is not there.
    ModalAnswerer answerer;
    EXPECT_EQ(openPopsWindow(&matrixOnly, opener.link()), nullptr);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, "No populations");
    EXPECT_EQ(answerer.seen[0].message,
              "No populations found.  You need to generate or load a valid tree file first.");
    EXPECT_TRUE(openWindows<PopsWindow>().empty());
    // The same call on the fixture's data set, which has a tree, does open a window, so the
    // refusal depends on the data alone.
    EXPECT_NE(openPops(), nullptr);
}

// New Session takes the populations with the matrix: none is left to rename.
TEST_F(RenameWindows, AfterANewSessionRenamePopulationsFindsNoPopulations) {
    // Unloading the tree alone leaves the population names in place, as the Guess test with an
    // unloaded tree relies on. Here the run and the matrix go as well, and the names with them.
    data.unloadTreeFile();
    data.unloadMcmcFile();
    data.unloadCopyFile();
    ModalAnswerer answerer;
    EXPECT_EQ(openPopsWindow(&data, opener.link()), nullptr);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, "No populations");
    EXPECT_TRUE(openWindows<PopsWindow>().empty());
}

TEST_F(RenameWindows, ThePopulationsWindowShowsNamesAndMembersInThePopulationOrder) {
    PopsWindow* w = openPops();
    EXPECT_EQ(w->GetTitle(), "Edit Populations");
    EXPECT_EQ(w->GetParent(), opener.frame.get());
    EXPECT_EQ(w->inferButton->GetId(), 3);
    EXPECT_EQ(w->inferButton->GetLabel(), "Guess");
    EXPECT_EQ(w->inferButton->GetToolTipText(),
              "Infer populations based on keeping unique values after removing all numbers from "
              "individual names.");
    EXPECT_EQ(w->namegrid->GetToolTipText(),
              "Enter the new population labels.  The individuals are shown on the right for "
              "reference.");
    EXPECT_EQ(w->namegrid->GetColLabelValue(0), "     Initial Value     ");
    EXPECT_EQ(w->namegrid->GetColLabelValue(1), "       New Value       ");
    EXPECT_EQ(w->namegrid->GetColLabelValue(2), "Constituent Individuals");
    // Rows stand in population order, not by number. A population of one individual carries that
    // individual's name, such as K1 or X1; the larger ones are called Pop and a number.
    const std::vector<wxString> names = {"K1", "K2", "K3", "Pop0", "Pop1", "X1", "Pop3"};
    EXPECT_EQ(column(w->namegrid, 0), names);
    EXPECT_EQ(column(w->namegrid, 1), names);
    EXPECT_EQ(column(w->namegrid, 2),
              (std::vector<wxString>{"K1", "K2", "K3", "ABC1,ABC2,DEF3", "pop1.2,pop1.3,sample-7",
                                     "X1", "Ana-2,Ana,Bel11"}));
    expectReadOnlyGrey(w->namegrid, 0);
    expectReadOnlyGrey(w->namegrid, 2);
    EXPECT_FALSE(w->namegrid->IsReadOnly(3, 1));
}

TEST_F(RenameWindows, GuessNamesEveryPopulationOfSingleIndividualsFromItsMembers) {
    PopsWindow* w = openPops();
    // Guess replaces what was typed before it, so this text must be gone afterwards.
    w->namegrid->SetCellValue(3, 1, "typed before");
    press(w->inferButton);
    // Each member loses its digits and the separators next to them, and each distinct rest is kept
    // once, in the order of the members. "ABC1,ABC2,DEF3" gives ABC, ABC, DEF and so "ABC,DEF";
    // "pop1.2,pop1.3,sample-7" gives "pop,sample".
    const std::vector<wxString> guessed = {"K1",         "K2", "K3",     "ABC,DEF",
                                           "pop,sample", "X",  "Ana,Bel"};
    EXPECT_EQ(column(w->namegrid, 1), guessed);
    press(w->inferButton);  // twice is once
    EXPECT_EQ(column(w->namegrid, 1), guessed);
    // With true, the index is a place in the population order, the same as the grid row: place 3
    // is Pop0.
    EXPECT_EQ(data.getPopName(3, true), "Pop0");  // only the grid changed
    pumpFor(200);
    test::saveScreenshot(w, "popswindow");
    press(w->okButton);
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(data.getPopName(r, true), guessed[static_cast<std::size_t>(r)]);
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"redraw"}));
}

// Display position 2 holds the super individual Grp while population place 2 is (C1,C2),
// and Grp belongs to the population at place 1: that population is named from B1 and B2,
// the members named after individuals.
TEST_F(RenameWindows, GuessNamesAPopulationHoldingASuperIndividualFromItsOtherMembers) {
    InputData super;
    ASSERT_TRUE(test::loadSuperRowDataSet(super, dir));
    PopsWindow* w = openPopsWindow(&super, opener.link());
    ASSERT_EQ(column(w->namegrid, 2), (std::vector<wxString>{"A1,A2", "Grp,B1,B2", "C1,C2"}));
    press(w->inferButton);
    // Grp adds nothing to the middle name. Treated like an ordinary member it would have given
    // "Grp,B".
    EXPECT_EQ(column(w->namegrid, 1), (std::vector<wxString>{"A", "B", "C"}));
}

// Without a matrix, or with population names left but no members to read, Guess leaves
// every new value as it stands.
TEST_F(RenameWindows, GuessWithNothingToReadChangesNothing) {
    // One way of leaving Guess without members. The first hook changes the data before the window
    // reads it, the second pulls the data away from under a window that is already filled.
    struct Case {
        const char* what;
        std::function<void(InputData&)> before;  // before the window opens
        std::function<void(InputData&)> after;   // after, before Guess is pressed
    };
    const std::vector<Case> cases = {
        {"a new session after opening", [](InputData&) {},
         [](InputData& d) {
             d.unloadTreeFile();
             d.unloadMcmcFile();
             d.unloadCopyFile();
         }},
        {"opened after the tree was unloaded", [](InputData& d) { d.unloadTreeFile(); },
         [](InputData&) {}},
    };
    for (const Case& c : cases) {
        // The previous case unloaded parts of the data set, so each one starts from a fresh load.
        ASSERT_TRUE(loadOrganiseDataSet(data, dir));
        c.before(data);
        PopsWindow* w = openPops();
        ASSERT_GE(w->namegrid->GetNumberRows(), 2) << c.what;
        // Differs from the stored name, so the comparison also catches a Guess that resets the
        // column to the initial values instead of leaving it alone.
        w->namegrid->SetCellValue(1, 1, "Typed");
        const std::vector<wxString> shown = column(w->namegrid, 1);
        c.after(data);
        press(w->inferButton);
        EXPECT_EQ(column(w->namegrid, 1), shown) << c.what;
        test::closeAll<PopsWindow>();
    }
}

TEST_F(RenameWindows, AcceptWithoutEditsKeepsTheNamesAndAnEmptyGuessStoresAnEmptyName) {
    // Nothing is left of a name made of digits once they are removed, which makes the guess for
    // this population empty.
    data.setName(3, "42");  // X1, the one member of population X1, gets a name of digits
    PopsWindow* w = openPops();
    ASSERT_EQ(w->namegrid->GetCellValue(5, 2), "42");
    press(w->okButton);
    // The member's new name does not carry over: the population keeps its stored name X1 when
    // Accept is pressed without edits.
    EXPECT_EQ(data.getPopName(5, true), "X1");
    w = openPops();
    press(w->inferButton);
    EXPECT_EQ(w->namegrid->GetCellValue(5, 1), "");
    press(w->okButton);
    // The empty guess is stored as it stands and is not replaced by the earlier name.
    EXPECT_EQ(data.getPopName(5, true), "");
}

TEST_F(RenameWindows, CancellingThePopulationsWindowWritesNothing) {
    // A copy taken before either window opens, compared after both ways of closing, so a write by
    // Guess, by an edit or on closing would show.
    const std::vector<wxString> before = data.popnames;
    PopsWindow* w = openPops();
    press(w->inferButton);
    w->namegrid->SetCellValue(4, 1, "Edited");
    press(w->cancelButton);
    PopsWindow* boxed = openPops();
    boxed->namegrid->SetCellValue(4, 1, "Edited");
    boxed->Close();
    pumpFor(50);
    EXPECT_EQ(data.popnames, before);
    EXPECT_TRUE(opener.calls.empty());
}

TEST_F(RenameWindows, AcceptRefusesOnceTheDataSetChangedUnderTheWindow) {
    struct Change {
        const char* what;
        std::function<void()> change;
        // Says whether the names window has to refuse too. It depends on the individuals' rows
        // only, so another tree or another population order leaves its edits valid, while the
        // populations window must refuse in every case.
        bool namesStale;  // the rows of the names window changed too
    };
    const std::vector<Change> changes = {
        {"another tree read",
         [this] { ASSERT_TRUE(data.readTree(wxString(dir.file("other.xml")))); }, false},
        {"the populations reordered elsewhere",
         [this] {
             // A permutation of the seven indexes 0 to 6. The number of populations stays the
             // same, so comparing row counts would not be enough to notice this change.
             ASSERT_TRUE(data.reorderAll({4, 5, 6, 1, 0, 2, 3}));
         },
         false},
        {"another data file read",
         [this] {
             test::nameCopyFile(data, "inputdata_copy6.csv", "inputdata_fixed6.txt");
             ASSERT_TRUE(data.readCopyFile());
         },
         true},
        {"a new session",
         [this] {
             data.unloadTreeFile();
             data.unloadCopyFile();
         },
         true},
    };
    for (const Change& c : changes) {
        // Every case changes the data set, so it is loaded again before the two windows are opened
        // on it.
        ASSERT_TRUE(loadOrganiseDataSet(data, dir));
        NamesWindow* names = openNames();
        PopsWindow* pops = openPops();
        names->namegrid->SetCellValue(0, 1, "Stale");
        pops->namegrid->SetCellValue(3, 1, "Stale");
        c.change();
        // Taken after the change, because reading another tree or unloading the data replaces the
        // names by itself. Any difference found later can then only come from Accept.
        const std::vector<wxString> popnames = data.popnames;
        ModalAnswerer answerer;
        press(pops->okButton);
        press(names->okButton);
        // One notice from the populations window, and a second from the names window when its rows
        // are stale as well.
        ASSERT_EQ(answerer.seen.size(), c.namesStale ? 2u : 1u) << c.what;
        for (const auto& seen : answerer.seen) EXPECT_EQ(seen.title, "Data set changed") << c.what;
        EXPECT_EQ(data.popnames, popnames) << c.what;
        // A refused window stays open and keeps what was typed in it.
        EXPECT_TRUE(pops->IsShown()) << c.what;
        if (c.namesStale) {
            EXPECT_TRUE(names->IsShown()) << c.what;
            EXPECT_NE(data.getName(0), "Stale") << c.what;
        } else {
            EXPECT_EQ(data.getName(0), "Stale") << c.what;  // its rows still stand
        }
        // Refused windows are still open here and would otherwise be carried into the next case.
        test::closeAll<NamesWindow>();
        test::closeAll<PopsWindow>();
        opener.calls.clear();
    }
}

TEST_F(RenameWindows, BothWindowsCloseWithTheMainWindow) {
    // Closing the main frame takes its child windows with it, so weak references are held here
    // instead of plain pointers that would dangle.
    wxWeakRef<wxWindow> names(openNames());
    wxWeakRef<wxWindow> pops(openPops());
    opener.close();
    EXPECT_TRUE(test::deleted(names));
    EXPECT_TRUE(test::deleted(pops));
}

TEST_F(RenameWindows, NoClickInEitherWindowReachesAHandlerOfTheMainWindow) {
    // Command events climb from a control to its parents, and both windows have the main frame as
    // parent. Unless they are stopped on the way, a button with id 1, 2 or 3 could set off a
    // handler of the main window that listens for the same id.
    test::ParentSpy spy(opener.frame.get());
    NamesWindow* names = openNames();
    PopsWindow* pops = openPops();
    for (wxFrame* w : std::vector<wxFrame*>{names, pops}) {
        w->Raise();
        pumpFor(150);
        wxGrid* grid = w == names ? names->namegrid : pops->namegrid;
        // Covers a click in the locked column as well as typing in the editable one, since both
        // make the grid send events.
        test::clickCell(grid, 1, 0);
        test::typeIntoCell(grid, 2, 1, "typed");
    }
    // Guess goes first, because each Cancel click closes its window. The checks at the end confirm
    // that the clicks did arrive, since otherwise the spy would have nothing to hear.
    test::clickOn(pops->inferButton);
    test::clickOn(pops->cancelButton);
    test::clickOn(names->cancelButton);
    EXPECT_TRUE(spy.heard.empty()) << spy.heard.size() << " events reached the main window";
    EXPECT_TRUE(openWindows<PopsWindow>().empty());
    EXPECT_TRUE(openWindows<NamesWindow>().empty());
}

TEST_F(RenameWindows, AGridOfThousandsOfRowsOpensWithinTheScreen) {
    InputData big;
    test::TempDir bigDir;
    ASSERT_TRUE(test::loadSimulatedRun(big, bigDir, 2000, 5));
    NamesWindow* w = openNamesWindow(&big, opener.link());
    EXPECT_EQ(w->namegrid->GetNumberRows(), 2000);
    // The client area leaves out panels and docks. Sized to show all its rows, the window could
    // not fit: at just 10 pixels a row, 2000 rows would need 20000 pixels.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_LE(w->GetSize().y, screen.height);
    EXPECT_LE(w->GetSize().x, screen.width);
}

}  // namespace
}  // namespace kiv
