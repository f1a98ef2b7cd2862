/*
 * Checks the editable table behind a colour scale: points held as whole 0..255 channels, each with
 * a length, converted from and back to the 0..1 components a scale uses. Edits arrive as typed
 * text, and the two text setters return what the cell shows afterwards. Each edit case starts from
 * a fresh table, so nothing carries over. Appending, moving and removing all have to leave length
 * zero on whichever point ends up last.
 */
#include "logic/display/scaletable.h"

#include <gtest/gtest.h>

#include <vector>

#include "logic/display/colourscale.h"

namespace {

using Ints = std::vector<std::vector<int>>;
using Lengths = std::vector<double>;

ScaleTable defaultTable() {
    return ScaleTable(ColourScale::defaultColours(), ColourScale::defaultLengths());
}

TEST(ScaleTableConversion, TheDefaultScaleInWholeChannels) {
    const ScaleTable t = defaultTable();
    EXPECT_EQ(t.colours(), (Ints{{255, 255, 0}, {255, 0, 0}, {255, 0, 255}, {0, 0, 255}}));
    EXPECT_EQ(t.lengths(), (Lengths{1, 1, 1, 0}));
    EXPECT_EQ(ScaleTable::colourText(t.colours()[0]), "255, 255, 0");
}

// Rounding keeps a channel stable where cutting off would not: 0.823529 x 255 is just under 210
// and would drop to 209. The loop sends each value from 0 to 255 through 0..1 and back, rising in
// red while blue falls, so a drift of one step at any value shows.
TEST(ScaleTableConversion, RoundsBothWaysSoAColourSurvivesApplyAndReset) {
    std::vector<std::vector<double>> points;
    Lengths lengths;
    ASSERT_TRUE(builtInScheme("High Contrast 1", &points, &lengths));
    const ScaleTable t(points, lengths);
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(t.colours()[2], (std::vector<int>{210, 200, 0}));  // 0.823529 x 255 rounds to 210
    EXPECT_DOUBLE_EQ(t.unitColours()[2][0], 210 / 255.0);
    for (int c = 0; c <= 255; ++c) {
        ScaleTable one;
        one.appendPoint();
        one.setColour(0, c, 33, 255 - c);
        const ScaleTable back(one.unitColours(), one.unitLengths());
        EXPECT_EQ(back.colours()[0], (std::vector<int>{c, 33, 255 - c}));
    }
    // Components outside 0..1 clamp.
    const ScaleTable odd({{1.2, -0.3, 0.5}}, {1});
    // 0.5 x 255 = 127.5 goes up to 128.
    EXPECT_EQ(odd.colours()[0], (std::vector<int>{255, 0, 128}));
}

TEST(ScaleTableConversion, AppliedScaleEndsWithLengthZero) {
    ScaleTable t = defaultTable();
    // The table keeps the 4 typed for the last point; only the converted lengths force the final
    // 0.
    t.setLength(3, "4");
    EXPECT_EQ(t.lengths().back(), 4);
    EXPECT_EQ(t.unitLengths(), (Lengths{1, 1, 1, 0}));
}

TEST(ScaleTableEdits, AppendingGivesTheFormerLastPointAStretch) {
    ScaleTable t = defaultTable();
    // The old last point had length 0, which would put the new point at no distance from it, so
    // appending raises that 0 to 1 and gives the newcomer the 0. An empty table has no earlier
    // point to change.
    t.appendPoint();
    t.setColour(4, 255, 0, 0);
    EXPECT_EQ(t.colours()[4], (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(t.lengths(), (Lengths{1, 1, 1, 1, 0}));
    ScaleTable empty;
    empty.appendPoint();
    EXPECT_EQ(empty.lengths(), (Lengths{0}));
}

// Text without a leading number reads as 0 and is stored, while negative, infinite and NaN values
// leave the old 1 in place; 1e999 is among them because it overflows a double. The returned text
// is the stored value, though " 3 " comes back with its blanks.
TEST(ScaleTableEdits, LengthsReadTheirLeadingNumberAndRefuseUnusableOnes) {
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {{"2.5", 2.5, "2.5"}, {"abc", 0, "0"}, {"1.5x", 1.5, "1.5"}, {" 3 ", 3, " 3 "},
                 {"-2", 1, "1"},      {"inf", 1, "1"}, {"nan", 1, "1"},      {"1e999", 1, "1"}};
    for (const auto& c : cases) {
        ScaleTable t = defaultTable();
        EXPECT_EQ(t.setLength(1, c.typed), c.shown) << c.typed;
        EXPECT_EQ(t.lengths()[1], c.stored) << c.typed;
    }
}

// Row 1 starts as red, so a refused text shows as 255, 0, 0 again: too few parts, or an empty
// third one. A part that is present but not a number reads as 0, and parts after the third are
// dropped.
TEST(ScaleTableEdits, ColourTextsClampAndNeedThreeParts) {
    const struct {
        const char* typed;
        std::vector<int> point;
        const char* shown;
    } cases[] = {{"12,300,-4", {12, 255, 0}, "12, 255, 0"},
                 {"300, -4, 12, 99", {255, 0, 12}, "255, 0, 12"},
                 {"12", {255, 0, 0}, "255, 0, 0"},
                 {"1,2,", {255, 0, 0}, "255, 0, 0"},
                 {"x,7,8", {0, 7, 8}, "0, 7, 8"}};
    for (const auto& c : cases) {
        ScaleTable t = defaultTable();
        EXPECT_EQ(t.setColourText(1, c.typed), c.shown) << c.typed;
        EXPECT_EQ(t.colours()[1], c.point) << c.typed;
    }
}

// The typed number is the index the point has after the move, limited to the table. Moving blue
// from 3 to 1 gives y, b, r, m: blue must then gain length 1 and magenta take the 0, so each case
// expects 1, 1, 1, 0.
TEST(ScaleTableEdits, MovesAPointToThePositionTypedUpOrDown) {
    const std::vector<int> y = {255, 255, 0}, r = {255, 0, 0}, m = {255, 0, 255}, b = {0, 0, 255};
    const struct {
        std::size_t row;
        const char* typed;
        Ints colours;
        Lengths lengths;
    } cases[] = {
        {0, "2", {r, m, y, b}, {1, 1, 1, 0}},  // down to the place typed
        {0, "7", {r, m, y, b}, {1, 1, 1, 0}},  // the last place stays with the last point
        {2, "0", {m, y, r, b}, {1, 1, 1, 0}},
        {3, "1", {y, b, r, m}, {1, 1, 1, 0}},  // the last point moved up: m is last now
        {3, "-5", {b, y, r, m}, {1, 1, 1, 0}},
        {1, "1", {y, r, m, b}, {1, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        ScaleTable t = defaultTable();
        t.moveTo(c.row, c.typed);
        EXPECT_EQ(t.colours(), c.colours) << c.row << " to " << c.typed;
        EXPECT_EQ(t.lengths(), c.lengths) << c.row << " to " << c.typed;
    }
}

TEST(ScaleTableEdits, RemovingGivesTheNewLastPointLengthZero) {
    ScaleTable t = defaultTable();
    t.remove(3);
    EXPECT_EQ(t.lengths(), (Lengths{1, 1, 0}));
    t.remove(7);  // no such point
    EXPECT_EQ(t.size(), 3u);
    t.remove(0);
    t.remove(0);
    t.remove(0);
    EXPECT_EQ(t.size(), 0u);
    EXPECT_TRUE(t.unitColours().empty());
}

TEST(ScaleTableSchemes, SimpleIsTheDefaultAndCustomIsNone) {
    std::vector<std::vector<double>> points;
    Lengths lengths;
    ASSERT_TRUE(builtInScheme("Simple", &points, &lengths));
    EXPECT_EQ(points, ColourScale::defaultColours());
    EXPECT_FALSE(builtInScheme("Custom", &points, &lengths));
    // The same vectors were filled with Simple above; exactly 11 lengths means a scheme replaces
    // contents and does not add to them.
    ASSERT_TRUE(builtInScheme("High Contrast 1", &points, &lengths));
    EXPECT_EQ(lengths.size(), 11u);
    EXPECT_EQ(lengths[0], 0.1);
}

}  // namespace
