// Organise windows left open through New Session or a settings Read: they stay open with
// what was typed into them, and their Accept, the data set having changed under them,
// says so and writes nothing.
#include <gtest/gtest.h>
#include <wx/grid.h>

#include <string>
#include <vector>

#include "gui/organise/nameswindow.h"
#include "gui/organise/popswindow.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/grid_input.h"
#include "gui/support/organise_windows.h"
#include "gui/support/wxtest_support.h"

namespace kiv::test {
namespace {

const char* const kRefusalStart = "The data set has changed since this window was opened";

std::vector<wxString> popNames(InputData* data) {
    std::vector<wxString> names;
    for (long p = 0; p < data->getNumPops(); ++p) names.push_back(data->getPopName(p, false));
    return names;
}

class KeptOrganiseWindowsTest : public MainWindowTest {
  protected:
    // Accept in a window: the refusal it showed, as "caption: message" ("" for none).
    static std::string accept(wxButton* ok) {
        ModalAnswerer answerer;
        press(ok);
        pumpFor(50);
        if (answerer.seen.empty()) return "";
        return answerer.seen[0].title + ": " + answerer.seen[0].message;
    }
    static void expectRefused(const std::string& shown) {
        EXPECT_EQ(shown.substr(0, std::string("Data set changed: ").size()), "Data set changed: ");
        EXPECT_NE(shown.find(kRefusalStart), std::string::npos) << shown;
    }
    // Still there after the events of a close would have run.
    static bool stillOpen(const wxWeakRef<wxWindow>& ref) {
        return !deleted(ref) && ref->IsShown() && !ref->IsBeingDeleted();
    }
};

TEST_F(KeptOrganiseWindowsTest, NewSessionKeepsThemAndTheirStaleAcceptRefuses) {
    DataWindow* w = openFileManager();
    readSampleAndTree(w);
    ASSERT_EQ(statusOf(w), "Status: Tree generation success");
    InputData* data = main->getInputData();
    ASSERT_GE(data->getNumPops(), 2);
    menu(main, 4);  // Rename Populations
    PopsWindow* pops = main->popswindow;
    ASSERT_NE(pops, nullptr);
    typeIntoCell(pops->namegrid, 0, 1, "renamed pop");
    menu(main, 2);  // Rename Individuals
    NamesWindow* names = main->nameswindow;
    ASSERT_NE(names, nullptr);
    typeIntoCell(names->namegrid, 0, 1, "renamed one");
    ASSERT_EQ(pops->namegrid->GetCellValue(0, 1), "renamed pop");
    ASSERT_EQ(names->namegrid->GetCellValue(0, 1), "renamed one");
    ASSERT_FALSE(popNames(data).empty());
    wxWeakRef<wxWindow> popsRef(pops), namesRef(names);

    menu(main, 3);  // New Session
    ASSERT_TRUE(stillOpen(popsRef));
    ASSERT_TRUE(stillOpen(namesRef));
    EXPECT_EQ(pops->namegrid->GetCellValue(0, 1), "renamed pop");
    EXPECT_EQ(names->namegrid->GetCellValue(0, 1), "renamed one");

    expectRefused(accept(pops->okButton));
    expectRefused(accept(names->okButton));
    // New Session dropped the population names with the matrix; the refused Accept wrote none.
    EXPECT_TRUE(popNames(data).empty());
    EXPECT_FALSE(data->hasData());
    // A refused window stays, so that what was typed can still be seen.
    EXPECT_TRUE(stillOpen(popsRef));
    EXPECT_TRUE(stillOpen(namesRef));
}

// The window was opened on other data than the settings file restores.
TEST_F(KeptOrganiseWindowsTest, ASettingsReadKeepsThemAndTheirStaleAcceptRefuses) {
    DataWindow* w = openFileManager();
    readSampleAndTree(w);
    ASSERT_EQ(statusOf(w), "Status: Tree generation success");
    press(w->metaWriteButton);
    ASSERT_EQ(statusOf(w), "Status: Metafile write success");

    writeSimulatedData(dir.file("small.csv"), 12, 9);
    nameFiles(w, "small.csv");
    press(w->copyLoadButton);
    ASSERT_EQ(statusOf(w), "Status: Datafile read success");
    InputData* data = main->getInputData();
    ASSERT_EQ(data->getN(), 12);
    menu(main, 2);  // Rename Individuals, on the 12 rows
    NamesWindow* names = main->nameswindow;
    ASSERT_NE(names, nullptr);
    typeIntoCell(names->namegrid, 0, 1, "renamed one");
    wxWeakRef<wxWindow> namesRef(names);

    press(w->metaLoadButton);
    ASSERT_EQ(statusOf(w), "Status: Metafile read success");
    ASSERT_EQ(data->getN(), 20);
    ASSERT_TRUE(stillOpen(namesRef));
    EXPECT_EQ(names->namegrid->GetCellValue(0, 1), "renamed one");
    const wxString first = data->getName(0);

    expectRefused(accept(names->okButton));
    EXPECT_EQ(data->getName(0), first);
    EXPECT_NE(data->getName(0), "renamed one");
}

}  // namespace
}  // namespace kiv::test
