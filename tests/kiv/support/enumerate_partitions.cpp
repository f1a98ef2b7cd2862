/*
 * Computes the exact posterior over the partitions of a small data set. The constructor enumerates
 * the partitions, builds a State from the population text of each, and normalises the scores;
 * indexOf later finds a partition through a table keyed by its code. That table has rows to the
 * power rows entries, 3125 for five rows, so the method suits only a handful of rows.
 */
#include "kiv/support/enumerate_partitions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kiv::test {

namespace {

// Row next joins a block already in use or opens block highest + 1, so no number is skipped. For
// three rows, 0,0 extends to two strings and 0,1 to three, five in all.
void extend(Blocks* current, int next, int highest, std::vector<Blocks>* out) {
    const int n = static_cast<int>(current->size());
    if (next == n) {
        out->push_back(*current);
        return;
    }
    for (int b = 0; b <= highest + 1; ++b) {
        (*current)[next] = b;
        extend(current, next + 1, std::max(highest, b), out);
    }
}

// Reads the string as a number in base b.size(), row 0 being the lowest digit: {0,1,1} gives 0 + 3
// + 9 = 12.
long codeOf(const Blocks& b) {
    long code = 0;
    for (auto it = b.rbegin(); it != b.rend(); ++it)
        code = code * static_cast<long>(b.size()) + *it;
    return code;
}

// The population string of a partition, rows named by d.
std::string popString(const Data& d, const Blocks& b) {
    std::string text = "<Pop>";
    for (int k = 0; k < blockCount(b); ++k) {
        text += "(";
        bool first = true;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (b[i] != k) continue;
            if (!first) text += ",";
            text += d.getnames(static_cast<int>(i));
            first = false;
        }
        text += ")";
    }
    return text + "</Pop>";
}

}  // namespace

std::vector<Blocks> allSetPartitions(int n) {
    std::vector<Blocks> out;
    if (n <= 0) return out;
    // Row 0 stays in block 0, so the recursion starts at row 1.
    Blocks current(static_cast<std::size_t>(n), 0);
    extend(&current, 1, 0, &out);
    return out;
}

int blockCount(const Blocks& b) {
    return b.empty() ? 0 : *std::max_element(b.begin(), b.end()) + 1;
}

Blocks blocksOf(const State& s) {
    const int n = s.getDim();
    Blocks b(static_cast<std::size_t>(n), -1);
    std::vector<int> label(static_cast<std::size_t>(s.getP()), -1);
    int next = 0;
    for (int i = 0; i < n; ++i) {
        // The reference lets the first row of a population fix its label for later rows:
        // populations 2,0,2 become 0,1,0.
        int& l = label[s.getPop(i)];
        if (l < 0) l = next++;
        b[i] = l;
    }
    return b;
}

ExactPosterior::ExactPosterior(Data* d, const std::vector<double>& prior, int betamodel, double c,
                               double alpha)
    : rows(d->getDim()), parts(allSetPartitions(d->getDim())) {
    std::vector<double> logp;
    for (const Blocks& b : parts) {
        State s(d, popString(*d, b), prior, alpha, betamodel, false, c, nullptr, -1, 1);
        logp.push_back(s.posteriorProb(nullptr));
    }
    // Taking the largest score off first makes the biggest term exp(0) = 1; very negative log
    // scores would otherwise all underflow to zero.
    const double top = *std::max_element(logp.begin(), logp.end());
    double total = 0;
    for (double lp : logp) total += std::exp(lp - top);
    for (double lp : logp) prob.push_back(std::exp(lp - top) / total);
    long codes = 1;
    for (int i = 0; i < rows; ++i) codes *= rows;
    // Codes that belong to no restricted growth string, such as that of {1,0,0}, keep -1.
    byCode.assign(static_cast<std::size_t>(codes), -1);
    for (std::size_t k = 0; k < parts.size(); ++k) byCode[codeOf(parts[k])] = static_cast<int>(k);
}

std::vector<double> ExactPosterior::restrictedTo(int k) const {
    std::vector<double> out(prob.size(), 0.0);
    double total = 0;
    for (std::size_t p = 0; p < parts.size(); ++p)
        if (blockCount(parts[p]) == k) total += prob[p];
    // When no partition has k blocks, nothing is divided and the result is all zeros.
    for (std::size_t p = 0; p < parts.size(); ++p)
        if (blockCount(parts[p]) == k) out[p] = prob[p] / total;
    return out;
}

int ExactPosterior::indexOf(const Blocks& b) const {
    if (static_cast<int>(b.size()) != rows) return -1;
    // A value outside 0..rows-1 could yield another partition's code or an index beyond the table.
    for (int v : b)
        if (v < 0 || v >= rows) return -1;
    return byCode[codeOf(b)];
}

// Half the summed absolute differences: {1,0} against {0.5,0.5} gives 0.5. Entries past the
// shorter vector are ignored.
double totalVariation(const std::vector<double>& p, const std::vector<double>& q) {
    double sum = 0;
    for (std::size_t k = 0; k < p.size() && k < q.size(); ++k) sum += std::fabs(p[k] - q[k]);
    return sum / 2;
}

}  // namespace kiv::test
