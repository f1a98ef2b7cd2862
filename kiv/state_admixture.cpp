/*
 * Scores data rows against given admixture shares Q and copying rates P, computes a plug-in
 * estimate of a population's copy-count term, and writes the partition and its tables as text. The
 * exact and the approximate likelihood are each built in layers: a whole-set sum calls a per-row
 * sum, which calls the term holding the formula. The state is only read, but the plug-in estimate
 * and the unscaled table use the cached block sums, so these must match the current partition.
 * Text output goes through a line buffer that is formatted apart from the target stream and
 * written one complete line at a time.
 */
#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "kiv/data.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// A pair without copying adds nothing: x log p is 0 when x is 0, whatever p is.
double copyLogTerm(double x, double p) {
    // Testing x first matters because log(0) is minus infinity and 0 times that is NaN, which
    // would spoil the whole sum.
    return x == 0 ? 0.0 : std::log(p) * x;
}

// A line of text in the target stream's number format, always in the C locale.
std::ostringstream lineLike(const std::ostream& os) {
    std::ostringstream line;
    // The classic locale keeps a decimal comma or digit grouping in the target's locale from
    // breaking the comma-separated output.
    line.imbue(std::locale::classic());
    line.flags(os.flags());
    line.precision(os.precision());
    return line;
}

void endLine(std::ostream* out, std::ostringstream* line) {
    *out << line->str() << std::endl;
    // Only the text is cleared; locale, flags and precision stay, so callers reuse one buffer for
    // all their lines.
    line->str("");
}

// "label0, 1, ..., K-1" and an end of line.
void writeIndexHeader(std::ostream* out, const char* label, int K) {
    std::ostringstream line = lineLike(*out);
    line << label;
    for (int k = 0; k < K; ++k) line << (k > 0 ? ", " : "") << k;
    endLine(out, &line);
}

void checkStreamGiven(const std::ostream* out, const char* where) {
    // The exception is a std::string, so a handler for std::exception does not catch it.
    if (out == nullptr) throw std::string(where) + ": no output stream given!";
}

}  // namespace

// ---- admixture likelihoods -----------------------------------------------------------

double State::admixtureSetLogLikelihood(int a, int b, const Matrix* Q, const Matrix* P,
                                        const std::vector<double>* qColSums) const {
    const int K = getP();
    if (K == 0) return 0;
    checkMatrixGiven(Q, "Error in admixtureSetLogLikelihood");
    checkMatrixGiven(P, "Error in admixtureSetLogLikelihood");
    checkMatrixGiven(qColSums, "Error in admixtureSetLogLikelihood");
    // Here a and b are data rows, not populations. Q and P need at least K columns, since at()
    // throws std::out_of_range on a short one.
    const std::vector<double>& qa = Q->at(a);
    const std::vector<double>& qb = Q->at(b);
    double prodsum = 0;
    for (int k = 0; k < K; ++k) {
        const std::vector<double>& pk = P->at(k);
        for (int l = 0; l < K; ++l) {
            // Row a's own share is taken out of the column total, as a row is no donor to itself.
            // With Q[a] = (1, 0), Q[b] = (0.5, 0.5), P[0] = (0.8, 0.2) and column sums (3, 2),
            // both denominators are 2 and the sum is 0.2 + 0.05 = 0.25.
            const double denom = qColSums->at(l) - qa.at(l);
            if (denom == 0) continue;
            prodsum += qa.at(k) * pk.at(l) * qb.at(l) / denom;
        }
    }
    // A pair with no probability mass drops out of the total instead of giving log(0); the
    // approximate form below returns -1e7 in that case.
    if (prodsum <= 0) return 0;
    checkRowIndex(a, "Error in admixtureSetLogLikelihood");
    checkRowIndex(b, "Error in admixtureSetLogLikelihood");
    return data->get(a, b) / corfactor * std::log(prodsum);
}

double State::admixtureLogLikelihoodIndiv(int a, const Matrix* Q, const Matrix* P,
                                          const std::vector<double>* qColSums) const {
    checkMatrixGiven(Q, "Error in admixtureLogLikelihoodIndiv");
    double sum = 0;
    const int rows = static_cast<int>(Q->size());
    for (int b = 0; b < rows; ++b) sum += admixtureSetLogLikelihood(a, b, Q, P, qColSums);
    return sum;
}

double State::admixtureLogLikelihood(const Matrix* Q, const Matrix* P,
                                     const std::vector<double>* qColSums) const {
    checkMatrixGiven(Q, "Error in admixtureLogLikelihood");
    double sum = 0;
    // Rows are counted by Q, not by the matrix, so Q must have one row per data row. The cost
    // grows with the square of both the row count and the population count.
    const int rows = static_cast<int>(Q->size());
    for (int a = 0; a < rows; ++a) sum += admixtureLogLikelihoodIndiv(a, Q, P, qColSums);
    return sum;
}

double State::admixtureApproxIndSetLogLikelihood(int ind, int pop, const Matrix* Q,
                                                 const Matrix* P) const {
    const int K = getP();
    if (K == 0) return -1e7;
    checkMatrixGiven(Q, "Error in admixtureApproxIndSetLogLikelihood");
    checkMatrixGiven(P, "Error in admixtureApproxIndSetLogLikelihood");
    const std::vector<double>& qi = Q->at(ind);
    checkPopIndex(pop, "Error in admixtureApproxIndSetLogLikelihood");
    const double n = psize[pop];
    double prodsum = 0;
    // For shares of 0 or more this test also fails when the population is empty, so 1 / n never
    // divides by zero. It fails too for a sole member whose share is 1, which then gets the -1e7
    // floor.
    if (n - qi.at(pop) > 0)
        for (int k = 0; k < K; ++k) prodsum += P->at(k).at(pop) * (1 / n) * qi.at(k);
    if (prodsum == 0) return -1e7;
    return std::log(prodsum) * sumX(ind, pop, true);
}

double State::admixtureApproxIndLogLikelihood(int ind, const Matrix* Q, const Matrix* P) const {
    double sum = 0;
    for (int pop = 0; pop < getP(); ++pop)
        sum += admixtureApproxIndSetLogLikelihood(ind, pop, Q, P);
    return sum;
}

double State::admixtureApproxSetLogLikelihood(int set, const Matrix* Q, const Matrix* P) const {
    double sum = 0;
    // The members are data row indices, and the same indices address the rows of Q.
    for (int r : getIndInPop(set)) sum += admixtureApproxIndLogLikelihood(r, Q, P);
    return sum;
}

// ---- plug-in approximation of the copy-count term ------------------------------------

double State::getApproxLogLikelihood(int a) const {
    checkPopIndex(a, "Error in getApproxLogLikelihood");
    double sXa = 0;
    for (int r : indinp[a]) sXa += data->rowsum(r) * (1 / corfactor);
    double logp = 0;
    std::ostringstream line = lineLike(std::cout);
    // An empty population copies from nobody: it has no terms.
    if (!indinp[a].empty()) {
        for (int b = 0; b < getP(); ++b) {
            const double x = blocks.at(LayerX, a, b);
            // With x = 6 and sXa = 12, pab is 0.5; a donor population of 5 rows then adds 6
            // log(0.5 / 5), about -13.8. Testing x first also avoids 0 / 0 when the population's
            // rows sum to zero.
            const double pab = x == 0 ? 0.0 : x * (1 / sXa);
            if (b == a) {
                // Within its own population a row has psize - 1 possible donors, so a
                // single-member population has no such term and the division by zero is avoided.
                if (psize[a] > 1) logp += copyLogTerm(x, pab / (psize[a] - 1));
            } else {
                logp += copyLogTerm(x, pab / psize[b]);
            }
            line << "Approx LL for pop " << a << "," << b << " = " << copyLogTerm(x, pab / psize[b])
                 << " (P_{ab}=" << pab << ")";
            endLine(&std::cout, &line);
        }
    }
    line << "Approx LL for pop " << a << " = " << logp;
    endLine(&std::cout, &line);
    return logp;
}

double State::getApproxLogLikelihood() const {
    double sum = 0;
    // Each call also prints, one line per pair and one for the total: three non-empty populations
    // give 12 lines.
    for (int a = 0; a < getP(); ++a) sum += getApproxLogLikelihood(a);
    return sum;
}

// ---- text dumps ----------------------------------------------------------------------

void State::printX(std::ostream* out, bool perindiv) const {
    checkStreamGiven(out, "Error in printX");
    const int K = getP();
    writeIndexHeader(out, perindiv ? "relXmat," : "Xmat,", K);
    std::ostringstream line = lineLike(*out);
    for (int i = 0; i < K; ++i) {
        line << i << ", ";
        // This total is summed from the matrix, so it is taken once per table row and only for the
        // scaled form.
        const double partdenom = perindiv ? calcSumXa(i) : 0.0;
        for (int k = 0; k < K; ++k) {
            if (k > 0) line << ",";
            const double x = blocks.at(LayerX, i, k);
            if (!perindiv) {
                line << x;
                continue;
            }
            // Scaling gives the share of copying per possible donor row. A block sum of 6 from a
            // total of 12 becomes 6 / (12 x 5) = 0.1 towards another population of 5, and 6 / (12
            // x 3), about 0.167, within a population of 4. The denominator is 0 for an empty donor
            // population or the diagonal of a single-member one, and 0.0 is written.
            const double denom = partdenom * (k == i ? psize[i] - 1 : psize[k]);
            if (denom == 0)
                line << "0.0";
            else
                line << x / denom;
        }
        endLine(out, &line);
    }
}

void State::printBeta(std::ostream* out) const {
    checkStreamGiven(out, "Error in printBeta");
    const int K = getP();
    writeIndexHeader(out, "beta,", K);
    std::ostringstream line = lineLike(*out);
    for (int i = 0; i < K; ++i) {
        line << i << ", ";
        for (int j = 0; j < K; ++j) line << (j > 0 ? "," : "") << getBeta(i, j);
        endLine(out, &line);
    }
}

void State::print(std::ostream* out, bool chat) const {
    checkStreamGiven(out, "Error in print");
    std::ostringstream line = lineLike(*out);
    if (chat) {
        line << "Printing State";
        endLine(out, &line);
        // The label stays in the buffer without a line end, so the assignments below continue the
        // same line.
        line << "IND:, ";
    }
    for (std::size_t r = 0; r < ind.size(); ++r) line << (r > 0 ? ", " : "") << ind[r];
    endLine(out, &line);
    if (chat) {
        line << "POP:";
        endLine(out, &line);
    }
    for (int p = 0; p < getP(); ++p) {
        line << "pop " << p << " size=" << psize[p] << ": ";
        for (std::size_t k = 0; k < indinp[p].size(); ++k)
            line << (k > 0 ? "," : "") << data->getnames(indinp[p][k]);
        endLine(out, &line);
    }
    if (!chat) return;
    const int rows = getDim();
    line << "XMAT (to)";
    endLine(out, &line);
    for (int i = 0; i < rows; ++i) {
        line << data->getnames(i) << ", ";
        // These sums read the matrix rather than the block sums, so each of the two tables visits
        // every pair of rows; this makes the chat form slow on large data.
        for (int p = 0; p < getP(); ++p) line << (p > 0 ? ", " : "") << sumX(i, p, true);
        endLine(out, &line);
    }
    line << "YMAT (from)";
    endLine(out, &line);
    for (int i = 0; i < rows; ++i) {
        line << data->getnames(i) << ", ";
        // The arguments are swapped against sumX: the same row and population, with copying in the
        // opposite direction.
        for (int p = 0; p < getP(); ++p) line << (p > 0 ? ", " : "") << sumY(p, i, true);
        endLine(out, &line);
    }
}

}  // namespace kiv
