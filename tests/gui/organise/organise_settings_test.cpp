// The organise windows' results through the settings file: each window opened from the
// Organise menu, edited through the toolkit and accepted, then Write file, New Session and
// Read file of the file manager, and the names, population names, labels and colours
// checked after the read. The texts hold the characters the settings file writes as codes.
#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/grid.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/display/colourchooser.h"
#include "gui/organise/labelinds.h"
#include "gui/organise/nameswindow.h"
#include "gui/organise/popswindow.h"
#include "gui/support/datawin_driver.h"
#include "gui/support/grid_input.h"
#include "gui/display/wholedisplay.h"

namespace kiv::test {
namespace {

// A new text for a grid cell; typed ones go through the keyboard, the others (line breaks,
// letters the simulated keyboard lacks) are set in the cell as a paste would.
struct CellText {
    wxString text;
    bool typed;
};

const std::vector<CellText> kTexts = {
    {"first;second", true},
    {"<b>bold</b>", true},
    {"one,two,three", true},
    {wxString::FromUTF8("line\nbreak"), false},
    {wxString::FromUTF8("cr\r\nlf\r"), false},
    {"%3B stays %0A as typed %", false},
    {wxString::FromUTF8("Z\xC3\xBCrich; <x>, 100%"), false},
    {";", false},
    {"</indnames>", false},
    {"", false},
    {"  padded  ", false},
};

// A pasted value ends with the notice the grid sends after an edit of the cell.
void enter(wxGrid* grid, int row, int col, const CellText& t) {
    if (t.typed) {
        typeIntoCell(grid, row, col, t.text);
        return;
    }
    grid->SetCellValue(row, col, t.text);
    wxGridEvent changed(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
    grid->ProcessWindowEvent(changed);
}

// One text for each of rows rows: the texts in turn, the last row holding all that are
// left, joined, when there are fewer rows than texts.
std::vector<CellText> textsForRows(std::size_t rows) {
    std::vector<CellText> out;
    for (std::size_t r = 0; r < rows; ++r) out.push_back(kTexts[r % kTexts.size()]);
    for (std::size_t k = rows; k < kTexts.size(); ++k) {
        out.back().text += kTexts[k].text;
        out.back().typed = false;
    }
    return out;
}

// Every value element stands on one line of its own, its end tag at the end.
void expectOneLinePerValue(const std::string& file) {
    std::istringstream lines(file);
    std::string line;
    for (const char* tag : {"indnames", "popnames", "classificationlabels"}) {
        SCOPED_TRACE(tag);
        lines.clear();
        lines.seekg(0);
        int found = 0;
        while (std::getline(lines, line)) {
            if (line.rfind(std::string("<") + tag + ">", 0) != 0) continue;
            ++found;
            const std::string end = std::string("</") + tag + ">";
            ASSERT_GE(line.size(), end.size());
            EXPECT_EQ(line.substr(line.size() - end.size()), end) << line;
        }
        EXPECT_EQ(found, 1);
    }
}

class AnswerWith : public ColourChooser {
  public:
    explicit AnswerWith(wxColour c) : answer(c) {}
    bool choose(wxWindow*, const wxColour&, wxColour* chosen) override {
        *chosen = answer;
        return true;
    }

  private:
    wxColour answer;
};

class OrganiseSettingsTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Six planted groups, so that the tree has populations for many of the texts.
        kivsim::SimOptions opts;
        opts.n = 24;
        opts.k = 6;
        opts.seed = 5;
        std::ofstream out(dir.file("data.csv"));
        kivsim::writeCopyFile(out, kivsim::simulate(opts), 2.0);
        out.close();
        DataWindow* w = openFileManager();
        readSampleAndTree(w);
        ASSERT_EQ(statusOf(w), "Status: Tree generation success");
        data = main->getInputData();
        ASSERT_GE(data->getN(), static_cast<long>(kTexts.size()));
    }
    template <class W>
    W* raised(W* w) {
        EXPECT_NE(w, nullptr);
        w->Raise();
        pumpFor(150);
        return w;
    }
    // Write file, New Session, Read file, each as the file manager does them.
    void writeNewSessionRead() {
        DataWindow* w = main->datawin;
        press(w->metaWriteButton);
        ASSERT_EQ(statusOf(w), "Status: Metafile write success");
        expectOneLinePerValue(readWhole(dir.file("kvgui_settings.xml")));
        menu(main, 3);
        ASSERT_FALSE(main->getInputData()->hasData());
        press(w->metaLoadButton);
        ASSERT_EQ(statusOf(w), "Status: Metafile read success");
        ASSERT_TRUE(data->hasTree());
    }
    std::vector<wxString> names() const {
        std::vector<wxString> out;
        for (int i = 0; i < data->getN(); ++i) out.push_back(data->getName(i));
        return out;
    }
    std::vector<wxString> popNames() const {
        std::vector<wxString> out;
        for (long p = 0; p < data->getNumPops(); ++p) out.push_back(data->getPopName(p, true));
        return out;
    }
    // Each individual's label text, in data row order.
    std::vector<wxString> labels() const {
        std::vector<wxString> out;
        for (int i = 0; i < data->getN(); ++i)
            out.push_back(data->getLabelUnorderedWx(data->getLabel(i)));
        return out;
    }
    std::vector<wxString> colours() const {
        std::vector<wxString> out;
        for (const wxColour& c : main->getKivDisplay()->getLabelColUnordered())
            out.push_back(c.GetAsString(wxC2S_HTML_SYNTAX));
        return out;
    }

    InputData* data = nullptr;
};

TEST_F(OrganiseSettingsTest, RenamedIndividualsSurviveWriteAndRead) {
    menu(main, 2);
    NamesWindow* w = raised(main->nameswindow);
    for (std::size_t k = 0; k < kTexts.size(); ++k)
        enter(w->namegrid, static_cast<int>(k), 1, kTexts[k]);
    press(w->okButton);
    std::vector<wxString> accepted = names();
    for (std::size_t k = 0; k < kTexts.size(); ++k) EXPECT_EQ(accepted[k], kTexts[k].text) << k;

    writeNewSessionRead();
    EXPECT_EQ(names(), accepted);
}

TEST_F(OrganiseSettingsTest, RenamedPopulationsSurviveWriteAndRead) {
    menu(main, 4);
    PopsWindow* w = raised(main->popswindow);
    const int rows = w->namegrid->GetNumberRows();
    ASSERT_GE(rows, 2);
    const std::vector<CellText> texts = textsForRows(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) enter(w->namegrid, r, 1, texts[static_cast<std::size_t>(r)]);
    press(w->okButton);
    const std::vector<wxString> accepted = popNames();
    for (int r = 0; r < rows; ++r)
        EXPECT_EQ(accepted[static_cast<std::size_t>(r)], texts[static_cast<std::size_t>(r)].text);

    writeNewSessionRead();
    EXPECT_EQ(popNames(), accepted);
}

TEST_F(OrganiseSettingsTest, LabelsAndTheirColoursSurviveWriteAndRead) {
    menu(main, 35);
    LabelWindow* w = raised(main->labelwindow);
    // A colour of the toolkit's colour database, which the file keeps by its name.
    const wxColour chosen = wxTheColourDatabase->Find("MEDIUM SEA GREEN");
    ASSERT_TRUE(chosen.IsOk());
    w->setColourChooser(std::make_unique<AnswerWith>(chosen));
    // Two rows share each text, so a label stands for more than one individual.
    const int rows = w->namegrid->GetNumberRows();
    for (int r = 0; r < rows; ++r)
        enter(w->namegrid, r, 1, kTexts[static_cast<std::size_t>(r / 2) % kTexts.size()]);
    clickCell(w->namegrid, 0, 2);
    EXPECT_EQ(w->namegrid->GetCellBackgroundColour(1, 2), chosen);
    press(w->okButton);
    const std::vector<wxString> accepted = labels();
    const std::vector<wxString> acceptedColours = colours();
    EXPECT_EQ(data->getNumLabels(),
              static_cast<int>(std::min<std::size_t>(kTexts.size(), (rows + 1) / 2)));
    ASSERT_EQ(acceptedColours.size(), static_cast<std::size_t>(data->getN()));

    writeNewSessionRead();
    EXPECT_EQ(labels(), accepted);
    EXPECT_EQ(colours(), acceptedColours);
    // The window opened afresh shows each row's label and colour as accepted.
    menu(main, 35);
    LabelWindow* again = raised(main->labelwindow);
    for (int r = 0; r < rows; ++r)
        EXPECT_EQ(again->namegrid->GetCellValue(r, 1),
                  kTexts[static_cast<std::size_t>(r / 2) % kTexts.size()].text)
            << r;
    EXPECT_EQ(again->namegrid->GetCellBackgroundColour(1, 2), chosen);
}

}  // namespace
}  // namespace kiv::test
