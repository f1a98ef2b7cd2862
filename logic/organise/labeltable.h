#ifndef KIV_GUI_LABELTABLE_H
#define KIV_GUI_LABELTABLE_H

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "logic/display/rgb.h"

// One row of the classify window: the individual at one display position.
struct LabelRow {
    wxString name;
    wxString label;
    Rgb colour;
    bool merged = false;  // the row stands for several individuals (a continent)
};

// A new label colour: three draws of 0..255 from the shared generator, taken in the order
// blue, green, red.
Rgb drawLabelColour();

// The labels and colours of the classify window's rows, with the rules that keep the rows
// of one label in one colour. Labels are equal when their texts are equal character for
// character; the empty label is a label like any other. Each operation is linear in the
// number of rows.
class LabelTable {
  public:
    using ColourSource = std::function<Rgb()>;
    explicit LabelTable(std::vector<LabelRow> rows, ColourSource draw = drawLabelColour);

    std::size_t size() const { return rows.size(); }
    const LabelRow& row(std::size_t r) const;
    std::vector<wxString> labels() const;
    std::vector<Rgb> colours() const;

    void setLabel(std::size_t r, const wxString& label);
    // Every row with the label of row r, r included, takes colour.
    void recolourLabel(std::size_t r, Rgb colour);
    // Row r takes the colour of the first other row from the top with its label, or a new
    // colour when no other row has it. No other row changes.
    void colourAfterLabelEdit(std::size_t r);
    // From the top: a merged row becomes white; any other row takes the colour this pass
    // gave the first earlier row with its label (white passes on), or a new colour.
    void newColours();
    // Every label guessed from its row's name ("Continent" for a merged row), then new
    // colours.
    void guessLabels();

  private:
    LabelRow& at(std::size_t r);

    std::vector<LabelRow> rows;
    ColourSource draw;
};

#endif
