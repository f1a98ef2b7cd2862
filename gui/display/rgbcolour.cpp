/*
 * Converts between Rgb and wxColour channel by channel, dropping any alpha.
 */
#include "gui/display/rgbcolour.h"

wxColour toColour(Rgb c) {
    return wxColour(c.r, c.g, c.b);
}

Rgb toRgb(const wxColour& c) {
    if (!c.IsOk()) return kRgbBlack;
    return Rgb{c.Red(), c.Green(), c.Blue()};
}
