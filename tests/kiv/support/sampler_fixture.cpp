/*
 * Prepares samplers on small or simulated data and measures how often they visit each partition. A
 * test builds a sampler with samplerOn, lets visitShares drive it step by step, and can compare
 * the shares with the probabilities of an ExactPosterior.
 */
#include "kiv/support/sampler_fixture.h"

#include <iostream>

#include "tools/simdata.h"

namespace kiv::test {

std::vector<std::vector<double>> exactnessMatrix() {
    return {{0, 1.8, 0.6, 0.3, 0.3},
            {1.5, 0, 0.9, 0.3, 0},
            {0.6, 0.9, 0, 0.6, 0.6},
            {0.3, 0.3, 0.9, 0, 1.5},
            {0, 0.3, 0.6, 1.8, 0}};
}

std::vector<double> exactnessPrior() {
    // The negative entries hold F and delta fixed, as ExactPosterior does not integrate over them.
    return {-0.3, -1.5, 1, 1};
}

std::unique_ptr<InfMCMC> samplerOn(Data* d, const std::string& pops,
                                   const std::vector<double>& prior, int betamodel, double c,
                                   int datainference, int modeltype, Data* lengths,
                                   int samplerInference) {
    State* s =
        new State(d, pops, prior, 1.0, betamodel, false, c, lengths, datainference, modeltype);
    // The marker for "same as the data" is -2, since -1 is itself a value callers pass.
    const int inference = samplerInference == -2 ? datainference : samplerInference;
    return std::make_unique<InfMCMC>(d, s, lengths, inference, 0.0, false);
}

// Counts the state after each step, so the starting state is left out; 3 visits in 4 steps give
// 0.75. step must advance mc itself, steps must be positive, and ex must cover the same number of
// rows, or indexOf returns -1.
std::vector<double> visitShares(const InfMCMC& mc, const ExactPosterior& ex, long steps,
                                const std::function<void()>& step) {
    std::vector<double> shares(ex.partitions().size(), 0.0);
    for (long k = 0; k < steps; ++k) {
        step();
        shares[ex.indexOf(*mc.getState())] += 1;
    }
    for (double& s : shares) s /= static_cast<double>(steps);
    return shares;
}

std::unique_ptr<Data> simulatedData(int n, int k, unsigned long seed) {
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = k;
    opts.seed = seed;
    opts.within = 4;
    opts.between = 1;
    kivsim::SimData sim = kivsim::simulate(opts);
    return std::make_unique<Data>(&sim.matrix, sim.names);
}

// rdbuf returns the buffer it replaces, kept for the destructor.
CapturedCout::CapturedCout() : previous(std::cout.rdbuf(sink.rdbuf())) {}

// Without this, std::cout would go on writing to a destroyed buffer.
CapturedCout::~CapturedCout() {
    std::cout.rdbuf(previous);
}

}  // namespace kiv::test
