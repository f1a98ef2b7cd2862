/*
 * Opens the message box and the help box modally and checks which button bit comes back, what the
 * windows contain and what they remember. Most tests go through showBox, which sets up a
 * ModalAnswerer, opens the box through a free function and lets a callback end it. Tests that need
 * the dialog object build it themselves and call ShowModal with an answerer of their own. The
 * callback has to end the dialog, by press, closeBox or a simulated mouse click, because a modal
 * call returns only then. whenDrawn delays the callback for tests that depend on the finished
 * layout or take a picture.
 */
#include "gui/boxes/messageboxex.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gui/support/screenshot.h"
#include "gui/support/wxtest_support.h"

namespace {

using kiv::test::ModalAnswerer;

using Act = std::function<void(wxDialog*)>;

// Shows a box through one of the two free functions and acts on it once it is up; returns
// what the function returned. fails when the act could not be done.
int showBox(bool help, int style, Act act, wxWindow* parent = nullptr) {
    // The answerer has to be in place before the box opens, since the call below blocks in a modal
    // loop until the dialog ends.
    ModalAnswerer answerer;
    answerer.act = std::move(act);
    const int result = help ? wxHelpBoxEx("Choose the files.", "Help", style, parent)
                            : wxMessageBoxEx("Replace the file?", "Question", style, parent);
    // One entry means that one dialog came up during the call; a result without a box, or a second
    // box on top, fails here.
    EXPECT_EQ(answerer.seen.size(), 1u);
    return result;
}

// Null when no window has the id and also when the window that has it is not a wxButton, so tests
// can use it to assert that a button is absent.
wxButton* buttonOf(wxDialog* dialog, int id) {
    return wxDynamicCast(dialog->FindWindow(id), wxButton);
}

// A click of the button as the toolkit delivers it.
void press(wxDialog* dialog, int id) {
    wxButton* button = buttonOf(dialog, id);
    if (button == nullptr) {
        ADD_FAILURE() << "no button with id " << id;
        // Without the button nothing else would end the modal loop, so the dialog is ended with -1
        // and the test goes on to report the failure.
        dialog->EndModal(-1);
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // The event is handed to the button and not to the dialog: command events climb from the
    // control to its parents, so the dialog's handlers see it as they would see a user's click.
    button->ProcessWindowEvent(click);
}

// The act, once the dialog is drawn on the screen.
Act whenDrawn(Act act) {
    // The inner lambda copies act and d because it runs from the modal loop 150 ms later, when
    // this callback has returned. What act itself holds by reference, such as the case of a test
    // loop, is still alive then, as the modal call is still blocking its caller.
    return [act](wxDialog* d) { kiv::test::runLater(150, [act, d] { act(d); }); };
}

// The title bar's close box: a close request to the window.
void closeBox(wxDialog* dialog) {
    dialog->Close();
}

// Walks the tree depth first, so a match comes before the matches inside it and siblings keep the
// order of GetChildren. The root is not counted, and classes derived from type match too. The help
// box test relies on this order to tell its two pictures apart.
std::vector<wxWindow*> childrenOfType(wxWindow* root, wxClassInfo* type) {
    std::vector<wxWindow*> found;
    for (wxWindow* child : root->GetChildren()) {
        if (child->IsKindOf(type)) found.push_back(child);
        for (wxWindow* w : childrenOfType(child, type)) found.push_back(w);
    }
    return found;
}

// An invalid bitmap equals nothing, not even another invalid one. Sizes are compared first because
// the byte comparison takes its length from the first image alone: 32 by 32 pixels at three bytes
// each are 3072 bytes. Only the colour channels count, not a mask or alpha.
bool samePixels(const wxBitmap& a, const wxBitmap& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return false;
    const wxImage ia = a.ConvertToImage(), ib = b.ConvertToImage();
    return std::equal(ia.GetData(), ia.GetData() + ia.GetWidth() * ia.GetHeight() * 3,
                      ib.GetData());
}

TEST(MessageBoxEx, EachButtonReturnsItsOwnBit) {
    const int all = wxYES | wxYES_TO_ALL | wxNO | wxNO_TO_ALL | wxOK | wxCANCEL;
    struct Case {
        int id;
        int expected;
    };
    // The two to-all results are written as numbers, so the test pins the value that callers get
    // and not merely its agreement with the style constant.
    const std::vector<Case> cases = {
        {wxID_YES, wxYES},        {wxID_YESTOALL, 0x100000}, {wxID_NO, wxNO},
        {wxID_NOTOALL, 0x200000}, {wxID_OK, wxOK},           {wxID_CANCEL, wxCANCEL},
    };
    for (bool help : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.id) + (help ? " help box" : " message box"));
            EXPECT_EQ(showBox(help, all, [&](wxDialog* d) { press(d, c.id); }), c.expected);
        }
    }
    // The comparisons above would also hold if the toolkit's constants had other values, so the
    // numbers themselves are checked here.
    EXPECT_EQ(wxYES, 2);
    EXPECT_EQ(wxOK, 4);
    EXPECT_EQ(wxNO, 8);
    EXPECT_EQ(wxCANCEL, 16);
}

TEST(MessageBoxEx, TheCloseBoxReturnsCancelWhateverButtonsThereAre) {
    for (bool help : {false, true}) {
        // The styles include some without a Cancel button, even one without any button. A caller
        // therefore has to expect wxCANCEL, 16, whatever buttons it asked for.
        for (int style : {0, wxOK, wxYES | wxNO, wxYES | wxNO | wxCANCEL, wxYES_TO_ALL}) {
            SCOPED_TRACE(std::to_string(style) + (help ? " help box" : " message box"));
            EXPECT_EQ(showBox(help, style, closeBox), wxCANCEL);
        }
    }
}

TEST(MessageBoxEx, AStyleWithoutButtonsHasNoneAndOnlyTheCloseBoxEndsIt) {
    showBox(false, 0, [](wxDialog* d) {
        EXPECT_TRUE(childrenOfType(d, wxCLASSINFO(wxButton)).empty());
        closeBox(d);
    });
}

TEST(MessageBoxEx, ButtonsStandLeftToRightInTheirFixedOrderWithTheirLabels) {
    // Given in another order than they are laid out.
    const int style = wxNO_TO_ALL | wxNO | wxYES_TO_ALL | wxYES;
    // Delayed until the box is drawn, as the x positions compared below mean something only after
    // the layout.
    showBox(false, style, whenDrawn([](wxDialog* d) {
                std::vector<wxWindow*> buttons = childrenOfType(d, wxCLASSINFO(wxButton));
                ASSERT_EQ(buttons.size(), 4u);
                // childrenOfType gives the order of the window tree, which need not be the order
                // on the screen, so the buttons are sorted by their x position first.
                std::sort(buttons.begin(), buttons.end(), [](wxWindow* a, wxWindow* b) {
                    return a->GetPosition().x < b->GetPosition().x;
                });
                // GetLabel keeps the ampersands that mark the access keys, so a moved or lost
                // access key fails the comparison too.
                const std::vector<std::pair<int, std::string>> expected = {
                    {wxID_YES, "&Yes"},
                    {wxID_YESTOALL, "Yes to &All"},
                    {wxID_NO, "&No"},
                    {wxID_NOTOALL, "No &to All"},
                };
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    EXPECT_EQ(buttons[i]->GetId(), expected[i].first);
                    EXPECT_EQ(buttons[i]->GetLabel().utf8_string(), expected[i].second);
                }
                // The style asks for neither OK nor Cancel, and the box must not add them on its
                // own.
                EXPECT_EQ(buttonOf(d, wxID_OK), nullptr);
                EXPECT_EQ(buttonOf(d, wxID_CANCEL), nullptr);
                EXPECT_EQ(childrenOfType(d, wxCLASSINFO(wxCheckBox)).size(), 0u);
                kiv::test::saveScreenshot(d, "messagebox_yes_no_all");
                press(d, wxID_NOTOALL);
            }));
}

TEST(MessageBoxEx, TheSignFollowsTheIconBitsAndShowsInA32By32Control) {
    struct Case {
        int style;
        const char* sign;
        wxSize pictureSize;
    };
    // A style without icon bits gets the information sign, the error bit shares the exclamation
    // sign, and the question sign wins when the question and exclamation bits are both set.
    const std::vector<Case> cases = {
        {wxOK, "info.xpm", wxSize(32, 32)},
        {wxOK | wxICON_INFORMATION, "info.xpm", wxSize(32, 32)},
        {wxOK | wxICON_ERROR, "exclamation.xpm", wxSize(48, 48)},
        {wxOK | wxICON_EXCLAMATION, "exclamation.xpm", wxSize(48, 48)},
        {wxOK | wxICON_QUESTION, "question.xpm", wxSize(48, 48)},
        {wxOK | wxICON_QUESTION | wxICON_EXCLAMATION, "question.xpm", wxSize(48, 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign + std::string(" for style ") + std::to_string(c.style));
        showBox(false, c.style, whenDrawn([&](wxDialog* d) {
                    // GetBitmapResource is a member of the concrete class, so the dialog has to be
                    // cast. The cast is unchecked and holds as long as wxMessageBoxEx opens a
                    // wxMessageDialogEx.
                    auto* dialog = static_cast<wxMessageDialogEx*>(d);
                    std::vector<wxWindow*> pictures =
                        childrenOfType(d, wxCLASSINFO(wxStaticBitmap));
                    ASSERT_EQ(pictures.size(), 1u);
                    auto* picture = static_cast<wxStaticBitmap*>(pictures[0]);
                    // Control and bitmap are measured apart: the question and exclamation bitmaps
                    // keep their 48 by 48 pixels, while the control that shows them stays at 32 by
                    // 32.
                    EXPECT_EQ(picture->GetSize(), wxSize(32, 32));
                    const wxBitmap shown = picture->GetBitmap();
                    EXPECT_EQ(shown.GetSize(), c.pictureSize);
                    EXPECT_TRUE(samePixels(shown, dialog->GetBitmapResource(c.sign)));
                    if (c.style == (wxOK | wxICON_QUESTION))
                        kiv::test::saveScreenshot(d, "messagebox_question");
                    if (c.style == (wxOK | wxICON_EXCLAMATION))
                        kiv::test::saveScreenshot(d, "messagebox_exclamation");
                    press(d, wxID_OK);
                }));
    }
}

TEST(MessageBoxEx, BitmapResourcesAreFoundByTheirExactNamesOnly) {
    wxMessageDialogEx dialog;
    EXPECT_EQ(dialog.GetBitmapResource("info.xpm").GetSize(), wxSize(32, 32));
    EXPECT_EQ(dialog.GetBitmapResource("question.xpm").GetSize(), wxSize(48, 48));
    EXPECT_EQ(dialog.GetBitmapResource("exclamation.xpm").GetSize(), wxSize(48, 48));
    // The lookup minds the case of the name, and an unknown name gives an invalid bitmap instead
    // of an error.
    EXPECT_FALSE(dialog.GetBitmapResource("Info.xpm").IsOk());
    EXPECT_FALSE(dialog.GetBitmapResource("datawin.xpm").IsOk());
    // The icon lookup does not share the bitmap names: one that GetBitmapResource knows still
    // gives an invalid icon.
    EXPECT_FALSE(dialog.GetIconResource("info.xpm").IsOk());
    EXPECT_TRUE(wxMessageDialogEx::ShowToolTips());
    // Made by class name, as a dynamic class of the toolkit.
    wxObject* made = wxCreateDynamicObject("wxMessageDialogEx");
    // wxCreateDynamicObject returns null when no class is registered under the name; otherwise the
    // object belongs to the caller, hence the delete below.
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(wxDialog)));
    delete made;
}

// The check box starts ticked; any button but Cancel stores its state, Cancel and the close
// box keep the value the dialog had.
TEST(MessageBoxEx, DisplayNextTimeIsStoredByEveryButtonButCancel) {
    struct Case {
        const char* what;
        Act end;
        // The value GetDisplayNextTime must give afterwards. Every case unticks the box, so false
        // means that the state of the box was taken over and true that the earlier value stayed.
        bool stored;
    };
    const std::vector<Case> cases = {
        {"Yes", [](wxDialog* d) { press(d, wxID_YES); }, false},
        {"No to All", [](wxDialog* d) { press(d, wxID_NOTOALL); }, false},
        {"OK", [](wxDialog* d) { press(d, wxID_OK); }, false},
        {"Cancel", [](wxDialog* d) { press(d, wxID_CANCEL); }, true},
        {"close box", closeBox, true},
    };
    const int style = wxYES | wxNO_TO_ALL | wxOK | wxCANCEL | wxDISPLAY_NEXT_TIME;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxMessageDialogEx dialog(nullptr, "Overwrite?", "Files", style);
        EXPECT_TRUE(dialog.GetDisplayNextTime());
        ModalAnswerer answerer;
        answerer.act = whenDrawn([&](wxDialog* d) {
            std::vector<wxWindow*> boxes = childrenOfType(d, wxCLASSINFO(wxCheckBox));
            ASSERT_EQ(boxes.size(), 1u);
            auto* box = static_cast<wxCheckBox*>(boxes[0]);
            EXPECT_EQ(box->GetLabel().utf8_string(), "&Display next time");
            EXPECT_TRUE(box->GetValue());
            if (std::string(c.what) == "OK") kiv::test::saveScreenshot(d, "messagebox_check");
            // SetValue sends no check box event, so the dialog can learn of the change only by
            // reading the control.
            box->SetValue(false);
            c.end(d);
        });
        dialog.ShowModal();
        EXPECT_EQ(dialog.GetDisplayNextTime(), c.stored);
    }
}

TEST(MessageBoxEx, ClicksEndAtTheBoxAndNeverReachTheParent) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(20, 20), wxSize(300, 200));
    frame->Show();
    int seenByParent = 0;
    // Command events normally climb to the parent window, so a click that the dialog let through
    // would be counted here.
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++seenByParent; });
    for (bool help : {false, true}) {
        SCOPED_TRACE(help ? "help box" : "message box");
        EXPECT_EQ(showBox(
                      help, wxYES | wxNO, [](wxDialog* d) { press(d, wxID_NO); }, frame),
                  wxNO);
    }
    EXPECT_EQ(seenByParent, 0);
    frame->Destroy();
    // Destroy only schedules the frame for deletion. Pumping events lets that happen while
    // seenByParent, which the handler holds by reference, still exists.
    kiv::test::pumpFor(20);
}

TEST(MessageBoxEx, TheBoxCannotBeResizedAndIsAsLargeAsItsContent) {
    showBox(false, wxOK | wxCANCEL, [](wxDialog* d) {
        EXPECT_FALSE(d->HasFlag(wxRESIZE_BORDER));
        EXPECT_TRUE(d->HasFlag(wxCLOSE_BOX));
        // This flag stops events from climbing past the dialog, which is what keeps its clicks
        // from the parent.
        EXPECT_TRUE(d->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
        EXPECT_EQ(d->GetSize(), d->GetMinSize());
        press(d, wxID_CANCEL);
    });
}

// A real click through the X server on the OK button of the help box, whose buttons lie in
// a panel below the picture.
TEST(HelpBoxEx, ARealClickOnOkReturnsOkAndThePictureStandsAboveTheSunkenPanel) {
    const int result = showBox(
        true, wxOK, whenDrawn([](wxDialog* d) {
            std::vector<wxWindow*> pictures = childrenOfType(d, wxCLASSINFO(wxStaticBitmap));
            ASSERT_EQ(pictures.size(), 2u);  // the large picture, then the sign
            EXPECT_EQ(pictures[0]->GetSize(), wxSize(700, 670));
            EXPECT_EQ(pictures[1]->GetSize(), wxSize(32, 32));
            // Compared in screen coordinates, because GetPosition is relative to the parent and
            // the sign lies in a panel of its own.
            EXPECT_LT(pictures[0]->GetScreenPosition().y, pictures[1]->GetScreenPosition().y);
            wxWindow* lower = pictures[1]->GetParent();
            EXPECT_NE(lower, d);
            EXPECT_TRUE(lower->HasFlag(wxSUNKEN_BORDER));
            wxButton* ok = buttonOf(d, wxID_OK);
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->GetParent(), lower);
            kiv::test::saveScreenshot(d, "helpbox");
            wxUIActionSimulator sim;
            // The simulator takes screen coordinates; this is the middle of the button. A button
            // of 80 by 30 at (400, 700) is clicked at (440, 715).
            sim.MouseMove(ok->GetScreenRect().GetPosition() + ok->GetSize() / 2);
            sim.MouseClick();
        }));
    EXPECT_EQ(result, wxOK);
}

TEST(HelpBoxEx, CreateWithoutATopPanelBuildsOnlyTheLowerPart) {
    wxHelpDialogEx dialog(nullptr, "Message", "Caption", wxOK | wxCANCEL);
    // The constructor only keeps its arguments; the controls come with Create, so Create has to
    // run before ShowModal.
    EXPECT_TRUE(childrenOfType(&dialog, wxCLASSINFO(wxButton)).empty());
    // The arguments but the panel are those of the constructor.
    EXPECT_TRUE(dialog.Create(nullptr, "other", "other", wxYES, wxDefaultPosition, nullptr));
    EXPECT_EQ(dialog.GetMessage(), "Message");
    EXPECT_EQ(dialog.GetTitle(), "Caption");
    EXPECT_NE(buttonOf(&dialog, wxID_OK), nullptr);
    EXPECT_EQ(buttonOf(&dialog, wxID_YES), nullptr);
    ModalAnswerer answerer;
    answerer.act = [](wxDialog* d) { press(d, wxID_OK); };
    // messageBoxExResult turns what ShowModal returns into the button bit.
    EXPECT_EQ(messageBoxExResult(dialog.ShowModal()), wxOK);
}

}  // namespace
