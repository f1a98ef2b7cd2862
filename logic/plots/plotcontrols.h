#ifndef KIV_GUI_PLOTCONTROLS_H
#define KIV_GUI_PLOTCONTROLS_H

#include <optional>
#include <string>
#include <vector>

// The choices and boxes of the two plot windows' control columns.

namespace kiv {

// The legend locations of the PCA window, in the order of their index (0 .. 3).
const std::vector<std::string>& legendLocationChoices();

// The traces the trace window offers, in the order of their index: "populations", "f",
// "delta", "beta".
const std::vector<std::string>& tracePlotChoices();

// "Component 1" .. "Component n".
std::vector<std::string> componentNames(int n);
// "Component k", k counted from 1.
std::string componentName(int k);

// The position of text among choices, -1 when it is none of them.
int choiceIndex(const std::vector<std::string>& choices, const std::string& text);

// The largest point or legend size a box takes, in pixels or points.
constexpr int kLargestPlotSize = 1000;

// A point or legend size box read as strtol reads it in base 10 (blanks, an optional
// sign, the digits up to the first other character; no digits is 0): the value when it is
// 1 or more and at most kLargestPlotSize, nothing otherwise (the box then gets the size in
// force back).
std::optional<int> readSizeBox(const std::string& text);

}  // namespace kiv

#endif
