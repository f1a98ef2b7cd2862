/*
 * Makes artificial copy matrices with a known grouping and writes them, with matching result and
 * tree files, as text. simulate checks the options, assigns each individual to a group and draws a
 * count for each ordered pair; the writers take the SimData it returns and do not change it. The
 * group numbers are the shared thread: they run from 0 without gaps, and the writers find the
 * number of groups as the largest one plus 1. The planted result file and tree file take their
 * populations from plantedPopulations, so their groupings agree.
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
    // Written as !(x >= 0) so that NaN is rejected too, since it fails every comparison.
    if (!(opts.within >= 0) || !(opts.between >= 0) || !std::isfinite(opts.within) ||
        !std::isfinite(opts.between)) {
        throw std::string("simulate: within and between must be finite and not negative");
    }
}

// The gamma has mean equal to mean, so the average count is kept while its variance grows to mean
// + mean * mean / 5: for mean 10 that is 30, against 10 for a plain Poisson. A mean of 0 returns
// early, because the gamma needs a positive scale, and takes nothing from the generator.
double drawCount(std::mt19937& gen, double mean) {
    if (mean <= 0) return 0;
    std::gamma_distribution<double> spread(kGammaShape, mean / kGammaShape);
    std::poisson_distribution<long> count(spread(gen));
    return static_cast<double>(count(gen));
}

void writeValue(std::ostream& out, double v) {
    // The limit keeps the cast within long long and also sends infinity to the other branch; NaN
    // fails the first comparison.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        out << static_cast<long long>(v);
    } else {
        out << v;
    }
}

// Restores the stream's locale and precision when writing is done.
class ClassicNumbers {
  public:
    // imbue and precision return the old settings while setting the new ones. The classic locale
    // keeps separators out of the numbers, and 17 digits let a double be read back exactly.
    explicit ClassicNumbers(std::ostream& out)
        : out(out), previous(out.imbue(std::locale::classic())), precision(out.precision(17)) {}
    ~ClassicNumbers() {
        out.imbue(previous);
        out.precision(precision);
    }
    // A copy would restore the stream a second time.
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
    // With n = 5 and k = 2 the groups are 0, 0, 0, 1, 1. As k is at most n, no group stays empty,
    // and the product is taken in long long so that it cannot overflow int.
    for (int i = 0; i < n; ++i) {
        // Contiguous blocks of nearly equal size.
        sim.group[i] = static_cast<int>(static_cast<long long>(i) * opts.k / n);
        sim.names[i] = "IND" + std::to_string(i + 1);
    }
    sim.matrix.assign(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // The diagonal stays 0 and uses no random number. [i][j] and [j][i] are separate
            // draws, so the matrix is not symmetric in general. Changing the loop order changes
            // the result for a given seed.
            if (i == j) continue;
            const double mean = sim.group[i] == sim.group[j] ? opts.within : opts.between;
            sim.matrix[i][j] = drawCount(gen, mean);
        }
    }
    return sim;
}

void writeCopyFile(std::ostream& out, const SimData& sim, double cfactor) {
    // Must come before the first number is written, including the factor.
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

// Lists at most perGroup members of each group, in index order; a smaller group is listed whole.
// Groups of three and two with perGroup 2 give Pop1(IND1,IND2) and Pop2(IND4,IND5).
void writeFixedFile(std::ostream& out, const SimData& sim, int perGroup) {
    if (perGroup < 1) throw std::string("writeFixedFile: perGroup must be at least 1");
    int groups = 0;
    for (int g : sim.group) groups = std::max(groups, g + 1);
    for (int g = 0; g < groups; ++g) {
        out << "Pop" << g + 1 << "(";
        int written = 0;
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

namespace {

// Covers names from a up to but not including b, and b must be greater than a, or the recursion
// would not end. Halving keeps the depth near log2 of the count: three names A, B, C split into A
// and (B,C).
std::string balancedSubtree(const std::vector<std::string>& names, std::size_t a, std::size_t b) {
    if (b - a == 1) return names[a] + ":1e-05";
    const std::size_t m = (a + b) / 2;
    return "(" + balancedSubtree(names, a, m) + "," + balancedSubtree(names, m, b) + ")0.5:1e-05";
}

}  // namespace

void writePlantedResultFile(std::ostream& out, const SimData& sim, int blocks,
                            const std::string& dataFile) {
    out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
           "<runtype>MCMC</runtype>\n<inflation>1</inflation>\n<burnin>0</burnin>\n"
           "<mcmclength>"
        << blocks << "</mcmclength>\n<skip>1</skip>\n<datafilename>" << dataFile
        << "</datafilename>\n<copymodel>1</copymodel>\n</header>\n<comment></comment>\n";
    const std::string pops = plantedPopulations(sim);
    // Every block repeats the same populations and values; only Number changes, from 0 to blocks -
    // 1.
    for (int b = 0; b < blocks; ++b)
        out << "<Iteration>\n" << pops << "\n<Posterior>-1000</Posterior>\n<K>10</K>\n"
            << "<alpha>1</alpha>\n<beta>1</beta>\n<delta>0.01</delta>\n<F>0.01</F>\n"
            << "<AccSAMS>0</AccSAMS>\n<AccMS>0</AccMS>\n<AccIndiv>0</AccIndiv>\n"
            << "<AccHyper>0</AccHyper>\n<Number>" << b << "</Number>\n</Iteration>\n";
    out << "</outputFile>\n";
}

void writePlantedTreeFile(std::ostream& out, const SimData& sim) {
    int k = 0;
    for (int g : sim.group) k = std::max(k, g + 1);
    std::vector<std::vector<std::string>> groups(static_cast<std::size_t>(k));
    for (std::size_t i = 0; i < sim.names.size(); ++i)
        groups[static_cast<std::size_t>(sim.group[i])].push_back(sim.names[i]);
    // Needs at least one individual in each group, which simulate guarantees.
    std::string tree = balancedSubtree(groups[0], 0, groups[0].size());
    // Joins the groups one after another, as in ((G1,G2),G3). The joining nodes have branch length
    // 1 against 1e-05 inside a group, so the planted groups stand clearly apart.
    for (int g = 1; g < k; ++g) {
        const auto& members = groups[static_cast<std::size_t>(g)];
        tree = "(" + tree + "," + balancedSubtree(members, 0, members.size()) + ")0.5:1";
    }
    out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<Iteration>\n"
        << plantedPopulations(sim) << "\n</Iteration>\n<Tree>" << tree
        << ":0;</Tree>\n</outputFile>\n";
}

}  // namespace kivsim
