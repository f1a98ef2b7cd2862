// kiv_make_datawin_picture: draws the input-format picture of the file manager's help box.
// It opens the real file manager window (on an X display: run it under Xvfb), takes its
// picture from the screen, and adds red notes that guide a new user through the window, then
// writes the result as the XPM text that the program compiles in.
//
//     kiv_make_datawin_picture OUT.xpm [OUT.png]

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/files/datawin.h"
#include "dataset/inputdata.h"
#include "gui/app/mainwin.h"
#include "logic/files/settings_io.h"

namespace {

const wxSize kPicture(700, 670);
const wxColour kRed(200, 0, 0);
// Left edge of the column of notes, in picture pixels; the scaled window has to end before it.
const int kNotesLeft = 478;

// One numbered note and the control it explains. The pointers are borrowed, so the window must
// outlive the notes.
struct Note {
    const char* number;
    wxWindow* target;
    const char* text;
};

// Handles pending events for at least ms milliseconds. No main loop runs in this program, so
// windows are painted and destroyed only while this is called.
void pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The window as it shows on the screen.
wxBitmap screenPicture(wxWindow* window) {
    // Copies from the screen, not from the window, so the frame is included and so is anything
    // that lies over the window.
    const wxRect where = window->GetScreenRect();
    wxBitmap shot(where.GetSize());
    wxMemoryDC dc(shot);
    wxScreenDC screen;
    dc.Blit(0, 0, where.GetWidth(), where.GetHeight(), &screen, where.GetX(), where.GetY());
    // The bitmap must be released from the DC before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return shot;
}

// text broken into lines no wider than width.
std::vector<wxString> wrapped(wxDC& dc, const wxString& text, int width) {
    std::vector<wxString> lines;
    wxString line;
    std::istringstream words(text.ToStdString());
    std::string word;
    while (words >> word) {
        const wxString longer = line.empty() ? wxString(word) : line + " " + word;
        // Measured in the DC's current font, so the caller sets the font first. A word wider than
        // width is not split: it gets a line of its own, since an empty line is never pushed.
        if (!line.empty() && dc.GetTextExtent(longer).GetWidth() > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Draws a circle of radius 10 around at, with the number centred in it. It uses the font already
// set and leaves its own pen, brush and text colour on the DC.
void numberMark(wxDC& dc, const wxPoint& at, const wxString& number) {
    dc.SetPen(wxPen(kRed, 2));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawCircle(at, 10);
    dc.SetTextForeground(kRed);
    const wxSize s = dc.GetTextExtent(number);
    dc.DrawText(number, at.x - s.GetWidth() / 2, at.y - s.GetHeight() / 2);
}

void drawPicture(DataWindow* window, const wxString& outXpm, const wxString& outPng) {
    const wxBitmap shot = screenPicture(window);
    // The smaller ratio wins, so the window fits both the 462 pixels of width and the 610 of
    // height without distortion. A window of 924 x 1000 gives 0.5 and 0.61, hence 0.5 and a
    // picture of 462 x 500.
    const double scale = std::min(double(kNotesLeft - 16) / shot.GetWidth(),
                                  double(kPicture.GetHeight() - 60) / shot.GetHeight());
    const wxSize shown(int(shot.GetWidth() * scale), int(shot.GetHeight() * scale));
    const wxPoint origin(8, 52);
    const wxBitmap scaled(
        shot.ConvertToImage().Scale(shown.GetWidth(), shown.GetHeight(), wxIMAGE_QUALITY_HIGH));
    // A control's top left corner on the picture, where its number goes.
    const auto onPicture = [&](wxWindow* w) {
        // Screen position relative to the frame, scaled and moved to origin. At scale 0.5, a
        // control 200 right and 100 down from the frame's corner lands at (110, 104).
        const wxRect r = w->GetScreenRect();
        const wxPoint frame = window->GetScreenPosition();
        return wxPoint(origin.x + int((r.GetX() - frame.x) * scale) + 2,
                       origin.y + int((r.GetY() - frame.y) * scale) + 2);
    };

    wxBitmap picture(kPicture);
    wxMemoryDC dc(picture);
    dc.SetBackground(wxBrush(wxColour(246, 246, 246)));
    dc.Clear();
    dc.DrawBitmap(scaled, origin);
    dc.SetPen(wxPen(wxColour(160, 160, 160)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Grown by one pixel so that the border runs around the picture and not over its edge.
    dc.DrawRectangle(wxRect(origin, shown).Inflate(1));

    wxFont head(wxFontInfo(14).Bold());
    dc.SetFont(head);
    dc.SetTextForeground(kRed);
    dc.DrawText("Hover the mouse over any option to read what it does.", 12, 10);
    dc.SetFont(wxFontInfo(10));
    dc.DrawText("Then, step by step:", 12, 32);

    const std::vector<Note> notes = {
        {"1a", window->copyButton, "Choose the copy data matrix."},
        {"1b", window->copyLoadButton, "Once the options are right, read it."},
        {"2a", window->mcmcReadPCM,
         "Have an MCMC run? Choose its file (Change file) and read its pairwise coincidence."},
        {"2b", window->mcmcGenerateButton,
         "Or set the MCMC parameters (at least a hundred thousand iterations) and generate a "
         "sample."},
        {"3a", window->treeReadButton, "Have a tree file? Choose it (Change file) and read it."},
        {"3b", window->treeGenerateButton, "Or generate a new tree: the default options will do."},
        {"4", window->metaLoadButton,
         "Save (Write file) or load (Read file) the whole working state here."},
    };
    wxFont small(wxFontInfo(10));
    wxFont bold(wxFontInfo(10).Bold());
    // The notes follow their controls down the page, none over another; a note and its
    // control carry the same number.
    std::vector<std::pair<int, const Note*>> order;
    // Stores addresses into notes, which is const and so never moves its elements while order is
    // in use.
    for (const Note& n : notes) order.push_back({onPicture(n.target).y, &n});
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // First row still free for a note; it only grows, which is what keeps the notes apart.
    int nextTop = origin.y;
    for (const auto& [targetY, note] : order) {
        // Set again on every pass, because the marks below switch to bold and both wrapping and
        // line height are measured in this font.
        dc.SetFont(small);
        const std::vector<wxString> lines =
            wrapped(dc, note->text, kPicture.GetWidth() - kNotesLeft - 36);
        const int lineHeight = dc.GetTextExtent("Xg").GetHeight();
        const int height = int(lines.size()) * lineHeight;
        // Centres the note on its control unless the note above reaches too far down. With nextTop
        // 52, targetY 60 and height 48, centring would give 36, so the note starts at 52 and the
        // next one at 110 or lower.
        const int top = std::max(nextTop, targetY - height / 2);
        const wxPoint mark(kNotesLeft + 14, top + 10);
        const wxPoint target = onPicture(note->target);
        dc.SetFont(bold);
        numberMark(dc, mark, note->number);
        numberMark(dc, target, note->number);
        dc.SetFont(small);
        dc.SetTextForeground(kRed);
        for (std::size_t k = 0; k < lines.size(); ++k)
            dc.DrawText(lines[k], kNotesLeft + 30, top + int(k) * lineHeight);
        // A note of one line can be lower than its mark, so at least 22 pixels are reserved for
        // the circle and its outline.
        nextTop = top + std::max(height, 22) + 10;
    }
    dc.SelectObject(wxNullBitmap);

    const wxImage image = picture.ConvertToImage();
    if (!outPng.empty()) image.SaveFile(outPng, wxBITMAP_TYPE_PNG);
    // Thrown as a std::string, the type main catches; finishXpm must not run on a file that was
    // not written.
    if (!image.SaveFile(outXpm, wxBITMAP_TYPE_XPM)) throw std::string("cannot write the XPM");
}

// The toolkit names the array after the file; the program wants it constant and commented.
void finishXpm(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Closed before the same path is opened for writing at the end.
    in.close();
    std::string s = text.str();
    // The array is named after the file, whatever the file is called.
    const std::size_t at = s.find("static const char *");
    // When the first search fails, at is npos and this search fails too, so both results can be
    // tested together afterwards.
    const std::size_t open = s.find("[] = {", at);
    if (at == std::string::npos || open == std::string::npos)
        throw std::string("unexpected XPM text from the toolkit");
    // The 6 is the length of "[] = {", so everything from the declaration through the opening
    // brace is replaced, including the array name between them.
    s.replace(at, open + 6 - at,
              "/* The input-format picture of the help box: the file manager window with notes\n"
              "   for a new user. Made by scripts/make_datawin_picture.sh; not edited by hand. */\n"
              "static const char* const datawin_xpm[] = {");
    std::ofstream(path) << s;
}

}  // namespace

// Opens no window itself; main does that after OnInit. The image handlers registered here are
// needed to save the PNG and the XPM.
class PictureApp : public wxApp {
  public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        return true;
    }
};

wxIMPLEMENT_APP_NO_MAIN(PictureApp);

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: kiv_make_datawin_picture OUT.xpm [OUT.png]" << std::endl;
        return 2;
    }
    // Does by hand what wxEntry would do, but without entering the event loop: start the toolkit,
    // initialise the app, and at the end OnExit and the cleanup in that order.
    wxEntryStart(argc, argv);
    if (!wxTheApp || !wxTheApp->CallOnInit()) return 1;
    int status = 0;
    {
        auto* main = new KivMainWindow("Kivra GUI");
        // Lives on the stack while both windows hold on to it, so they are destroyed and the
        // events pumped inside this block, before it goes out of scope.
        SettingsIO settings(main);
        settings.setFileName("examples", "example_settings.xml");
        main->setSettings(&settings);
        InputData* data = main->getInputData();
        // These directories are relative, so the program has to be started from the directory that
        // contains examples.
        data->setCopyDir("examples");
        data->setCopyName("example.csv");
        data->setFixedDir("examples");
        data->setFixedName("example_fixed.txt");
        data->setUseFixed(true);
        data->setMcmcDir("examples");
        data->setMcmcName("example_mcmc.xml");
        data->setTreeDir("examples");
        data->setTreeName("example_tree.xml");
        auto* window = new DataWindow(&settings, data, main->getKivDisplay(), true, main, main, -1,
                                      "Input Kivra data");
        window->Move(0, 0);
        window->Show();
        window->Raise();
        // Gives the window time to be mapped and painted; the picture is taken from the screen and
        // would otherwise miss parts of it.
        pump(600);
        try {
            drawPicture(window, argv[1], argc > 2 ? wxString(argv[2]) : wxString());
            finishXpm(argv[1]);
        } catch (const std::string& e) {
            std::cerr << "kiv_make_datawin_picture: " << e << std::endl;
            status = 1;
        }
        window->Destroy();
        // Destroy only schedules the deletion of a top-level window; the pump that follows carries
        // it out.
        main->Destroy();
        pump(50);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
