#ifndef KIV_TESTS_GUI_SUPPORT_GRID_INPUT_H
#define KIV_TESTS_GUI_SUPPORT_GRID_INPUT_H

// Clicks and typing into the cells of a grid through the X server, as a user does them, and
// reading what its cells show.

#include <wx/grid.h>
#include <wx/uiaction.h>

#include <vector>

#include "gui/support/wxtest_support.h"

namespace kiv::test {

// The texts of column col, row by row.
inline std::vector<wxString> column(wxGrid* grid, int col) {
    std::vector<wxString> out;
    for (int r = 0; r < grid->GetNumberRows(); ++r) out.push_back(grid->GetCellValue(r, col));
    return out;
}

// The middle of cell (row, col) of grid on the screen.
inline wxPoint cellOnScreen(wxGrid* grid, int row, int col) {
    const wxRect r = grid->CellToRect(row, col);
    int x = 0, y = 0;
    grid->CalcScrolledPosition(r.x, r.y, &x, &y);
    return grid->GetGridWindow()->ClientToScreen(wxPoint(x + r.width / 2, y + r.height / 2));
}

// A real click on cell (row, col) of grid.
inline void clickCell(wxGrid* grid, int row, int col) {
    grid->MakeCellVisible(row, col);
    grid->Update();
    pumpFor(50);
    wxUIActionSimulator sim;
    sim.MouseMove(cellOnScreen(grid, row, col));
    pumpFor(30);
    sim.MouseClick();
    pumpFor(100);
}

// Types text into cell (row, col) as a user does: a click selects the cell, the first key
// opens its editor, Enter ends the edit (left open with enter false).
inline void typeIntoCell(wxGrid* grid, int row, int col, const wxString& text, bool enter = true) {
    clickCell(grid, row, col);
    wxUIActionSimulator sim;
    sim.Text(text.utf8_str());
    if (enter) sim.Char(WXK_RETURN);
    pumpFor(150);
}

}  // namespace kiv::test

#endif
