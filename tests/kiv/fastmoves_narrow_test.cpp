// The narrow copies of the matrix that the sequential allocations read: which width a
// matrix gets, the masked sums against plain sums, and whole sampling runs and climbs
// with the copies against the same runs reading the matrix itself, file for file.
#include "kiv/fastmoves_narrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/fastmoves.h"
#include "kiv/infmcmc.h"
#include "kiv/popsums.h"
#include "kiv/state.h"
#include "kiv/support/sampler_fixture.h"
#include "kiv/support/state_fixture.h"
#include "tools/simdata.h"

namespace kiv {
namespace {

using Width = NarrowMatrix::Width;

struct WidthCase {
    const char* name;
    std::vector<double> values;
    Width want;
};

// The boundaries are those of the unsigned types: 255 is the largest byte and 65535 the largest
// 16-bit value, so 256 and 65536 each fall to the next width. Negative zero compares equal to 0
// and still counts as a byte. A single value that fits neither type leaves the whole matrix
// without a copy.
TEST(NarrowMatrixWidth, IsTheNarrowestThatHoldsEveryValueExactly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<WidthCase> cases = {
        {"bytes", {0, 1, 17, 255}, Width::Byte},
        {"negative zero", {-0.0, 3}, Width::Byte},
        {"one above a byte", {0, 256, 4}, Width::Short},
        {"largest short", {65535, 1}, Width::Short},
        {"above a short", {65536, 1}, Width::None},
        {"fraction", {2, 2.5}, Width::None},
        {"tiny fraction", {1e-300}, Width::None},
        {"negative", {3, -1}, Width::None},
        {"not a number", {1, nan}, Width::None},
        {"infinite", {inf}, Width::None},
        {"huge", {1e300}, Width::None},
    };
    for (const WidthCase& c : cases)
        EXPECT_EQ(NarrowMatrix::widthFor(c.values.data(), c.values.size()), c.want) << c.name;
}

// An n x n matrix of the given values, cycled, in rows named R0, R1, ...
std::unique_ptr<Data> matrixOf(int n, const std::vector<double>& values) {
    std::vector<std::vector<double>> m(n, std::vector<double>(n));
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        names.push_back("R" + std::to_string(i));
        // The index walks the value list in steps of 3 along a row and 7 from row to row. With
        // five values, row 0 reads entries 0, 3, 1, 4, 2 and row 1 starts at entry 2, so every
        // value turns up in each stretch of five cells.
        for (int j = 0; j < n; ++j) m[i][j] = values[(7 * i + 3 * j) % values.size()];
    }
    return std::make_unique<Data>(&m, names);
}

// Row j of the result is column j of the matrix, laid out without gaps. The cast comes before the
// multiplication so that the index is computed as size_t and not as int.
std::vector<double> transposeOf(const Data& d) {
    const int n = d.getDim();
    std::vector<double> t(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) t[static_cast<std::size_t>(j) * n + i] = d.get(i, j);
    return t;
}

// T must be the type of the width that was built, so callers check the width first. col(i) is read
// like a row: its entry j is the cell (j, i). A failed ASSERT leaves only this helper, and the
// calling test goes on.
template <class T>
void expectCopies(const NarrowMatrix& m, const Data& d) {
    for (int i = 0; i < d.getDim(); ++i)
        for (int j = 0; j < d.getDim(); ++j) {
            ASSERT_EQ(m.row<T>(i)[j], d.get(i, j));
            ASSERT_EQ(m.col<T>(i)[j], d.get(j, i));
        }
}

TEST(NarrowMatrixBuild, CopiesRowsAndColumnsInTheWidthOfTheWholeMatrix) {
    // One value of 300 anywhere makes every row 16 bits wide; one fraction leaves no copy.
    auto bytes = matrixOf(70, {0, 1, 2, 255, 9});
    auto shorts = matrixOf(70, {0, 1, 2, 300, 9});
    auto fractions = matrixOf(70, {0, 1, 2, 3.25, 9});
    // One object is built three times on purpose: each build has to replace what the one before
    // left, from bytes to shorts and then to no copy at all, where bytes() must fall back to 0.
    NarrowMatrix m;
    m.build(*bytes, transposeOf(*bytes).data());
    ASSERT_EQ(m.width(), Width::Byte);
    expectCopies<std::uint8_t>(m, *bytes);
    m.build(*shorts, transposeOf(*shorts).data());
    ASSERT_EQ(m.width(), Width::Short);
    expectCopies<std::uint16_t>(m, *shorts);
    m.build(*fractions, transposeOf(*fractions).data());
    EXPECT_EQ(m.width(), Width::None);
    EXPECT_EQ(m.bytes(), 0u);
}

// Row sums towards populations from either copy, to the bit.
TEST(NarrowMatrixBuild, GivesTheRowSumsOfTheMatrixItself) {
    // A top value of 255 keeps the matrix in bytes and 300 pushes it to 16 bits, so the two rounds
    // take the two branches below.
    for (double top : {255.0, 300.0}) {
        auto d = matrixOf(90, {0, 1, 7, top, 13, 2, 0});
        const std::vector<double> t = transposeOf(*d);
        NarrowMatrix m;
        m.build(*d, t.data());
        std::vector<const double*> rows;
        for (int i = 0; i < 90; ++i) rows.push_back(d->row(i).data());
        std::vector<int> ind(90);
        // Since 7 leaves 1 when divided by 6, this equals i % 6: the 90 rows are dealt out in
        // turn, 15 to each of the 6 populations.
        for (int i = 0; i < 90; ++i) ind[i] = (i * 7) % 6;
        PopulationSums wide, fromCopy;
        wide.build(rows, t.data(), ind, 6);
        // Only the start of row 0 and of column 0 is handed over, so the build has to reach the
        // later rows and columns from there. The pointer type must match the width, hence the
        // branch.
        if (m.width() == Width::Byte)
            fromCopy.build(m.row<std::uint8_t>(0), m.col<std::uint8_t>(0), ind, 6);
        else
            fromCopy.build(m.row<std::uint16_t>(0), m.col<std::uint16_t>(0), ind, 6);
        for (int i = 0; i < 90; ++i)
            for (int p = 0; p < 6; ++p) {
                // Exact equality is a fair demand because the sums are of whole numbers no larger
                // than 90 * 300 = 27000, which a double holds without rounding.
                ASSERT_EQ(fromCopy.fromPop(i, p), wide.fromPop(i, p)) << top;
                ASSERT_EQ(fromCopy.toPop(i, p), wide.toPop(i, p)) << top;
            }
    }
}

// Masked sums over random rows and masks, with the lines at the end of the last row,
// against sums of the marked cells.
template <class T>
void checkMaskedSums(unsigned seed) {
    constexpr int per = NarrowMatrix::lineValues<T>();
    const int n = 3 * per + 5;  // the last line of a row runs past its end
    std::mt19937 gen(seed);
    // The distribution draws int because the standard does not allow 8-bit types for it; the
    // values are cast to T afterwards and the range already fits.
    std::uniform_int_distribution<int> value(0, std::numeric_limits<T>::max());
    std::vector<T> xr(n + NarrowMatrix::kPad), xc(n + NarrowMatrix::kPad);
    for (int k = 0; k < n + static_cast<int>(NarrowMatrix::kPad); ++k) {
        // The values past the end of the row are those of the next row: large ones.
        xr[k] = static_cast<T>(k < n ? value(gen) : std::numeric_limits<T>::max());
        xc[k] = static_cast<T>(k < n ? value(gen) : std::numeric_limits<T>::max());
    }
    // One mask per side. A marked cell has all its bits set and the others are 0, so and-ing a
    // mask with the values keeps a value whole or drops it. The padding stays unmarked, which is
    // what must keep the large values there out of the sums.
    std::vector<T> m[2] = {std::vector<T>(n + NarrowMatrix::kPad, 0),
                           std::vector<T>(n + NarrowMatrix::kPad, 0)};
    // Entries 0 and 1 are the row's sums for the two sides, entries 2 and 3 the column's. A cell k
    // on side 1 therefore adds xr[k] to want[1] and xc[k] to want[3].
    std::uint64_t want[4] = {0, 0, 0, 0};
    for (int k = 0; k < n; ++k) {
        // A cell goes to one side or to neither, so the two masks do not overlap.
        const int side = static_cast<int>(gen() % 3);  // 2: neither
        if (side == 2) continue;
        m[side][k] = std::numeric_limits<T>::max();
        want[side] += xr[k];
        want[2 + side] += xc[k];
    }
    const std::vector<int> lines = {0, 1, 2, 3};
    for (const MaskedSums& got :
         {maskedSums(xr.data(), xc.data(), m[0].data(), m[1].data(), lines.data(), lines.size()),
          maskedSumsPlain(xr.data(), xc.data(), m[0].data(), m[1].data(), lines.data(),
                          lines.size())}) {
        // The same four expectations run for maskedSums and for maskedSumsPlain, so the two are
        // held to the cell-by-cell sums and thereby to each other.
        EXPECT_EQ(got.row[0], want[0]);
        EXPECT_EQ(got.row[1], want[1]);
        EXPECT_EQ(got.col[0], want[2]);
        EXPECT_EQ(got.col[1], want[3]);
    }
    // Without the column, the row's sums alone.
    const MaskedSums rowOnly =
        maskedSums(xr.data(), nullptr, m[0].data(), m[1].data(), lines.data(), lines.size());
    EXPECT_EQ(rowOnly.row[0], want[0]);
    EXPECT_EQ(rowOnly.row[1], want[1]);
    EXPECT_EQ(rowOnly.col[0], 0u);
    EXPECT_EQ(rowOnly.col[1], 0u);
    // A line left out is not added.
    const std::vector<int> some = {1, 3};
    const MaskedSums part =
        maskedSums(xr.data(), xc.data(), m[0].data(), m[1].data(), some.data(), some.size());
    std::uint64_t rowSide0 = 0;
    for (int k = per; k < 2 * per; ++k) rowSide0 += m[0][k] ? xr[k] : 0;
    for (int k = 3 * per; k < n; ++k) rowSide0 += m[0][k] ? xr[k] : 0;
    EXPECT_EQ(part.row[0], rowSide0);
}

// Rows added into counts over some lines, twice, against the cells added one by one.
template <class T>
void checkAddLines(unsigned seed) {
    constexpr int per = NarrowMatrix::lineValues<T>();
    const int n = 4 * per + 3;
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> value(0, std::numeric_limits<T>::max());
    std::vector<T> a(n + NarrowMatrix::kPad), b(n + NarrowMatrix::kPad);
    for (int k = 0; k < n; ++k) {
        a[k] = static_cast<T>(value(gen));
        b[k] = static_cast<T>(value(gen));
    }
    const std::vector<int> lines = {0, 2, 4};
    // The counts start at 7 so that storing a value in place of adding it would show. vec and
    // plain are copied here, before the loop below raises want.
    std::vector<std::uint32_t> want(n + NarrowMatrix::kPad, 7), vec = want, plain = want;
    // The sum of two cells is formed as int and does not wrap at the width of T: 255 + 255 gives
    // 510, and 65535 + 65535 gives 131070, which still fits the 32-bit counts.
    for (int line : lines)
        for (int k = line * per; k < (line + 1) * per; ++k) want[k] += a[k] + b[k];
    for (const std::vector<T>* row : {&a, &b}) {
        addLines(row->data(), vec.data(), lines.data(), lines.size());
        addLinesPlain(row->data(), plain.data(), lines.data(), lines.size());
    }
    EXPECT_EQ(vec, want);
    EXPECT_EQ(plain, want);
}

TEST(AddLines, AddsTheGivenLinesOfARowIntoItsCounts) {
    for (unsigned seed : {4u, 5u}) {
        checkAddLines<std::uint8_t>(seed);
        checkAddLines<std::uint16_t>(seed);
    }
}

TEST(MaskedSums, AddTheMarkedCellsOfTheGivenLinesExactly) {
    for (unsigned seed : {1u, 2u, 3u}) {
        checkMaskedSums<std::uint8_t>(seed);
        checkMaskedSums<std::uint16_t>(seed);
    }
}

// ---- whole runs ----------------------------------------------------------------------

struct RunCase {
    const char* name;
    int n;
    double scale;  // the simulated counts times this: 1 bytes, 300 shorts, 0.37 fractions
    bool planted;  // from the planted groups, else from one population per row
    FastPathOptions::Tables tables;
    double c;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages;
// without it the parameter would appear as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class NarrowRuns : public ::testing::TestWithParam<RunCase> {
  protected:
    void SetUp() override {
        test::seedGenerator(99);
        const RunCase& rc = GetParam();
        kivsim::SimOptions opts;
        opts.n = rc.n;
        opts.k = 5;
        opts.seed = 606;
        opts.within = 6;
        opts.between = 1;
        kivsim::SimData sim = kivsim::simulate(opts);
        // Scaling comes before the Data is built. Times 300, any nonzero count is above a byte,
        // and counts up to 218 stay within 16 bits (218 * 300 = 65400, while 219 * 300 = 65700
        // would not).
        for (auto& row : sim.matrix)
            for (double& v : row) v *= rc.scale;
        data = std::make_unique<Data>(&sim.matrix, sim.names);
        planted = kivsim::plantedPopulations(sim);
    }

    std::unique_ptr<InfMCMC> sampler(bool narrowCopies) {
        const RunCase& rc = GetParam();
        State* s = rc.planted
                       ? new State(data.get(), planted, test::runPrior(), 1.0, 4, false, rc.c,
                                   nullptr, -1, 1)
                       : new State(data.get(), -1, test::runPrior(), 1.0, 4, rc.c, nullptr, -1, 1);
        auto mc = std::make_unique<InfMCMC>(data.get(), s, nullptr, -1, 0.0, false);
        // narrowCopies is the single option in which the two samplers of a case differ, so a
        // difference in their output can be laid to the copies.
        FastPathOptions o;
        o.tables = rc.tables;
        o.narrowCopies = narrowCopies;
        mc->setFastPaths(o);
        return mc;
    }

    // The result file of a sampling run, then the partition and log posterior (to the
    // bit) after a climb from where it ended.
    std::string runText(bool narrowCopies) {
        // Seeding comes before the sampler is built, so that whatever construction and the run
        // draw starts from the same point for either setting.
        test::seedGenerator(99);
        auto mc = sampler(narrowCopies);
        std::ostringstream out;
        {
            test::CapturedCout quiet;
            mc->exportXmlHead(&out, mc->getState()->getCorfactor(), 0, 300, 1);
            for (long i = 0; i < 300; ++i) mc->runone(i, 1, &out);
            mc->hillClimb(0, 300, 1, nullptr);
        }
        double lp = mc->getLogStateProb();
        std::uint64_t bits;
        // Printed as text at the stream's default precision, the value would be rounded to six
        // digits and small differences would vanish. The bits show a difference in the last place.
        std::memcpy(&bits, &lp, sizeof bits);
        out << "climbed to " << mc->getState()->getP() << " populations, log posterior bits "
            << bits << "\n";
        mc->getState()->setprint(&out);
        // Without this check the two runs could agree merely because neither of them took the fast
        // path.
        EXPECT_GT(mc->getFastProposals(), 0);
        return out.str();
    }

    std::unique_ptr<Data> data;
    std::string planted;
};

TEST_P(NarrowRuns, WriteTheFilesOfRunsThatReadTheMatrixItself) {
    const std::string narrow = runText(true);
    const std::string wide = runText(false);
    EXPECT_EQ(narrow, wide);
}

TEST_P(NarrowRuns, ReadTheCopyOfTheWidthTheMatrixAllows) {
    auto mc = sampler(true);
    State& s = *mc->getState();
    // This FastMoves is separate from the sampler's own and is prepared on the sampler's state, so
    // its width can be asked for directly. The state is borrowed from mc, which has to stay alive
    // until the end of the test.
    FastMoves fast;
    FastPathOptions o;
    o.tables = GetParam().tables;
    fast.setOptions(o);
    fast.prepare(s);
    const Width want = GetParam().scale == 1     ? Width::Byte
                       : GetParam().scale == 300 ? Width::Short
                                                 : Width::None;
    EXPECT_EQ(fast.narrowWidth(s), want);
    // The second prepare works on the same state with the same object, so the copy reported a
    // moment ago must no longer count once the option is off.
    o.narrowCopies = false;
    fast.setOptions(o);
    fast.prepare(s);
    EXPECT_EQ(fast.narrowWidth(s), Width::None);
}

using Tables = FastPathOptions::Tables;

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores. The cases cover the three table modes, both starting partitions and a whole and a
// fractional factor c, though not every combination.
INSTANTIATE_TEST_SUITE_P(
    Widths, NarrowRuns,
    ::testing::Values(RunCase{"BytesPlantedTables", 150, 1, true, Tables::Always, 1.0},
                      RunCase{"BytesSingleScans", 150, 1, false, Tables::Never, 1.0},
                      RunCase{"BytesFractionalFactor", 150, 1, true, Tables::Always, 0.7},
                      RunCase{"ShortsPlantedTables", 150, 300, true, Tables::Always, 1.0},
                      RunCase{"ShortsSingleAuto", 150, 300, false, Tables::Auto, 0.7},
                      RunCase{"FractionsPlanted", 150, 0.37, true, Tables::Auto, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kiv
