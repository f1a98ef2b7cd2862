/*
 * Each score is written into spare, which then trades places with the partition's terms or the
 * best copy's, so that merged can promote the winning copy without working it out again.
 */
#include "kiv/inf1_climbterms.h"

#include <utility>

namespace kiv {

double ClimbTerms::scorePartition(const State& s) {
    const double post = spare.score(s, haspartition ? &current : nullptr, -1);
    std::swap(current, spare);
    haspartition = true;
    hasbest = false;
    return post;
}

double ClimbTerms::scoreMerged(const State& trial, int keep, int lost) {
    const double post = spare.score(trial, haspartition ? &current : nullptr, lost);
    // On a tie the earlier copy stays, matching the strict comparison by which scoreByChange picks
    // its merge.
    if (!hasbest || post > bestpost) {
        std::swap(best, spare);
        hasbest = true;
        bestpost = post;
        bestpair = {keep, lost};
    }
    return post;
}

void ClimbTerms::merged(int keep, int lost) {
    haspartition = hasbest && bestpair == std::make_pair(keep, lost);
    if (haspartition) std::swap(current, best);
    hasbest = false;
}

void ClimbTerms::forget() {
    haspartition = false;
    hasbest = false;
}

}  // namespace kiv
