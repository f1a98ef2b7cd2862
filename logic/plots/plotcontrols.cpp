/*
 * Supplies the choice lists, component names and size check behind the plot windows' controls. A
 * choice is known by its position, which choiceIndex recovers from the text.
 */
#include "logic/plots/plotcontrols.h"

#include <cerrno>
#include <cstdlib>

#include "dataset/inputdata_format.h"

namespace kiv {

const std::vector<std::string>& legendLocationChoices() {
    // The list is built on the first call and the reference stays valid afterwards. The order must
    // match PcaLegendLocation, whose values are these positions.
    static const std::vector<std::string> choices = {"BottomRight", "BottomLeft", "TopRight",
                                                     "TopLeft"};
    return choices;
}

const std::vector<std::string>& tracePlotChoices() {
    static const std::vector<std::string> choices = {"populations", "f", "delta", "beta"};
    return choices;
}

std::vector<std::string> componentNames(int n) {
    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k) names.push_back(componentName(k));
    return names;
}

std::string componentName(int k) {
    return "Component " + std::to_string(k);
}

int choiceIndex(const std::vector<std::string>& choices, const std::string& text) {
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == text) return static_cast<int>(i);
    return -1;
}

std::optional<int> readSizeBox(const std::string& text) {
    // strtol sets errno only on failure, so an old ERANGE would otherwise refuse a good value.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // "12pt" gives 12; "", "0" and "1001" give nothing. Testing the long first keeps the cast
    // below within int.
    if (errno == ERANGE || value < 1 || value > kLargestPlotSize) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace kiv
