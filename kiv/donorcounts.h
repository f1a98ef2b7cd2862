#ifndef KIV_DONORCOUNTS_H
#define KIV_DONORCOUNTS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kiv {

// For each donor population b, how many recipient populations a (other than b) copy each
// value X_ab from it, counting only values other than 0. A sum over the pairs of one donor
// of a function of X_ab and of b alone then takes one evaluation per distinct value.
// Whole values below 256, the common case of copy counts, are counted in a table; the
// others in a hash map keyed by the value itself.
class DonorValueCounts {
  public:
    void reset(int npop);
    int populations() const { return static_cast<int>(donors.size()); }
    void appendPopulation();
    void erasePopulation(int pop);
    // Adds or removes one recipient with value v (v == 0 is not counted).
    void add(int donor, double v);
    void remove(int donor, double v);
    // The number of counted recipients of a donor.
    long recipients(int donor) const { return donors[donor]->total; }
    // Calls f(value, count) for every distinct value of a donor.
    template <class F>
    void forEach(int donor, F&& f) const {
        const Counts& c = *donors[donor];
        for (int w = 0; w < kWords; ++w) {
            std::uint64_t bits = c.used[w];
            while (bits != 0) {
                const int v = 64 * w + __builtin_ctzll(bits);
                bits &= bits - 1;
                f(static_cast<double>(v), static_cast<long>(c.small[v]));
            }
        }
        for (const auto& kv : c.other) f(kv.first, kv.second);
    }
    // The number of distinct values over every donor.
    long distinctValues() const;

  private:
    static constexpr int kSmall = 256;
    static constexpr int kWords = kSmall / 64;
    struct Counts {
        std::array<std::uint32_t, kSmall> small{};
        std::array<std::uint64_t, kWords> used{};  // which small values have a count
        std::unordered_map<double, long> other;
        long total = 0;
    };
    static int smallIndex(double v);
    std::vector<std::unique_ptr<Counts>> donors;
};

}  // namespace kiv

#endif
