/*
 * Loads the organise data set for each test and offers a table of named functions, each opening
 * one organise window and returning it with its resizable part. A test can thus run the same size
 * checks over all the windows. Windows still open are closed after the test.
 */
#ifndef KIV_TESTS_GUI_SUPPORT_ORGANISE_FRAMES_H
#define KIV_TESTS_GUI_SUPPORT_ORGANISE_FRAMES_H

// Every organise window opened on the organise data set, as the Organise menu and the tree
// clicks open them, with the part of each that follows its frame's size.

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listbox.h>

#include <functional>
#include <utility>
#include <vector>

#include "dataset/inputdata.h"
#include "gui/organise/labelinds.h"
#include "gui/organise/nameswindow.h"
#include "gui/organise/organisecommands.h"
#include "gui/organise/popswindow.h"
#include "gui/organise/reorderall.h"
#include "gui/organise/reorderpop.h"
#include "gui/support/organise_fixture.h"
#include "gui/support/organise_windows.h"

namespace kiv::test {

struct OpenedFrame {
    wxFrame* frame = nullptr;
    wxWindow* content = nullptr;  // the part below the buttons that follows the frame's size
};

class OrganiseFrames : public ::testing::Test {
  protected:
    // The tree is read too, as withTree keeps its default; a failed load skips the test body.
    void SetUp() override { ASSERT_TRUE(loadOrganiseDataSet(data, dir)); }
    // Open windows were given pointers to data and colours and a link into opener, so they must go
    // before the fixture's members are destroyed.
    void TearDown() override {
        closeAllOf<NamesWindow, PopsWindow, LabelWindow, ReorderPop, ReorderAll>();
    }
    // Building the list opens nothing; a window appears when its function is called. The functions
    // capture this, so they may not outlive the fixture.
    std::vector<std::pair<const char*, std::function<OpenedFrame()>>> openers() {
        return {
            {"Rename Individuals",
             [this] {
                 NamesWindow* w = openNamesWindow(&data, opener.link());
                 return OpenedFrame{w, w->namegrid};
             }},
            {"Rename Populations",
             [this] {
                 PopsWindow* w = openPopsWindow(&data, opener.link());
                 return OpenedFrame{w, w->namegrid};
             }},
            {"Classify Individuals",
             [this] {
                 LabelWindow* w = openLabelWindow(&data, &colours, opener.link());
                 return OpenedFrame{w, w->namegrid};
             }},
            {"Reorder Continents",
             [this] {
                 ReorderAll* w = openReorderAll(&data, opener.link());
                 return OpenedFrame{w, w->neworder};
             }},
            {"Reorder Individuals",
             [this] {
                 ReorderPop* w = openReorderPop(&data, 3, opener.link());
                 return OpenedFrame{w, w->neworder};
             }},
        };
    }
    TempDir dir;
    InputData data;
    StoredColours colours;
    // Declared last, hence destroyed first, while data and colours still exist.
    CountingOpener opener;
};

}  // namespace kiv::test

#endif
