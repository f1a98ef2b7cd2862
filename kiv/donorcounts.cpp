/*
 * Keeps the tallies in step as recipients come and go: a bit in `used` is set exactly while its
 * `small` count is above 0, `other` holds no zero counts, and `total` is the sum of both. A
 * changed value is passed to remove as it was added, then to add as it is now.
 */
#include "kiv/donorcounts.h"

#include <string>

namespace kiv {

void DonorValueCounts::reset(int npop) {
    donors.clear();
    for (int p = 0; p < npop; ++p) donors.push_back(std::make_unique<Counts>());
}

void DonorValueCounts::appendPopulation() {
    donors.push_back(std::make_unique<Counts>());
}

void DonorValueCounts::erasePopulation(int pop) {
    // Donors after `pop` move down one index; counts that `pop` made as a recipient of other
    // donors stay until removed.
    donors.erase(donors.begin() + pop);
}

// The table position of a whole value from 1 to 255; -1 for any other value.
int DonorValueCounts::smallIndex(double v) {
    if (!(v >= 1 && v < kSmall)) return -1;
    const int k = static_cast<int>(v);
    // 2.5 truncates to 2, which differs, so it gives -1.
    return static_cast<double>(k) == v ? k : -1;
}

void DonorValueCounts::add(int donor, double v) {
    if (v == 0) return;
    Counts& c = *donors[donor];
    ++c.total;
    const int k = smallIndex(v);
    if (k < 0) {
        ++c.other[v];
        return;
    }
    // Only the first recipient sets the bit: value 70 is bit 6 of word 1.
    if (c.small[k]++ == 0) c.used[k / 64] |= std::uint64_t{1} << (k % 64);
}

void DonorValueCounts::remove(int donor, double v) {
    if (v == 0) return;
    Counts& c = *donors[donor];
    const int k = smallIndex(v);
    if (k < 0) {
        const auto it = c.other.find(v);
        // Thrown before anything changes, so the counts stay as they were.
        if (it == c.other.end())
            throw std::string("DonorValueCounts: a value to remove was never counted!");
        if (--it->second == 0) c.other.erase(it);
    } else {
        if (c.small[k] == 0)
            throw std::string("DonorValueCounts: a value to remove was never counted!");
        if (--c.small[k] == 0) c.used[k / 64] &= ~(std::uint64_t{1} << (k % 64));
    }
    --c.total;
}

long DonorValueCounts::distinctValues() const {
    long n = 0;
    for (const auto& c : donors) {
        for (std::uint64_t w : c->used) n += __builtin_popcountll(w);
        n += static_cast<long>(c->other.size());
    }
    return n;
}

}  // namespace kiv
