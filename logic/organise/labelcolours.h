#ifndef KIV_GUI_LABELCOLOURS_H
#define KIV_GUI_LABELCOLOURS_H

#include <vector>

#include "logic/display/rgb.h"

// The label colours of the display's classification strip, as the classify window reads
// and replaces them: over a KivDisplay the window reaches them through its getLabelCol and
// setLabelCol; tests keep their own.
class LabelColours {
  public:
    virtual ~LabelColours() = default;
    // The colour shown at display position i; black where there is none.
    virtual Rgb getLabelCol(int i) const = 0;
    // colours holds one colour per data row, in data-row order; order maps a display
    // position to its data row when the strip is drawn (not copied: the data set's own
    // order vector, so that the strip follows it).
    virtual void setLabelCol(std::vector<int>* order, std::vector<Rgb> colours) = 0;
};

#endif
