/*
 * Checks the logic behind a list whose entries the user reorders. ReorderList holds the values and
 * the number of continents at the front, and swaps neighbours as long as neither block is left.
 * The free functions beside it turn a wheel event into an action, build the text of a population
 * entry and find the places holding a given text.
 */
#include "logic/organise/reorderlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PlaceRule {
    int place;
    bool up;
    bool down;
};

// Three continents (places 0-2) before four other populations (places 3-6): each block
// reorders only among itself.
TEST(ReorderList, TheBlockRuleKeepsContinentsAndOthersApart) {
    const ReorderList list({10, 11, 12, 20, 21, 22, 23}, 3);
    // Place 2 is the last continent and place 3 the first other population, so the border between
    // them closes in both directions. Places -1 and 7 lie outside the list and allow no move.
    const std::vector<PlaceRule> rules = {
        {-1, false, false}, {0, false, true}, {1, true, true},  {2, true, false},  {3, false, true},
        {4, true, true},    {5, true, true},  {6, true, false}, {7, false, false},
    };
    for (const PlaceRule& r : rules) {
        EXPECT_EQ(list.canMoveUp(r.place), r.up) << "up from " << r.place;
        EXPECT_EQ(list.canMoveDown(r.place), r.down) << "down from " << r.place;
    }
}

TEST(ReorderList, WithoutContinentsOnlyTheEndsStopAMove) {
    // Without a second argument there is no front block, so the whole list is one block.
    const ReorderList list({4, 5, 6});
    EXPECT_FALSE(list.canMoveUp(0));
    EXPECT_TRUE(list.canMoveDown(0));
    EXPECT_TRUE(list.canMoveUp(2));
    EXPECT_FALSE(list.canMoveDown(2));
    EXPECT_FALSE(ReorderList({}).canMoveDown(0));
    const ReorderList single({9});
    EXPECT_FALSE(single.canMoveUp(0));
    EXPECT_FALSE(single.canMoveDown(0));
}

TEST(ReorderList, MovesSwapNeighboursAndRefusedMovesChangeNothing) {
    ReorderList list({10, 11, 12, 20, 21, 22, 23}, 3);
    // A move returns the new place of the entry, here 1 after moving up from 2, and -1 when it is
    // refused.
    EXPECT_EQ(list.moveUp(2), 1);
    EXPECT_EQ(list.moveDown(4), 5);
    EXPECT_EQ(list.values(), (std::vector<int>{10, 12, 11, 20, 22, 21, 23}));
    const std::vector<int> before = list.values();
    EXPECT_EQ(list.moveUp(3), -1);    // would enter the continents
    EXPECT_EQ(list.moveDown(2), -1);  // would leave them
    EXPECT_EQ(list.moveUp(0), -1);
    EXPECT_EQ(list.moveDown(6), -1);
    EXPECT_EQ(list.moveUp(-1), -1);  // nothing selected
    EXPECT_EQ(list.values(), before);
}

TEST(ReorderList, AnyRunOfMovesKeepsTheContinentsInFront) {
    ReorderList list({10, 11, 12, 20, 21, 22, 23}, 3);
    for (int step = 0; step < 200; ++step) {
        // Since 5 and 8 share no factor, eight steps visit each place from -1 to 6 once: -1, 4, 1,
        // 6 and so on. The direction repeats every three steps, so 24 steps try each place both up
        // and down.
        const int place = (step * 5) % 8 - 1;
        if (step % 3 == 0)
            list.moveUp(place);
        else
            list.moveDown(place);
        // The continents have the values 10 to 12 and the others start at 20, so a value of 20 or
        // more in front means that the blocks have mixed.
        for (int k = 0; k < 3; ++k) EXPECT_LT(list.values()[static_cast<std::size_t>(k)], 20);
    }
}

struct WheelCase {
    bool ctrl;
    int rotation;
    WheelAction action;
};

TEST(ReorderList, CtrlWheelMovesUpAboveNoughtAndDownOtherwise) {
    // A rotation of 0 with ctrl held counts as a move down; without ctrl the wheel scrolls
    // whatever the rotation.
    const std::vector<WheelCase> cases = {
        {false, 120, WheelAction::Scroll},   {false, -120, WheelAction::Scroll},
        {false, 0, WheelAction::Scroll},     {true, 120, WheelAction::MoveUp},
        {true, 1, WheelAction::MoveUp},      {true, 0, WheelAction::MoveDown},
        {true, -120, WheelAction::MoveDown},
    };
    for (const WheelCase& c : cases)
        EXPECT_EQ(wheelAction(c.ctrl, c.rotation), c.action)
            << "ctrl " << c.ctrl << " rotation " << c.rotation;
}

TEST(ReorderList, PopulationEntriesNameTheMembersWithoutBlanks) {
    EXPECT_EQ(populationEntryText(false, "Pop3", "ind1,ind7"), "Pop3(ind1,ind7)");
    EXPECT_EQ(populationEntryText(true, "Pop3", "ind1,ind7"), "CONTINENT: Pop3(ind1,ind7)");
    EXPECT_EQ(populationEntryText(false, "", ""), "()");
}

TEST(ReorderList, EveryEqualTextIsFoundExactly) {
    const std::vector<wxString> texts = {"A(x)", "B(y)", "A(x)", "a(x)"};
    EXPECT_EQ(placesWithText(texts, "A(x)"), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(placesWithText(texts, "a(x)"), (std::vector<std::size_t>{3}));
    EXPECT_TRUE(placesWithText(texts, "A(x) ").empty());
    // An empty search text finds nothing, even though place 0 holds an equal empty text.
    EXPECT_TRUE(placesWithText({"", "B"}, "").empty());  // nothing selected
}

}  // namespace
