#ifndef KIV_LGAMMABATCH_H
#define KIV_LGAMMABATCH_H

#include <cstddef>
#include <vector>

namespace kiv {

// ln Gamma(z) for every z[k] (each above 0), by the Lanczos formula of State::mylgamma,
// into out[k]. The loop is compiled for three instruction-set levels of x86-64 (the
// baseline, v3 with AVX2 and v4 with AVX-512) and the widest one the processor has is
// chosen on the first call, so that it runs 2, 4 or 8 values at once and still runs on
// any x86-64. Its logarithm is computed by the loop itself; the results agree with
// State::mylgamma to within 2e-15 of the larger of 1 and the value. The arguments are not
// checked: a value at or below 0 gives a meaningless result.
void lgammaBatch(const double* z, double* out, std::size_t n);

// The same at a given level (0, 3 or 4), which the processor must have; and the levels it
// has, lowest first.
void lgammaBatchAt(int level, const double* z, double* out, std::size_t n);
std::vector<int> lgammaLevels();

// ln Gamma(z) for every z[k] (each above 0 and finite): by Stirling's series where z[k] is
// at least 10, one logarithm and one division per value, and by lgammaBatch below. Not bit
// for bit State::mylgamma: within 1e-14 of the larger of 1 and its value, for sums that
// allow for such a difference.
void lgammaApprox(const double* z, double* out, std::size_t n);

// lgammaApprox for values most of which lie below 10, such as prior values: where most
// do, all of them go through lgammaBatch (as accurate everywhere) rather than through the
// series and then the batch for those below 10.
void lgammaApproxMostlySmall(const double* z, double* out, std::size_t n);

// The same, one value at a time through State::mylgamma (for comparisons).
void lgammaBatchScalar(const double* z, double* out, std::size_t n);

}  // namespace kiv

#endif
