// Iterations per second of the MCMC sampler on simulated data, scored in place and
// literally (a whole posterior and a state copy per proposal), from one population per
// individual and from the planted partition; and the peak memory of a run at N = 5000.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "kiv/data.h"
#include "kiv/infmcmc.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "tools/simdata.h"

namespace {

enum Start { kOnePerIndividual = 0, kPlanted = 1 };

// The application's settings: beta model 4, F and delta with gamma priors, alpha 1.
const std::vector<double> kRunPrior = {2, 2, 0.01, 0.01};
constexpr double kCfactor = 1.0;

int plantedGroups(int n) {
    return n <= 100 ? 4 : n <= 1000 ? 8 : 16;
}

std::unique_ptr<kiv::Data> simulatedData(int n, std::string* planted) {
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = plantedGroups(n);
    opts.seed = 7;
    opts.within = 4.0;
    opts.between = 1.0;
    kivsim::SimData sim = kivsim::simulate(opts);
    if (planted != nullptr) *planted = kivsim::plantedPopulations(sim);
    auto d = std::make_unique<kiv::Data>(&sim.matrix, sim.names);
    return d;
}

// Runs `iterations` sampler iterations per benchmark pass; each pass starts afresh, so
// that every pass measures the same stretch of the run.
void runSampler(benchmark::State& bs, int n, Start start, bool literal, long iterations) {
    std::string planted;
    auto d = simulatedData(n, &planted);
    long done = 0;
    for (auto _ : bs) {
        bs.PauseTiming();
        kivbench::quietGenerator(11);
        kiv::State* s;
        if (start == kPlanted)
            s = new kiv::State(d.get(), planted, kRunPrior, 1.0, 4, false, kCfactor, nullptr, -1,
                               1);
        else
            s = new kiv::State(d.get(), -1, kRunPrior, 1.0, 4, kCfactor, nullptr, -1, 1);
        kiv::InfMCMC mc(d.get(), s, nullptr, -1, 0.0, false);
        mc.setLiteralScoring(literal);
        bs.ResumeTiming();
        for (long i = 0; i < iterations; ++i) mc.runone(i, 1, nullptr);
        bs.PauseTiming();
        done += iterations;
        bs.counters["K_end"] = mc.getState()->getP();
        bs.ResumeTiming();
    }
    bs.counters["iters_per_s"] =
        benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void BM_Sampler(benchmark::State& bs) {
    const int n = static_cast<int>(bs.range(0));
    const Start start = static_cast<Start>(bs.range(1));
    const bool literal = bs.range(2) != 0;
    const long iterations = bs.range(3);
    runSampler(bs, n, start, literal, iterations);
}

using kivbench::peakResidentMB;
using kivbench::resetPeak;

// A run scored in place: the peak from the loaded matrix on (the simulation that makes it
// holds a second copy for a moment, which a file read does not), through the starting
// state and the iterations.
void BM_PeakMemory(benchmark::State& bs) {
    const int n = static_cast<int>(bs.range(0));
    const long iterations = bs.range(1);
    for (auto _ : bs) {
        auto d = simulatedData(n, nullptr);
        resetPeak();
        bs.counters["data_MB"] = peakResidentMB();
        kivbench::quietGenerator(11);
        kiv::State* s = new kiv::State(d.get(), -1, kRunPrior, 1.0, 4, kCfactor, nullptr, -1, 1);
        kiv::InfMCMC mc(d.get(), s, nullptr, -1, 0.0, false);
        for (long i = 0; i < iterations; ++i) mc.runone(i, 1, nullptr);
        bs.counters["peak_MB"] = peakResidentMB();
    }
}

}  // namespace

// Iterations per pass: enough to time, few enough for the literal scoring at N = 5000.
BENCHMARK(BM_Sampler)
    ->ArgNames({"N", "planted", "literal", "iters"})
    ->Args({100, kOnePerIndividual, 0, 2000})
    ->Args({100, kOnePerIndividual, 1, 2000})
    ->Args({100, kPlanted, 0, 2000})
    ->Args({100, kPlanted, 1, 2000})
    ->Args({1000, kOnePerIndividual, 0, 300})
    ->Args({1000, kOnePerIndividual, 1, 300})
    ->Args({1000, kPlanted, 0, 300})
    ->Args({1000, kPlanted, 1, 300})
    ->Args({5000, kOnePerIndividual, 0, 100})
    ->Args({5000, kOnePerIndividual, 1, 100})
    ->Args({5000, kPlanted, 0, 50})
    ->Args({5000, kPlanted, 1, 50})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_PeakMemory)
    ->ArgNames({"N", "iters"})
    ->Args({5000, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
