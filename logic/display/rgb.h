#ifndef KIV_GUI_RGB_H
#define KIV_GUI_RGB_H

// An opaque colour of three 8-bit channels, for the display's logic, which must not need
// the toolkit's colour class.
struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

constexpr Rgb kRgbWhite{255, 255, 255};
constexpr Rgb kRgbBlack{0, 0, 0};

#endif
