/*
 * Stores the classify window's rows and decides when a row shares a colour, turns white or draws a
 * new one. Access by index goes through a bounds check that throws a std::string. setLabel changes
 * the text alone, so the colour follows only once a recolouring method is called.
 */
#include "logic/organise/labeltable.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "logic/organise/nameguess.h"
#include "kiv/rng.h"

Rgb drawLabelColour() {
    // Separate statements fix the draw order; draws inside the braces below would run left to
    // right and take red first.
    const int blue = kiv::RandomInteger(0, 255);
    const int green = kiv::RandomInteger(0, 255);
    const int red = kiv::RandomInteger(0, 255);
    return Rgb{static_cast<unsigned char>(red), static_cast<unsigned char>(green),
               static_cast<unsigned char>(blue)};
}

LabelTable::LabelTable(std::vector<LabelRow> rows, ColourSource draw)
    : rows(std::move(rows)), draw(std::move(draw)) {}

namespace {

void refuseRowOutside(std::size_t r, std::size_t size) {
    if (r >= size)
        throw std::string("LabelTable: row ") + std::to_string(r) + " of " + std::to_string(size) +
            " requested";
}

}  // namespace

const LabelRow& LabelTable::row(std::size_t r) const {
    refuseRowOutside(r, rows.size());
    return rows[r];
}

LabelRow& LabelTable::at(std::size_t r) {
    refuseRowOutside(r, rows.size());
    return rows[r];
}

std::vector<wxString> LabelTable::labels() const {
    std::vector<wxString> out;
    out.reserve(rows.size());
    for (const LabelRow& r : rows) out.push_back(r.label);
    return out;
}

std::vector<Rgb> LabelTable::colours() const {
    std::vector<Rgb> out;
    out.reserve(rows.size());
    for (const LabelRow& r : rows) out.push_back(r.colour);
    return out;
}

void LabelTable::setLabel(std::size_t r, const wxString& label) {
    at(r).label = label;
}

void LabelTable::recolourLabel(std::size_t r, Rgb colour) {
    const wxString label = at(r).label;
    for (LabelRow& other : rows)
        if (other.label == label) other.colour = colour;
}

void LabelTable::colourAfterLabelEdit(std::size_t r) {
    LabelRow& edited = at(r);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Without k != r the row would match itself and keep its old colour.
        if (k != r && rows[k].label == edited.label) {
            edited.colour = rows[k].colour;
            return;
        }
    }
    edited.colour = draw();
}

void LabelTable::newColours() {
    std::unordered_map<wxString, Rgb> firstColour;
    for (LabelRow& r : rows) {
        if (r.merged) {
            r.colour = kRgbWhite;
        } else {
            // Unmerged rows A, A, B draw twice: the second A copies the first.
            const auto found = firstColour.find(r.label);
            r.colour = found != firstColour.end() ? found->second : draw();
        }
        // emplace leaves an existing entry alone, so a merged row after an unmerged one of its
        // label turns white without changing what later rows take.
        firstColour.emplace(r.label, r.colour);  // only the first row of a label counts
    }
}

void LabelTable::guessLabels() {
    // The labels must be complete before newColours groups by them: "ABC12" and "ABC13" both
    // become "ABC" and share one draw.
    for (LabelRow& r : rows) r.label = guessLabel(r.name, r.merged);
    newColours();
}
