// The organise windows over the real matrix display: the classification strip's colours
// and the grid of view 104 after a reorder.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/listbox.h>

#include <string>
#include <vector>

#include "dataset/inputdata.h"
#include "gui/organise/labelinds.h"
#include "gui/organise/organisecommands.h"
#include "gui/organise/reorderall.h"
#include "gui/organise/reorderpop.h"
#include "gui/display/showlabels.h"
#include "gui/support/display_frame.h"
#include "gui/support/organise_fixture.h"
#include "gui/support/organise_windows.h"
#include "logic/display/visgrid.h"
#include "gui/display/wholedisplay.h"

namespace kiv {
namespace {

using test::drawnBy;
using test::pixel;
using test::press;
using test::text;

class OrganiseOnDisplay : public test::DisplayTest {
  protected:
    void TearDown() override {
        test::closeAll<LabelWindow>();
        test::closeAll<ReorderPop>();
        test::closeAll<ReorderAll>();
        DisplayTest::TearDown();
    }
    // The colour the classification strip of the left label panel shows at each position.
    std::vector<std::string> stripColours() {
        const wxImage img = drawnBy(display->labelX);
        const VisGrid& g = *display->visgrid;
        std::vector<std::string> out;
        for (std::size_t k = 0; k + 1 < g.gridy.size(); ++k)
            out.push_back(text(pixel(img, img.GetWidth() - 5, (g.gridy[k] + g.gridy[k + 1]) / 2)));
        return out;
    }
    // Drops the cell grid, so that only a new refreshGrid brings it back.
    void forgetGrid() {
        display->visgrid->n = -1;
        display->visgrid->gridx.clear();
    }
    test::TempDir dir;
};

TEST_F(OrganiseOnDisplay, StripColoursFollowTheirIndividualsWhenATreeIsRead) {
    ASSERT_TRUE(test::loadThreeRows(data1, dir, false));
    display->setFontSize(10);
    display->setUseClassifyLabels(true);
    layOut();
    LabelWindow* w = openLabelWindow(&data1, display, linkWithDisplay(frame, display));
    for (int r = 0; r < 3; ++r) w->namegrid->SetCellValue(r, 1, wxString::Format("L%d", r));
    press(w->newButton);
    std::vector<std::string> ofRow;  // no tree: grid row r shows data row r
    for (int r = 0; r < 3; ++r) {
        const wxColour c = w->namegrid->GetCellBackgroundColour(r, 2);
        ofRow.push_back(text(Rgb{c.Red(), c.Green(), c.Blue()}));
    }
    press(w->okButton);
    EXPECT_EQ(stripColours(), ofRow);

    ASSERT_TRUE(data1.readTree(wxString(dir.file("threetree.xml"))));
    layOut();
    ASSERT_EQ(data1.order, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(stripColours(), (std::vector<std::string>{ofRow[2], ofRow[0], ofRow[1]}));
    data1.unloadTreeFile();
    layOut();
    EXPECT_EQ(stripColours(), ofRow);
}

TEST_F(OrganiseOnDisplay, TheClassifyWindowOpensOnTheColoursTheStripShows) {
    ASSERT_TRUE(test::loadThreeRows(data1, dir, true));
    layOut();
    display->setLabelCol(&data1.order, {*wxRED, *wxGREEN, *wxBLUE});  // rows A, B, C
    LabelWindow* w = openLabelWindow(&data1, display, linkWithDisplay(frame, display));
    // Positions show C, A, B.
    EXPECT_EQ(w->namegrid->GetCellBackgroundColour(0, 2), *wxBLUE);
    EXPECT_EQ(w->namegrid->GetCellBackgroundColour(1, 2), *wxRED);
    EXPECT_EQ(w->namegrid->GetCellBackgroundColour(2, 2), *wxGREEN);
}

// A click on a tree opens the reorder windows through the openers installed in the
// display; their Apply lays the grid of view 104 out again.
TEST_F(OrganiseOnDisplay, ReorderWindowsOpenedFromTheDisplayLayTheGridOutAgainInView104) {
    ASSERT_TRUE(test::loadOrganiseDataSet(data1, dir));
    installReorderOpeners(display);
    display->setHeatmapAsAggCopySimple();
    layOut();
    const std::vector<int> laidOut = display->visgrid->gridx;
    ASSERT_EQ(laidOut.size(), 8u);  // seven populations

    display->openReorderAll();
    std::vector<ReorderAll*> all = test::openWindows<ReorderAll>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->GetTitle(), "Reorder Continents / PCA order");
    forgetGrid();
    press(all[0]->applyButton);
    EXPECT_EQ(display->visgrid->gridx, laidOut);

    display->openReorderPop(0);
    std::vector<ReorderPop*> pops = test::openWindows<ReorderPop>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->GetTitle(), "Edit population: Pop0");
    pops[0]->neworder->SetSelection(2);
    pops[0]->itemup();
    forgetGrid();
    press(pops[0]->applyButton);
    EXPECT_EQ(data1.getIndInPopIndexes(0, false), (std::vector<int>{0, 7, 4}));
    EXPECT_EQ(display->visgrid->gridx, laidOut);
}

}  // namespace
}  // namespace kiv
