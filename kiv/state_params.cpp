/*
 * Draws the model's prior parameters from gamma hyperpriors, stores them and turns them into prior
 * values for pairs of populations. The integer betamodel decides what getBeta and getSumBeta
 * compute: constants, values built from F and delta, sums over copyPrior, or a mix. For the
 * F-based models, priorRow works out the parts that depend on a, and pairBeta completes them for a
 * given b. These values rest on poprowsum, which moves and merges adjust and rebuildRowSumTotals
 * recomputes.
 */
#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "kiv/data.h"
#include "kiv/rng.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// Draws of F that fall outside [0, 1] are redrawn at most this many times.
constexpr int kMaxFRedraws = 10000;

bool isSharedFModel(int betamodel) {
    return betamodel == 4 || betamodel == 6;
}

void requireDrawablePrior(double shape, double scale, const std::string& what) {
    // The negated comparison also turns away NaN.
    if (!(shape > 0))
        throw std::string("Hyperprior error: the gamma prior of " + what +
                          " needs a shape above 0 to be drawn from!");
    if (!(scale > 0))
        throw std::string("Hyperprior error: the gamma prior of " + what +
                          " needs a scale above 0 to be drawn from!");
}

// Writes the values joined by "," in the stream's number format but the C locale.
void printJoined(std::ostream* os, const std::vector<double>& v) {
    // The classic locale writes a point as decimal mark and does not group digits, so the commas
    // between values stay unambiguous. Building one string first also means that a width set on
    // the stream applies to the whole list, not to its first value.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.flags(os->flags());
    text.precision(os->precision());
    for (std::size_t k = 0; k < v.size(); ++k) {
        if (k > 0) text << ",";
        text << v[k];
    }
    *os << text.str();
}

// Always throws, so callers can use it as a guard and index right after it.
void reportBadParamIndex(int i) {
    std::cerr << "i=" << i << std::endl;
    throw std::string("Invalid parameter requested!");
}

}  // namespace

// Draws one parameter: modelpart picks the group and param the entry in it. An unknown param
// returns -1 in group 0 but throws in groups 1 and 2. A handler for std::string does not catch the
// literal thrown for a short hyperprior.
double State::sampleBetaP(int param, int modelpart) {
    // Thrown as a constant char string, not a std::string: the model names it so.
    if (hyperprior.size() < 3 || (modelpart == 0 && param == 1 && hyperprior.size() < 4))
        throw "Hyperprior too small for Beta model!";
    if (modelpart == 0) {
        if (param == 0) {
            // A negative entry is a fixed value with its sign turned: -0.2 gives F = 0.2 without a
            // draw. An entry of 0 is neither fixed nor drawable, so requireDrawablePrior throws.
            if (hyperprior[0] < 0) return -hyperprior[0];
            requireDrawablePrior(hyperprior[0], hyperprior[2], "F");
            // One first draw plus the redraws makes at most 10001 tries, so a prior with hardly
            // any weight in [0, 1] ends in an error instead of an endless loop.
            for (int draw = 0; draw <= kMaxFRedraws; ++draw) {
                const double r = RGamma(hyperprior[0], 1.0 / hyperprior[2]);
                if (r >= 0 && r <= 1) return r;
            }
            throw std::string(
                "Hyperprior error: no value of F in [0,1] was drawn in " +
                std::to_string(kMaxFRedraws) +
                " redraws; the shape and scale of its prior put almost no weight there!");
        }
        if (param == 1) {
            if (hyperprior[1] < 0) return -hyperprior[1];
            requireDrawablePrior(hyperprior[1], hyperprior[3], "delta");
            return RGamma(hyperprior[1], 1.0 / hyperprior[3]);
        }
        return -1;
    }
    if (modelpart == 1) {
        const std::vector<double> v = getLengthHyperPrior();
        if (param < 0 || param > 3) reportBadParamIndex(param);
        // v holds four shapes followed by their four scales, so param 1 uses v[1] and v[5].
        requireDrawablePrior(v[param], v[param + 4],
                             "chunk-length parameter " + std::to_string(param));
        return RGamma(v[param], 1.0 / v[param + 4]);
    }
    if (modelpart == 2) {
        const std::vector<double> v = getTotalChunksHyperPrior();
        if (param < 0 || param > 2) reportBadParamIndex(param);
        // Here three shapes come before three scales, so param 1 uses v[1] and v[4].
        requireDrawablePrior(v[param], v[param + 3],
                             "chunk-count parameter " + std::to_string(param));
        return RGamma(v[param], 1.0 / v[param + 3]);
    }
    throw std::string("Unimplemented model requested in samplebetaP");
}

// T / c + 1: the denominator of a population's share of all copying.
double State::shareScale() const {
    // An allsum of 900 with corfactor 10 gives 91. The added 1 keeps the denominator above zero
    // when there is no copying at all.
    return data->allsum() / corfactor + 1;
}

// N / (N - 1) x (1 - F_a) / F_a, the factor of V_b off the diagonal. Population -1 (no
// population) takes the shared F.
double State::offDiagonalFactor(int a) const {
    // Taken as double so that the quotient keeps its fraction: N = 101 and F = 0.2 give 1.01 * 4 =
    // 4.04.
    const double n = static_cast<double>(data->getN());
    const double f = getBetaF(a);
    return n / (n - 1) * ((1 - f) / f);
}

double State::diagonalBeta(int a, double scale) const {
    const double f = getBetaF(a);
    // Without any delta the factor is 0, and the diagonal value vanishes with it.
    const double deltaplusone = delta.empty() ? 0.0 : getDelta(a) + 1;
    const double na = psize[a];
    // The last factor makes the value 0 for a population of one individual. F = 0.2, delta = 1, a
    // share of 0.1 and na = 5 give 4 * 2 * 0.1 * 0.8 = 0.64.
    return (1 - f) / f * deltaplusone * (poprowsum[a] / scale) * ((na - 1) / na);
}

// Gathers what stays fixed while b varies, so getSumBeta can loop over the populations without
// repeating it. The result is a snapshot: after a change to the partition, F or delta it has to be
// built again.
State::PriorRow State::priorRow(int a) const {
    PriorRow pr;
    pr.a = a;
    pr.scale = shareScale();
    pr.factor = offDiagonalFactor(a);
    // Population -1 equals no b in pairBeta, so its diagonal value is not used.
    pr.diag = a >= 0 ? diagonalBeta(a, pr.scale) : 0.0;
    return pr;
}

// Prior value of the pair (pr.a, b) in beta models 3, 4 and 6.
double State::pairBeta(const PriorRow& pr, int b) const {
    // A share of 0.1 and a factor of 4.04 give 0.404 off the diagonal.
    double v = b == pr.a ? pr.diag : poprowsum[b] / pr.scale * pr.factor;
    if (betamodel == 6) v += calcSumPriorXab(pr.a, b);
    return v;
}

// True when the prior value of a pair (a, b) off the diagonal depends on b alone.
bool State::donorOnlyBeta() const {
    // Models 1 and 2 give one constant, and model 4 applies the shared F whatever a is. Model 3
    // has an F for each a, while models 5 and 6 add up copyPrior over the rows of a.
    return betamodel == 1 || betamodel == 2 || betamodel == 4;
}

double State::getBeta(int a, int b) const {
    switch (betamodel) {
        case 1:
            if (beta.empty()) throw std::string("Incorrect beta size!");
            // beta serves here for its length alone: four entries give 0.25 per pair, which over
            // four populations adds up to the 1 of getSumBeta.
            return 1.0 / static_cast<double>(beta.size());
        case 2:
            if (b < 0) throw std::string("Error in getBeta!");
            // The mean of beta: {1,3} gives 2, and over two populations that adds up to the
            // sumbeta of 4.
            return sumbeta / static_cast<double>(beta.size());
        case 3:
        case 4:
        case 6: {
            // Model 3 looks up F by population, and -1 has none.
            const int lowest = betamodel == 3 ? 0 : -1;
            if (b < 0 || b >= getP() || a < lowest || a >= getP())
                throw std::string("Error in getBeta: invalid population!");
            return pairBeta(priorRow(a), b);
        }
        case 5:
            return calcSumPriorXab(a, b);
        default:
            throw std::string("Error in getBeta: invalid beta model");
    }
}

double State::getSumBeta(int a) const {
    const int P = getP();
    switch (betamodel) {
        case 1:
            return 1;
        case 2:
            return sumbeta;
        case 3:
            if (a == -1) {
                // No population has its own F here: take the mean over the populations of
                // what each would give for a population that is none of them.
                double sum = 0;
                for (int p = 0; p < P; ++p) {
                    const PriorRow pr = priorRow(p);
                    // The off-diagonal formula is applied to every b, p included; pairBeta would
                    // put in the diagonal value there.
                    for (int b = 0; b < P; ++b) sum += poprowsum[b] / pr.scale * pr.factor;
                }
                return P > 0 ? sum / P : 0.0;
            }
            [[fallthrough]];
        case 4:
        case 6: {
            if (a < (betamodel == 3 ? 0 : -1) || a >= P)
                throw std::string("Error in getBeta: invalid population!");
            const PriorRow pr = priorRow(a);
            double sum = 0;
            for (int b = 0; b < P; ++b) sum += pairBeta(pr, b);
            return sum;
        }
        case 5: {
            double sum = 0;
            for (int b = 0; b < P; ++b) sum += calcSumPriorXab(a, b);
            return sum;
        }
        default:
            throw std::string("Error in getBeta: invalid beta model");
    }
}

// Adds up row i of copyPrior over the members of b, giving 0 for an empty b. copyPrior may be
// larger than the number of rows but not smaller, which the checks establish before any cell is
// read.
double State::sumPriorX(int i, int b) const {
    const int rows = getDim();
    if (static_cast<int>(copyPrior.size()) < rows) {
        std::cout << "sumPriorXab:" << copyPrior.size() << "<" << rows << "!" << std::endl;
        throw std::string("copyprior is of wrong size!  Is it initialized?");
    }
    if (i < 0 || i >= rows) throw std::string("Error in sumPriorX: invalid individual!");
    if (static_cast<int>(copyPrior[i].size()) < rows) {
        std::cout << "sumPriorX:" << copyPrior[i].size() << "<" << rows << "!" << std::endl;
        throw std::string("copyprior is of wrong size!  Is it initialized?");
    }
    if (b < 0 || b >= getP()) throw std::string("Error in getindinp: invalid index!");
    double sum = 0;
    for (int j : indinp[b]) sum += copyPrior[i][j];
    return sum;
}

// Repeats checks of sumPriorX because an empty population a would never reach them. Nothing is
// cached: a call reads one cell for each pair of members, so 20 rows against 30 cost 600 reads.
double State::calcSumPriorXab(int a, int b) const {
    const int rows = getDim();
    if (static_cast<int>(copyPrior.size()) < rows) {
        std::cout << "sumPriorXab:" << copyPrior.size() << "<" << rows << "!" << std::endl;
        throw std::string("copyprior is of wrong size!  Is it initialized?");
    }
    if (a < 0 || a >= getP() || b < 0 || b >= getP())
        throw std::string("Error in getindinp: invalid index!");
    double sum = 0;
    for (int i : indinp[a]) sum += sumPriorX(i, b);
    return sum;
}

// The share of population a in all copying, the same quotient that pairBeta scales by its factor.
double State::getBetaV(int a) const {
    checkPopIndex(a, "Error in getBetaV");
    return poprowsum[a] / shareScale();
}

double State::sumXa(int a) const {
    checkPopIndex(a, "Error in sumXa");
    return poprowsum[a];
}

// Adds the total up afresh from the row sums, where sumXa returns the kept value.
// setSuperIndivRule relies on this after it has changed the data.
double State::calcSumXa(int a) const {
    checkPopIndex(a, "Error in sumXa");
    double sum = 0;
    for (int i : indinp[a]) sum += data->rowsum(i) / corfactor;
    return sum;
}

// Replaces totals that relocateRow has adjusted step by step, and so discards the rounding error
// built up in them.
void State::rebuildRowSumTotals() {
    poprowsum.assign(getP(), 0.0);
    for (int a = 0; a < getP(); ++a) poprowsum[a] = calcSumXa(a);
}

// Shared models read entry 0 whatever a is, -1 included; the others need an a with its own entry.
double State::getBetaF(int a) const {
    const std::size_t k = isSharedFModel(betamodel) ? 0 : static_cast<std::size_t>(a);
    if ((!isSharedFModel(betamodel) && a < 0) || k >= betaF.size())
        throw std::string("Error in getBetaF: no F for population " + std::to_string(a) + "!");
    return betaF[k];
}

// v must not be 0, because offDiagonalFactor and diagonalBeta divide by F.
void State::setBetaF(int a, double v) {
    const std::size_t k = isSharedFModel(betamodel) ? 0 : static_cast<std::size_t>(a);
    if ((!isSharedFModel(betamodel) && a < 0) || k >= betaF.size())
        throw std::string("Error in setBetaF: no F for population " + std::to_string(a) + "!");
    betaF[k] = v;
}

// An absent delta reads as -1, so that delta + 1 is 0, in line with diagonalBeta.
double State::getDelta(int a) const {
    if (delta.empty()) return -1;
    const std::size_t k = isSharedFModel(betamodel) ? 0 : static_cast<std::size_t>(a);
    if ((!isSharedFModel(betamodel) && a < 0) || k >= delta.size())
        throw std::string("Error in getDelta: no delta for population " + std::to_string(a) + "!");
    return delta[k];
}

// Unlike getDelta, this throws when there is no delta at all, since there is no entry to store
// into.
void State::setDelta(int a, double v) {
    const std::size_t k = isSharedFModel(betamodel) ? 0 : static_cast<std::size_t>(a);
    if ((!isSharedFModel(betamodel) && a < 0) || k >= delta.size())
        throw std::string("Error in setDelta: no delta for population " + std::to_string(a) + "!");
    delta[k] = v;
}

void State::printDelta(std::ostream* os) const {
    printJoined(os, delta);
}

void State::printBetaF(std::ostream* os) const {
    printJoined(os, betaF);
}

// Model 3 has one delta for each population, so the length changes as populations are added or
// removed.
int State::getHyperParamLength() const {
    if (isSharedFModel(betamodel)) return 1;
    if (betamodel == 3) return static_cast<int>(delta.size());
    return 0;
}

std::vector<double> State::getLengthHyperPrior() const {
    const std::size_t needed = usesums ? 12 : 8;
    if (hyperprior.size() < needed) throw std::string("Error in getLengthHyperPrior: too short!");
    const std::size_t end = hyperprior.size() - (usesums ? 4 : 0);
    return std::vector<double>(hyperprior.begin() + (end - 8), hyperprior.begin() + end);
}

std::vector<double> State::getTotalChunksHyperPrior() const {
    if (hyperprior.size() < 6) throw std::string("Error in getTotalChunksHyperPrior: too short!");
    return std::vector<double>(hyperprior.end() - 6, hyperprior.end());
}

double State::getpriorLengthsParam(int i) const {
    if (i < 0 || i >= static_cast<int>(priorLengths.size())) reportBadParamIndex(i);
    return priorLengths[i];
}

void State::setpriorLengthsParam(int i, double s) {
    if (i < 0 || i >= static_cast<int>(priorLengths.size())) reportBadParamIndex(i);
    priorLengths[i] = s;
}

double State::getpriorNumChunksParam(int i) const {
    if (i < 0 || i >= static_cast<int>(priorMeanSizes.size())) reportBadParamIndex(i);
    return priorMeanSizes[i];
}

void State::setpriorNumChunksParam(int i, double s) {
    if (i < 0 || i >= static_cast<int>(priorMeanSizes.size())) reportBadParamIndex(i);
    // The sign is dropped, so -3 is stored as 3, whereas setpriorLengthsParam keeps it.
    priorMeanSizes[i] = std::abs(s);
}

}  // namespace kiv
