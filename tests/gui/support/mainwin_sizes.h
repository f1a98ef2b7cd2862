#ifndef KIV_TESTS_GUI_SUPPORT_MAINWIN_SIZES_H
#define KIV_TESTS_GUI_SUPPORT_MAINWIN_SIZES_H

// The main window's size boxes typed as a user who knows the rules would: the display made
// large first, the panels, then the display at its size, so that each value typed fits
// with those in force whichever way the sizes change.

#include <string>

#include "gui/app/mainwin.h"
#include "logic/app/panelvalues.h"
#include "gui/support/mainwin_fixture.h"

namespace kiv::test {

inline void enterSizes(KivMainWindow* w, const kiv::PanelSizes& s) {
    enter(w->wholeXsize, kiv::sizeText(kiv::kMaxPixels));
    enter(w->wholeYsize, kiv::sizeText(kiv::kMaxPixels));
    enter(w->scaleWidth, kiv::sizeText(s.scaleWidth));
    enter(w->treeXsize, kiv::sizeText(s.treeX));
    enter(w->labelXsize, kiv::sizeText(s.labelX));
    enter(w->treeYsize, kiv::sizeText(s.treeY));
    enter(w->labelYsize, kiv::sizeText(s.labelY));
    enter(w->wholeXsize, kiv::sizeText(s.width));
    enter(w->wholeYsize, kiv::sizeText(s.height));
}

inline std::string sizesOf(const kiv::PanelSizes& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + " tree " +
           std::to_string(s.treeX) + "," + std::to_string(s.treeY) + " labels " +
           std::to_string(s.labelX) + "," + std::to_string(s.labelY) + " scale " +
           std::to_string(s.scaleWidth);
}

// What the seven boxes show, in the same form.
inline std::string boxSizesOf(KivMainWindow* w) {
    kiv::PanelSizes s;
    s.width = kiv::readInteger(w->wholeXsize->GetValue());
    s.height = kiv::readInteger(w->wholeYsize->GetValue());
    s.treeX = kiv::readInteger(w->treeXsize->GetValue());
    s.treeY = kiv::readInteger(w->treeYsize->GetValue());
    s.labelX = kiv::readInteger(w->labelXsize->GetValue());
    s.labelY = kiv::readInteger(w->labelYsize->GetValue());
    s.scaleWidth = kiv::readInteger(w->scaleWidth->GetValue());
    return sizesOf(s);
}

}  // namespace kiv::test

#endif
