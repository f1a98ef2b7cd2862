#ifndef KIV_INF1_CLIMBTERMS_H
#define KIV_INF1_CLIMBTERMS_H

// The exact posteriors of a merge climb, worked out from the terms of the partition before.
// Internal to the tree builder; not part of the library's interface.

#include <utility>

#include "kiv/partitionterms.h"

namespace kiv {

class State;

// The terms of the climb's partition and of the best merged copy scored in the step, so
// that scoring a merged copy works out only the terms of the merged population, and the
// copy the step keeps becomes the next step's partition without scoring it again. Every
// posterior is State::posteriorProb's to the last bit.
class ClimbTerms {
  public:
    // The posterior of s, which is the climb's partition from now on.
    double scorePartition(const State& s);
    // The posterior of trial, s merged keep < lost, where s is the partition last scored or
    // kept; remembered when it is the highest of the step so far.
    double scoreMerged(const State& trial, int keep, int lost);
    // The partition merged keep < lost: when that is the copy remembered, its terms become
    // the partition's, and kept() is true until the next scorePartition or forget.
    void merged(int keep, int lost);
    bool kept() const { return haspartition; }
    // The terms of the partition; only while kept() or right after scorePartition.
    const PartitionTerms& partition() const { return current; }
    void forget();

  private:
    PartitionTerms current, spare, best;
    bool haspartition = false;
    bool hasbest = false;
    double bestpost = 0;
    std::pair<int, int> bestpair{-1, -1};
};

}  // namespace kiv

#endif
