/*
 * Moves entries of a list by swapping neighbours, and supplies the wheel rule, entry text and text
 * search that go with it. Both moves first ask their canMove test, which holds the bounds and the
 * block border, so a refused move leaves the list untouched.
 */
#include "logic/organise/reorderlist.h"

#include <utility>

ReorderList::ReorderList(std::vector<int> values, int block)
    : items(std::move(values)), blockSize(block) {}

bool ReorderList::canMoveUp(int place) const {
    // With block 2 of 5 entries, place 2 cannot move up and place 1 cannot move down, so the
    // border holds from both sides.
    return place > 0 && place < size() && place != blockSize;
}

bool ReorderList::canMoveDown(int place) const {
    // size() is a signed int, so an empty list gives -1 here and place 0 is refused.
    return place >= 0 && place < size() - 1 && place != blockSize - 1;
}

int ReorderList::moveUp(int place) {
    if (!canMoveUp(place)) return -1;
    std::swap(items[static_cast<std::size_t>(place)], items[static_cast<std::size_t>(place - 1)]);
    // Passing the returned place to the next call keeps moving the same entry.
    return place - 1;
}

int ReorderList::moveDown(int place) {
    if (!canMoveDown(place)) return -1;
    std::swap(items[static_cast<std::size_t>(place)], items[static_cast<std::size_t>(place + 1)]);
    return place + 1;
}

WheelAction wheelAction(bool ctrlDown, int rotation) {
    if (!ctrlDown) return WheelAction::Scroll;
    return rotation > 0 ? WheelAction::MoveUp : WheelAction::MoveDown;
}

wxString populationEntryText(bool continent, const wxString& name, const wxString& members) {
    wxString text = continent ? "CONTINENT: " : "";
    return text + name + "(" + members + ")";
}

std::vector<std::size_t> placesWithText(const std::vector<wxString>& texts, const wxString& text) {
    std::vector<std::size_t> places;
    if (text.empty()) return places;
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (texts[k] == text) places.push_back(k);
    return places;
}
