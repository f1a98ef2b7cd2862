#include "gui/app/mainwin.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/files/datawin.h"
#include "logic/app/errorboundary.h"
#include "gui/display/heatmap.h"
#include "dataset/inputdata.h"
#include "gui/organise/labelinds.h"
#include "gui/organise/nameswindow.h"
#include "gui/organise/popswindow.h"
#include "dataset/runprogress.h"
#include "gui/display/scale.h"
#include "gui/display/scalechooser.h"
#include "logic/files/settings_io.h"
#include "gui/display/showlabels.h"
#include "gui/display/showtree.h"
#include "gui/support/inputdata_fixture.h"
#include "gui/support/mainwin_fixture.h"
#include "gui/support/mainwin_scrolling.h"
#include "gui/support/mainwin_sizes.h"
#include "gui/support/real_file_dialog.h"
#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"
#include "logic/display/visgrid.h"
#include "gui/display/wholedisplay.h"

namespace kiv::test {
namespace {

std::string text(const wxString& s) {
    return s.utf8_string();
}

// A fresh main window, shown, with its settings object, as start-up leaves it.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::testing::internal::CaptureStdout();  // the generator's seed lines
        window = new KivMainWindow("Kivra GUI");
        ::testing::internal::GetCapturedStdout();
        settings = std::make_unique<SettingsIO>(window);
        window->setSettings(settings.get());
        display = window->getKivDisplay();
    }
    void TearDown() override {
        if (window) window->Destroy();
        pumpFor(20);
    }
    void showWindow(bool displayShown = true) {
        window->setShowDisplay(displayShown);
        window->Show();
        pumpFor(50);
    }
    KivMainWindow* window = nullptr;
    std::unique_ptr<SettingsIO> settings;
    KivDisplay* display = nullptr;
};

// ---------------------------------------------------------------- construction

TEST_F(MainWindowTest, MenusHaveTheirItemsLabelsAndStatesAfterConstruction) {
    wxMenuBar* bar = window->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    const char* titles[] = {"&File", "&Organise", "&View", "&Second View", "&Plot"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(text(bar->GetMenuLabel(i)), titles[i]);
        EXPECT_TRUE(bar->IsEnabledTop(i));
    }
    struct Item {
        int id;
        const char* label;
        bool checkable, enabled;
    };
    const std::vector<Item> items = {
        {3, "&New Session", false, true},
        {wxID_OPEN, "Manage &Files", false, true},
        {12, "Manage Second dataset", false, true},
        {1, "&Export to image", false, true},
        {wxID_EXIT, "&Quit\tCtrl+W", false, true},
        {2, "Rename Individuals", false, true},
        {4, "Rename Populations", false, true},
        {16, "Reorder Continents", false, true},
        {35, "Classify Individuals", false, true},
        {55, "Change colour scale", false, true},
        {5, "Raw copy data", true, false},
        {6, "Aggregated copy data", true, false},
        {601, "Aggregated (alternative)", true, false},
        {7, "Pairwise Coincidence", true, false},
        {8, "Enable Alternative Diagonal View", true, true},
        {13, "Use second dataset", true, true},
        {9, "Raw copy data", true, false},
        {10, "Aggregated copy data", true, false},
        {11, "Pairwise Coincidence", true, false},
        {14, "MCMC traces", false, true},
        {15, "Principal Components Analysis", false, true},
    };
    for (const Item& it : items) {
        SCOPED_TRACE(it.id);
        wxMenuItem* item = bar->FindItem(it.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(text(item->GetItemLabel()), it.label);
        EXPECT_EQ(item->IsCheckable(), it.checkable);
        EXPECT_EQ(item->IsEnabled(), it.enabled);
        if (it.checkable) {
            EXPECT_FALSE(item->IsChecked());
        }
    }
    EXPECT_EQ(wxID_OPEN, 5000);
    EXPECT_EQ(wxID_EXIT, 5006);
    EXPECT_EQ(window->quit, bar->FindItem(wxID_EXIT));
    // The View and Second View items in menu order.
    EXPECT_EQ(window->view->FindItemByPosition(2), window->viewaggregatedDataSimple);
    EXPECT_EQ(window->view2->FindItemByPosition(1), window->view2AltData);
    EXPECT_EQ(window->view2->FindItemByPosition(4), window->view2Coincidence);
}

TEST_F(MainWindowTest, TheFrameHasItsTitleIconAndMinimumSize) {
    EXPECT_EQ(window->GetTitle(), "Kivra GUI");
    ASSERT_EQ(window->GetIcons().GetIconCount(), 1u);
    EXPECT_EQ(window->GetIcons().GetIconByIndex(0).GetWidth(), 100);
    window->Show();
    window->SetSize(300, 200);
    pumpFor(50);
    EXPECT_GE(window->GetSize().x, 720);
    EXPECT_GE(window->GetSize().y, 540);
    EXPECT_FALSE(window->getShowDisplay());
    EXPECT_EQ(window->getInputData()->getCopyName(), "");
    EXPECT_NE(window->getInputData(), window->getInputData2());
}

TEST_F(MainWindowTest, TheSidePanelStartsWithTheDisplayDefaults) {
    struct Box {
        wxTextCtrl* box;
        int id;
        const char* value;
    };
    const std::vector<Box> boxes = {
        {window->wholeXsize, 25, "1000"},       {window->wholeYsize, 26, "900"},
        {window->treeXsize, 27, "50"},          {window->treeYsize, 28, "50"},
        {window->treePenWidth, 31, "1"},        {window->labelXsize, 29, "50"},
        {window->labelYsize, 30, "50"},         {window->fontSize, 32, "-0.9"},
        {window->classificationSize, 36, "10"}, {window->scaleWidth, 42, "100"},
        {window->scaleBarSize, 43, "10"},       {window->scaleTextSize, 44, "10"},
        {window->scaleFormat, 45, "%0.1f"},     {window->scaleMin, 47, "-1"},
        {window->scaleMax, 46, "-1"},           {window->contSize, 49, "1"},
        {window->popSizeScale, 54, "1"},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.id);
        EXPECT_EQ(b.box->GetId(), b.id);
        EXPECT_EQ(text(b.box->GetValue()), b.value);
        EXPECT_GE(b.box->GetSize().x, 50);
        EXPECT_TRUE(b.box->HasFlag(wxTE_PROCESS_ENTER));
        EXPECT_EQ(b.box->GetParent(), window->panelTop);
    }
    struct Check {
        wxCheckBox* box;
        int id;
        const char* label;
        bool ticked;
    };
    const std::vector<Check> checks = {
        {window->autoRefreshBox, 52, "Display", false},
        {window->showXlab, 21, "Show X labels?", false},
        {window->showYlab, 22, "Show Y labels?", false},
        {window->showXtree, 23, "Show X tree?", false},
        {window->showYtree, 24, "Show Y tree?", false},
        {window->showScale, 41, "Show scale?", true},
        {window->usePopLabels, 33, "Population labels?", false},
        {window->perpPopLabels, 34, "Perpendicular?", false},
        {window->useClassifyLabels, 35, "Label Classification?", false},
        {window->sepContScale, 48, "Rescale Continents?", false},
        {window->showContinentRows, 50, "Continent Rows?", true},
        {window->showContinentCols, 51, "Continent Cols?", true},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.box->GetId(), c.id);
        EXPECT_EQ(text(c.box->GetLabel()), c.label);
        EXPECT_EQ(c.box->GetValue(), c.ticked);
    }
    EXPECT_EQ(window->refreshButton->GetId(), 53);
    EXPECT_EQ(text(window->refreshButton->GetLabel()), "Refresh");
    // Each size box holds the size of the panel it controls.
    EXPECT_EQ(text(window->treeXsize->GetValue()), std::to_string(display->getXtreeSize()));
    EXPECT_EQ(text(window->labelYsize->GetValue()), std::to_string(display->getYlabelSize()));
    EXPECT_GE(window->panelTop->GetMinSize().x, 160);
    EXPECT_GE(window->panelTop->GetMinSize().y, 800);
    // The side panel scrolls down to its last control.
    EXPECT_GE(window->sidescroller->GetVirtualSize().y,
              window->popSizeScale->GetRect().GetBottom());
    // At least 180 wide, and wide enough for the whole panel of boxes.
    EXPECT_GE(window->sidescroller->GetMinSize().x, 180);
    EXPECT_GT(window->sidescroller->GetMinSize().x, window->panelTop->GetSize().x);
    EXPECT_EQ(window->scrollsize, 50);
}

TEST_F(MainWindowTest, TheSidePanelControlsCarryTheirToolTips) {
    const std::vector<std::pair<wxWindow*, const char*>> tips = {
        {window->autoRefreshBox,
         "Toggles whether the display is visible (useful for large datasets)"},
        {window->refreshButton, "Apply all settings and redraw the display"},
        {window->showXlab, "Display the left label area?"},
        {window->showScale, "Display the scale area?"},
        {window->wholeXsize, "Width of the whole display"},
        {window->treePenWidth, "Tree pen width (integer)"},
        {window->fontSize,
         "Font size for labels. -ve values: proportion of available space.  +ve values: size in "
         "pixels."},
        {window->usePopLabels,
         "Display population labels (set in Organise->Rename Populations) instead of individual "
         "labels?"},
        {window->useClassifyLabels,
         "Display the classification box, selected in Organise->Classify Individuals"},
        {window->scaleFormat,
         "Format of the scale (c printf format).  Try %0.xf where x is the number of decimal "
         "places"},
        {window->scaleMin,
         "Minimum value of the scale, below which entries are truncated to white. -1 for no "
         "limit."},
        {window->scaleMax,
         "Maximum value of the scale, above which entries are truncated to black. -1 for no "
         "limit."},
        {window->contSize, "If continents are rescaled, how many individuals wide should they be?"},
        {window->popSizeScale,
         "When in viewmode \"Aggregated (alternative)\", change the effective population sizes by "
         "this power."},
    };
    for (const auto& [control, tip] : tips) EXPECT_EQ(text(control->GetToolTipText()), tip);
}

TEST_F(MainWindowTest, FileNamesAreSplitIntoNameAndDirectoryWithoutReading) {
    window->setCopyFile("data/run1/matrix.csv");
    EXPECT_EQ(window->getInputData()->getCopyName(), "matrix.csv");
    EXPECT_EQ(window->getInputData()->getCopyDir(), "data/run1");
    window->setCopyFile("matrix.csv");
    EXPECT_EQ(window->getInputData()->getCopyName(), "matrix.csv");
    EXPECT_EQ(window->getInputData()->getCopyDir(), "");
    EXPECT_FALSE(window->getInputData()->getUseFixed());
    window->setFixedFile("/abs/groups.txt");
    EXPECT_EQ(window->getInputData()->getFixedName(), "groups.txt");
    EXPECT_EQ(window->getInputData()->getFixedDir(), "/abs");
    EXPECT_TRUE(window->getInputData()->getUseFixed());
    window->setMcmcFile("runs/a.xml");
    window->setTreeFile("t.xml");
    EXPECT_EQ(window->getInputData()->getMcmcDir(), "runs");
    EXPECT_EQ(window->getInputData()->getTreeName(), "t.xml");
    EXPECT_FALSE(window->getInputData()->hasData());
    EXPECT_FALSE(window->getInputData2()->getUseFixed());
}

// ---------------------------------------------------------------- the id 35 pair

TEST_F(MainWindowTest, TheClassifyItemAndTheClassificationBoxShareAnIdButActApart) {
    showWindow();
    ASSERT_TRUE(loadExample(window));
    ASSERT_TRUE(choose(window, 35));
    ASSERT_NE(window->labelwindow, nullptr);
    EXPECT_EQ(text(window->labelwindow->GetTitle()), "C Individuals");
    EXPECT_EQ(window->labelwindow->GetParent(), window);
    EXPECT_FALSE(window->useClassifyLabels->GetValue());
    EXPECT_FALSE(display->getUseClassifyLabels());
    const std::size_t frames = wxTopLevelWindows.size();
    click(window->useClassifyLabels);
    EXPECT_EQ(wxTopLevelWindows.size(), frames);  // no window opened
    EXPECT_TRUE(display->getUseClassifyLabels());
    click(window->useClassifyLabels);
    EXPECT_FALSE(display->getUseClassifyLabels());
}

// ---------------------------------------------------------------- views

TEST_F(MainWindowTest, ViewCommandsSetTheViewCodesAndTheTicks) {
    showWindow();
    ASSERT_TRUE(loadTree(window));
    EXPECT_TRUE(enabled(window, 5));
    EXPECT_TRUE(enabled(window, 6));
    EXPECT_TRUE(enabled(window, 601));
    EXPECT_FALSE(enabled(window, 7));  // no coincidence matrix
    EXPECT_TRUE(ticked(window, 6));
    EXPECT_FALSE(choose(window, 7));

    ASSERT_TRUE(choose(window, 5));
    EXPECT_EQ(display->getDataVis(), DATAVIS_DATA);
    EXPECT_TRUE(ticked(window, 5));
    EXPECT_FALSE(ticked(window, 6));
    ASSERT_TRUE(choose(window, 5));  // chosen again: stays ticked
    EXPECT_TRUE(ticked(window, 5));

    ASSERT_TRUE(choose(window, 8));  // Enable Alternative Diagonal View
    EXPECT_TRUE(ticked(window, 8));
    EXPECT_TRUE(enabled(window, 9));
    EXPECT_TRUE(enabled(window, 10));
    EXPECT_FALSE(enabled(window, 11));
    ASSERT_TRUE(choose(window, 10));
    EXPECT_EQ(display->getSecondVis(), DATAVIS_AGDATA);
    EXPECT_TRUE(ticked(window, 10));

    ASSERT_TRUE(choose(window, 601));
    EXPECT_EQ(display->getDataVis(), DATAVIS_AGDATASIMPLE);
    EXPECT_EQ(display->getSecondVis(), DATAVIS_SAME);
    EXPECT_FALSE(window->GetMenuBar()->IsEnabledTop(3));
    EXPECT_FALSE(ticked(window, 8));
    EXPECT_TRUE(window->usePopLabels->GetValue());
    EXPECT_TRUE(display->getUsePopLabels());
    EXPECT_FALSE(choose(window, 9));  // the Second View menu is greyed

    ASSERT_TRUE(choose(window, 6));
    EXPECT_EQ(display->getDataVis(), DATAVIS_AGDATA);
    EXPECT_TRUE(window->GetMenuBar()->IsEnabledTop(3));
    EXPECT_FALSE(enabled(window, 9));
    EXPECT_TRUE(display->getUsePopLabels());  // left on
}

// Other windows and the settings reader call the handlers with an event that carries nothing.
TEST_F(MainWindowTest, HandlersWorkFromAnEmptyEvent) {
    showWindow();
    ASSERT_TRUE(loadCoincidence(window));
    wxCommandEvent none;
    window->OnViewData(none);
    EXPECT_EQ(display->getDataVis(), DATAVIS_DATA);
    window->OnViewPC(none);
    EXPECT_EQ(display->getDataVis(), DATAVIS_PC);
    EXPECT_TRUE(ticked(window, 7));
    window->OnViewAgData(none);  // no tree: refused
    EXPECT_EQ(display->getDataVis(), DATAVIS_PC);
    window->scaleBarSize->ChangeValue("15");
    window->OnScaleBarSize(none);
    EXPECT_EQ(text(display->getScaleBarSizeWx()), "15");
    window->showYtree->SetValue(true);
    window->OnYtreeCbx(none);
    EXPECT_TRUE(display->treeY->IsShown());
    window->view2Enable->Check(true);
    window->OnView2Enable(none);
    EXPECT_TRUE(enabled(window, 9));
    EXPECT_TRUE(enabled(window, 11));
}

TEST_F(MainWindowTest, UseSecondDatasetFollowsDataSetTwo) {
    showWindow();
    ASSERT_TRUE(loadTree(window));
    ASSERT_TRUE(choose(window, 13));
    EXPECT_TRUE(ticked(window, 13));
    EXPECT_TRUE(display->visgrid->usedata2);
    EXPECT_FALSE(enabled(window, 9));  // data set 2 holds nothing, and nothing is ticked below

    ASSERT_TRUE(loadTreeDataSet(*window->getInputData2()));
    ASSERT_TRUE(choose(window, 13));  // unticked
    ASSERT_TRUE(choose(window, 13));  // ticked again, now with data set 2 loaded
    EXPECT_TRUE(enabled(window, 9));
    EXPECT_TRUE(enabled(window, 10));
    EXPECT_FALSE(enabled(window, 11));
    ASSERT_TRUE(choose(window, 9));
    EXPECT_EQ(display->getSecondVis(), DATAVIS_DATA);
    ASSERT_TRUE(choose(window, 13));
    EXPECT_FALSE(display->visgrid->usedata2);
    EXPECT_FALSE(enabled(window, 9));
    EXPECT_FALSE(enabled(window, 10));
    EXPECT_EQ(display->getSecondVis(), DATAVIS_DATA);  // data set 1 draws it
}

// ---------------------------------------------------------------- side panel

TEST_F(MainWindowTest, SizeBoxesRefuseValuesOutOfBoundsAndRefillTheValueInForce) {
    showWindow();
    struct Case {
        wxTextCtrl* box;
        const char* typed;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {window->scaleBarSize, "0", "10"},
        {window->scaleBarSize, "-5", "10"},
        {window->scaleBarSize, "word", "10"},
        {window->scaleBarSize, "12abc", "12"},  // the box shows what it read
        {window->classificationSize, "0", "0"},
        {window->classificationSize, "-1", "0"},
        {window->popSizeScale, "0", "0"},
        {window->popSizeScale, "-0.5", "0"},
        {window->popSizeScale, "2.50", "2.5"},
        {window->popSizeScale, "nan", "2.5"},
        {window->treePenWidth, "0", "1"},
        {window->treeXsize, "900", "50"},
        {window->fontSize, "inf", "-0.9"},
        {window->fontSize, "12", "12"},
        {window->scaleFormat, "%d", "%0.1f"},
        {window->scaleFormat, "%s%f", "%0.1f"},
        {window->scaleFormat, "%0.3f", "%0.3f"},
        {window->scaleMax, "nan", "-1"},
        {window->contSize, "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in box " + std::to_string(c.box->GetId()));
        enter(c.box, c.typed);
        EXPECT_EQ(text(c.box->GetValue()), c.shown);
    }
    EXPECT_EQ(text(display->getScaleBarSizeWx()), "12");
    EXPECT_EQ(text(display->getClassificationSizeWx()), "0");
    EXPECT_DOUBLE_EQ(display->getPopSizeScale(), 2.5);
    EXPECT_EQ(display->getTreeWidth(), 1);
    EXPECT_EQ(display->getXtreeSize(), 50);
    EXPECT_EQ(text(display->getScaleFormat()), "%0.3f");
    EXPECT_EQ(text(display->getFontSizeWx()), "12");
}

// A refused value says why in the note beneath its box's row, and the note goes once that
// box takes a value.
TEST_F(MainWindowTest, ARefusedValueSaysWhyBeneathItsBox) {
    showWindow();
    enter(window->wholeXsize, "600");
    enter(window->treeXsize, "300");
    enter(window->labelXsize, "200");  // beside the 300 tree and the 100 colour bar: too wide
    EXPECT_EQ(text(window->labelXsize->GetValue()), "50");
    EXPECT_EQ(display->getXlabelSize(), 50);
    pumpFor(30);
    ASSERT_TRUE(window->boxNote->IsShown());
    wxString wrapped = window->boxNote->GetLabel();
    wrapped.Replace("\n", " ");
    const std::string note = text(wrapped);
    EXPECT_NE(note.find("Left label size: 200 is too large"), std::string::npos) << note;
    EXPECT_NE(note.find("at most 199"), std::string::npos) << note;
    EXPECT_NE(note.find("Kept 50."), std::string::npos) << note;
    // Beneath the label boxes, above the next row, and inside the side panel.
    const wxRect box = window->labelYsize->GetRect();
    const wxRect shown = window->boxNote->GetRect();
    EXPECT_GE(shown.GetTop(), box.GetBottom());
    EXPECT_LE(shown.GetBottom(), window->fontSize->GetRect().GetTop());
    EXPECT_LE(shown.GetRight(), window->panelTop->GetClientSize().x);
    // The side panel still scrolls to its last box.
    EXPECT_GE(window->sidescroller->GetVirtualSize().y,
              window->popSizeScale->GetRect().GetBottom());
    saveScreenshot(window, "mainwin_refused_label_size_note");

    enter(window->scaleWidth, "50");  // another box leaves the note where it is
    EXPECT_TRUE(window->boxNote->IsShown());
    enter(window->labelXsize, "200");  // now it fits
    EXPECT_EQ(display->getXlabelSize(), 200);
    EXPECT_FALSE(window->boxNote->IsShown());

    struct Case {
        wxTextCtrl* box;
        const char* typed;
        const char* says;
    };
    const std::vector<Case> cases = {
        {window->fontSize, "inf", "Label size: \"inf\" is not a number"},
        {window->scaleFormat, "%d", "Scale format: \"%d\" is not a format for one number"},
        {window->scaleMax, "nan", "Scale max: \"nan\" is not a finite number"},
        {window->popSizeScale, "-1", "Population Scale: \"-1\" is not a number from 0 to 50"},
        {window->wholeYsize, "0", "Display height: 0 is too small"},
        {window->treePenWidth, "word", "Tree width: \"word\" is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(c.box, c.typed);
        EXPECT_TRUE(window->boxNote->IsShown());
        wxString said = window->boxNote->GetLabel();
        said.Replace("\n", " ");
        EXPECT_NE(text(said).find(c.says), std::string::npos) << text(said);
    }
}

// A box takes digits followed by letters as their number and then shows that number, so
// that what it shows is what is in force and what Write file saves.
TEST_F(MainWindowTest, ABoxShowsTheValueItRead) {
    showWindow();
    struct Case {
        wxTextCtrl* box;
        const char* typed;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {window->treePenWidth, "5x", "5"},     {window->wholeXsize, " 1200px", "1200"},
        {window->fontSize, "12pt", "12"},      {window->fontSize, "word", "0"},
        {window->scaleMax, "0.5a", "-1"},      {window->scaleMin, " 0.25", "0.25"},
        {window->scaleTextSize, "+014", "14"}, {window->contSize, "3.9", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(c.box, c.typed);
        EXPECT_EQ(text(c.box->GetValue()), c.shown);
    }
    EXPECT_EQ(display->getTreeWidth(), 5);
    EXPECT_EQ(display->size.x, 1200);
}

// Refresh applies sizes typed into the boxes (without Enter) as one set, so sizes that only
// fit together are all taken, whatever order the boxes are applied in.
TEST_F(MainWindowTest, RefreshAppliesTypedSizesThatOnlyFitTogether) {
    showWindow();
    // Label strips wider and higher than the display in force leaves room for, in a
    // larger display typed beside them.
    const std::vector<kiv::PanelSizes> cases = {
        {2000, 1600, 300, 100, 1500, 1400, 50},
        {600, 700, 300, 120, 200, 90, 50},
    };
    for (const kiv::PanelSizes& wanted : cases) {
        SCOPED_TRACE(sizesOf(wanted));
        window->wholeXsize->ChangeValue(kiv::sizeText(wanted.width));
        window->wholeYsize->ChangeValue(kiv::sizeText(wanted.height));
        window->treeXsize->ChangeValue(kiv::sizeText(wanted.treeX));
        window->treeYsize->ChangeValue(kiv::sizeText(wanted.treeY));
        window->labelXsize->ChangeValue(kiv::sizeText(wanted.labelX));
        window->labelYsize->ChangeValue(kiv::sizeText(wanted.labelY));
        window->scaleWidth->ChangeValue(kiv::sizeText(wanted.scaleWidth));
        wxCommandEvent press(wxEVT_BUTTON, 53);
        press.SetEventObject(window->refreshButton);
        window->refreshButton->ProcessWindowEvent(press);
        EXPECT_EQ(sizesOf(window->panelSizes()), sizesOf(wanted));
        EXPECT_EQ(boxSizesOf(window), sizesOf(wanted));
    }
}

TEST_F(MainWindowTest, ScaleLimitsTakeTheWholeTextOrBecomeAutomatic) {
    showWindow();
    struct Case {
        const char* typed;
        double limit;
    };
    const std::vector<Case> cases = {{"0.5", 0.5}, {"", -1}, {"0.5a", -1}, {"2", 2}, {"word", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(window->scaleMax, c.typed);
        EXPECT_DOUBLE_EQ(display->getScaleMax(), c.limit);
        enter(window->scaleMin, c.typed);
        EXPECT_DOUBLE_EQ(display->getScaleMin(), c.limit);
    }
    enter(window->scaleMax, "3");
    enter(window->scaleMax, "inf");  // refused: the limit in force stays
    EXPECT_DOUBLE_EQ(display->getScaleMax(), 3);
    EXPECT_EQ(text(window->scaleMax->GetValue()), "3");
}

TEST_F(MainWindowTest, TheDisplaySizeSetsTheScrollRangeRoundedUp) {
    showWindow();
    enter(window->wholeXsize, "1234");
    EXPECT_EQ(display->size, wxSize(1234, 900));
    EXPECT_EQ(display->GetMinSize(), wxSize(1234, 900));
    int ux = 0, uy = 0;
    window->kivscroller->GetScrollPixelsPerUnit(&ux, &uy);
    EXPECT_EQ(ux, 50);
    EXPECT_EQ(uy, 50);
    EXPECT_GE(window->kivscroller->GetVirtualSize().x, 1234);  // 25 units, not 24
    enter(window->wholeYsize, "1001");
    EXPECT_GE(window->kivscroller->GetVirtualSize().y, 1001);

    enter(window->wholeXsize, "0");
    EXPECT_EQ(text(window->wholeXsize->GetValue()), "1234");
    EXPECT_EQ(text(window->wholeYsize->GetValue()), "1001");
    enter(window->wholeXsize, "200");  // would leave the heatmap nothing
    EXPECT_EQ(display->size.x, 1234);
    enter(window->wholeXsize, "40000");  // larger than any window
    EXPECT_EQ(display->size.x, 1234);
}

TEST_F(MainWindowTest, ContinentOptionsReachDataSetOne) {
    showWindow();
    ASSERT_TRUE(loadExample(window));
    InputData* d = window->getInputData();
    enter(window->contSize, "2.7");
    EXPECT_DOUBLE_EQ(d->getContSize(), 2.0);
    EXPECT_EQ(text(window->contSize->GetValue()), "2");
    enter(window->contSize, "-3");
    EXPECT_EQ(text(window->contSize->GetValue()), "2");

    enter(window->scaleMax, "10");
    click(window->sepContScale);
    EXPECT_TRUE(d->getUseMod());
    EXPECT_FALSE(d->modifiedData.empty());
    const auto before = d->modifiedData;
    enter(window->scaleMax, "5");  // recomputed for the new limit
    EXPECT_NE(d->modifiedData, before);
    click(window->sepContScale);
    EXPECT_FALSE(d->getUseMod());

    click(window->showContinentRows);
    EXPECT_FALSE(display->getUseContinentRows());
    click(window->showContinentCols);
    EXPECT_FALSE(display->getUseContinentCols());
}

TEST_F(MainWindowTest, CheckBoxesShowAndHideTheirPanels) {
    showWindow();
    ASSERT_TRUE(loadTree(window));
    EXPECT_TRUE(window->showXtree->GetValue());
    click(window->showXtree);
    EXPECT_FALSE(display->treeX->IsShown());
    click(window->showYlab);
    EXPECT_FALSE(display->labelY->IsShown());
    click(window->showScale);
    EXPECT_FALSE(display->scale->IsShown());
    click(window->perpPopLabels);
    EXPECT_TRUE(display->getPerpPopLabels());
    click(window->usePopLabels);
    EXPECT_TRUE(display->getUsePopLabels());
}

// Real keys and clicks through the X server reach the same handlers.
TEST_F(MainWindowTest, TypingInABoxAndClickingACheckBoxWorkForReal) {
    showWindow();
    window->Raise();
    pumpFor(100);
    wxUIActionSimulator sim;
    window->scaleTextSize->SetFocus();
    window->scaleTextSize->SelectAll();
    pumpFor(50);
    sim.Text("14");
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return text(display->getScaleTextSizeWx()) == "14"; }));

    const wxRect r = window->showScale->GetScreenRect();
    sim.MouseMove(r.GetLeft() + 8, r.GetTop() + r.GetHeight() / 2);
    sim.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return !window->showScale->GetValue(); }));
    EXPECT_FALSE(display->scale->IsShown());
}

// ---------------------------------------------------------------- Display unticked

TEST_F(MainWindowTest, WithTheDisplayHiddenNothingIsDrawnUntilRefresh) {
    showWindow(false);
    PaintCounter paints(display->heatmap);
    ASSERT_TRUE(loadExample(window));
    enter(window->scaleBarSize, "20");
    enter(window->wholeXsize, "1100");
    click(window->showXlab);
    pumpFor(200);
    EXPECT_FALSE(display->IsShown());
    EXPECT_FALSE(window->autoRefreshBox->GetValue());
    EXPECT_EQ(paints.count, 0);

    wxCommandEvent press(wxEVT_BUTTON, 53);
    press.SetEventObject(window->refreshButton);
    window->refreshButton->ProcessWindowEvent(press);
    EXPECT_TRUE(window->getShowDisplay());
    EXPECT_TRUE(window->autoRefreshBox->GetValue());
    EXPECT_TRUE(display->IsShown());
    EXPECT_TRUE(pumpUntil([&] { return paints.count > 0; }));

    click(window->autoRefreshBox);  // unticked again
    EXPECT_FALSE(display->IsShown());
    click(window->autoRefreshBox);
    EXPECT_TRUE(display->IsShown());
}

// ---------------------------------------------------------------- File menu

TEST_F(MainWindowTest, NewSessionEmptiesBothDataSetsAndKeepsWhatTheKeepListSays) {
    showWindow();
    ASSERT_TRUE(loadTree(window));
    InputData* d1 = window->getInputData();
    InputData* d2 = window->getInputData2();
    ASSERT_TRUE(loadFourRows(*d2));
    ASSERT_TRUE(d2->readPairwiseCoincidence());
    ASSERT_TRUE(d2->readMCMCtraces());
    ASSERT_TRUE(d2->haveMCMCtraces());
    d1->setAllLabels({"x", "y"}, {0, 1, 0, 1, 0});
    d1->setMcmcBurnin("123");
    d1->setTreeType(2);
    d1->setContSize(3);
    ASSERT_GE(d1->popnames.size(), 2u);
    window->SetupInputData2();
    ASSERT_TRUE(choose(window, 8));
    ASSERT_TRUE(choose(window, 10));
    enter(window->scaleBarSize, "17");
    const wxString copyName = d1->getCopyName(), copyDir = d1->getCopyDir();

    ASSERT_TRUE(choose(window, 3));

    for (InputData* d : {d1, d2}) {
        EXPECT_FALSE(d->hasData());
        EXPECT_FALSE(d->hasTree());
        EXPECT_FALSE(d->hasPCM());
        EXPECT_FALSE(d->beststate);
        EXPECT_FALSE(d->haveMCMCtraces());  // mended: the traces of the old data go too
        EXPECT_TRUE(d->renamed.empty());
        EXPECT_TRUE(d->order.empty());
        EXPECT_TRUE(d->popaverages.empty());
    }
    EXPECT_EQ(d1->getNumLabels(), 0);
    EXPECT_TRUE(d1->classificationIndex.empty());
    // The populations of the old rows go with them.
    EXPECT_TRUE(d1->popnames.empty());
    EXPECT_TRUE(d1->getPopOrder().empty());
    // Kept: names, options, run parameters, sizes.
    EXPECT_EQ(d1->getCopyName(), copyName);
    EXPECT_EQ(d1->getCopyDir(), copyDir);
    EXPECT_TRUE(d1->getUseFixed());
    EXPECT_EQ(d1->getMcmcBurnin(), "123");
    EXPECT_EQ(d1->getTreeType(), 2);
    EXPECT_DOUBLE_EQ(d1->getContSize(), 3);
    EXPECT_EQ(d2->getCopyName(), "inputdata_copy6.csv");  // given by SetupInputData2
    EXPECT_EQ(text(window->scaleBarSize->GetValue()), "17");
    EXPECT_EQ(text(display->getScaleBarSizeWx()), "17");
    // The window.
    EXPECT_FALSE(window->data2inuse);
    for (wxCheckBox* box :
         {window->showXtree, window->showYtree, window->showXlab, window->showYlab})
        EXPECT_FALSE(box->GetValue());
    EXPECT_FALSE(display->treeX->IsShown());
    EXPECT_FALSE(display->labelX->IsShown());
    for (int id : {5, 6, 601, 7, 9, 10, 11}) EXPECT_FALSE(enabled(window, id)) << id;
    EXPECT_TRUE(ticked(window, 8));  // ticks stay
    EXPECT_TRUE(ticked(window, 10));
    EXPECT_EQ(display->getDataVis(), DATAVIS_DATA);
    EXPECT_EQ(display->getSecondVis(), DATAVIS_SAME);  // mended: the old lower view goes
    EXPECT_TRUE(window->GetMenuBar()->IsEnabledTop(3));
    EXPECT_TRUE(window->getShowDisplay());
    EXPECT_TRUE(display->IsShown());

    // Works the same on an empty workspace, and with the display hidden it stays hidden.
    window->setShowDisplay(false);
    ASSERT_TRUE(choose(window, 3));
    EXPECT_FALSE(window->getShowDisplay());
    EXPECT_FALSE(display->IsShown());
}

TEST_F(MainWindowTest, TheSecondDataSetGetsDataSetOnesNamesOncePerSession) {
    window->setCopyFile("a/one.csv");
    window->setFixedFile("a/fixed.txt");
    window->setMcmcFile("b/run.xml");
    window->setTreeFile("c/tree.xml");
    InputData* d2 = window->getInputData2();
    {
        ModalAnswerer answerer;
        ASSERT_TRUE(choose(window, 12));
        EXPECT_TRUE(answerer.seen.empty());
        ASSERT_NE(window->datawin2, nullptr);  // data set 2's file manager
        EXPECT_EQ(window->datawin2->GetTitle(), "Input Kivra second data");
    }
    EXPECT_TRUE(window->data2inuse);
    EXPECT_EQ(d2->getCopyName(), "one.csv");
    EXPECT_EQ(d2->getCopyDir(), "a");
    EXPECT_EQ(d2->getFixedName(), "fixed.txt");
    EXPECT_TRUE(d2->getUseFixed());
    EXPECT_EQ(d2->getMcmcDir(), "b");
    EXPECT_EQ(d2->getTreeName(), "tree.xml");

    d2->setCopyName("mine.csv");
    window->setCopyFile("a/two.csv");
    window->SetupInputData2();
    EXPECT_EQ(d2->getCopyName(), "mine.csv");  // kept until the next New Session

    ASSERT_TRUE(choose(window, 3));
    window->SetupInputData2();
    EXPECT_EQ(d2->getCopyName(), "two.csv");
}

// Records what the error boundary reports.
class RecordingReporter : public ErrorReporter {
  public:
    RecordingReporter() { previous = setErrorReporter(this); }
    ~RecordingReporter() override { setErrorReporter(previous); }
    void showError(const std::string& message) override { shown.push_back(message); }
    std::vector<std::string> shown;

  private:
    ErrorReporter* previous;
};

// Export goes through the real save dialog, into which the tests type the path.
class ExportTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        showWindow();
        ASSERT_TRUE(loadExample(window));
        window->getInputData()->setCopyDir(dir.path());
    }
    RealFileDialog dialogs;
    TempDir dir;
};

TEST_F(ExportTest, WritesEachFormatAtTheDisplaysSize) {
    struct Case {
        const char* name;
        const char* written;
        wxBitmapType type;
    };
    const std::vector<Case> cases = {
        {"view.png", "view.png", wxBITMAP_TYPE_PNG},
        {"view.bmp", "view.bmp", wxBITMAP_TYPE_BMP},
        {"view.jpg", "view.jpg", wxBITMAP_TYPE_JPEG},
        {"view.tif", "view.tif.jpg", wxBITMAP_TYPE_JPEG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.type(dir.file(c.name));
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(choose(window, 1));
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(dir.file(c.name) + ":"), std::string::npos) << out;
        ASSERT_TRUE(std::filesystem::exists(dir.file(c.written)));
        wxImage image;
        ASSERT_TRUE(image.LoadFile(dir.file(c.written), c.type));
        // Both label strips and the colour bar are shown, the trees are not.
        EXPECT_EQ(image.GetWidth(), display->size.x);
        EXPECT_EQ(image.GetHeight(), display->size.y);
    }
    ASSERT_EQ(dialogs.seen.size(), cases.size());
    EXPECT_EQ(dialogs.seen[0].message,
              "Select file for image export (supported formats: .png, .bmp, .jpg)");
    EXPECT_EQ(dialogs.seen[0].directory, dir.path());
    EXPECT_EQ(dialogs.seen[0].filename, "screenshot.png");
    EXPECT_EQ(dialogs.seen[0].wildcard,
              "PNG files (*.png)|*.png|BMP files (*.bmp)|*.bmp|JPG files (*.jpg;*.jpeg)|*.jpg;"
              "*.jpeg|All Files|*");
    EXPECT_TRUE(dialogs.seen[0].style & wxFD_SAVE);
    EXPECT_TRUE(dialogs.seen[0].style & wxFD_OVERWRITE_PROMPT);
}

TEST_F(ExportTest, PostScriptIsRefusedWithAMessageAndCancelWritesNothing) {
    dialogs.type(dir.file("view.ps"));
    {
        RecordingReporter reports;
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(choose(window, 1));
        ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(reports.shown.size(), 1u);
        EXPECT_NE(reports.shown[0].find("PostScript is not supported"), std::string::npos)
            << reports.shown[0];
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("view.ps")));
    dialogs.cancel();
    ASSERT_TRUE(choose(window, 1));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The dialog refuses a folder that does not exist, so the failure a user meets is a folder
// that takes no new files: /proc, even for root.
TEST_F(ExportTest, AFailedSaveIsReported) {
    dialogs.type("/proc/view.png");
    RecordingReporter reports;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(choose(window, 1));
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_NE(reports.shown[0].find("view.png"), std::string::npos) << reports.shown[0];
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyAfterTheDialogAsked) {
    writeWhole(dir.file("view.png"), "old");
    dialogs.type(dir.file("view.png"), RealFileDialog::IfAsked::Keep);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(choose(window, 1));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(dialogs.seen.back().askedToReplace);
    EXPECT_EQ(readWhole(dir.file("view.png")), "old");

    dialogs.type(dir.file("view.png"), RealFileDialog::IfAsked::Replace);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(choose(window, 1));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(dialogs.seen.back().askedToReplace);
    wxImage image;
    EXPECT_TRUE(image.LoadFile(dir.file("view.png"), wxBITMAP_TYPE_PNG));
}

TEST_F(ExportTest, ExportWithTheDisplayHiddenStillWritesAndLeavesItHidden) {
    window->setShowDisplay(false);
    dialogs.type(dir.file("hidden.png"));
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(choose(window, 1));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::filesystem::exists(dir.file("hidden.png")));
    EXPECT_FALSE(display->IsShown());
}

// Ctrl+W, the accelerator of Quit, typed for real.
TEST_F(MainWindowTest, CtrlWClosesTheWindowWithoutAsking) {
    showWindow();
    window->Raise();
    window->SetFocus();
    pumpFor(200);
    wxWeakRef<wxWindow> main(window);
    ModalAnswerer answerer;
    wxUIActionSimulator sim;
    sim.Char('w', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return !main; }));
    window = nullptr;
    EXPECT_TRUE(answerer.seen.empty());
}

// Quit closes the main window and the windows made with it as parent; windows without a
// parent stay, and the data sets they point at stay valid.
TEST_F(MainWindowTest, QuitClosesTheWindowAndItsChildrenButNotParentlessWindows) {
    showWindow();
    ASSERT_TRUE(loadExample(window));
    auto* child = new wxFrame(window, wxID_ANY, "Input Kivra data");
    auto* plotStandIn = new wxFrame(nullptr, wxID_ANY, "PCA plot");
    child->Show();
    plotStandIn->Show();
    InputData* d1 = window->getInputData();
    wxWeakRef<wxWindow> main(window), kid(child);
    ASSERT_TRUE(choose(window, wxID_EXIT));
    ASSERT_TRUE(pumpUntil([&] { return !main && !kid; }));
    window = nullptr;
    EXPECT_TRUE(plotStandIn->IsShown());
    EXPECT_TRUE(d1->hasData());  // still there for the windows that point at it
    EXPECT_EQ(d1->getCopyName(), "example.csv");
    plotStandIn->Destroy();
}

// ---------------------------------------------------------------- Plot and Organise

wxFrame* newestFrameTitled(const std::string& title) {
    wxFrame* found = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* frame = dynamic_cast<wxFrame*>(w);
        if (frame != nullptr && !frame->IsBeingDeleted() && text(frame->GetTitle()) == title)
            found = frame;
    }
    return found;
}

// The plot windows have no parent: New Session leaves them, Quit leaves them open (the
// program ends only when they close too).
TEST_F(MainWindowTest, PlotCommandsOpenParentlessWindowsThatOutliveTheMainWindow) {
    showWindow();
    ModalAnswerer boxes;
    ASSERT_TRUE(choose(window, 15));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "PCA not ready");
    EXPECT_EQ(boxes.seen[0].message, "Cannot plot PCA data without first loading some data.");
    EXPECT_EQ(newestFrameTitled("PCA plot"), nullptr);
    boxes.seen.clear();
    ASSERT_TRUE(choose(window, 14));  // whatever data set 1 holds
    wxFrame* traces = newestFrameTitled("MCMC Trace plot");
    ASSERT_NE(traces, nullptr);
    EXPECT_EQ(traces->GetParent(), nullptr);

    ASSERT_TRUE(loadExample(window));
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(choose(window, 15));
    ::testing::internal::GetCapturedStdout();
    wxFrame* pca = newestFrameTitled("PCA plot");
    ASSERT_NE(pca, nullptr);
    EXPECT_EQ(pca->GetParent(), nullptr);

    ASSERT_TRUE(choose(window, 3));  // New Session
    pumpFor(50);
    EXPECT_EQ(newestFrameTitled("PCA plot"), pca);
    EXPECT_EQ(newestFrameTitled("MCMC Trace plot"), traces);

    wxWeakRef<wxWindow> main(window);
    ASSERT_TRUE(choose(window, wxID_EXIT));
    ASSERT_TRUE(pumpUntil([&] { return !main; }));
    window = nullptr;
    for (const auto& b : boxes.seen) ADD_FAILURE() << "box: " << b.title << ": " << b.message;
    EXPECT_TRUE(pca->IsShown());
    EXPECT_TRUE(traces->IsShown());
    pca->Destroy();
    traces->Destroy();
    pumpFor(20);
}

// Each Organise command opens a new window every time, with its title and parent.
TEST_F(MainWindowTest, OrganiseCommandsOpenTheirWindows) {
    showWindow();
    ASSERT_TRUE(loadTree(window));
    struct Case {
        int id;
        const char* title;
        bool childOfMain;
    };
    const std::vector<Case> cases = {
        {2, "Edit Names", true},
        {4, "Edit Populations", true},
        {16, "Reorder Continents / PCA order", false},
        {35, "C Individuals", true},
        {55, "Assign Scale Colours", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::size_t before = wxTopLevelWindows.size();
        ASSERT_TRUE(choose(window, c.id));
        ASSERT_TRUE(choose(window, c.id));  // a second, independent window
        EXPECT_EQ(wxTopLevelWindows.size(), before + 2);
        wxFrame* w = newestFrameTitled(c.title);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetParent() == window, c.childOfMain);
        EXPECT_TRUE(w->IsShown());
    }
    EXPECT_EQ(text(window->nameswindow->GetTitle()), "Edit Names");
    EXPECT_EQ(text(window->popswindow->GetTitle()), "Edit Populations");
    EXPECT_EQ(text(window->scalechooser->GetTitle()), "Assign Scale Colours");

    // New Session leaves them open; their Accept refuses once the data set changed.
    ASSERT_TRUE(choose(window, 3));
    pumpFor(100);
    for (const Case& c : cases) EXPECT_NE(newestFrameTitled(c.title), nullptr) << c.title;
}

// A reorder window outlives the main window; afterwards Apply touches neither the window nor
// the display (run it under the sanitizers to see that nothing freed is read).
TEST_F(MainWindowTest, AReorderWindowStaysAfterQuitAndItsApplyRunsClean) {
    showWindow();
    ASSERT_TRUE(loadTree(window));
    ASSERT_TRUE(choose(window, 16));
    wxFrame* reorder = newestFrameTitled("Reorder Continents / PCA order");
    ASSERT_NE(reorder, nullptr);
    InputData* d1 = window->getInputData();
    const std::vector<int> order = d1->getPopOrder();
    wxWeakRef<wxWindow> main(window);
    ASSERT_TRUE(choose(window, wxID_EXIT));
    ASSERT_TRUE(pumpUntil([&] { return !main; }));
    window = nullptr;
    ASSERT_TRUE(reorder->IsShown());
    {
        ModalAnswerer answerer;  // Apply says why it refuses
        wxCommandEvent apply(wxEVT_BUTTON, 906);
        wxWindow* button = reorder->FindWindow(906);
        ASSERT_NE(button, nullptr);
        apply.SetEventObject(button);
        button->ProcessWindowEvent(apply);
    }
    EXPECT_EQ(d1->getPopOrder(), order);
    reorder->Destroy();
    pumpFor(20);
}

// ---------------------------------------------------------------- box widths

// The columns of window's pixels, as they are on the screen, that hold dark ink (text).
std::pair<int, int> inkColumns(wxWindow* box) {
    const wxImage img = grabFromScreen(box).ConvertToImage();
    int first = -1, last = -1;
    for (int x = 0; x < img.GetWidth(); ++x)
        for (int y = 0; y < img.GetHeight(); ++y) {
            const int lum = (img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y)) / 3;
            if (lum >= 110) continue;
            if (first < 0) first = x;
            last = x;
            break;
        }
    return {first, last};
}

// Every value a box accepts is shown whole: the ink of the widest text it can show spans
// the text's whole extent inside the box, and the box lies inside the visible side panel.
TEST_F(MainWindowTest, EveryBoxShowsTheWidestValueItAcceptsWhole) {
    showWindow();
    window->Raise();
    struct Case {
        wxTextCtrl* box;
        wxString widest;
    };
    using kiv::SizeBox;
    const std::vector<Case> cases = {
        {window->wholeXsize, kiv::widestText(SizeBox::Width)},
        {window->wholeYsize, kiv::widestText(SizeBox::Height)},
        {window->treeXsize, kiv::widestText(SizeBox::TreeX)},
        {window->treeYsize, kiv::widestText(SizeBox::TreeY)},
        {window->treePenWidth, kiv::widestText(SizeBox::TreeWidth)},
        {window->labelXsize, kiv::widestText(SizeBox::LabelX)},
        {window->labelYsize, kiv::widestText(SizeBox::LabelY)},
        {window->fontSize, kiv::widestFontSizeText()},
        {window->classificationSize, kiv::widestText(SizeBox::ClassificationSize)},
        {window->scaleWidth, kiv::widestText(SizeBox::ScaleWidth)},
        {window->scaleBarSize, kiv::widestText(SizeBox::ScaleBarSize)},
        {window->scaleTextSize, kiv::widestText(SizeBox::ScaleTextSize)},
        {window->scaleMin, kiv::widestLimitText()},
        {window->scaleMax, kiv::widestLimitText()},
        {window->contSize, kiv::widestText(SizeBox::ContinentSize)},
        {window->popSizeScale, kiv::widestPopulationScaleText()},
    };
    const wxRect side = screenClientRect(window->sidescroller);
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.widest) + " in box " + std::to_string(c.box->GetId()));
        c.box->ChangeValue(c.widest);
        c.box->SetInsertionPoint(0);
        window->sidescroller->Scroll(0, std::max(0, c.box->GetPosition().y - 25) / 25);
        pumpFor(40);
        const auto [first, last] = inkColumns(c.box);
        ASSERT_GE(first, 0);
        const int extent = c.box->GetTextExtent(c.widest).x;
        EXPECT_GE(last - first + 1, extent - 3) << "the text is cut";
        EXPECT_LT(last, c.box->GetClientSize().x - 1);
        EXPECT_TRUE(side.Contains(screenClientRect(c.box))) << "the box is cut by the side panel";
    }
    window->wholeXsize->ChangeValue("32000");
    window->sidescroller->Scroll(0, 0);
    pumpFor(50);
    saveScreenshot(window, "mainwin_widest_values_top");
    window->sidescroller->Scroll(0, 1000);
    pumpFor(50);
    saveScreenshot(window, "mainwin_widest_values_bottom");
    // An accepted 32000 reads "32000".
    enter(window->wholeXsize, "32000");
    EXPECT_EQ(display->size.x, 32000);
    EXPECT_EQ(text(window->wholeXsize->GetValue()), "32000");
}

// ---------------------------------------------------------------- scrolling

// At the size it opens at, 720 x 540, the display area scrolls to every pixel of the
// display, at its start size and at sizes that are no multiple of the scroll step.
TEST_F(MainWindowTest, TheDisplayAreaScrollsToEveryPixelAtTheOpeningSize) {
    showWindow();
    ASSERT_TRUE(loadExample(window));
    pumpFor(100);
    EXPECT_EQ(window->GetSize(), wxSize(720, 540));
    expectDisplayScrollsToEveryPixel(window);
    enter(window->wholeXsize, "1234");
    enter(window->wholeYsize, "1001");
    pumpFor(50);
    expectDisplayScrollsToEveryPixel(window);
    enterSizes(window, {32000, 32000, 50, 50, 50, 50, 100});
    pumpFor(50);
    expectDisplayScrollsToEveryPixel(window);
}

// ---------------------------------------------------------------- pictures

TEST_F(MainWindowTest, ScreenshotsOnTheExampleData) {
    showWindow();
    window->SetSize(10, 10, 1400, 1100);  // within the 1600 x 1200 screen: the rest is not drawn
    ASSERT_TRUE(loadExample(window));
    pumpFor(300);
    saveScreenshot(window, "mainwin_example_raw");

    // A short sample and a tree of the example, as the file manager would make them.
    TempDir dir;
    InputData* d = window->getInputData();
    d->setUseFixed(false);
    d->setMcmcDir(dir.path());
    d->setMcmcName("example.mcmc.xml");
    d->setTreeDir(dir.path());
    d->setTreeName("example.tree.xml");
    d->mcmcconst = 2.0;  // the file's own 0.5 leaves every individual alone in a short run
    d->mcmcburnin = 10000;
    d->mcmcrunlength = 10000;
    d->mcmcskip = 100;
    d->treetestmax = 100;
    d->treehillclimbsteps = 50;
    ::testing::internal::CaptureStdout();
    PlainRunProgress progress;
    const bool made = d->readCopyFile() && d->runMCMC(&progress) && d->readPairwiseCoincidence() &&
                      d->generateTree(&progress);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(made);
    showReadMatrix(window);
    showReadCoincidence(window);
    showReadTree(window);
    enter(window->labelXsize, "70");
    enter(window->labelYsize, "70");
    pumpFor(300);
    saveScreenshot(window, "mainwin_example_aggregated");
    ASSERT_TRUE(choose(window, 601));
    pumpFor(300);
    saveScreenshot(window, "mainwin_example_alternative");
    ASSERT_TRUE(choose(window, 7));
    ASSERT_TRUE(choose(window, 8));
    ASSERT_TRUE(choose(window, 9));
    pumpFor(300);
    saveScreenshot(window, "mainwin_example_coincidence_over_raw");
}

}  // namespace
}  // namespace kiv::test
