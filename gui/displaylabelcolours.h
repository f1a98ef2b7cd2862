/*
 * Adapts the display to the LabelColours interface by converting between wxColour and Rgb on each
 * call; it keeps no colours itself and borrows the display, which must outlive it.
 */
#ifndef KIV_GUI_DISPLAYLABELCOLOURS_H
#define KIV_GUI_DISPLAYLABELCOLOURS_H

#include <wx/colour.h>

#include <vector>

#include "gui/labelcolours.h"
#include "gui/wholedisplay.h"

// The display's classification colours as the classify window reads and replaces them.
class DisplayLabelColours : public LabelColours {
  public:
    explicit DisplayLabelColours(KivDisplay* display) : display(display) {}

    Rgb getLabelCol(int i) const override {
        const wxColour c = display->getLabelCol(i);
        // An unset colour has no usable components, so it is reported as black.
        if (!c.IsOk()) return kRgbBlack;
        return Rgb{c.Red(), c.Green(), c.Blue()};
    }

    void setLabelCol(std::vector<int>* order, std::vector<Rgb> colours) override {
        std::vector<wxColour> shown;
        shown.reserve(colours.size());
        for (const Rgb& c : colours) shown.emplace_back(c.r, c.g, c.b);
        display->setLabelCol(order, shown);
    }

  private:
    KivDisplay* display;
};

#endif
