#ifndef KIV_GUI_REORDERLIST_H
#define KIV_GUI_REORDERLIST_H

#include <wx/string.h>

#include <cstddef>
#include <vector>

// The edited order of a reorder window: a list of values that moves one entry at a time by
// one place. The first `block` places form a block (the continents) that no entry enters or
// leaves; with block 0 only the two ends stop a move.
class ReorderList {
  public:
    explicit ReorderList(std::vector<int> values, int block = 0);

    const std::vector<int>& values() const { return items; }
    int size() const { return static_cast<int>(items.size()); }
    int block() const { return blockSize; }

    bool canMoveUp(int place) const;
    bool canMoveDown(int place) const;
    // Moves the entry at place one place up (down); the place it now has, or -1 when the
    // move is refused and nothing changed.
    int moveUp(int place);
    int moveDown(int place);

  private:
    std::vector<int> items;
    int blockSize;
};

// What a mouse wheel does to the selected entry of a reorder list: with Ctrl held a
// rotation above 0 moves it up and any other rotation down; without Ctrl the list scrolls.
enum class WheelAction { Scroll, MoveUp, MoveDown };
WheelAction wheelAction(bool ctrlDown, int rotation);

// The entry of a population: "CONTINENT: " for a continent, the name, then the members in
// parentheses, as in "CONTINENT: Pop3(ind1,ind7)".
wxString populationEntryText(bool continent, const wxString& name, const wxString& members);

// The places whose text equals text exactly (case-sensitive), in order; an empty text
// matches nothing.
std::vector<std::size_t> placesWithText(const std::vector<wxString>& texts, const wxString& text);

#endif
