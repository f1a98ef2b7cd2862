/*
 * Keeps each reported percentage and answers by the count so far: with stopAt 2, the third call
 * returns false.
 */
#include "dataset/runprogress.h"

bool PlainRunProgress::update(int percent) {
    seen.push_back(percent);
    return stopAt < 0 || static_cast<long>(seen.size()) <= stopAt;
}
