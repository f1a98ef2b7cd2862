/*
 * Drives the file manager's window through its buttons, text boxes and key presses, and checks
 * what the user sees against the data set and the files on disk. A test opens the window on the
 * main window's data set, names files in a scratch folder, presses a button and then reads the
 * status line. Recorders that stand on the stack catch what appears meanwhile, so they are made
 * before the press they observe. The steps build on one another: a sample needs data that was
 * read, and a tree needs a sample. A new data file drops both results, so the order of presses
 * matters in nearly every test.
 */
#include "gui/files/datawin.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "logic/files/datawin_logic.h"
#include "gui/app/errorbox.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/settings_fixture.h"
#include "gui/display/wholedisplay.h"

namespace kiv::test {
namespace {

using FileManagerTest = MainWindowTest;

// The data set is filled before the window opens, because the window takes its first values from
// it. Fields left alone show the data set's defaults, such as 10000 for the runtime, next to the
// 123 set here for the burn-in.
TEST_F(FileManagerTest, ANewWindowShowsItsDataSetsValues) {
    InputData* data = main->getInputData();
    data->setCopyDir(dir.path());
    data->setCopyName("data.csv");
    data->copyskip = 2;
    data->treetype = 1;
    data->mcmcburnin = 123;
    DataWindow* w = openFileManager();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTitle(), "Input Kivra data");
    EXPECT_EQ(w->copyfile->GetValue(), "Filename: " + wxString(dir.file("data.csv")));
    EXPECT_EQ(w->metafile->GetValue(), "Filename: " + wxString(dir.file("kvgui_settings.xml")));
    EXPECT_EQ(w->copyskip->GetValue(), "2");
    EXPECT_EQ(w->mcmcburnin->GetValue(), "123");
    EXPECT_EQ(w->mcmcruntime->GetValue(), "10000");
    EXPECT_EQ(w->mcmcskip->GetValue(), "100");
    EXPECT_EQ(w->mcmcconst->GetValue(), "1");
    EXPECT_EQ(w->treeType->GetValue(), "Observed");
    EXPECT_EQ(w->getTreeType(), 1);
    EXPECT_EQ(w->treearg_maxtry->GetValue(), "10000");
    EXPECT_EQ(w->datawinstatus->GetLabel(), "Status: Nothing to report");
    EXPECT_FALSE(w->fixedcbx->GetValue());
    EXPECT_FALSE(w->fixedFileButton->IsEnabled());
    EXPECT_FALSE(w->fixedfile->IsEnabled());
    EXPECT_FALSE(w->copyextrapanel->IsEnabled());
    EXPECT_FALSE(w->copycbxX->IsEnabled());
    // Ticked and enabled are separate states: both boxes are ticked although the section around
    // them is still disabled, so their values already count before the user can change them.
    EXPECT_TRUE(w->copycbxX->GetValue() && w->copycbxY->GetValue());
    EXPECT_TRUE(w->metacbx->IsEnabled() && w->metapanel->IsShown());
    EXPECT_EQ(w->copyLoadButton->GetToolTipText(),
              "Read the copy file with the currently chosen settings");
    EXPECT_EQ(w->acceptButton->GetSize(), wxSize(150, 30));
    // The label is the 10 characters of the text followed by 15 blanks, 25 in all. The blanks are
    // part of the label, so a comparison without them fails.
    EXPECT_EQ(w->fixedcbx->GetLabel(), "Use fixed:" + wxString(' ', 15));

    // 9 is not a type the list offers, so the call leaves the earlier choice, type 1, in place. 3
    // is offered and comes back unchanged from getTreeType().
    w->setTreeType(9);
    EXPECT_EQ(w->treeType->GetValue(), "Observed");
    w->setTreeType(3);
    EXPECT_EQ(w->getTreeType(), 3);

    // Data set 2's window has no settings section.
    DataWindow* second = openSecondFileManager();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTitle(), "Input Kivra second data");
    EXPECT_TRUE(second->metacbx->GetValue());
    EXPECT_FALSE(second->metacbx->IsEnabled());
    EXPECT_FALSE(second->metapanel->IsShown());
}

// Hiding a section must take its height off the frame, not leave a gap: more than 90 pixels go.
// Showing it again must give back exactly the first height, so repeated ticking cannot make the
// window creep.
TEST_F(FileManagerTest, SectionBoxesHideAndShowTheirSectionAndTheFrameFollows) {
    DataWindow* w = openFileManager();
    const int tall = w->GetSize().GetHeight();
    tick(w->mcmccbx, false);
    EXPECT_FALSE(w->mcmcpanel->IsShown());
    EXPECT_LT(w->GetSize().GetHeight(), tall - 90);
    tick(w->mcmccbx, true);
    EXPECT_TRUE(w->mcmcpanel->IsShown());
    EXPECT_EQ(w->GetSize().GetHeight(), tall);
    // The tick goes straight into the data set, with no read or Done needed, and enables the file
    // controls beside it.
    tick(w->fixedcbx, true);
    EXPECT_TRUE(main->getInputData()->getUseFixed());
    EXPECT_TRUE(w->fixedFileButton->IsEnabled() && w->fixedfile->IsEnabled());
    tick(w->copyHideExtras, true);
    EXPECT_TRUE(w->copyextrapanel->IsEnabled() && w->copycbxX->IsEnabled() &&
                w->copycbxY->IsEnabled());
}

// The whole road a user takes: read the data, generate a sample and a tree (each under its
// progress dialog, closed at the end), write the tree and the settings file.
TEST_F(FileManagerTest, ReadsSamplesBuildsAndWritesThroughTheButtons) {
    DataWindow* w = openFileManager();
    nameFiles(w);
    EXPECT_EQ(main->getInputData()->getCopyDir(), dir.path());
    EXPECT_EQ(main->getInputData()->getCopyName(), "data.csv");
    EXPECT_EQ(main->getInputData()->getMcmcName(), "run.xml");

    // This one recorder lives to the end of the test and its list only grows. An empty list after
    // the tree is built therefore means that neither the read, the sample nor the tree opened a
    // box.
    ModalAnswerer answers;
    press(w->copyLoadButton);
    EXPECT_EQ(statusOf(w), "Status: Datafile read success");
    EXPECT_EQ(w->mcmcconst->GetValue(), "2");  // "%g" of the file's c
    EXPECT_TRUE(answers.seen.empty());         // the file has its c: no warning
    EXPECT_TRUE(main->viewData->IsEnabled() && main->viewData->IsChecked());
    EXPECT_TRUE(main->showXlab->GetValue() && main->showYlab->GetValue());
    EXPECT_EQ(main->getKivDisplay()->getDataVis(), DATAVIS_DATA);

    // Made after the data read and before both runs, so that it sees each progress dialog come up.
    // It counts them by title, and one for each run is expected further down.
    ProgressWatcher watcher;
    // A runtime of 400 with a skip of 20 keeps 20 samples, 400 / 20, since the burn-in is not
    // counted among them. That is small enough for a quick run and still enough to build a tree
    // from.
    w->mcmcburnin->ChangeValue("200");
    w->mcmcruntime->ChangeValue("400");
    w->mcmcskip->ChangeValue("20");
    press(w->mcmcGenerateButton);
    EXPECT_EQ(statusOf(w), "Status: MCMC generation and read success");
    EXPECT_TRUE(main->viewCoincidence->IsEnabled() && main->viewCoincidence->IsChecked());
    EXPECT_FALSE(main->viewData->IsChecked());
    // Each step that succeeds moves the display on to its own result: first the data, here the
    // coincidence matrix, and after the tree is built the aggregated data. The menu's tick moves
    // with it.
    EXPECT_EQ(main->getKivDisplay()->getDataVis(), DATAVIS_PC);
    EXPECT_DOUBLE_EQ(main->getInputData()->mcmcconst, 2.0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("run.xml")));

    w->treearg_maxtry->ChangeValue("50");
    w->treearg_numits->ChangeValue("50");
    press(w->treeGenerateButton);
    EXPECT_EQ(statusOf(w), "Status: Tree generation success");
    EXPECT_TRUE(answers.seen.empty());  // the sample was run on this data file: no question
    EXPECT_TRUE(main->viewaggregatedData->IsEnabled() && main->viewaggregatedData->IsChecked());
    EXPECT_TRUE(main->viewaggregatedDataSimple->IsEnabled());
    EXPECT_TRUE(main->showXtree->GetValue() && main->showYtree->GetValue());
    EXPECT_EQ(main->getKivDisplay()->getDataVis(), DATAVIS_AGDATA);
    EXPECT_EQ(main->getInputData()->treetestmax, 50);
    EXPECT_EQ(watcher.seen.count("MCMC running"), 1u);
    EXPECT_EQ(watcher.seen.count("Tree generation running"), 1u);
    EXPECT_FALSE(ProgressWatcher::anyShown());

    // Generating the tree has already written this file. It is removed first so that finding it
    // afterwards proves that the write button made it.
    std::filesystem::remove(dir.file("tree.xml"));
    press(w->treeWriteButton);
    EXPECT_EQ(statusOf(w), "Status: Tree write success");
    EXPECT_TRUE(std::filesystem::exists(dir.file("tree.xml")));

    press(w->metaWriteButton);
    EXPECT_EQ(statusOf(w), "Status: Metafile write success");
    EXPECT_NE(readWhole(dir.file("kvgui_settings.xml")).find("<usingtree>1</usingtree>"),
              std::string::npos);

    // Reading the tree back: same data file, no question.
    press(w->treeReadButton);
    EXPECT_EQ(statusOf(w), "Status: Tree read success");
    press(w->mcmcReadPCM);
    EXPECT_EQ(statusOf(w), "Status: MCMC read success");
    // The run was made with 400, not the default 10000, and reading its file back must leave that
    // value in the box.
    EXPECT_EQ(w->mcmcruntime->GetValue(), "400");
}

// Starts from a full workspace, because only then is there a tree and a coincidence matrix for the
// new read to drop. It also checks that a missing constant is only a warning: the read itself
// succeeds.
TEST_F(FileManagerTest, ADataFileWithoutCWarnsAndAReadDropsTheTreeViews) {
    DataWindow* w = openFileManager();
    readSampleAndTree(w);
    ASSERT_EQ(statusOf(w), "Status: Tree generation success");
    writeSimulatedData(dir.file("noc.csv"), 20, 6, 0);  // no #Cfactor line
    // The chooser takes the place of the file dialog, so the button's own handler runs without a
    // dialog to operate. It is called at the press, while this fixture and its folder still exist.
    w->setPathChooser([this](const wxString&, const wxString&, const wxString&, bool) {
        return std::optional<wxString>(dir.file("noc.csv"));
    });
    press(w->copyButton);
    // Taken just before the read: a file without the constant must leave the box at the value it
    // had, not reset it or blank it.
    const wxString before = w->mcmcconst->GetValue();
    // Made after the file was chosen, so the one box counted below can only come from the read.
    ModalAnswerer answers;
    press(w->copyLoadButton);
    EXPECT_EQ(statusOf(w), "Status: Datafile read success");
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].title, "WARNING: 'C' not found");
    EXPECT_EQ(answers.seen[0].message, DataWindow::cWarningText().utf8_string());
    EXPECT_EQ(answers.seen[0].message.find("http"), std::string::npos);
    EXPECT_EQ(w->mcmcconst->GetValue(), before);
    // The data set dropped its tree and coincidence matrix: their views went with them.
    EXPECT_FALSE(main->viewaggregatedData->IsEnabled());
    EXPECT_FALSE(main->viewCoincidence->IsEnabled());
    EXPECT_FALSE(main->showXtree->GetValue());
    EXPECT_TRUE(main->viewData->IsChecked());
}

// One row of the failure table: a step that brings about the failure, the button to press and the
// exact status line expected. The row's name goes into the trace, so a failed check tells which
// row it was.
struct Failure {
    const char* what;
    std::function<void(DataWindow*, InputData*)> prepare;
    // A function and not a button pointer, because the table is built before any window exists and
    // each row gets a new window with new buttons.
    std::function<wxButton*(DataWindow*)> button;
    const char* status;
};

// No row reads a data file with success, so the rows that need "no data" hold wherever they stand
// in the table. The skip and burn-in rows also run without data and still expect the message about
// the value, which means that the ranges are checked before the data is asked for.
TEST_F(FileManagerTest, EveryFailureHasItsStatusLine) {
    const std::string missing = dir.file("missing.csv");
    const std::vector<Failure> cases = {
        {"data file missing",
         [&](DataWindow* w, InputData*) { typeInto(w->copyfile, "Filename: " + missing); },
         [](DataWindow* w) { return w->copyLoadButton; }, "Status: Datafile read failure"},
        {"coincidence without data", [](DataWindow*, InputData*) {},
         [](DataWindow* w) { return w->mcmcReadPCM; }, "Status: MCMC read failure"},
        {"sample without data", [](DataWindow*, InputData*) {},
         [](DataWindow* w) { return w->mcmcGenerateButton; }, "Status: MCMC generation failure"},
        {"skip below 1", [](DataWindow* w, InputData*) { w->mcmcskip->ChangeValue("0"); },
         [](DataWindow* w) { return w->mcmcGenerateButton; },
         "Status: MCMC generation failure (\"Skip:\" must be at least 1)"},
        {"negative burn-in", [](DataWindow* w, InputData*) { w->mcmcburnin->ChangeValue("-5"); },
         [](DataWindow* w) { return w->mcmcGenerateButton; },
         "Status: MCMC generation failure (\"Burnin:\" must not be negative)"},
        {"tree read without data", [](DataWindow*, InputData*) {},
         [](DataWindow* w) { return w->treeReadButton; }, "Status: Tree read failure"},
        {"tree without data", [](DataWindow*, InputData*) {},
         [](DataWindow* w) { return w->treeGenerateButton; }, "Status: Tree generation failure"},
        {"tree write without tree", [](DataWindow*, InputData*) {},
         [](DataWindow* w) { return w->treeWriteButton; }, "Status: Tree write failure"},
        {"settings file in a missing directory",
         [&](DataWindow* w, InputData*) {
             // The folders are not created, so opening the file for writing fails. The name itself
             // is well formed.
             typeInto(w->metafile, "Filename: " + wxString(dir.file("no/dir/s.xml")));
         },
         [](DataWindow* w) { return w->metaWriteButton; }, "Status: Metafile write failure"},
        {"no settings file named", [](DataWindow* w, InputData*) { typeInto(w->metafile, ""); },
         [](DataWindow* w) { return w->metaWriteButton; }, "Status: Metafile write failure"},
        {"settings file missing",
         [&](DataWindow* w, InputData*) {
             typeInto(w->metafile, "Filename: " + wxString(dir.file("none.xml")));
         },
         [](DataWindow* w) { return w->metaLoadButton; }, "Status: Metafile read failure"},
        {"no settings file named for reading",
         [](DataWindow* w, InputData*) { typeInto(w->metafile, ""); },
         [](DataWindow* w) { return w->metaLoadButton; }, "Status: Metafile read failure"},
    };
    ModalAnswerer answers;  // a failed write also says why in a box
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new window, so text typed into the boxes by the row before is not simply
        // left standing. The data set is shared by all the rows.
        DataWindow* w = openFileManager();
        c.prepare(w, main->getInputData());
        press(c.button(w));
        EXPECT_EQ(statusOf(w), c.status);
        // Destroying a top-level window in wxWidgets only marks it for deletion. The event loop
        // has to run for a moment before it is gone, or the next row would open its window beside
        // the old one.
        w->Destroy();
        pumpFor(5);
    }
}

// All three boxes hold odd text, but only the runtime of -1 is out of range, so it alone is
// reported. The unreadable text is not refused; it is read as far as it is a number.
TEST_F(FileManagerTest, ASampleAndATreeWithValuesARunCannotUseChangeNothing) {
    DataWindow* w = openFileManager();
    nameFiles(w);
    press(w->copyLoadButton);
    w->mcmcskip->ChangeValue("3x");
    w->mcmcburnin->ChangeValue("letters");
    w->mcmcruntime->ChangeValue("-1");
    press(w->mcmcGenerateButton);
    EXPECT_EQ(statusOf(w), "Status: MCMC generation failure (\"Runtime:\" must not be negative)");
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.xml")));
    // Still the default although the box says "3x": the values are checked before they are copied,
    // so a refused run leaves the data set without a half-applied mixture.
    EXPECT_EQ(main->getInputData()->mcmcskip, 100);
    // "3x" reads 3 and letters 0: a run with those goes ahead.
    w->mcmcruntime->ChangeValue("30");
    press(w->mcmcGenerateButton);
    EXPECT_EQ(statusOf(w), "Status: MCMC generation and read success");
    // The leading digits count and the rest is dropped, so "3x" gives 3. With the runtime of 30
    // that makes a run of 30 / 3 = 10 samples.
    EXPECT_EQ(main->getInputData()->mcmcskip, 3);
    EXPECT_EQ(main->getInputData()->mcmcburnin, 0);
    w->treearg_maxtry->ChangeValue("0");
    ModalAnswerer answers;
    press(w->treeGenerateButton);
    EXPECT_EQ(statusOf(w),
              "Status: Tree generation failure (\"Max states per merge:\" must be at least 1)");
}

// The sample was made from data.csv and the data set now holds other.csv, so both reading and
// building a tree must ask first. Cancel has to come before anything is changed, in the data set
// as well as on the display.
TEST_F(FileManagerTest, CancellingTheConsistencyQuestionReadsAndBuildsNothing) {
    DataWindow* w = openFileManager();
    readSampleAndTree(w);
    // Another data file, whose name the MCMC file does not hold.
    writeSimulatedData(dir.file("other.csv"), 20, 9);
    typeInto(w->copyfile, "Filename: " + wxString(dir.file("other.csv")));
    press(w->copyLoadButton);
    ModalAnswerer cancel(wxID_CANCEL);
    press(w->treeReadButton);
    EXPECT_EQ(statusOf(w), "Status: Tree read cancelled");
    ASSERT_EQ(cancel.seen.size(), 1u);
    EXPECT_EQ(cancel.seen[0].title, "Possible Data File Inconsistency. Continue?");
    EXPECT_EQ(cancel.seen[0].message,
              "WARNING: The MCMC appears to have been run on a different data file.  If this is "
              "the case, you may experience strange clustering.");
    // The tree built earlier went away when other.csv was read. This shows that the cancelled read
    // did not bring one back.
    EXPECT_FALSE(main->getInputData()->hasTree());
    // 7 differs from the 50 used for the first tree, so the data set's value tells whether the box
    // was copied before the question was answered.
    w->treearg_maxtry->ChangeValue("7");
    press(w->treeGenerateButton);
    EXPECT_EQ(statusOf(w), "Status: Tree generation cancelled");
    EXPECT_EQ(main->getInputData()->treetestmax, 50);  // nothing copied

    // With no MCMC file at all the question says it cannot tell; OK goes on.
    typeInto(w->mcmcfile, "Filename: " + wxString(dir.file("none.xml")));
    // Takes over from the cancelling answerer, which is still in scope. Its own list starts empty,
    // so the single entry below is the question of this press.
    ModalAnswerer ok(wxID_OK);
    press(w->treeReadButton);
    ASSERT_EQ(ok.seen.size(), 1u);
    EXPECT_EQ(ok.seen[0].message,
              "WARNING: Cannot determine if the MCMC was run on this data file.");
    EXPECT_EQ(statusOf(w), "Status: Tree read success");  // the same names: the tree fits
}

// Despite the test's name, the status reports the run as stopped and not as failed. No sample was
// there before, so the coincidence view has nothing to show and stays disabled.
TEST_F(FileManagerTest, CancellingTheSampleProgressGivesTheGenerationFailure) {
    DataWindow* w = openFileManager();
    nameFiles(w);
    press(w->copyLoadButton);
    w->mcmcburnin->ChangeValue("100");
    // 2000000 steps keep the run busy long enough for its dialog to appear and be cancelled. A
    // short run could end first, and the canceller would have nothing to press.
    w->mcmcruntime->ChangeValue("2000000");
    w->mcmcskip->ChangeValue("1000");
    ProgressCanceller canceller("MCMC running");
    press(w->mcmcGenerateButton);
    EXPECT_TRUE(canceller.pressed);
    // Finding the text at position 0 makes this a test of the beginning only. The rest of the line
    // holds file paths that change with the scratch folder.
    EXPECT_EQ(statusOf(w).rfind("Status: MCMC generation stopped", 0), 0u) << statusOf(w);
    EXPECT_FALSE(main->viewCoincidence->IsEnabled());
}

TEST_F(FileManagerTest, ChoosingTheFixedFileTicksUseFixedAndTheNextReadAppliesIt) {
    // The stream is a temporary and closes at the end of this statement, so the whole constraint
    // is on disk before the data read needs it.
    std::ofstream(dir.file("fixed.txt")) << "Cont(IND1,IND2)\n";
    DataWindow* w = openFileManager();
    nameFiles(w);
    tick(w->fixedcbx, true);
    tick(w->fixedcbx, false);
    EXPECT_FALSE(main->getInputData()->getUseFixed());
    // The button is enabled directly while the box stays unticked. That way the tick seen after
    // the press can only come from choosing a file.
    w->fixedFileButton->Enable();
    w->setPathChooser([this](const wxString& title, const wxString&, const wxString&,
                             bool mustExist) -> std::optional<wxString> {
        EXPECT_EQ(title, "Select copy count data file");
        EXPECT_TRUE(mustExist);
        return wxString(dir.file("fixed.txt"));
    });
    press(w->fixedFileButton);
    EXPECT_TRUE(w->fixedcbx->GetValue());
    EXPECT_TRUE(main->getInputData()->getUseFixed());
    EXPECT_EQ(w->fixedfile->GetValue(), "Filename: " + wxString(dir.file("fixed.txt")));
    press(w->copyLoadButton);
    EXPECT_EQ(statusOf(w), "Status: Datafile read success");
    // The data has 20 rows, and the constraint ties IND1 to IND2, so 20 - 1 = 19 remain. The count
    // changes at the read, not when the file is chosen.
    EXPECT_EQ(main->getInputData()->getN(), 19);  // IND1 and IND2 are one row now
    // Cancel in a file dialog changes nothing.
    w->setPathChooser([](const wxString&, const wxString&, const wxString&, bool) {
        // An empty result stands for a dialog closed with Cancel. The handler must then keep the
        // old name and not store an empty one.
        return std::optional<wxString>();
    });
    press(w->mcmcFileButton);
    EXPECT_EQ(main->getInputData()->getMcmcName(), "run.xml");
}

// The name boxes under real key presses: the prefix cannot be edited, only the name.
TEST_F(FileManagerTest, TheNameBoxesKeepTheirPrefixUnderRealKeys) {
    // Set before the window opens, so the box starts as "Filename: ab.csv". No folder is set,
    // which keeps the text short and the positions below easy to count.
    main->getInputData()->setCopyName("ab.csv");
    DataWindow* w = openFileManager();
    // Simulated keys go to whatever has the keyboard focus, as real ones do. The window is brought
    // to the front and the events are run first, or the keys could land elsewhere.
    w->Raise();
    w->copyfile->SetFocus();
    pumpFor(50);
    wxUIActionSimulator keys;
    // "Filename: " has 10 characters at positions 0 to 9, so 10 is the first place where typing is
    // allowed. After one "x" the cursor must stand at 11, not jump to the start or the end when
    // the text is checked.
    w->copyfile->SetInsertionPoint(10);  // just after "Filename: "
    keys.Char('x');
    pumpUntil([&] { return w->copyfile->GetValue() != "Filename: ab.csv"; });
    EXPECT_EQ(w->copyfile->GetValue(), "Filename: xab.csv");
    EXPECT_EQ(main->getInputData()->getCopyName(), "xab.csv");
    EXPECT_EQ(w->copyfile->GetInsertionPoint(), 11);

    w->copyfile->SetInsertionPoint(4);  // inside the prefix: deletes "n"
    keys.Char(WXK_BACK);
    // A refused key leaves no change to wait for, so a fixed time is given instead. Checking at
    // once could pass merely because the key had not arrived yet.
    pumpFor(100);
    EXPECT_EQ(w->copyfile->GetValue(), "Filename: xab.csv");
    EXPECT_EQ(main->getInputData()->getCopyName(), "xab.csv");

    // The selection covers the prefix too. Deleting it must remove the name and leave the prefix,
    // where the single key before it was refused outright.
    w->copyfile->SelectAll();
    keys.Char(WXK_DELETE);
    pumpUntil([&] { return main->getInputData()->getCopyName().empty(); });
    EXPECT_EQ(w->copyfile->GetValue(), "Filename: ");
    EXPECT_EQ(main->getInputData()->getCopyName(), "");
}

// The boxes are recorded in the order of the presses, so entry 0 is the sample's help and entry 1
// the general one. The size is asserted first because the entries are then used by index.
TEST_F(FileManagerTest, TheHelpButtonsShowTheirBoxes) {
    DataWindow* w = openFileManager();
    ModalAnswerer answers;
    press(w->mcmcHelp);
    press(w->helpButton);
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[0].title, "MCMC format help");
    EXPECT_EQ(answers.seen[0].message, DataWindow::mcmcHelpText().utf8_string());
    EXPECT_EQ(answers.seen[1].title, "Input format help");
    const wxString help = DataWindow::mcmcHelpText();
    EXPECT_EQ(help.Freq('\n'), 8);
    EXPECT_TRUE(help.StartsWith("  General help:\n\n  1) If you"));
    EXPECT_TRUE(help.EndsWith("Use Second Dataset).\n  "));
    // The spelling slips of the two texts are mended.
    EXPECT_NE(help.Find("Enable Alternative Diagonal View"), wxNOT_FOUND);
    EXPECT_EQ(help.Find("Diaglonal"), wxNOT_FOUND);
    EXPECT_NE(DataWindow::cWarningText().Find("If you have used Tintora to create this file"),
              wxNOT_FOUND);
    EXPECT_EQ(DataWindow::cWarningText().Find("to to"), wxNOT_FOUND);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The application's error boxes, for as long as it lives.
class ErrorBoxes {
  public:
    // Registers the box reporter and remembers the one it replaces, so that these objects can be
    // nested and undone in reverse order.
    ErrorBoxes() : previous(setErrorReporter(&boxes)) {}
    // Runs before the members are destroyed, so the application has its former reporter back
    // before the one it was using goes away.
    ~ErrorBoxes() { setErrorReporter(previous); }
    // A copy would put the former reporter back a second time, when it may no longer be the right
    // one, and would leave the copy's own boxes unregistered.
    ErrorBoxes(const ErrorBoxes&) = delete;
    ErrorBoxes& operator=(const ErrorBoxes&) = delete;

  private:
    // Must stay above the other member: members are built in the order they are declared, and the
    // next one's initial value comes from registering this object.
    MessageBoxReporter boxes;
    ErrorReporter* previous;
};

// A settings file that cannot be written says which file and why, in the error box, and
// the file that was there stays.
TEST_F(FileManagerTest, AFailedSettingsWriteNamesTheFileAndTheReasonInTheErrorBox) {
    // A folder that bears the settings file's name: the path exists, but it cannot be opened as a
    // file to write. This is a different failure from a missing parent folder, and each must give
    // its own reason.
    std::filesystem::create_directories(dir.file("taken.xml"));
    struct Case {
        std::string path, reason;
    };
    const std::vector<Case> cases = {
        {dir.file("no/dir/s.xml"), "No such file or directory"},
        {dir.file("taken.xml"), "Is a directory"},
    };
    ErrorBoxes boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DataWindow* w = openFileManager();
        typeInto(w->metafile, "Filename: " + wxString(c.path));
        // A new recorder for each case, so the count of one means one box for this failure and not
        // a total over the cases.
        ModalAnswerer answers;
        press(w->metaWriteButton);
        EXPECT_EQ(statusOf(w), "Status: Metafile write failure");
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].title, "Error");
        const std::string& box = answers.seen[0].message;
        EXPECT_TRUE(has(box, c.path + ": ")) << box;
        EXPECT_TRUE(has(box, c.reason)) << box;
        EXPECT_TRUE(has(box, "The settings file is as it was.")) << box;
        w->Destroy();
        pumpFor(5);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.xml")));
}

// A workspace with data, sample and tree saved in the settings file; the text of that file.
class SettingsReadTest : public FileManagerTest {
  protected:
    // Leaves data.csv, run.xml, tree.xml and the settings file on disk and the results in the main
    // window. Its checks do not stop the caller, so a failure here shows up first and may bring
    // others after it. The returned text is the starting point for altered settings files.
    std::string saveWorkspace(DataWindow* w) {
        readSampleAndTree(w);
        EXPECT_EQ(statusOf(w), "Status: Tree generation success");
        press(w->metaWriteButton);
        EXPECT_EQ(statusOf(w), "Status: Metafile write success");
        return readWhole(dir.file("kvgui_settings.xml"));
    }
    // text with the first line of tag given value instead.
    static std::string with(const std::string& text, const std::string& tag,
                            const std::string& value, int n = 0) {
        return withLine(text, tag, valueLineOf(tag, value), n);
    }
};

TEST_F(SettingsReadTest, FilesThatCannotBeLoadedAreNamedWithTheirReasonsInOneBox) {
    DataWindow* w = openFileManager();
    const std::string text = saveWorkspace(w);
    // Removed after the settings were saved, so the settings file still names both. The data file
    // stays, which makes the load succeed in part: two files fail, yet one box lists them
    // together.
    std::filesystem::remove(dir.file("run.xml"));
    std::filesystem::remove(dir.file("tree.xml"));
    ErrorBoxes boxes;
    ModalAnswerer answers;
    press(w->metaLoadButton);
    EXPECT_EQ(statusOf(w), "Status: Metafile read; some files could not be loaded");
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].title, "Error");
    const std::string& box = answers.seen[0].message;
    EXPECT_TRUE(has(box, "could not be loaded")) << box;
    EXPECT_TRUE(has(
        box, "MCMC file of data set 1, " + dir.file("run.xml") + ":\nNo such file or directory"))
        << box;
    EXPECT_TRUE(has(
        box, "Tree file of data set 1, " + dir.file("tree.xml") + ":\nNo such file or directory"))
        << box;
    // The data file was read: that much of the workspace is the file's.
    EXPECT_TRUE(main->getInputData()->hasData());
    // A tree was in memory before the load. That it is gone shows that the load replaced the old
    // results and did not leave them beside the newly read data.
    EXPECT_FALSE(main->getInputData()->hasTree());
    EXPECT_TRUE(main->getShowDisplay());
}

// The data file is what the rest of a workspace hangs on, so its failure rejects the load as a
// whole. A missing sample or tree file, by contrast, is only reported while the remainder is
// loaded.
TEST_F(SettingsReadTest, ADataFileThatCannotBeReadLeavesTheWorkspaceAsItWas) {
    DataWindow* w = openFileManager();
    const std::string text = saveWorkspace(w);
    std::filesystem::create_directories(dir.file("folder.csv"));
    ErrorBoxes boxes;
    struct Case {
        std::string copyfile, reason;
    };
    for (const Case& c : std::vector<Case>{{"gone.csv", "No such file or directory"},
                                           {"folder.csv", "Is a directory"}}) {
        SCOPED_TRACE(c.copyfile);
        // Each case alters the text first saved, not the file the case before it left, so only the
        // data file's name differs from a workspace that loads.
        writeWhole(dir.file("kvgui_settings.xml"), with(text, "copyfile", c.copyfile));
        ModalAnswerer answers;
        press(w->metaLoadButton);
        EXPECT_EQ(statusOf(w), "Status: Metafile read failure");
        ASSERT_EQ(answers.seen.size(), 1u);
        const std::string& box = answers.seen[0].message;
        EXPECT_TRUE(has(box, "the workspace is as it was")) << box;
        EXPECT_TRUE(has(box, "Data file of data set 1, " + dir.file(c.copyfile) + ":\n")) << box;
        EXPECT_TRUE(has(box, c.reason)) << box;
        InputData* one = main->getInputData();
        // All three results must survive, as must the file name and the view: the new data has to
        // be read with success before anything of the old workspace is given up.
        EXPECT_TRUE(one->hasData() && one->hasPCM() && one->hasTree());
        EXPECT_EQ(one->getCopyName(), "data.csv");
        EXPECT_EQ(main->getKivDisplay()->getDataVis(), DATAVIS_AGDATA);
        EXPECT_TRUE(main->viewaggregatedData->IsChecked());
        EXPECT_TRUE(main->getShowDisplay());
    }
}

// A file name with a folder in it is the file it names, without a toolkit assertion (which
// the test's handler turns into a failure).
TEST_F(SettingsReadTest, FileNamesWithFoldersAreTheFilesTheyName) {
    DataWindow* w = openFileManager();
    std::string text = saveWorkspace(w);
    std::filesystem::create_directories(dir.file("sub"));
    std::filesystem::rename(dir.file("data.csv"), dir.file("sub/data.csv"));
    // The name is taken relative to the data folder and then split again at its last separator.
    // The data set ends up with the folder "sub" and the plain name "data.csv".
    text = with(text, "copyfile", "sub/data.csv");
    text = with(text, "mcmcdir", dir.file("sub"));
    text = with(text, "mcmcfile", "../run.xml");
    writeWhole(dir.file("kvgui_settings.xml"), text);
    // Starts a new session after the file is written, so that the data, sample and tree checked
    // below are put there by the load and are not left from the saved workspace.
    menu(main, 3);  // New Session
    ErrorBoxes boxes;
    ModalAnswerer answers;
    press(w->metaLoadButton);
    // The streamed message is evaluated only if the check fails, and then the list has a first
    // entry. With an empty list the index is not touched.
    EXPECT_TRUE(answers.seen.empty()) << answers.seen[0].message;
    EXPECT_EQ(statusOf(w), "Status: Metafile read success");
    InputData* one = main->getInputData();
    EXPECT_TRUE(one->hasData() && one->hasPCM() && one->hasTree());
    EXPECT_EQ(one->getCopyDir(), dir.file("sub"));
    EXPECT_EQ(one->getCopyName(), "data.csv");
    // The ".." stays in the folder as written: the name is split, not simplified. A comparison
    // with the plain folder would fail although both lead to the same place.
    EXPECT_EQ(one->getMcmcDir(), dir.file("sub/.."));
    EXPECT_EQ(w->copyfile->GetValue(), "Filename: " + wxString(dir.file("sub/data.csv")));
}

// The status has a row of its own and wraps to the window's width: a long report, with a
// path longer than a line, is inside the window whole.
TEST_F(FileManagerTest, ALongStatusIsReadWholeOnItsOwnRow) {
    DataWindow* w = openFileManager();
    const int width = w->GetSize().GetWidth();
    // A real refusal first, then a report naming a long path.
    w->mcmcskip->ChangeValue("0");
    press(w->mcmcGenerateButton);
    expectStatusReadable(w);
    // 1 + 120 + 1 + 130 + 4 = 256 characters without a blank, so wrapping at blanks alone cannot
    // fit it; the line has to be broken inside the path.
    const std::string path = "/" + std::string(120, 'd') + "/" + std::string(130, 'f') + ".csv";
    const wxString text = "Status: Datafile read failure: " + wxString(path) +
                          " could not be read because it is not there any more";
    w->setStatus(text);
    pumpFor(50);
    // The status is kept apart from its label: this gives back the text as it was set, while the
    // label holds the line breaks put in for the present width.
    EXPECT_EQ(w->statusText(), text);
    expectStatusReadable(w);
    EXPECT_EQ(w->GetSize().GetWidth(), width);  // never wider for a long status
    // Two breaks are three lines, the least expected for a text this long at the window's first
    // width.
    EXPECT_GE(w->datawinstatus->GetLabelText().Freq('\n'), 2);
    // Wider window, fewer lines.
    const int lines = w->datawinstatus->GetLabelText().Freq('\n');
    // 600 pixels more must cause a new wrap from the whole text. If only the already broken label
    // were wrapped again, the old breaks would remain and the count could not fall.
    w->SetSize(wxSize(width + 600, w->GetSize().GetHeight()));
    pumpFor(100);
    expectStatusReadable(w);
    EXPECT_LT(w->datawinstatus->GetLabelText().Freq('\n'), lines);
}

TEST_F(FileManagerTest, DoneClosesTheWindow) {
    DataWindow* w = openFileManager();
    // The id is taken while the window exists, because after Done the pointer may lead to a
    // deleted object. Looking the id up under the main window answers the question without
    // touching it.
    wxWindowID id = w->GetId();
    press(w->acceptButton);
    pumpFor(30);
    EXPECT_EQ(wxWindow::FindWindowById(id, main), nullptr);
}

}  // namespace
}  // namespace kiv::test
