/*
 * Turns labels and colours listed by display position into a classification stored by data row.
 * Lengths and order are checked first, so the filling loop can index by row without further tests.
 */
#include "logic/organise/classification.h"

#include <string>
#include <unordered_map>

namespace {

// With as many entries as rows, all in range and none repeated, no row can be missing. The range
// test must come first, as it guards the index into seen.
void refuseUnlessPermutation(const std::vector<int>& order) {
    std::vector<char> seen(order.size(), 0);
    for (int row : order) {
        if (row < 0 || static_cast<std::size_t>(row) >= order.size() ||
            seen[static_cast<std::size_t>(row)]++ != 0)
            throw std::string("Classification: the display order does not list each of its ") +
                std::to_string(order.size()) + " rows once";
    }
}

}  // namespace

Classification classifyRows(const std::vector<wxString>& labels, const std::vector<Rgb>& colours,
                            const std::vector<int>& order) {
    const std::size_t N = labels.size();
    if (colours.size() != N || order.size() != N)
        throw std::string("Classification: ") + std::to_string(N) + " labels, " +
            std::to_string(colours.size()) + " colours and an order of " +
            std::to_string(order.size()) + " rows do not match";
    refuseUnlessPermutation(order);

    Classification c;
    c.labelOfRow.assign(N, -1);
    c.colourOfRow.assign(N, kRgbBlack);
    std::unordered_map<wxString, int> placeOfLabel;
    for (std::size_t pos = 0; pos < N; ++pos) {
        // emplace keeps the place of a label already met. Labels A, B, A with order 2, 0, 1 give
        // labels {A, B} and labelOfRow {1, 0, 0}.
        const auto found = placeOfLabel.emplace(labels[pos], static_cast<int>(c.labels.size()));
        if (found.second) c.labels.push_back(labels[pos]);
        const std::size_t row = static_cast<std::size_t>(order[pos]);
        c.labelOfRow[row] = found.first->second;
        c.colourOfRow[row] = colours[pos];
    }
    return c;
}
