/*
 * Builds small copy matrices and partition states for the tests and checks a state's cached sums
 * against values worked out afresh. Matrices come from countMatrix, which has its own number
 * generator, so making one leaves the global random stream where seedGenerator put it. matrixData
 * turns a matrix into a Data, and stateFromText puts a partition on that Data through a raw
 * pointer, the caller keeping ownership. After a test has changed a state, canonical compares
 * partitions without regard to labels, and cachesCurrent names the first sum or membership entry
 * that has drifted.
 */
#include "kiv/support/state_fixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <utility>

#include "kiv/rng.h"

namespace kiv::test {

const std::vector<double>& runPrior() {
    static const std::vector<double> prior = {2, 2, 0.01, 0.01};
    return prior;
}

// The minus sign marks a value as fixed: fixedPrior(0.3, 1.5) gives {-0.3, -1.5, 1, 1}.
std::vector<double> fixedPrior(double f, double d) {
    return {-f, -d, 1, 1};
}

void seedGenerator(unsigned long seed) {
    if (kiv::rng == nullptr) makerng(true);
    seedrng(seed, false);
}

// Taking the draws advances the global stream, so to compare two runs, reseed before each and call
// this at the same point.
std::vector<double> nextDraws(int count) {
    std::vector<double> out;
    for (int k = 0; k < count; ++k) out.push_back(rnd());
    return out;
}

std::unique_ptr<Data> matrixData(const Matrix& m, std::vector<std::string> names) {
    return std::make_unique<Data>(&m, std::move(names));
}

std::vector<std::string> letterNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(i < 26 ? std::string(1, static_cast<char>('A' + i))
                               : "r" + std::to_string(i));
    return names;
}

Matrix countMatrix(int n, unsigned seed, double zeros, bool diagonal) {
    // The ULL operands keep the arithmetic unsigned, so overflow wraps by definition and a seed
    // gives the same matrix on each run.
    unsigned long long x = seed * 2654435761ULL + 12345;
    auto next = [&x]() {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 53 bits and divides by 2^53, so the result fits a double exactly and lies
        // in [0, 1).
        return static_cast<double>((x >> 11) & ((1ULL << 53) - 1)) / 9007199254740992.0;
    };
    Matrix m(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // A skipped diagonal cell takes no draw, so setting diagonal also changes the cells
            // off the diagonal for the same seed.
            if (i == j && !diagonal) continue;
            if (next() < zeros) continue;
            // Whole counts from 1 to 20: a draw of 0.5 gives 1 + 10 = 11. The 1 keeps a cell that
            // passed the zero test from becoming zero after all.
            m[i][j] = 1 + std::floor(next() * 20);
        }
    return m;
}

std::unique_ptr<State> stateFromText(Data* d, const std::string& pops,
                                     const std::vector<double>& prior, int betamodel, double c,
                                     int datainference, int modeltype, Data* lengths) {
    return std::make_unique<State>(d, pops, prior, 1.0, betamodel, false, c, lengths, datainference,
                                   modeltype);
}

std::string popText(const Data& d, const Groups& groups) {
    std::string out = "<Pop>";
    for (const auto& g : groups) {
        out += "(";
        for (std::size_t k = 0; k < g.size(); ++k) {
            if (k > 0) out += ",";
            out += d.getnames(g[k]);
        }
        out += ")";
    }
    return out + "</Pop>";
}

Groups groupsOf(const State& s) {
    // Position a in the result is population a, so empty populations stay in as empty lists.
    Groups out;
    for (int a = 0; a < s.getP(); ++a) out.push_back(s.getIndInPop(a));
    return out;
}

Groups canonical(const State& s) {
    Groups out;
    for (int a = 0; a < s.getP(); ++a) {
        std::vector<int> g = s.getIndInPop(a);
        // Empty populations are dropped so that they cannot make equal partitions differ: {3,1},
        // {}, {0,2} becomes {0,2}, {1,3}.
        if (g.empty()) continue;
        std::sort(g.begin(), g.end());
        out.push_back(g);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string paramName(std::size_t index, const std::string& text) {
    std::string name = "case" + std::to_string(index);
    // The index keeps names apart when two texts flatten to the same characters, as "a-b" and
    // "a_b" do.
    if (!text.empty()) name += "_";
    for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

namespace {

bool near(double cached, double fresh, double tolerance) {
    if (std::isnan(cached) || std::isnan(fresh)) return false;
    // Absolute below 1 and relative above: with 1e-9, a fresh value of 0.001 allows 1e-9 and one
    // of 5000 allows 5e-6.
    return std::fabs(cached - fresh) <= tolerance * std::max(1.0, std::fabs(fresh));
}

// The gamma sum of a block as the state defines it: cells where a length was copied.
double gammaBlock(const State& s, const Data& counts, const Data& lengths, int a, int b) {
    double sum = 0;
    for (int i : s.getIndInPop(a))
        for (int j : s.getIndInPop(b))
            if (lengths.get(i, j) * counts.get(i, j) != 0) sum += State::mylgamma(counts.get(i, j));
    return sum;
}

}  // namespace

::testing::AssertionResult cachesCurrent(const State& s, double tolerance) {
    const int P = s.getP();
    const int rows = s.getDim();
    std::vector<int> seen(rows, 0);
    for (int a = 0; a < P; ++a) {
        int count = 0;
        for (int r : s.getIndInPop(a)) {
            // Must come before seen[r] is touched, since r is used as an index there.
            if (r < 0 || r >= rows) return ::testing::AssertionFailure() << "bad row " << r;
            if (s.getPop(r) != a)
                return ::testing::AssertionFailure()
                       << "row " << r << " listed in " << a << " but ind says " << s.getPop(r);
            ++seen[r];
            count += s.getData()->nindiv(r);
        }
        if (count != s.getPsize(a))
            return ::testing::AssertionFailure()
                   << "psize[" << a << "]=" << s.getPsize(a) << " but members count " << count;
    }
    // A row missing from all lists goes unnoticed in the loop above, which visits listed rows
    // only; this count finds it.
    for (int r = 0; r < rows; ++r)
        if (seen[r] != 1)
            return ::testing::AssertionFailure()
                   << "row " << r << " listed " << seen[r] << " times";
    for (int a = 0; a < P; ++a) {
        if (!near(s.sumXa(a), s.calcSumXa(a), tolerance))
            return ::testing::AssertionFailure()
                   << "sumXa(" << a << ")=" << s.sumXa(a) << " vs " << s.calcSumXa(a);
        // Runs over ordered pairs, a == b included, because the sum from a to b is cached apart
        // from the one from b to a.
        for (int b = 0; b < P; ++b) {
            const double cached = s.sumXab(a, b, true);
            const double fresh = s.calcSumXab(a, b, true);
            if (!near(cached, fresh, tolerance))
                return ::testing::AssertionFailure()
                       << "popX[" << a << "][" << b << "]=" << cached << " vs " << fresh;
        }
    }
    // The remaining sums depend on the length matrix, which is dereferenced below, so a state
    // without lengths is done here.
    if (!s.getUseLengths()) return ::testing::AssertionSuccess();
    const Data& counts = *s.getData();
    const Data& lengths = *s.getLengthData();
    for (int a = 0; a < P; ++a)
        for (int b = 0; b < P; ++b) {
            const double l = s.sumLab(a, b), lfresh = s.calcSumLab(a, b);
            const double p = s.sumlogLpiab(a, b), pfresh = s.calcSumlogLpi(a, b);
            const double g = s.sumlogLgammaab(a, b), gfresh = gammaBlock(s, counts, lengths, a, b);
            if (!near(l, lfresh, tolerance))
                return ::testing::AssertionFailure()
                       << "popL[" << a << "][" << b << "]=" << l << " vs " << lfresh;
            if (!near(p, pfresh, tolerance))
                return ::testing::AssertionFailure()
                       << "poplogLpi[" << a << "][" << b << "]=" << p << " vs " << pfresh;
            if (!near(g, gfresh, tolerance))
                return ::testing::AssertionFailure()
                       << "poplogLgamma[" << a << "][" << b << "]=" << g << " vs " << gfresh;
        }
    return ::testing::AssertionSuccess();
}

}  // namespace kiv::test
