/*
 * Checks classifyRows, which turns labels and colours given by display position into a
 * Classification held by data row: the distinct labels, and for each row the index of its label
 * and its colour. The order list links the two sides, since its entry at a position names the data
 * row shown there. The tests start with the identity order, go on to a permuted one and to empty
 * input, and end with lists that must be refused by throwing a std::string.
 */
#include "logic/organise/classification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

TEST(Classification, LabelsAreNumberedInTheOrderTheyFirstOccur) {
    const Classification c = classifyRows({"A", "B", "A"}, {kRed, kGreen, kBlue}, {0, 1, 2});
    EXPECT_EQ(c.labels, (std::vector<wxString>{"A", "B"}));
    EXPECT_EQ(c.labelOfRow, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(c.colourOfRow, (std::vector<Rgb>{kRed, kGreen, kBlue}));
}

// Display positions 0, 1, 2 show the data rows 2, 0, 1.
TEST(Classification, RowsAreStoredInDataRowOrderThroughTheDisplayOrder) {
    // Position 0 is A in red and shows row 2, so row 2 gets label 0 and red. Label numbers still
    // follow the display: B is number 1 although it lands in row 0.
    const Classification c = classifyRows({"A", "B", "A"}, {kRed, kGreen, kBlue}, {2, 0, 1});
    EXPECT_EQ(c.labels, (std::vector<wxString>{"A", "B"}));
    EXPECT_EQ(c.labelOfRow, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(c.colourOfRow, (std::vector<Rgb>{kGreen, kBlue, kRed}));
}

TEST(Classification, EmptyAndCaseDifferentLabelsAreLabelsOfTheirOwn) {
    const Classification empty = classifyRows({"", "", ""}, {kRed, kRed, kRed}, {0, 1, 2});
    EXPECT_EQ(empty.labels, (std::vector<wxString>{""}));
    EXPECT_EQ(empty.labelOfRow, (std::vector<int>{0, 0, 0}));
    const Classification cased = classifyRows({"abc", "ABC"}, {kRed, kBlue}, {0, 1});
    EXPECT_EQ(cased.labels, (std::vector<wxString>{"abc", "ABC"}));
    const Classification none = classifyRows({}, {}, {});
    EXPECT_TRUE(none.labels.empty());
    EXPECT_TRUE(none.labelOfRow.empty());
    EXPECT_TRUE(none.colourOfRow.empty());
}

struct BadInput {
    const char* what;
    std::vector<wxString> labels;
    std::vector<Rgb> colours;
    std::vector<int> order;
};

TEST(Classification, AnOrderThatDoesNotFitTheRowsIsRefused) {
    const std::vector<BadInput> cases = {
        {"a row named twice", {"A", "B"}, {kRed, kRed}, {1, 1}},
        {"a row beyond the end", {"A", "B"}, {kRed, kRed}, {0, 2}},
        {"a negative row", {"A", "B"}, {kRed, kRed}, {-1, 0}},
        {"an order too short", {"A", "B"}, {kRed, kRed}, {0}},
        {"too few colours", {"A", "B"}, {kRed}, {0, 1}},
    };
    for (const BadInput& c : cases) {
        try {
            // The result is dropped because only the throw counts. A case that returns normally is
            // recorded as a failure, and the loop goes on to the next one.
            classifyRows(c.labels, c.colours, c.order);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::string& e) {
            EXPECT_NE(e.find("Classification: "), std::string::npos) << c.what << ": " << e;
        }
    }
}

}  // namespace
