#ifndef KIV_GUI_CLASSIFICATION_H
#define KIV_GUI_CLASSIFICATION_H

#include <wx/string.h>

#include <vector>

#include "logic/display/rgb.h"

// The classification of a data set's rows as the classify window stores it.
struct Classification {
    std::vector<wxString> labels;  // the distinct labels, in the order of first occurrence
    std::vector<int> labelOfRow;   // per data row: its label's place in labels
    std::vector<Rgb> colourOfRow;  // per data row
};

// The classification of labels and colours given per display position, where order maps
// each display position to its data row. Throws a std::string, before anything is made,
// unless the three lists have one entry per row and order lists every row 0..N-1 once.
// Linear in the number of rows.
Classification classifyRows(const std::vector<wxString>& labels, const std::vector<Rgb>& colours,
                            const std::vector<int>& order);

#endif
