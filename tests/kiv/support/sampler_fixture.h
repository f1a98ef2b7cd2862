#ifndef KIV_TEST_SUPPORT_SAMPLER_FIXTURE_H
#define KIV_TEST_SUPPORT_SAMPLER_FIXTURE_H

#include <functional>
#include <iosfwd>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/infmcmc.h"
#include "kiv/state.h"
#include "kiv/support/enumerate_partitions.h"

namespace kiv::test {

// The five rows A..E of the sampler's exactness tests: A and B copy from each other, D and
// E too, C from everyone; the counts are weak, so that the posterior is spread over many
// partitions and shapes.
std::vector<std::vector<double>> exactnessMatrix();
// Beta model 4 with F = 0.3 and delta = 1.5 fixed, so that only the partition moves.
std::vector<double> exactnessPrior();

// A sampler owning a new state on d with the partition of a population string.
std::unique_ptr<InfMCMC> samplerOn(Data* d, const std::string& pops,
                                   const std::vector<double>& prior, int betamodel = 4,
                                   double c = 1.0, int datainference = -1, int modeltype = 1,
                                   Data* lengths = nullptr, int samplerInference = -2);

// Calls step `steps` times and returns the share of the calls after which the sampler's
// state was in each partition of ex.
std::vector<double> visitShares(const InfMCMC& mc, const ExactPosterior& ex, long steps,
                                const std::function<void()>& step);

// Simulated copy counts of n individuals in k groups, rows named IND1, IND2, ...
std::unique_ptr<Data> simulatedData(int n, int k, unsigned long seed);

// Redirects std::cout into a string while it lives.
class CapturedCout {
  public:
    CapturedCout();
    ~CapturedCout();
    CapturedCout(const CapturedCout&) = delete;
    CapturedCout& operator=(const CapturedCout&) = delete;
    std::string text() const { return sink.str(); }

  private:
    std::ostringstream sink;
    std::streambuf* previous;
};

}  // namespace kiv::test

#endif
