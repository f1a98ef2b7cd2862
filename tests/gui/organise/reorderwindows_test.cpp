/*
 * Tests the two reorder windows on real wx windows: one orders continents and populations, the
 * other the individuals of a single population. Each test starts from a freshly loaded data set,
 * moves entries by method, button, wheel or click, then compares the list, the window's index and
 * the data set. A move changes just the window's own list and index; the data set changes on Apply
 * or Accept, after which the opener is asked to redraw. Later tests take the tree, the data set or
 * the main window away under open windows and expect a message and no write.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/app/errorboundary.h"
#include "dataset/inputdata.h"
#include "gui/organise/organisecommands.h"
#include "gui/organise/reorderall.h"
#include "gui/organise/reorderpop.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/organise_fixture.h"
#include "gui/support/organise_windows.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"
#include "kiv/node.h"

namespace kiv {
namespace {

using test::CountingOpener;
using test::loadOrganiseDataSet;
using test::ModalAnswerer;
using test::openWindows;
using test::press;
using test::pumpFor;
using test::turnWheel;

// Stands in for the program's error reporter, so that a failure caught on its way out of a
// window's command becomes a string the test can read, in the order reported.
class RecordingReporter : public ErrorReporter {
  public:
    void showError(const std::string& message) override { shown.push_back(message); }
    std::vector<std::string> shown;
};

// Copies the texts in display order, so an index into the result is a place in the list. An empty
// list gives an empty vector.
std::vector<wxString> entries(wxListBox* list) {
    std::vector<wxString> out;
    for (unsigned k = 0; k < list->GetCount(); ++k) out.push_back(list->GetString(k));
    return out;
}

// The organise data set (continents K1-K3 at places 0-2, then P0, P1, X1, P3) behind an
// opener that counts what it is asked to do.
class ReorderWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        data = std::make_unique<InputData>();
        ASSERT_TRUE(loadOrganiseDataSet(*data, dir));
        // The reporter in force is kept because TearDown must put it back before the reporter
        // member is destroyed with the fixture.
        previous = setErrorReporter(&reporter);
    }
    // The windows go first: they were given a bare pointer to the data set and a link to the
    // opener, and both of those die with the fixture.
    void TearDown() override {
        test::closeAll<ReorderPop>();
        test::closeAll<ReorderAll>();
        setErrorReporter(previous);
    }
    // The window gets a bare pointer and the fixture keeps ownership, which lets a test destroy
    // the data set while the window is still open.
    ReorderAll* openAll() { return openReorderAll(data.get(), opener.link()); }
    ReorderPop* openPop(int pop) { return openReorderPop(data.get(), pop, opener.link()); }
    // wxListBox::SetSelection sends no selection event, so this prepares a move without running a
    // handler. The place counts from 0 in the list as shown and is not a population number.
    static void select(ReorderFrame* w, int place) { w->neworder->SetSelection(place); }

    test::TempDir dir;
    std::unique_ptr<InputData> data;
    CountingOpener opener;
    RecordingReporter reporter;
    ErrorReporter* previous = nullptr;
};

// The texts in their first order: a name, then the members in brackets. A continent has itself as
// its single member, hence K1(K1); X1 is a population holding one individual of the same name.
const std::vector<wxString> kEntries = {"CONTINENT: K1(K1)",
                                        "CONTINENT: K2(K2)",
                                        "CONTINENT: K3(K3)",
                                        "Pop0(ABC1,ABC2,DEF3)",
                                        "Pop1(pop1.2,pop1.3,sample-7)",
                                        "X1(X1)",
                                        "Pop3(Ana-2,Ana,Bel11)"};

TEST_F(ReorderWindows, ThePopulationWindowListsEveryPopulationWithItsMembers) {
    ReorderAll* w = openAll();
    EXPECT_EQ(w->GetTitle(), "Reorder Continents / PCA order");
    EXPECT_EQ(w->GetParent(), nullptr);
    ASSERT_EQ(w->GetIcons().GetIconCount(), 1u);
    EXPECT_EQ(w->GetIcons().GetIconByIndex(0).GetSize(), wxSize(100, 100));
    EXPECT_EQ(w->GetSize(), wxSize(600, 420));
    EXPECT_EQ(entries(w->neworder), kEntries);
    // The index holds population numbers in list order. The continents are numbered after the four
    // populations but listed before them, so place 0 is population 4 and place 3 is population 0.
    EXPECT_EQ(w->getFullIndex(), (std::vector<int>{4, 5, 6, 0, 1, 2, 3}));
    // The ids are compared as plain numbers, so renumbering the controls in the window has to be
    // matched here and in the list's check below.
    const std::vector<std::pair<wxButton*, std::pair<int, const char*>>> buttons = {
        {w->okButton, {901, "Accept"}},
        {w->cancelButton, {902, "Cancel"}},
        {w->applyButton, {906, "Apply"}},
        {w->upButton, {904, "Up"}},
        {w->downButton, {905, "Down"}}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.first->GetId(), b.second.first);
        EXPECT_EQ(b.first->GetLabel(), b.second.second);
    }
    EXPECT_EQ(w->neworder->GetId(), 903);
    EXPECT_EQ(w->upButton->GetToolTipText(),
              "Move selected population up by 1.  Try  holding Ctrl and scrolling the mouse wheel "
              "up instead.");
    EXPECT_EQ(w->downButton->GetToolTipText(),
              "Move selected population down by 1.  Try  holding Ctrl and scrolling the mouse "
              "wheel down instead.");
    EXPECT_EQ(w->neworder->GetToolTipText(),
              "Order of continental populations that have no tree order; Also order for PCA "
              "PLOTTING ONLY of other populations. Double click to reorder inside a population. "
              "Try holding Ctrl and using the mouse wheel.");
    // Runs the event loop for a while so that the window is painted before its picture is taken.
    pumpFor(200);
    test::saveScreenshot(w, "reorderall");
}

// One move on a window that already carries the moves of the earlier cases, so the place is the
// one at that moment, whichever population stands there by then.
struct MoveCase {
    int place;
    bool up;
    int selectedAfter;  // -1: refused, nothing moved
};

TEST_F(ReorderWindows, ContinentsAndOtherPopulationsMoveOnlyAmongThemselves) {
    ReorderAll* w = openAll();
    // The first four cases are refused: places 3 and 2 sit on either side of the border between
    // continents and populations, and 0 and 6 are the ends. The other four add up: 5 4 6, then 5 6
    // 4 for the continents, and 1 0 2 3, then 1 0 3 2 for the populations.
    const std::vector<MoveCase> cases = {
        {3, true, -1}, {2, false, -1}, {0, true, -1}, {6, false, -1},
        {1, true, 0},  {1, false, 2},  {4, true, 3},  {5, false, 6},
    };
    for (const MoveCase& c : cases) {
        const std::vector<int> before = w->getFullIndex();
        const std::vector<wxString> shown = entries(w->neworder);
        select(w, c.place);
        if (c.up)
            w->itemup();
        else
            w->itemdown();
        // The expected state is the earlier state with one pair swapped, or untouched after a
        // refusal. Index and texts get the same swap, so a move that changed one without the other
        // fails here.
        std::vector<int> expected = before;
        std::vector<wxString> expectedShown = shown;
        if (c.selectedAfter >= 0) {
            std::swap(expected[static_cast<std::size_t>(c.place)],
                      expected[static_cast<std::size_t>(c.selectedAfter)]);
            std::swap(expectedShown[static_cast<std::size_t>(c.place)],
                      expectedShown[static_cast<std::size_t>(c.selectedAfter)]);
        }
        EXPECT_EQ(w->getFullIndex(), expected) << "place " << c.place << " up " << c.up;
        EXPECT_EQ(entries(w->neworder), expectedShown) << "place " << c.place;
        // The selection travels with the moved entry, and a refused move leaves it where it was.
        EXPECT_EQ(w->neworder->GetSelection(), c.selectedAfter >= 0 ? c.selectedAfter : c.place);
    }
}

TEST_F(ReorderWindows, TheButtonsMoveTheEntryClickedInTheList) {
    ReorderAll* w = openAll();
    w->Raise();
    pumpFor(200);
    // The first entry's row lies at the top of the list.
    test::clickOn(w->neworder, wxPoint(40, 8));
    ASSERT_EQ(w->neworder->GetSelection(), 0);
    // The click selected place 0, so Down swaps 4 and 5 and takes the selection to place 1. Up
    // then acts on that same entry, which brings the first order back.
    test::clickOn(w->downButton);
    EXPECT_EQ(w->getFullIndex(), (std::vector<int>{5, 4, 6, 0, 1, 2, 3}));
    EXPECT_EQ(w->neworder->GetSelection(), 1);
    test::clickOn(w->upButton);
    EXPECT_EQ(w->getFullIndex(), (std::vector<int>{4, 5, 6, 0, 1, 2, 3}));
}

TEST_F(ReorderWindows, ARealDoubleClickOnAnEntryOpensItsPopulation) {
    ReorderAll* w = openAll();
    // The simulated pointer works in screen coordinates, so the window must be in front and laid
    // out before the position of its list is read.
    w->Raise();
    pumpFor(200);
    const wxRect list = w->neworder->GetScreenRect();
    wxUIActionSimulator sim;
    sim.MouseMove(list.GetPosition() + wxPoint(40, 8));  // the first entry, K1
    pumpFor(50);
    sim.MouseDblClick();
    // The simulator's events come back through the event loop, so the test has to wait for the
    // window and cannot expect it at once.
    ASSERT_TRUE(test::pumpUntil([] { return !openWindows<ReorderPop>().empty(); }));
    EXPECT_EQ(openWindows<ReorderPop>()[0]->GetTitle(), "Edit population: K1");
}

TEST_F(ReorderWindows, NothingSelectedMovesAndOpensNothing) {
    ReorderAll* w = openAll();
    press(w->upButton);
    press(w->downButton);
    // A window opens with no selection. The wheel with Ctrl is consumed all the same, so the list
    // does not scroll although nothing moves.
    EXPECT_FALSE(turnWheel(w->neworder, 120, true));
    EXPECT_FALSE(turnWheel(w->neworder, -120, true));
    test::doubleClick(w->neworder);
    EXPECT_EQ(w->getFullIndex(), (std::vector<int>{4, 5, 6, 0, 1, 2, 3}));
    EXPECT_EQ(entries(w->neworder), kEntries);
    EXPECT_TRUE(openWindows<ReorderPop>().empty());
}

TEST_F(ReorderWindows, CtrlWheelMovesAndIsConsumedTheBareWheelScrolls) {
    ReorderAll* w = openAll();
    // One turn of the wheel, sent to the list or to the frame. The last field is what turnWheel
    // must return: true when the event is left to the list for scrolling, false when it is kept.
    struct Turn {
        wxWindow* where;
        int rotation;
        bool ctrl;
        int selectedAfter;
        bool passedOn;
    };
    select(w, 4);
    // Starting from place 4, the selection goes 3, 4, 5, stays at 5 for the two bare turns, then
    // goes 4, 5. A rotation above 0 moves up; 0 and -1 both move down, so the size of the turn
    // does not count.
    const std::vector<Turn> turns = {{w->neworder, 120, true, 3, false},
                                     {w->neworder, 0, true, 4, false},
                                     {w->neworder, -120, true, 5, false},
                                     {w->neworder, 120, false, 5, true},
                                     {w->neworder, -120, false, 5, true},
                                     {w, 120, true, 4, false},
                                     {w, -1, true, 5, false}};
    std::vector<int> order = w->getFullIndex();
    for (const Turn& t : turns) {
        const int from = w->neworder->GetSelection();
        EXPECT_EQ(turnWheel(t.where, t.rotation, t.ctrl), t.passedOn) << t.rotation;
        EXPECT_EQ(w->neworder->GetSelection(), t.selectedAfter) << t.rotation << " " << t.ctrl;
        // A move is one step, so swapping the old and the new place reproduces it. A bare turn
        // leaves the selection alone and the expected order with it.
        if (from != t.selectedAfter)
            std::swap(order[static_cast<std::size_t>(from)],
                      order[static_cast<std::size_t>(t.selectedAfter)]);
        EXPECT_EQ(w->getFullIndex(), order);
    }
}

TEST_F(ReorderWindows, TheListFollowsTheFrameSize) {
    ReorderAll* all = openAll();
    ReorderPop* pop = openPop(0);
    EXPECT_EQ(pop->GetSize(), wxSize(400, 420));
    for (ReorderFrame* w : std::vector<ReorderFrame*>{all, pop}) {
        const wxSize frame = w->GetSize();
        // The size event goes straight to the frame and is handled before the call returns, so the
        // layout check does not wait for the window manager.
        wxSizeEvent resize(frame, w->GetId());
        resize.SetEventObject(w);
        w->ProcessWindowEvent(resize);
        // The list gives up 10 in width and 50 in height, so a frame of 600 by 420 leaves 590 by
        // 370. The fixed sizes after the loop also catch a frame that opens at another size.
        EXPECT_EQ(w->neworder->GetSize(), wxSize(frame.x - 10, frame.y - 50));
        EXPECT_FALSE(resize.GetSkipped());
    }
    EXPECT_EQ(all->neworder->GetSize(), wxSize(590, 370));
    EXPECT_EQ(pop->neworder->GetSize(), wxSize(390, 370));
}

TEST_F(ReorderWindows, ApplyWritesTheOrderAndRedrawsTheWholeDisplay) {
    ReorderAll* w = openAll();
    select(w, 1);
    w->itemup();  // K2 K1 K3
    select(w, 6);
    w->itemup();  // ... P0 P1 P3 X1
    // From 4 5 6 0 1 2 3, moving place 1 up swaps 4 and 5, and moving place 6 up swaps 2 and 3.
    const std::vector<int> edited = {5, 4, 6, 0, 1, 3, 2};
    ASSERT_EQ(w->getFullIndex(), edited);
    press(w->applyButton);
    EXPECT_EQ(data->poporder, edited);
    EXPECT_EQ(data->contindex, (std::vector<int>{5, 4, 6}));
    // This vector holds data rows, not population numbers. K2 is 5 in both, but K1 is population 4
    // and row 1, so the second check tells the two apart.
    EXPECT_EQ(data->order[0], 5);  // K2's row now leads
    EXPECT_EQ(data->order[1], 1);
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"redraw"}));
    EXPECT_TRUE(w->IsShown());

    // In the view of one cell per population the grid is laid out again first.
    opener.view = DATAVIS_AGDATASIMPLE;
    // Clearing the log leaves just the calls of the next Apply, and the comparison then checks
    // their order as well.
    opener.calls.clear();
    press(w->applyButton);
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"grid", "redraw"}));

    // Cancel keeps what was applied.
    wxWeakRef<wxWindow> ref(w);
    press(w->cancelButton);
    // The weak reference becomes null when wx destroys the window, so it can still be asked
    // afterwards, when the plain pointer may no longer be used.
    EXPECT_TRUE(test::deleted(ref));
    EXPECT_EQ(data->poporder, edited);
}

TEST_F(ReorderWindows, AcceptAppliesThenCloses) {
    ReorderAll* w = openAll();
    select(w, 4);
    w->itemdown();
    wxWeakRef<wxWindow> ref(w);
    press(w->okButton);
    EXPECT_EQ(data->poporder, (std::vector<int>{4, 5, 6, 0, 2, 1, 3}));
    // Accept goes through the same apply step once; closing the window adds no second redraw.
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"redraw"}));
    EXPECT_TRUE(test::deleted(ref));
}

TEST_F(ReorderWindows, ADoubleClickOpensThePopulationTheEntryShowsEvenAfterMoves) {
    ReorderAll* w = openAll();
    select(w, 3);
    w->itemdown();  // P0 now at place 4
    select(w, 5);
    w->itemup();  // X1 now at place 4, P0 at 5
    press(w->applyButton);
    // The numbers by place are now 4 5 6 1 2 0 3. Place 5 must therefore lead to population 0,
    // whereas the order at opening would give population 2.
    ASSERT_EQ(w->neworder->GetString(5), "Pop0(ABC1,ABC2,DEF3)");
    select(w, 5);
    test::doubleClick(w->neworder);
    std::vector<ReorderPop*> pops = openWindows<ReorderPop>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->GetTitle(), "Edit population: Pop0");
    EXPECT_EQ(pops[0]->getPopNumber(), 0);
    EXPECT_EQ(entries(pops[0]->neworder), (std::vector<wxString>{"ABC1", "ABC2", "DEF3"}));
    EXPECT_EQ(pops[0]->GetParent(), nullptr);

    // The same through the frame's own binding.
    select(w, 4);
    test::doubleClick(w);
    pops = openWindows<ReorderPop>();
    ASSERT_EQ(pops.size(), 2u);
    // The order in which the open windows are listed is not part of the test, so either of the two
    // may be the new one.
    EXPECT_TRUE(pops[0]->GetTitle() == "Edit population: X1" ||
                pops[1]->GetTitle() == "Edit population: X1");
}

TEST_F(ReorderWindows, EntriesOfTheSameTextOpenOneWindowEach) {
    // K2 has number 5 both as a data row and as a population. Both names must change before its
    // entry reads the same as the first one.
    data->setName(5, "K1");  // K2's row
    data->setPopName(5, "K1", false);
    ReorderAll* w = openAll();
    ASSERT_EQ(w->neworder->GetString(0), w->neworder->GetString(1));
    select(w, 1);
    test::doubleClick(w->neworder);
    // One double click opens a window for each entry with the selected text, here populations 4
    // and 5. The numbers are sorted because the order of opening does not matter.
    std::vector<int> opened;
    for (ReorderPop* p : openWindows<ReorderPop>()) {
        EXPECT_EQ(p->GetTitle(), "Edit population: K1");
        opened.push_back(p->getPopNumber());
    }
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<int>{4, 5}));
}

TEST_F(ReorderWindows, TheIndividualsWindowAppliesItsOrderToThePopulation) {
    ReorderPop* w = openPop(0);
    EXPECT_EQ(w->GetTitle(), "Edit population: Pop0");
    EXPECT_EQ(entries(w->neworder), (std::vector<wxString>{"ABC1", "ABC2", "DEF3"}));
    EXPECT_EQ(w->neworder->GetToolTipText(),
              "Order of individuals. Try holding Ctrl and using the mouse wheel.");
    select(w, 0);
    w->itemup();  // the first entry cannot go up
    select(w, 2);
    w->itemdown();  // nor the last down
    // In this window the index holds data rows: ABC1 is row 0, ABC2 row 4 and DEF3 row 7. The
    // refused moves changed nothing, and place 2 is still selected.
    EXPECT_EQ(w->getFullIndex(), (std::vector<int>{0, 4, 7}));
    // The selection follows DEF3, so two calls carry it to the top: 0 4 7 becomes 0 7 4, then 7 0
    // 4.
    w->itemup();
    w->itemup();
    EXPECT_EQ(w->getFullIndex(), (std::vector<int>{7, 0, 4}));
    press(w->applyButton);
    EXPECT_EQ(data->getIndInPopIndexes(0, false), (std::vector<int>{7, 0, 4}));
    // The three continents take one row each at the front of the tree order, so the individuals of
    // Pop0 stand at 3 to 5.
    EXPECT_EQ(std::vector<int>(data->order.begin() + 3, data->order.begin() + 6),
              (std::vector<int>{7, 0, 4}));
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"redraw"}));

    // A second Apply wins; Cancel keeps it.
    select(w, 0);
    w->itemdown();
    press(w->applyButton);
    EXPECT_EQ(data->getIndInPopIndexes(0, false), (std::vector<int>{0, 7, 4}));
    press(w->cancelButton);
    pumpFor(50);
    EXPECT_EQ(data->getIndInPopIndexes(0, false), (std::vector<int>{0, 7, 4}));
    ReorderPop* shown = openPop(1);
    select(shown, 1);
    pumpFor(200);
    test::saveScreenshot(shown, "reorderpop");
}

TEST_F(ReorderWindows, TwoWindowsOnOnePopulationEachApplyTheirOwnOrder) {
    ReorderPop* a = openPop(0);
    ReorderPop* b = openPop(0);
    select(a, 1);
    a->itemup();  // ABC2 ABC1 DEF3
    select(b, 2);
    b->itemup();  // ABC1 DEF3 ABC2
    press(a->applyButton);
    EXPECT_EQ(data->getIndInPopIndexes(0, false), (std::vector<int>{4, 0, 7}));
    // Each window edits the order it read on opening. This one started from 0 4 7, so its Accept
    // replaces the 4 0 7 just applied as a whole and merges nothing.
    press(b->okButton);
    EXPECT_EQ(data->getIndInPopIndexes(0, false), (std::vector<int>{0, 7, 4}));
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"redraw", "redraw"}));
}

TEST_F(ReorderWindows, APopulationOfOneIndividualIsLaidOutAgainUnchanged) {
    ReorderPop* w = openPop(2);  // X1
    ASSERT_EQ(entries(w->neworder), (std::vector<wxString>{"X1"}));
    // X1 is data row 3, and node 3 is its leaf. The father is kept so that the test can check that
    // Apply leaves the leaf where it was in the tree.
    kiv::Node* leaf = data->getNodes()[3];
    kiv::Node* father = leaf->father;
    select(w, 0);
    w->itemup();
    w->itemdown();
    EXPECT_FALSE(turnWheel(w->neworder, 120, true));
    // The list cannot change here, so with the old order in place the last check would pass even
    // if Apply did nothing.
    data->order.assign(data->order.size(), 0);  // applytree makes it anew
    press(w->applyButton);
    EXPECT_EQ(leaf->father, father);
    EXPECT_EQ(data->order, (std::vector<int>{1, 5, 8, 0, 4, 7, 2, 6, 9, 3, 10, 11, 12}));
}

TEST_F(ReorderWindows, ApplyRefusesOnceTheDataSetChangedUnderTheWindow) {
    struct Change {
        const char* what;
        std::function<void(InputData&)> change;
    };
    const std::vector<Change> changes = {
        {"another tree read",
         [this](InputData& d) { ASSERT_TRUE(d.readTree(wxString(dir.file("other.xml")))); }},
        {"the tree unloaded", [](InputData& d) { d.unloadTreeFile(); }},
        {"a new session",
         [](InputData& d) {
             d.unloadTreeFile();
             d.unloadCopyFile();
         }},
    };
    for (const Change& c : changes) {
        // Each round loads into the same InputData object, so its address tells the windows
        // nothing about the change. They are edited first, so that an Apply that was let through
        // would have something to write.
        ASSERT_TRUE(loadOrganiseDataSet(*data, dir));
        ReorderAll* all = openAll();
        ReorderPop* pop = openPop(0);
        select(all, 4);
        all->itemup();
        select(pop, 1);
        pop->itemup();
        c.change(*data);
        // Taken after the change, because a refusal must leave the data set just as the change
        // left it.
        const std::vector<int> poporder = data->poporder;
        const std::vector<int> order = data->order;
        // A modal message waits for an answer, so the answerer has to exist before the first
        // press.
        ModalAnswerer answerer;
        press(all->applyButton);
        press(pop->okButton);
        test::doubleClick(all->neworder);
        ASSERT_EQ(answerer.seen.size(), 3u) << c.what;
        for (const auto& seen : answerer.seen) EXPECT_EQ(seen.title, "Data set changed") << c.what;
        EXPECT_EQ(data->poporder, poporder) << c.what;
        EXPECT_EQ(data->order, order) << c.what;
        EXPECT_TRUE(pop->IsShown()) << c.what;  // Accept refused: the window stays
        EXPECT_TRUE(opener.calls.empty()) << c.what;
        EXPECT_EQ(openWindows<ReorderPop>().size(), 1u) << c.what;
        // Windows left over from this round would be counted in the next one.
        test::closeAll<ReorderPop>();
        test::closeAll<ReorderAll>();
    }
}

TEST_F(ReorderWindows, AfterTheMainWindowClosedNothingTouchesItOrTheDataSet) {
    ReorderAll* all = openAll();
    ReorderPop* pop = openPop(0);
    select(all, 4);
    all->itemup();
    opener.close();
    // From here the windows' pointer to the data set leads nowhere, so each command has to ask the
    // link about the main window before it touches the data.
    data.reset();  // the main window owned it
    ModalAnswerer answerer;
    press(all->applyButton);
    press(all->okButton);
    press(pop->applyButton);
    test::doubleClick(all->neworder);
    ASSERT_EQ(answerer.seen.size(), 4u);
    for (const auto& seen : answerer.seen) EXPECT_EQ(seen.title, "Main window closed");
    EXPECT_TRUE(all->IsShown());
    EXPECT_TRUE(opener.calls.empty());
    // The windows still move their entries and close.
    select(all, 5);
    all->itemup();
    EXPECT_EQ(all->neworder->GetSelection(), 4);
    wxWeakRef<wxWindow> ref(pop);
    press(pop->cancelButton);
    EXPECT_TRUE(test::deleted(ref));
}

TEST_F(ReorderWindows, ApplyWithoutAMatrixOrWithoutATreeForTheContinentsIsRefused) {
    InputData empty;
    ReorderAll* none = openReorderAll(&empty, opener.link());
    EXPECT_EQ(none->neworder->GetCount(), 0u);
    data->unloadTreeFile();  // the continents stay
    ReorderAll* noTree = openAll();
    // Unloading the tree keeps the continents but takes their members, hence the empty brackets.
    // There are still entries here, so the refusal differs from that for the empty data set.
    ASSERT_EQ(noTree->neworder->GetString(0), "CONTINENT: K1()");
    ModalAnswerer answerer;
    press(none->applyButton);
    press(noTree->okButton);
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_EQ(answerer.seen[0].title, "Nothing to reorder");
    EXPECT_EQ(answerer.seen[1].title, "No tree");
    EXPECT_TRUE(noTree->IsShown());
    EXPECT_TRUE(opener.calls.empty());
}

// New Session takes the continents and populations with the matrix: the window opened
// afterwards lists nothing to move.
TEST_F(ReorderWindows, AfterANewSessionNothingIsListedToReorder) {
    data->unloadTreeFile();
    data->unloadMcmcFile();
    data->unloadCopyFile();
    ReorderAll* w = openAll();
    // An empty list does not keep the window from opening; the refusal comes at Apply.
    EXPECT_EQ(w->neworder->GetCount(), 0u);
    ModalAnswerer answerer;
    press(w->applyButton);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, "Nothing to reorder");
}

TEST_F(ReorderWindows, AFailureInsideTheDataSetIsReportedAndGoesNoFurther) {
    ReorderAll* w = openAll();
    // Without the order, Apply fails inside the data set. The failure must reach the reporter
    // installed by SetUp, and the steps after it must not run, so there is no redraw.
    data->order.clear();  // the continents lose their place in the tree
    press(w->applyButton);
    ASSERT_EQ(reporter.shown.size(), 1u);
    EXPECT_NE(reporter.shown[0].find("reorderAll: continent 0 has no place in the tree"),
              std::string::npos);
    EXPECT_TRUE(opener.calls.empty());
    EXPECT_TRUE(w->IsShown());
}

TEST_F(ReorderWindows, AnInvalidPopulationNumberOpensNoWindow) {
    // The count would show a window left behind by an opening that threw halfway.
    const std::size_t before = wxTopLevelWindows.size();
    // The numbers here run from 0 to 6, so 99 lies above the range and -1 below it. The calls are
    // made outside any event handler, so the exception comes straight to the test.
    EXPECT_THROW(openPop(99), std::string);
    EXPECT_THROW(openPop(-1), std::string);
    EXPECT_EQ(wxTopLevelWindows.size(), before);
}

TEST_F(ReorderWindows, ReorderingContinentsTwiceOpensTwoIndependentWindows) {
    ReorderAll* a = openAll();
    ReorderAll* b = openAll();
    ASSERT_NE(a, b);
    select(a, 3);
    a->itemdown();
    // Each window has its own index, so a move in one does not show in the other, even on the same
    // data set.
    EXPECT_EQ(b->getFullIndex(), (std::vector<int>{4, 5, 6, 0, 1, 2, 3}));
}

}  // namespace
}  // namespace kiv
