#ifndef KIV_TEST_SUPPORT_ENUMERATE_PARTITIONS_H
#define KIV_TEST_SUPPORT_ENUMERATE_PARTITIONS_H

#include <vector>

#include "kiv/data.h"
#include "kiv/state.h"

namespace kiv::test {

// A partition of rows 0..n-1 as a restricted growth string: block[i] is the block of row
// i, blocks numbered in the order of their first row (so block[0] is 0).
using Blocks = std::vector<int>;

// Every set partition of n rows (52 for n = 5), in lexicographic order of their strings.
std::vector<Blocks> allSetPartitions(int n);
int blockCount(const Blocks& b);
// The partition of a state as a restricted growth string, whatever its population order.
Blocks blocksOf(const State& s);

// The posterior over every partition of the rows of a small data set, found by scoring
// each partition with State::posteriorProb: exp of the log posterior, normalised.
class ExactPosterior {
  public:
    // The model settings of every scored state; F and delta should be fixed (negative
    // hyperparameter entries), since the enumeration does not integrate over them.
    ExactPosterior(Data* d, const std::vector<double>& prior, int betamodel, double c,
                   double alpha = 1.0);

    const std::vector<Blocks>& partitions() const { return parts; }
    const std::vector<double>& probabilities() const { return prob; }
    // The posterior restricted to the partitions of k blocks, renormalised; the others 0.
    std::vector<double> restrictedTo(int k) const;
    // Position of a partition in partitions(), or -1.
    int indexOf(const Blocks& b) const;
    int indexOf(const State& s) const { return indexOf(blocksOf(s)); }

  private:
    int rows;
    std::vector<Blocks> parts;
    std::vector<double> prob;
    std::vector<int> byCode;  // partition position by the base-rows code of its string
};

double totalVariation(const std::vector<double>& p, const std::vector<double>& q);

}  // namespace kiv::test

#endif
