/*
 * Drives the colour scale editor with the grid, key, combo box and button events that a user would
 * cause, then compares the table's text and the display's colours. Edits stay in the editor until
 * button 5 applies them or button 1 applies and closes; button 3 goes back to the applied scale
 * and button 2 closes without applying. The table holds one row per colour point and a blank row
 * after the last. The colour dialog is replaced by a function of the fixture, so no modal window
 * has to be answered.
 */
#include "gui/display/scalechooser.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/grid.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/display/heatmap.h"
#include "gui/support/display_frame.h"
#include "logic/display/visgrid.h"

namespace kiv::test {
namespace {

class Editor : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The chooser is set for the whole class and not for one editor, and this lambda holds the
        // fixture's address, so TearDown has to remove it before the fixture dies.
        ScaleChooser::setColourChooser([this](wxWindow*, const wxColour& initial, wxColour* out) {
            asked.push_back(initial);
            // An invalid colour plays the user who cancels: the function returns false and leaves
            // out untouched.
            if (!answer.IsOk()) return false;
            *out = answer;
            return true;
        });
        editor = new ScaleChooser(display->getHeatmap(), frame, -1, "Assign Scale Colours");
        editor->Show();
        grid = editor->getGrid();
        pumpFor(20);
    }
    void TearDown() override {
        ScaleChooser::setColourChooser(nullptr);
        // Tests that accept or cancel have already closed the editor, which empties the weak
        // reference; only an editor that is still there is destroyed.
        if (editor) editor->Destroy();
        // Lets the deletion happen before the base class takes down the display whose heatmap the
        // editor works on.
        pumpFor(20);
        DisplayTest::TearDown();
    }
    std::vector<std::string> column(int c) {
        std::vector<std::string> out;
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            out.push_back(grid->GetCellValue(r, c).utf8_string());
        return out;
    }
    // SetCellValue alone sends no event, so the change event that follows a user's edit is sent by
    // hand.
    void edit(int row, int col, const wxString& value) {
        grid->SetCellValue(row, col, value);
        wxGridEvent ev(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
        grid->ProcessWindowEvent(ev);
    }
    void clickCell(int row, int col) {
        wxGridEvent ev(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, col);
        grid->ProcessWindowEvent(ev);
    }
    // The id must belong to a control of the editor, as the result of FindWindow is used
    // unchecked.
    void press(int id) {
        wxCommandEvent ev(wxEVT_BUTTON, id);
        ev.SetEventObject(editor->FindWindow(id));
        editor->FindWindow(id)->ProcessWindowEvent(ev);
    }
    void deleteKeyOn(int row) {
        // The key event carries no row, so the row to delete is given by the grid cursor.
        grid->SetGridCursor(row, 0);
        wxKeyEvent ev(wxEVT_KEY_DOWN);
        ev.m_keyCode = WXK_DELETE;
        ev.SetEventObject(grid);
        grid->ProcessWindowEvent(ev);
    }
    // Becomes null when the editor is destroyed, which is how the tests see that it closed.
    wxWeakRef<ScaleChooser> editor;
    wxGrid* grid = nullptr;
    wxColour answer;
    // The colour offered at each request, in order; its size is also the number of times a colour
    // was asked for.
    std::vector<wxColour> asked;
};

using Strings = std::vector<std::string>;

TEST_F(Editor, OpensOnTheHeatmapsScaleWithABlankFinalRow) {
    EXPECT_EQ(editor->GetTitle(), "Assign Scale Colours");
    EXPECT_EQ(column(0), (Strings{"0", "1", "2", "3", ""}));
    EXPECT_EQ(column(1), (Strings{"1", "1", "1", "0", ""}));
    EXPECT_EQ(column(2), (Strings{"255, 255, 0", "255, 0, 0", "255, 0, 255", "0, 0, 255", ""}));
    EXPECT_EQ(grid->GetCellBackgroundColour(1, 3), *wxRED);
    EXPECT_EQ(grid->GetCellBackgroundColour(4, 3), *wxWHITE);
    EXPECT_EQ(grid->GetColLabelValue(2), "          RGB         ");
    EXPECT_EQ(grid->GetColLabelValue(3), "         Colour       ");
    EXPECT_EQ(editor->getSchemes()->GetValue(), "Custom");
    EXPECT_EQ(static_cast<wxButton*>(editor->FindWindow(1))->GetLabel(), "Accept");
    // A picture is taken only when the environment variable names a file for it.
    if (const char* keep = std::getenv("KIV_SCREENSHOT")) {
        const wxRect r = editor->GetScreenRect();
        wxBitmap shot(r.width, r.height);
        wxScreenDC screen;
        wxMemoryDC mem(shot);
        mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
        // The bitmap has to be released from the memory DC before it is saved.
        mem.SelectObject(wxNullBitmap);
        shot.SaveFile(keep, wxBITMAP_TYPE_PNG);
    }
}

TEST_F(Editor, TheHighContrastSchemeLoadsWithRoundedChannels) {
    editor->getSchemes()->SetValue("High Contrast 1");
    // Setting the value does not send a selection event, so the handler that loads the scheme is
    // triggered by hand.
    wxCommandEvent ev(wxEVT_COMBOBOX, 6);
    editor->getSchemes()->ProcessWindowEvent(ev);
    EXPECT_EQ(grid->GetNumberRows(), 12);
    EXPECT_EQ(grid->GetCellValue(2, 2), "210, 200, 0");
    const auto before = display->getScaleColours();
    EXPECT_EQ(before, display->getHeatmap()->getDefaultColours());  // not until Apply
    press(5);
    // The applied channel comes from the rounded number in the table: 210 / 255 is about 0.8235.
    EXPECT_DOUBLE_EQ(display->getScaleColours()[2][0], 210 / 255.0);
}

TEST_F(Editor, ApplyChangesTheHeatmapsColours) {
    ASSERT_TRUE(loadFourWithTree(data1));
    layOut();
    const std::vector<int> r = display->visgrid->getRect(0, 1);
    const Rgb was = pixel(drawnBy(display->heatmap), r[0] + r[2] / 2, r[1] + r[3] / 2);
    // With all four points the same colour, each cell turns green whatever its value and the
    // limits are, so the expected pixel needs no calculation.
    for (int k = 0; k < 4; ++k) edit(k, 2, "0, 200, 0");  // every point green
    EXPECT_EQ(editor->getSchemes()->GetValue(), "Custom");
    press(5);
    const Rgb now = pixel(drawnBy(display->heatmap), r[0] + r[2] / 2, r[1] + r[3] / 2);
    EXPECT_NE(text(now), text(was));
    EXPECT_EQ(text(now), text(Rgb{0, 200, 0}));
}

// The display keeps channels as fractions, so 33 becomes about 0.1294 and has to come back as 33;
// cutting off instead of rounding could yield 32.
TEST_F(Editor, AChannelAppliedAndResetComesBackUnchanged) {
    edit(0, 2, "33, 34, 35");
    press(5);
    edit(0, 2, "1, 1, 1");
    press(3);  // Reset: the applied scale, not the one the editor opened on
    EXPECT_EQ(grid->GetCellValue(0, 2), "33, 34, 35");
}

TEST_F(Editor, TheDeleteKeyRemovesThePointUnderTheCursor) {
    testing::internal::CaptureStdout();
    deleteKeyOn(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " deleting 3\n");
    // Row 3 was the last point with length 0; the point before it is now the last and takes over
    // the 0.
    EXPECT_EQ(column(1), (Strings{"1", "1", "0", ""}));
    deleteKeyOn(3);  // the blank final row: nothing
    EXPECT_EQ(grid->GetNumberRows(), 4);
    // The remaining rows move up after each deletion, so row 0 is deleted three times and only the
    // blank row is left.
    for (int k = 0; k < 3; ++k) deleteKeyOn(0);
    EXPECT_EQ(grid->GetNumberRows(), 1);
    const auto before = display->getScaleColours();
    press(5);  // Apply with every point deleted does nothing
    EXPECT_EQ(display->getScaleColours(), before);
}

TEST_F(Editor, AClickInTheFinalRowAddsThePointChosen) {
    answer = *wxRED;
    clickCell(4, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], *wxWHITE);  // the final row's swatch
    EXPECT_EQ(column(2).at(4), "255, 0, 0");
    // The former last point gets length 1 in place of its 0, and the new last point takes the 0.
    EXPECT_EQ(column(1), (Strings{"1", "1", "1", "1", "0", ""}));
    EXPECT_EQ(column(0).at(4), "4");
}

TEST_F(Editor, ASwatchClickChangesItsColourAndACancelChangesNothing) {
    answer = *wxGREEN;
    clickCell(0, 3);
    EXPECT_EQ(grid->GetCellValue(0, 2), "0, 255, 0");
    answer = wxColour();  // the user cancels
    clickCell(1, 3);
    EXPECT_EQ(grid->GetCellValue(1, 2), "255, 0, 0");
    clickCell(1, 1);  // another column: the table's own handling, no dialog
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(Editor, EditedCellsAreReadAndShownBack) {
    // Text that is not a number is read as 0, while the negative number below is refused.
    edit(1, 1, "abc");
    EXPECT_EQ(grid->GetCellValue(1, 1), "0");
    edit(1, 1, "-3");  // refused: keeps the stored length
    EXPECT_EQ(grid->GetCellValue(1, 1), "0");
    edit(2, 2, "12");  // one part only: restored
    EXPECT_EQ(grid->GetCellValue(2, 2), "255, 0, 255");
    // The colours were yellow, red, magenta, blue; moving the first to place 2 gives red, magenta,
    // yellow, blue, and the first column is numbered afresh.
    edit(0, 0, "2");  // moves point 0 to place 2
    EXPECT_EQ(column(2).at(2), "255, 255, 0");
    EXPECT_EQ(column(0), (Strings{"0", "1", "2", "3", ""}));
    edit(4, 1, "9");  // the final row ignores edits
    EXPECT_EQ(grid->GetNumberRows(), 5);
}

TEST_F(Editor, CancelOnlyCloses) {
    edit(0, 2, "10, 20, 30");
    press(2);
    // The editor is deleted from the event loop, so events have to be pumped before the weak
    // reference is tested.
    pumpFor(20);
    EXPECT_FALSE(editor);
    EXPECT_EQ(display->getScaleColours(), display->getHeatmap()->getDefaultColours());
}

TEST_F(Editor, AcceptAppliesAndCloses) {
    edit(0, 2, "0, 0, 0");
    press(1);
    pumpFor(20);
    EXPECT_FALSE(editor);
    EXPECT_EQ(display->getScaleColours()[0], (std::vector<double>{0, 0, 0}));
}

}  // namespace
}  // namespace kiv::test
