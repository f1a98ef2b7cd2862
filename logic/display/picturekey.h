#ifndef KIV_LOGIC_DISPLAY_PICTUREKEY_H
#define KIV_LOGIC_DISPLAY_PICTUREKEY_H

#include <wx/string.h>

#include <cstdint>
#include <vector>

class InputData;
class VisGrid;

// A running fingerprint of what a drawing depends on. Each panel of the display keys its
// kept picture by one, so that a repaint knows at paint time whether the picture is still
// right.
class Signature {
  public:
    void add(std::uint64_t v);
    void add(double v);
    void add(const std::vector<int>& v);
    void add(const std::vector<double>& v);
    void add(const wxString& s);
    std::uint64_t value() const { return h; }

  private:
    std::uint64_t h = 1469598103934665603ull;
};

// The address of what p points at, for a raw or an owning pointer alike: a matrix or a
// tree replaced by another is another picture.
template <class P>
std::uint64_t addressOf(const P& p) {
    return p ? static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&*p)) : 0;
}

// What a picture depends on in a data set: its change counter, flags and the identity and
// sizes of its matrices, and, when withOrders, its display orders (the colour limits do not
// depend on them).
void addDataSet(Signature& sig, const InputData* dat, bool withOrders);

// The view options and the cell grid.
void addGrid(Signature& sig, const VisGrid& grid);

#endif
