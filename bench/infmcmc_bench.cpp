// Iterations per second of the MCMC sampler on simulated data, scored in place and
// literally (a whole posterior and a state copy per proposal), from one population per
// individual and from the planted partition; the peak memory of a run at N = 5000; and the
// climb before a Full Hill Climb tree at N = 5000, with and without the narrow copies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "kiv/data.h"
#include "kiv/infextract2.h"
#include "kiv/infmcmc.h"
#include "kiv/kivfunctions.h"
#include "kiv/kvxml.h"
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

// The climb that Generate Tree runs before a Full Hill Climb tree at N = 5000 with 10
// planted groups: 10,000 greedy iterations from the best block of a 200-iteration result
// file (about 20 populations), as bench/tree_bench.cpp sets it up.
struct ClimbStart {
    std::unique_ptr<kiv::Data> data;
    std::unique_ptr<kiv::State> best;
};

ClimbStart& climbStart() {
    static ClimbStart c;
    if (c.data) return c;
    kivsim::SimOptions opts;
    opts.n = 5000;
    opts.k = 10;
    opts.seed = 77;
    opts.within = 12;
    opts.between = 2;
    const kivsim::SimData sim = kivsim::simulate(opts);
    c.data = std::make_unique<kiv::Data>(&sim.matrix, sim.names);
    const std::string file = std::string(P_tmpdir) + "/kiv_climb_bench_5000.xml";
    std::ostringstream sink;
    std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
    kivbench::quietGenerator(12345);
    {
        auto* s = new kiv::State(c.data.get(), kivsim::plantedPopulations(sim), kRunPrior, 1.0, 4,
                                 false, kCfactor, nullptr, -1, 1);
        std::ofstream os(file);
        auto sampler =
            kiv::GlobalRunMCMC(c.data.get(), s, &os, 0, 200, 1, "", -1, nullptr, 0.0, false, false);
        sampler->exportXmlTail(&os);
    }
    kiv::KvXml reader(file);
    kiv::InfExtract2 best(c.data.get(), &reader, kRunPrior, 1.0, 4, kCfactor, false, nullptr, -1,
                          1);
    c.best = best.takeState();
    std::cout.rdbuf(out);
    std::remove(file.c_str());
    return c;
}

void BM_HillClimb5000(benchmark::State& bs) {
    ClimbStart& c = climbStart();
    const long iterations = bs.range(0);
    kiv::FastPathOptions how;
    how.narrowCopies = bs.range(1) != 0;
    for (auto _ : bs) {
        bs.PauseTiming();
        kivbench::quietGenerator(4294967295UL);
        kiv::InfMCMC mc(c.data.get(), new kiv::State(c.best.get()), nullptr, -1, 0.0, false);
        mc.setFastPaths(how);
        std::ostringstream sink;
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        bs.ResumeTiming();
        mc.hillClimb(0, iterations, 1, nullptr);
        bs.PauseTiming();
        std::cout.rdbuf(out);
        bs.counters["K_start"] = c.best->getP();
        bs.counters["K_end"] = mc.getState()->getP();
        bs.counters["logpost"] = mc.getLogStateProb();
        bs.ResumeTiming();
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

// narrow 0: the allocations read the matrix itself, as before the narrow copies.
BENCHMARK(BM_HillClimb5000)
    ->ArgNames({"iters", "narrow"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
