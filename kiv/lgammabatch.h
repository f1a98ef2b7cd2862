#ifndef KIV_LGAMMABATCH_H
#define KIV_LGAMMABATCH_H

#include <cstddef>

namespace kiv {

// ln Gamma(z) for every z[k] (each above 0), by the Lanczos formula of State::mylgamma,
// into out[k]. The loop is compiled for several instruction sets and the widest one the
// processor has is chosen when the program starts, so that it runs 4 or 8 values at once
// where it can and still on any x86-64. Its logarithm is computed by the loop itself; the
// results agree with State::mylgamma to within 2e-15 of the larger of 1 and the value.
// The arguments are not checked: a value at or below 0 gives a meaningless result.
void lgammaBatch(const double* z, double* out, std::size_t n);

// The same, one value at a time through State::mylgamma (for comparisons).
void lgammaBatchScalar(const double* z, double* out, std::size_t n);

}  // namespace kiv

#endif
