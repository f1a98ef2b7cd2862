/*
 * Drives the label window through real grid and button events and checks what it shows, what it
 * writes into the data set and what it hands to the display. The fixture loads a data set, opens
 * the window on it with a fake display and a counting opener, and swaps the error reporter for a
 * recording one. Most checks turn on two numberings: the grid lists display positions, while
 * stored labels and colours are kept by data row, and the data's order vector maps the first to
 * the second. Labels entered in the grid reach the data and the display only through Accept, so
 * tests copy the shown colours before pressing it, because that press deletes the window.
 */
#include "gui/organise/labelinds.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/grid.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/app/errorboundary.h"
#include "dataset/inputdata.h"
#include "logic/organise/labelcolours.h"
#include "gui/organise/organisecommands.h"
#include "gui/support/grid_input.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/organise_fixture.h"
#include "gui/support/organise_windows.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"
#include "kiv/rng.h"

namespace kiv {
namespace {

using test::column;
using test::CountingOpener;
using test::ModalAnswerer;
using test::openWindows;
using test::press;
using test::pumpFor;

// The display's label colours as the display keeps them: one colour per data row, looked
// up at display position i through the order it was given (row i beyond that order).
class FakeDisplay : public LabelColours {
  public:
    // With order {2, 0, 1}, position 0 gives the colour of row 2. Black answers a display that was
    // given no order yet, a position outside the colours and an order entry that points outside
    // them.
    Rgb getLabelCol(int i) const override {
        if (laborder == nullptr || i < 0 || static_cast<std::size_t>(i) >= colours.size())
            return kRgbBlack;
        const std::size_t k = static_cast<std::size_t>(i);
        // The order can be shorter than the colours, even empty; a position past its end then
        // stands for the row of the same number.
        const int row = k < laborder->size() ? (*laborder)[k] : i;
        if (row < 0 || static_cast<std::size_t>(row) >= colours.size()) return kRgbBlack;
        return colours[static_cast<std::size_t>(row)];
    }
    // Keeps the address of the order and not its contents, so a later change of the data's order
    // changes what getLabelCol returns without another call. The vector must therefore live as
    // long as colours are looked up.
    void setLabelCol(std::vector<int>* order, std::vector<Rgb> c) override {
        laborder = order;
        colours = std::move(c);
        ++stores;
    }
    std::vector<Rgb> colours;
    std::vector<int>* laborder = nullptr;
    // Counts calls, so that a test can tell an Accept that stored an empty classification from one
    // that stored nothing.
    int stores = 0;
};

// Answers at once with a given colour, or cancels; records what it was shown.
class AnsweringChooser : public ColourChooser {
  public:
    // Shared with the fixture because the window takes ownership of the chooser. A second chooser
    // given the same record goes on counting where the first one stopped.
    struct Record {
        int asked = 0;
        wxColour initial;
    };
    AnsweringChooser(std::shared_ptr<Record> record, bool confirm, wxColour answer)
        : record(std::move(record)), confirm(confirm), answer(answer) {}
    bool choose(wxWindow*, const wxColour& initial, wxColour* chosen) override {
        ++record->asked;
        record->initial = initial;
        // The output is written only on a confirmed choice; after a cancel the caller's colour is
        // as it was.
        if (confirm) *chosen = answer;
        return confirm;
    }

  private:
    std::shared_ptr<Record> record;
    bool confirm;
    wxColour answer;
};

wxColour wx(Rgb c) {
    return wxColour(c.r, c.g, c.b);
}

// The colour column holds its colour as the cell background and its text stays empty, so the
// background is what is read, in display order.
std::vector<wxColour> colours(wxGrid* grid) {
    std::vector<wxColour> out;
    for (int r = 0; r < grid->GetNumberRows(); ++r)
        out.push_back(grid->GetCellBackgroundColour(r, 2));
    return out;
}

// Sets the text directly, which sends no cell-changed event in wxGrid, so the window does not
// recolour these rows. Tests of the reaction to an edit type into the cell instead.
void setLabels(wxGrid* grid, const std::vector<std::pair<int, const char*>>& labels) {
    for (const auto& l : labels) grid->SetCellValue(l.first, 1, l.second);
}

// The colour the next draw of the shared generator gives after seeding it with seed.
wxColour nextColourAfterSeed(unsigned long seed) {
    // The draws are separate statements because the order in which constructor arguments are
    // evaluated is unspecified, and the sequence blue, green, red decides the result. The second
    // seeding rewinds the generator, so the next three draws elsewhere repeat these values.
    kiv::seedrng(seed, false);
    const int blue = kiv::RandomInteger(0, 255);
    const int green = kiv::RandomInteger(0, 255);
    const int red = kiv::RandomInteger(0, 255);
    kiv::seedrng(seed, false);
    return wxColour(red, green, blue);
}

const wxColour kWhite(255, 255, 255), kBlack(0, 0, 0);

// The organise data set with its tree: grid rows K1 K2 K3 ABC1 ABC2 DEF3 pop1.2 pop1.3
// sample-7 X1 Ana-2 Ana Bel11, the first three continents.
class LabelWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::loadOrganiseDataSet(data, dir));
        previous = setErrorReporter(&reporter);
    }
    // The windows go first, while the data and the display they were opened on still exist. The
    // reporter is a member of the fixture, so the previous one has to be back in place before the
    // fixture is destroyed.
    void TearDown() override {
        test::closeAll<LabelWindow>();
        setErrorReporter(previous);
    }
    // Without an argument the window opens on the fixture's data set. Windows on other data still
    // share the one display and opener, so their counts and calls add up over a test.
    LabelWindow* open(InputData* d = nullptr) {
        return openLabelWindow(d ? d : &data, &display, opener.link());
    }
    void answerColours(LabelWindow* w, bool confirm, wxColour answer) {
        w->setColourChooser(std::make_unique<AnsweringChooser>(chooser, confirm, answer));
    }
    // Keeps the messages in the order they came, so a test can check their number and text without
    // a dialog.
    struct Recorder : ErrorReporter {
        void showError(const std::string& m) override { shown.push_back(m); }
        std::vector<std::string> shown;
    };

    // Members are destroyed in reverse order: the opener with its frame goes before the display
    // and the data, and the directory goes last.
    test::TempDir dir;
    InputData data;
    FakeDisplay display;
    CountingOpener opener;
    std::shared_ptr<AnsweringChooser::Record> chooser =
        std::make_shared<AnsweringChooser::Record>();
    Recorder reporter;
    ErrorReporter* previous = nullptr;
};

// Names by display position, which is not the data row: K1 stands at position 0 but in data row 1,
// and ABC1 at position 3 but in row 0.
const std::vector<wxString> kShownNames = {"K1",    "K2",     "K3",     "ABC1",     "ABC2",
                                           "DEF3",  "pop1.2", "pop1.3", "sample-7", "X1",
                                           "Ana-2", "Ana",    "Bel11"};

TEST_F(LabelWindowTest, AFirstOpeningShowsTheIndividualsInDisplayOrderWithoutLabels) {
    LabelWindow* w = open();
    EXPECT_EQ(w->GetTitle(), "C Individuals");
    EXPECT_EQ(w->GetParent(), opener.frame.get());
    const std::vector<std::pair<wxButton*, std::pair<int, const char*>>> buttons = {
        {w->okButton, {1, "Accept"}},
        {w->cancelButton, {2, "Cancel"}},
        {w->inferButton, {3, "Guess"}},
        {w->newButton, {4, "New Colours"}}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.first->GetId(), b.second.first);
        EXPECT_EQ(b.first->GetLabel(), b.second.second);
    }
    EXPECT_EQ(w->inferButton->GetToolTipText(),
              "Infer labels based on removing all numbers from individual names");
    EXPECT_EQ(w->newButton->GetToolTipText(), "Generate new, random colours for all populations");
    EXPECT_EQ(w->namegrid->GetToolTipText(),
              "Set labels manually in the label column.  Choose colours for a population by "
              "clicking in the right column.");
    EXPECT_EQ(w->namegrid->GetColLabelValue(0), "         Name         ");
    EXPECT_EQ(w->namegrid->GetColLabelValue(1), "         Label        ");
    EXPECT_EQ(w->namegrid->GetColLabelValue(2), "         Colour       ");
    EXPECT_EQ(column(w->namegrid, 0), kShownNames);
    EXPECT_EQ(column(w->namegrid, 1), std::vector<wxString>(13));
    EXPECT_EQ(colours(w->namegrid), std::vector<wxColour>(13, kBlack));
    for (int r = 0; r < 13; ++r) {
        // Only the label column can be edited. Names are fixed, and a colour is changed by a click
        // and not by typing, so its column is read-only as well.
        EXPECT_TRUE(w->namegrid->IsReadOnly(r, 0));
        EXPECT_EQ(w->namegrid->GetCellBackgroundColour(r, 0), wxColour(230, 230, 230));
        EXPECT_FALSE(w->namegrid->IsReadOnly(r, 1));
        EXPECT_TRUE(w->namegrid->IsReadOnly(r, 2));
        EXPECT_EQ(w->namegrid->GetCellValue(r, 2), "");
    }
}

// The labels A, B, A on the rows of A, B and C.
TEST_F(LabelWindowTest, AcceptStoresLabelsAndColoursInDataRowOrder) {
    // Runs once with rows and positions equal and once with the tree's order, because a mix-up of
    // the two numberings shows only in the second run.
    for (bool withTree : {false, true}) {
        InputData three;
        test::TempDir threeDir;
        ASSERT_TRUE(test::loadThreeRows(three, threeDir, withTree));
        LabelWindow* w = open(&three);
        ASSERT_EQ(column(w->namegrid, 0), withTree ? (std::vector<wxString>{"C", "A", "B"})
                                                   : (std::vector<wxString>{"A", "B", "C"}));
        w->Raise();
        pumpFor(150);
        test::typeIntoCell(w->namegrid, 0, 1, "A");
        setLabels(w->namegrid, {{1, "B"}, {2, "A"}});
        press(w->newButton);
        const std::vector<wxColour> shown = colours(w->namegrid);
        EXPECT_EQ(shown[0], shown[2]);
        EXPECT_NE(shown[0], shown[1]);
        wxWeakRef<wxWindow> ref(w);
        press(w->okButton);
        EXPECT_TRUE(test::deleted(ref));
        EXPECT_EQ(three.classificationLabel, (std::vector<wxString>{"A", "B"}));
        // With the tree the positions show rows 2, 0, 1 and carry A, B, A. Row 0 therefore has B
        // and rows 1 and 2 have A, which gives {1, 0, 0}. A is label 0 in both runs because labels
        // are numbered by first appearance down the grid; by data row, B would come first here.
        const std::vector<int> expected =
            withTree ? std::vector<int>{1, 0, 0} : std::vector<int>{0, 1, 0};
        EXPECT_EQ(three.classificationIndex, expected) << "tree " << withTree;
        ASSERT_EQ(display.colours.size(), 3u);
        // The data row at each position, written out by hand so that the check does not lean on
        // the order under test.
        const std::vector<int> rowAt =
            withTree ? std::vector<int>{2, 0, 1} : std::vector<int>{0, 1, 2};
        for (int pos = 0; pos < 3; ++pos)
            EXPECT_EQ(
                wx(display.colours[static_cast<std::size_t>(rowAt[static_cast<std::size_t>(pos)])]),
                shown[static_cast<std::size_t>(pos)]);
        // Compares addresses: the display must get the data's own order vector, since a copy would
        // miss later reorderings.
        EXPECT_EQ(display.laborder, &three.order);
        for (int pos = 0; pos < 3; ++pos)
            EXPECT_EQ(wx(display.getLabelCol(pos)), shown[static_cast<std::size_t>(pos)]);
    }
    // One redraw for each of the two accepted windows, and no other call to the opener.
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"redraw", "redraw"}));
}

// The strip draws each position's colour through the order the display was given: it must
// keep showing each individual's own colour when a tree read changes the order.
TEST_F(LabelWindowTest, StripColoursStayWithTheirIndividualsAfterATreeRead) {
    InputData three;
    test::TempDir threeDir;
    ASSERT_TRUE(test::loadThreeRows(three, threeDir, false));
    LabelWindow* w = open(&three);
    setLabels(w->namegrid, {{0, "A"}, {1, "B"}, {2, "C"}});
    press(w->newButton);
    const std::vector<wxColour> ofRow = colours(w->namegrid);  // rows 0 1 2 at positions 0 1 2
    press(w->okButton);
    ASSERT_TRUE(three.readTree(wxString(threeDir.file("threetree.xml"))));
    // Position 0 now shows row 2, so it has to return the colour that was given at position 2
    // before the tree was read. No second Accept takes place; the display follows through the
    // order it points to.
    ASSERT_EQ(three.order, (std::vector<int>{2, 0, 1}));
    for (int pos = 0; pos < 3; ++pos)
        EXPECT_EQ(wx(display.getLabelCol(pos)),
                  ofRow[static_cast<std::size_t>(three.order[static_cast<std::size_t>(pos)])])
            << "position " << pos;
    // Unloading the tree brings back the plain order, where position and row are equal again.
    three.unloadTreeFile();
    for (int pos = 0; pos < 3; ++pos)
        EXPECT_EQ(wx(display.getLabelCol(pos)), ofRow[static_cast<std::size_t>(pos)]);
}

TEST_F(LabelWindowTest, AnEditedLabelTakesTheColourOfItsLabelOrANewOne) {
    LabelWindow* w = open();
    setLabels(w->namegrid, {{3, "A"}, {4, "B"}, {5, "A"}});
    press(w->newButton);
    const std::vector<wxColour> before = colours(w->namegrid);
    w->Raise();
    pumpFor(150);
    // B is already on row 4, so row 6 takes that colour and no other row changes.
    test::typeIntoCell(w->namegrid, 6, 1, "B");
    std::vector<wxColour> expected = before;
    expected[6] = before[4];
    EXPECT_EQ(colours(w->namegrid), expected);
    // Seeds the generator right before the typing. Any other draw in between would shift the
    // sequence, and the colour of the new label would no longer match.
    const wxColour drawn = nextColourAfterSeed(99);
    test::typeIntoCell(w->namegrid, 7, 1, "fresh");
    expected[7] = drawn;
    EXPECT_EQ(colours(w->namegrid), expected);
}

TEST_F(LabelWindowTest, AClickInTheColourColumnRecoloursTheLabelAndIsConsumed) {
    LabelWindow* w = open();
    setLabels(w->namegrid, {{3, "A"}, {4, "B"}, {5, "A"}});
    press(w->newButton);
    const std::vector<wxColour> before = colours(w->namegrid);
    answerColours(w, true, wxColour(10, 20, 30));
    // The cursor is parked away from the clicked cell, so that a click passed on to the grid would
    // show as a moved cursor.
    w->namegrid->SetGridCursor(0, 1);
    w->Raise();
    pumpFor(150);
    test::clickCell(w->namegrid, 5, 2);
    EXPECT_EQ(chooser->asked, 1);
    EXPECT_EQ(chooser->initial, before[5]);
    std::vector<wxColour> expected = before;
    // Rows 3 and 5 both carry A, so a click on row 5 recolours the two; B on row 4 keeps its
    // colour.
    expected[3] = expected[5] = wxColour(10, 20, 30);
    EXPECT_EQ(colours(w->namegrid), expected);
    EXPECT_EQ(w->namegrid->GetGridCursorRow(), 0);  // the cell was not selected
    EXPECT_EQ(w->namegrid->GetGridCursorCol(), 1);
    EXPECT_FALSE(w->namegrid->IsCellEditControlEnabled());

    // Rows without a label share the empty label.
    w->UpdateOnColourChange(0, wxColour(1, 2, 3));
    // Row 0 has an empty label, so the change reaches the ten rows left empty, continents
    // included, and skips the three labelled ones.
    for (int r = 0; r < 13; ++r) {
        if (r != 3 && r != 4 && r != 5) {
            EXPECT_EQ(w->namegrid->GetCellBackgroundColour(r, 2), wxColour(1, 2, 3)) << r;
        }
    }

    // A cancelled choice changes nothing.
    answerColours(w, false, wxColour());
    const std::vector<wxColour> now = colours(w->namegrid);
    test::clickCell(w->namegrid, 4, 2);
    EXPECT_EQ(chooser->asked, 2);
    EXPECT_EQ(colours(w->namegrid), now);
    EXPECT_EQ(w->namegrid->GetGridCursorCol(), 1);
}

// No chooser is set here, so the click opens the real colour dialog, which a timer ends with
// Cancel in the first pass and OK in the second.
TEST_F(LabelWindowTest, TheColourDialogClosedByATimerRecoloursEveryRowOfTheLabel) {
    // A classification whose two A rows carry different colours.
    data.setAllLabels({"A", "B"}, std::vector<int>(13, 1));
    // The index is kept by data row while the grid is addressed by position, hence 0 and 4 here
    // but 3 and 4 below.
    data.classificationIndex[0] = 0;  // ABC1, shown at position 3
    data.classificationIndex[4] = 0;  // ABC2, position 4
    display.colours.assign(13, Rgb{0, 0, 200});
    display.colours[0] = Rgb{200, 0, 0};
    display.colours[4] = Rgb{0, 200, 0};
    // Colours are looked up by position through this order; without it the display would answer
    // black for every row.
    display.laborder = &data.order;
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        LabelWindow* w = open();
        ASSERT_EQ(w->namegrid->GetCellValue(3, 1), "A");
        ASSERT_EQ(w->namegrid->GetCellValue(4, 1), "A");
        ASSERT_EQ(w->namegrid->GetCellBackgroundColour(3, 2), wxColour(200, 0, 0));
        ModalAnswerer answerer;
        // The dialog runs its own event loop, so its end is scheduled to happen inside that loop.
        answerer.act = [answer](wxDialog* d) {
            test::runLater(300, [d, answer] { d->EndModal(answer); });
        };
        w->Raise();
        pumpFor(150);
        test::clickCell(w->namegrid, 4, 2);
        ASSERT_TRUE(test::pumpUntil([&] { return !answerer.seen.empty(); }));
        pumpFor(100);
        const wxColour first = w->namegrid->GetCellBackgroundColour(3, 2);
        // OK without a new choice returns the green of the clicked row. It still has to be applied
        // to the other A row, which turns from red to green; after Cancel that row stays red.
        EXPECT_EQ(first, answer == wxID_OK ? wxColour(0, 200, 0) : wxColour(200, 0, 0));
        EXPECT_EQ(w->namegrid->GetCellBackgroundColour(4, 2), wxColour(0, 200, 0));
        EXPECT_EQ(w->namegrid->GetCellBackgroundColour(5, 2), wxColour(0, 0, 200));
        test::closeAll<LabelWindow>();
    }
}

TEST_F(LabelWindowTest, NewColoursGiveOneColourALabelAndWhiteToContinents) {
    LabelWindow* w = open();
    setLabels(w->namegrid,
              {{0, "Z"}, {3, "A"}, {4, "A"}, {5, "abc"}, {6, "ABC"}, {7, "Z"}, {8, "A"}});
    press(w->newButton);
    const std::vector<wxColour> c = colours(w->namegrid);
    // Rows 0 to 2 are white as continents. Row 7 is an individual and is white only because it
    // shares the label Z with row 0.
    for (int r : {0, 1, 2, 7}) EXPECT_EQ(c[static_cast<std::size_t>(r)], kWhite) << r;
    EXPECT_EQ(c[4], c[3]);
    EXPECT_EQ(c[8], c[3]);
    EXPECT_NE(c[5], c[6]);   // labels differing in case are two labels
    EXPECT_EQ(c[9], c[10]);  // empty labels
    EXPECT_NE(c[3], c[5]);
}

TEST_F(LabelWindowTest, GuessLabelsTheIndividualsByTheirNamesAndTheContinentsAsSuch) {
    LabelWindow* w = open();
    press(w->inferButton);
    // More than digits is removed: pop1.2 becomes pop and sample-7 becomes sample. Ana-2 and Ana
    // therefore end up under one label.
    EXPECT_EQ(column(w->namegrid, 1),
              (std::vector<wxString>{"Continent", "Continent", "Continent", "ABC", "ABC", "DEF",
                                     "pop", "pop", "sample", "X", "Ana", "Ana", "Bel"}));
    const std::vector<wxColour> c = colours(w->namegrid);
    for (int r : {0, 1, 2}) EXPECT_EQ(c[static_cast<std::size_t>(r)], kWhite);
    EXPECT_EQ(c[3], c[4]);
    EXPECT_EQ(c[6], c[7]);
    EXPECT_EQ(c[10], c[11]);
    EXPECT_NE(c[3], c[5]);
    pumpFor(200);
    test::saveScreenshot(w, "labelwindow");
    press(w->okButton);
    // Eight labels for 13 rows, in the order in which they first appear down the grid.
    EXPECT_EQ(data.classificationLabel, (std::vector<wxString>{"Continent", "ABC", "DEF", "pop",
                                                               "sample", "X", "Ana", "Bel"}));
    // The lookup goes by display position: position 0 is K1, while data row 0 is ABC1 and would
    // give ABC.
    EXPECT_EQ(data.getLabelWx(0), "Continent");
    EXPECT_EQ(data.getLabelWx(12), "Bel");
    EXPECT_EQ(display.colours[1], kRgbWhite);  // K1's data row
}

TEST_F(LabelWindowTest, AcceptWithEveryLabelEmptyStoresOneEmptyLabel) {
    LabelWindow* w = open();
    press(w->okButton);
    // An empty label counts as a label of its own, so every row gets index 0 and none is left
    // unclassified.
    EXPECT_EQ(data.classificationLabel, (std::vector<wxString>{""}));
    EXPECT_EQ(data.classificationIndex, std::vector<int>(13, 0));
    EXPECT_EQ(display.stores, 1);
}

TEST_F(LabelWindowTest, WithoutDataTheWindowIsEmptyAndAcceptStoresAnEmptyClassification) {
    InputData empty;
    LabelWindow* w = open(&empty);
    EXPECT_EQ(w->namegrid->GetNumberRows(), 0);
    // The name wxGrid itself gives a first column: with no data the window sets no headings of its
    // own.
    EXPECT_EQ(w->namegrid->GetColLabelValue(0), "A");
    press(w->inferButton);
    press(w->newButton);
    press(w->okButton);
    EXPECT_TRUE(empty.classificationLabel.empty());
    EXPECT_TRUE(empty.classificationIndex.empty());
    // The display is still told once, with no colours, so that it does not keep those of an
    // earlier classification.
    EXPECT_EQ(display.stores, 1);
    EXPECT_TRUE(display.colours.empty());
}

TEST_F(LabelWindowTest, CancelAndTheCloseBoxStoreNothing) {
    for (bool closeBox : {false, true}) {
        LabelWindow* w = open();
        // Fills in labels first, so that there is something a wrong store would write.
        press(w->inferButton);
        wxWeakRef<wxWindow> ref(w);
        if (closeBox)
            w->Close();
        else
            press(w->cancelButton);
        EXPECT_TRUE(test::deleted(ref));
    }
    EXPECT_TRUE(data.classificationLabel.empty());
    EXPECT_EQ(display.stores, 0);
    EXPECT_TRUE(opener.calls.empty());
}

TEST_F(LabelWindowTest, AcceptRefusesOnceTheOrderOrTheDataChangedUnderTheWindow) {
    struct Change {
        const char* what;
        std::function<void()> change;
    };
    // Each change leaves the labels in the grid assigned to positions that may now show other
    // rows, or none at all.
    const std::vector<Change> changes = {
        {"a reorder elsewhere",
         [this] {
             ASSERT_TRUE(data.reorderPop(0, {7, 4, 0}));
         }},
        {"another tree read",
         [this] { ASSERT_TRUE(data.readTree(wxString(dir.file("other.xml")))); }},
        {"a new session",
         [this] {
             data.unloadTreeFile();
             data.unloadCopyFile();
         }},
    };
    for (const Change& c : changes) {
        // Reloads the data for each case, since the one before has reordered or emptied it.
        ASSERT_TRUE(test::loadOrganiseDataSet(data, dir));
        LabelWindow* w = open();
        press(w->inferButton);
        c.change();
        // Has to exist before the press: the refusal is a modal message, and with nobody to answer
        // it the test would wait there.
        ModalAnswerer answerer;
        press(w->okButton);
        ASSERT_EQ(answerer.seen.size(), 1u) << c.what;
        EXPECT_EQ(answerer.seen[0].title, "Data set changed");
        EXPECT_TRUE(data.classificationLabel.empty()) << c.what;
        EXPECT_EQ(display.stores, 0) << c.what;
        // The refused window stays open with its labels still in the grid.
        EXPECT_TRUE(w->IsShown());
        test::closeAll<LabelWindow>();
    }
}

TEST_F(LabelWindowTest, AnOrderThatDoesNotFitIsReportedAndNothingStored) {
    // The length still fits and every entry is a valid row, so the window opens. One row is now
    // listed twice and another not at all, which Accept finds before it writes anything.
    data.order[1] = data.order[0];  // two positions show one row
    LabelWindow* w = open();
    press(w->okButton);
    ASSERT_EQ(reporter.shown.size(), 1u);
    EXPECT_NE(reporter.shown[0].find("does not list each of its 13 rows once"), std::string::npos);
    EXPECT_TRUE(data.classificationLabel.empty());
    EXPECT_EQ(display.stores, 0);
    EXPECT_TRUE(w->IsShown());

    // Now 12 entries face 13 rows. Opening fails with a string exception, and the count of
    // top-level windows shows that no half-built window is left behind. The count is compared with
    // the one before because the first window is still open.
    data.order.pop_back();  // a position without a row: nothing is opened
    const std::size_t before = wxTopLevelWindows.size();
    EXPECT_THROW(open(), std::string);
    EXPECT_EQ(wxTopLevelWindows.size(), before);
}

TEST_F(LabelWindowTest, ResizingResizesOnlyTheGrid) {
    LabelWindow* w = open();
    const wxSize panel = w->toppanel->GetSize();
    w->SetSize(700, 500);
    pumpFor(50);
    // Sends the size event directly, so that the handler has run with the final size before the
    // check. The grid gets the window's size less 10 in width and 50 in height.
    wxSizeEvent resize(w->GetSize(), w->GetId());
    resize.SetEventObject(w);
    w->ProcessWindowEvent(resize);
    EXPECT_EQ(w->namegrid->GetSize(), wxSize(690, 450));
    EXPECT_EQ(w->toppanel->GetSize(), panel);
}

TEST_F(LabelWindowTest, TheWindowClosesWithTheMainWindow) {
    // Held only through a weak reference, which turns null when closing the main window destroys
    // this one.
    wxWeakRef<wxWindow> w(open());
    opener.close();
    EXPECT_TRUE(test::deleted(w));
}

TEST_F(LabelWindowTest, NoClickReachesAHandlerOfTheMainWindow) {
    // Command events climb from a control to its parents, and the main window is this window's
    // parent. The spy on it would hear whatever the label window lets through.
    test::ParentSpy spy(opener.frame.get());
    LabelWindow* w = open();
    answerColours(w, true, wxColour(5, 5, 5));
    w->Raise();
    pumpFor(150);
    test::clickCell(w->namegrid, 1, 0);
    test::typeIntoCell(w->namegrid, 2, 1, "typed");
    test::clickCell(w->namegrid, 3, 2);
    test::clickOn(w->inferButton);
    test::clickOn(w->newButton);
    test::clickOn(w->cancelButton);
    // Of the three cells used, only the one in the colour column asks for a colour.
    EXPECT_EQ(chooser->asked, 1);
    EXPECT_TRUE(spy.heard.empty()) << spy.heard.size() << " events reached the main window";
    EXPECT_TRUE(openWindows<LabelWindow>().empty());
}

TEST_F(LabelWindowTest, ThousandsOfRowsOpenWithinTheScreenAndClassifyInOneGo) {
    InputData big;
    test::TempDir bigDir;
    ASSERT_TRUE(test::loadSimulatedRun(big, bigDir, 2000, 7));
    LabelWindow* w = open(&big);
    ASSERT_EQ(w->namegrid->GetNumberRows(), 2000);
    // A grid tall enough for 2000 rows would exceed any screen, so the window must limit itself to
    // the area the desktop leaves free.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_LE(w->GetSize().y, screen.height);
    EXPECT_LE(w->GetSize().x, screen.width);
    press(w->inferButton);
    press(w->okButton);
    EXPECT_EQ(big.classificationIndex.size(), 2000u);
    EXPECT_EQ(display.colours.size(), 2000u);
}

}  // namespace
}  // namespace kiv
