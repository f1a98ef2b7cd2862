/*
 * Draws a square matrix of random counts in which a cell's mean depends on whether its row and
 * column share a group, then writes the matrix and the grouping as text. Options are checked
 * before anything is allocated or drawn, and one locally seeded generator feeds every draw, so the
 * order of draws is part of the result. The writers only read the finished data, and bad arguments
 * are reported by throwing std::string.
 */
#include "tools/simdata.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <ostream>
#include <random>
#include <string>

namespace kivsim {

namespace {

// Shape of the gamma that spreads each pair's mean: copy counts vary more between pairs
// than a plain Poisson would give, as real ones do.
const double kGammaShape = 5.0;

void checkOptions(const SimOptions& opts) {
    if (opts.n < 1) throw std::string("simulate: n must be at least 1");
    if (opts.k < 1 || opts.k > opts.n) throw std::string("simulate: k must be between 1 and n");
    // The negated comparisons also reject NaN, which a plain test for less than zero would let
    // through.
    if (!(opts.within >= 0) || !(opts.between >= 0) || !std::isfinite(opts.within) ||
        !std::isfinite(opts.between)) {
        throw std::string("simulate: within and between must be finite and not negative");
    }
}

// The gamma has mean 5 * (mean / 5) = mean, so the average is kept while the variance grows to
// mean + mean^2 / 5: a mean of 20 gives 100, not 20. A zero mean returns early because the gamma
// needs a positive scale.
double drawCount(std::mt19937& gen, double mean) {
    if (mean <= 0) return 0;
    std::gamma_distribution<double> spread(kGammaShape, mean / kGammaShape);
    std::poisson_distribution<long> count(spread(gen));
    return static_cast<double>(count(gen));
}

void writeValue(std::ostream& out, double v) {
    // The size limit keeps the cast within the range of long long.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        out << static_cast<long long>(v);
    } else {
        out << v;
    }
}

// Restores the stream's locale and precision when writing is done.
class ClassicNumbers {
  public:
    // A locale with a decimal comma or digit grouping would add commas inside cells of a
    // comma-separated file. With 17 digits a double reads back exactly.
    explicit ClassicNumbers(std::ostream& out)
        : out(out), previous(out.imbue(std::locale::classic())), precision(out.precision(17)) {}
    ~ClassicNumbers() {
        out.imbue(previous);
        out.precision(precision);
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

  private:
    std::ostream& out;
    std::locale previous;
    std::streamsize precision;
};

}  // namespace

SimData simulate(const SimOptions& opts) {
    checkOptions(opts);
    std::mt19937 gen(static_cast<std::mt19937::result_type>(opts.seed));
    SimData sim;
    const int n = opts.n;
    sim.group.resize(n);
    sim.names.resize(n);
    // With n = 20 and k = 3 the blocks hold 7, 7 and 6. Since k is at most n, no group is empty.
    for (int i = 0; i < n; ++i) {
        // Contiguous blocks of nearly equal size.
        sim.group[i] = static_cast<int>(static_cast<long long>(i) * opts.k / n);
        sim.names[i] = "IND" + std::to_string(i + 1);
    }
    sim.matrix.assign(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        // Cells (i, j) and (j, i) are drawn separately, so the matrix is generally not symmetric.
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            const double mean = sim.group[i] == sim.group[j] ? opts.within : opts.between;
            sim.matrix[i][j] = drawCount(gen, mean);
        }
    }
    return sim;
}

void writeCopyFile(std::ostream& out, const SimData& sim, double cfactor) {
    ClassicNumbers classic(out);
    if (cfactor > 0) out << "#Cfactor " << cfactor << "\n";
    out << "RECIPIENT";
    for (const std::string& name : sim.names) out << "," << name;
    out << "\n";
    for (std::size_t i = 0; i < sim.matrix.size(); ++i) {
        out << sim.names[i];
        for (double v : sim.matrix[i]) {
            out << ",";
            writeValue(out, v);
        }
        out << "\n";
    }
}

void writeFixedFile(std::ostream& out, const SimData& sim, int perGroup) {
    if (perGroup < 1) throw std::string("writeFixedFile: perGroup must be at least 1");
    int groups = 0;
    for (int g : sim.group) groups = std::max(groups, g + 1);
    for (int g = 0; g < groups; ++g) {
        out << "Pop" << g + 1 << "(";
        int written = 0;
        // A group with fewer than perGroup members is listed whole.
        for (std::size_t i = 0; i < sim.group.size() && written < perGroup; ++i) {
            if (sim.group[i] != g) continue;
            if (written > 0) out << ",";
            out << sim.names[i];
            ++written;
        }
        out << ")\n";
    }
}

std::string plantedPopulations(const SimData& sim) {
    int groups = 0;
    for (int g : sim.group) groups = std::max(groups, g + 1);
    std::string text = "<Pop>";
    for (int g = 0; g < groups; ++g) {
        text += "(";
        bool first = true;
        for (std::size_t i = 0; i < sim.group.size(); ++i) {
            if (sim.group[i] != g) continue;
            if (!first) text += ",";
            text += sim.names[i];
            first = false;
        }
        text += ")";
    }
    return text + "</Pop>";
}

}  // namespace kivsim
