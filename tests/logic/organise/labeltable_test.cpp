/*
 * Checks LabelTable, which keeps a name, label, colour and merged flag for each row and gives rows
 * with equal labels a common colour when colours are assigned anew. New colours come from a
 * callable passed to the constructor. The tests pass a counting one, so they can tell which draw
 * coloured a row and how many draws were made. The last test checks the real random source,
 * drawLabelColour, against the kiv generator.
 */
#include "logic/organise/labeltable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kiv/rng.h"

namespace {

// Hands out the colours (1,0,0), (2,0,0), ... so that each draw can be recognised.
class CountingColours {
  public:
    Rgb operator()() { return Rgb{static_cast<unsigned char>(++*drawn), 0, 0}; }
    // Shared by all copies of the functor. The table is built from a copy, and the test can still
    // read the number of draws from its own object.
    std::shared_ptr<int> drawn = std::make_shared<int>(0);
};

Rgb drawn(int k) {
    return Rgb{static_cast<unsigned char>(k), 0, 0};
}
// The starting colour of the rows. It equals neither white nor a drawn colour, so a row that still
// has it was not recoloured.
constexpr Rgb kGrey{9, 9, 9};

LabelTable tableOf(const std::vector<std::string>& labels, CountingColours draw,
                   const std::vector<bool>& merged = {}) {
    std::vector<LabelRow> rows;
    // The merged list may be shorter than the labels; rows past its end are not merged.
    for (std::size_t r = 0; r < labels.size(); ++r)
        rows.push_back(
            {"ind" + std::to_string(r), labels[r], kGrey, r < merged.size() && merged[r]});
    return LabelTable(rows, draw);
}

TEST(LabelTable, NewColoursGiveEachLabelOneColourDrawnAtItsFirstRow) {
    CountingColours draw;
    LabelTable t = tableOf({"A", "B", "A", "abc", "ABC", "", ""}, draw);
    t.newColours();
    EXPECT_EQ(t.colours(), (std::vector<Rgb>{drawn(1), drawn(2), drawn(1), drawn(3), drawn(4),
                                             drawn(5), drawn(5)}));
    EXPECT_EQ(*draw.drawn, 5);
}

TEST(LabelTable, MergedRowsAreWhiteAndPassWhiteOnToTheirLabel) {
    CountingColours draw;
    LabelTable t = tableOf({"X", "X", "Y", "Y"}, draw, {true, false, false, true});
    t.newColours();
    // White passes only to later rows. Row 1 follows the merged X in row 0 and turns white, while
    // row 2 comes before the merged Y in row 3 and takes the first draw.
    EXPECT_EQ(t.colours(), (std::vector<Rgb>{kRgbWhite, kRgbWhite, drawn(1), kRgbWhite}));
}

TEST(LabelTable, AnEditedLabelTakesTheColourOfTheFirstOtherRowWithIt) {
    CountingColours draw;
    LabelTable t = tableOf({"A", "B", "A", "C"}, draw);
    t.newColours();  // A 1, B 2, C 3
    t.setLabel(3, "A");
    t.colourAfterLabelEdit(3);
    EXPECT_EQ(t.colours(), (std::vector<Rgb>{drawn(1), drawn(2), drawn(1), drawn(1)}));
    t.setLabel(0, "B");  // the first other row with B is row 1
    t.colourAfterLabelEdit(0);
    EXPECT_EQ(t.row(0).colour, drawn(2));
    // No other row is labelled "new", so a fourth colour is drawn.
    t.setLabel(2, "new");
    t.colourAfterLabelEdit(2);
    EXPECT_EQ(t.colours(), (std::vector<Rgb>{drawn(2), drawn(2), drawn(4), drawn(1)}));
}

TEST(LabelTable, AChosenColourRecoloursEveryRowWithThatLabel) {
    CountingColours draw;
    LabelTable t = tableOf({"", "A", "", "a"}, draw);
    // An empty label is matched like any other, so row 0 changes along with row 2, while "a" is
    // not "A". A chosen colour uses no draw.
    t.recolourLabel(2, Rgb{1, 2, 3});
    EXPECT_EQ(t.colours(), (std::vector<Rgb>{Rgb{1, 2, 3}, kGrey, Rgb{1, 2, 3}, kGrey}));
    EXPECT_EQ(*draw.drawn, 0);
}

TEST(LabelTable, GuessTakesLabelsFromNamesThenColoursThem) {
    CountingColours draw;
    LabelTable t({{"ABC12", "old", kGrey, false},
                  {"ABC7", "", kGrey, false},
                  {"DE.F-3", "", kGrey, false},
                  {"123", "", kGrey, false},
                  {"K1", "", kGrey, true}},
                 draw);
    // Existing labels such as "old" are overwritten. The name "123" leaves an empty label, which
    // still gets a draw of its own, the third; the merged row is white and uses none.
    t.guessLabels();
    EXPECT_EQ(t.labels(), (std::vector<wxString>{"ABC", "ABC", "DEF", "", "Continent"}));
    EXPECT_EQ(t.colours(), (std::vector<Rgb>{drawn(1), drawn(1), drawn(2), drawn(3), kRgbWhite}));
}

TEST(LabelTable, RowsOutsideTheTableAreRefused) {
    LabelTable t = tableOf({"A"}, CountingColours());
    EXPECT_THROW(t.row(1), std::string);
    EXPECT_THROW(t.setLabel(5, "B"), std::string);
    EXPECT_THROW(t.recolourLabel(1, kRgbBlack), std::string);
    EXPECT_THROW(t.colourAfterLabelEdit(1), std::string);
    LabelTable empty({}, CountingColours());
    // On an empty table both calls must simply do nothing rather than throw.
    empty.newColours();
    empty.guessLabels();
    EXPECT_EQ(empty.size(), 0u);
}

TEST(LabelTable, RandomColoursAreDrawnBlueGreenRed) {
    kiv::makerng(false);
    kiv::seedrng(17, false);
    // Separate statements fix the order of the three draws. Reseeding with the same number
    // afterwards makes drawLabelColour run through the same sequence.
    const int blue = kiv::RandomInteger(0, 255);
    const int green = kiv::RandomInteger(0, 255);
    const int red = kiv::RandomInteger(0, 255);
    kiv::seedrng(17, false);
    const Rgb c = drawLabelColour();
    EXPECT_EQ(c, (Rgb{static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                      static_cast<unsigned char>(blue)}));
    kiv::freerng();
}

}  // namespace
