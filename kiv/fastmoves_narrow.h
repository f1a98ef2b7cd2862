#ifndef KIV_FASTMOVES_NARROW_H
#define KIV_FASTMOVES_NARROW_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv {

class Data;

// The copy matrix and its transpose a second time, in the narrowest of bytes and 16-bit
// integers that holds every value exactly: a pass that reads scattered cells of a row then
// moves an eighth or a quarter of the memory, and the values it adds up, turned back into
// doubles, are the matrix's own, so every sum comes out to the same bits. Matrices with a
// value that is not a whole number from 0 to 65535 get no copy.
class NarrowMatrix {
  public:
    enum class Width { None, Byte, Short };

    // Copies the matrix of d, whose transpose (rows x rows values, row by row) is xt.
    void build(const Data& d, const double* xt);
    void clear();
    Width width() const { return w; }
    std::size_t bytes() const {
        return rows8.size() + cols8.size() + 2 * (rows16.size() + cols16.size());
    }

    // Row i of the matrix and of its transpose, in the element type of width().
    template <class T>
    const T* row(int i) const;
    template <class T>
    const T* col(int i) const;

    // Values in one cache line of a row, and their log2.
    template <class T>
    static constexpr int lineValues() {
        return 64 / static_cast<int>(sizeof(T));
    }
    // Every row is followed by at least one line's worth of readable values, so that the
    // last line of the last row may be read whole.
    static constexpr std::size_t kPad = 64;

    // The narrowest width that holds every one of the n values exactly.
    static Width widthFor(const double* v, std::size_t n);

  private:
    template <class T>
    void copy(const Data& d, const double* xt, std::vector<T>* rows, std::vector<T>* cols);

    Width w = Width::None;
    std::size_t n = 0;
    std::vector<std::uint8_t> rows8, cols8;
    std::vector<std::uint16_t> rows16, cols16;
};

template <>
inline const std::uint8_t* NarrowMatrix::row<std::uint8_t>(int i) const {
    return rows8.data() + static_cast<std::size_t>(i) * n;
}
template <>
inline const std::uint8_t* NarrowMatrix::col<std::uint8_t>(int i) const {
    return cols8.data() + static_cast<std::size_t>(i) * n;
}
template <>
inline const std::uint16_t* NarrowMatrix::row<std::uint16_t>(int i) const {
    return rows16.data() + static_cast<std::size_t>(i) * n;
}
template <>
inline const std::uint16_t* NarrowMatrix::col<std::uint16_t>(int i) const {
    return cols16.data() + static_cast<std::size_t>(i) * n;
}

// What a row and its column (of a narrow copy) hold at the positions that two masks mark
// (mask values all ones there, 0 elsewhere), over the given cache lines of the row (line
// l: positions lineValues * l on). Whole numbers, added exactly. The masks are read as far
// as the lines reach, so they must be that long and 0 beyond the matrix. Without a column
// (xc null) only the row is read and the column's sums are 0.
struct MaskedSums {
    std::uint64_t row[2] = {0, 0};
    std::uint64_t col[2] = {0, 0};
};
MaskedSums maskedSums(const std::uint8_t* xr, const std::uint8_t* xc, const std::uint8_t* m0,
                      const std::uint8_t* m1, const int* lines, std::size_t count);
MaskedSums maskedSums(const std::uint16_t* xr, const std::uint16_t* xc, const std::uint16_t* m0,
                      const std::uint16_t* m1, const int* lines, std::size_t count);
// The same sums by plain loops, as maskedSums gives them where there is no vector code.
MaskedSums maskedSumsPlain(const std::uint8_t* xr, const std::uint8_t* xc, const std::uint8_t* m0,
                           const std::uint8_t* m1, const int* lines, std::size_t count);
MaskedSums maskedSumsPlain(const std::uint16_t* xr, const std::uint16_t* xc,
                           const std::uint16_t* m0, const std::uint16_t* m1, const int* lines,
                           std::size_t count);

// Adds row xr over the given cache lines into acc, one 32-bit count per position (acc as
// long as the lines reach). Whole numbers, added exactly while the counts stay below 2^32.
void addLines(const std::uint8_t* xr, std::uint32_t* acc, const int* lines, std::size_t count);
void addLines(const std::uint16_t* xr, std::uint32_t* acc, const int* lines, std::size_t count);
void addLinesPlain(const std::uint8_t* xr, std::uint32_t* acc, const int* lines, std::size_t count);
void addLinesPlain(const std::uint16_t* xr, std::uint32_t* acc, const int* lines,
                   std::size_t count);

}  // namespace kiv

#endif
