// What each fast move costs, on the state the sampler reaches at equilibrium (the planted
// groups) and early in a run (one population per individual, and pairs), against the
// work it must do: the log-gamma evaluations of the terms it changes and the matrix cells
// of the rows it allocates. A proposal is scored but never made, so the state stays.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "kiv/data.h"
#include "kiv/fastmoves.h"
#include "kiv/lgammabatch.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "tools/simdata.h"

namespace {

enum Start { kPlanted = 0, kOnePerIndividual = 1, kPairs = 2 };

const std::vector<double> kRunPrior = {2, 2, 0.01, 0.01};

struct Fixture {
    std::unique_ptr<kiv::Data> data;
    std::unique_ptr<kiv::State> state;
    kiv::FastMoves fast;
};

// N individuals in 10 planted groups, as the plateau benchmark simulates them.
std::unique_ptr<Fixture> fixture(int n, Start start, bool tables) {
    auto f = std::make_unique<Fixture>();
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = 10;
    opts.seed = 7;
    opts.within = 4.0;
    opts.between = 1.0;
    kivsim::SimData sim = kivsim::simulate(opts);
    f->data = std::make_unique<kiv::Data>(&sim.matrix, sim.names);
    kivbench::quietGenerator(5);
    if (start == kPlanted) {
        f->state = std::make_unique<kiv::State>(f->data.get(), kivsim::plantedPopulations(sim),
                                                kRunPrior, 1.0, 4, false, 1.0, nullptr, -1, 1);
    } else {
        f->state =
            std::make_unique<kiv::State>(f->data.get(), -1, kRunPrior, 1.0, 4, 1.0, nullptr, -1, 1);
        if (start == kPairs)
            for (int p = f->state->getP() - 1; p >= 1; p -= 2) f->state->merge(p - 1, p);
    }
    kiv::FastPathOptions o;
    o.tables = tables ? kiv::FastPathOptions::Tables::Always : kiv::FastPathOptions::Tables::Never;
    f->fast.setOptions(o);
    f->fast.prepare(*f->state);
    return f;
}

// A pair of rows in two different populations, or in one.
void drawPair(const kiv::State& s, bool samePop, int* i, int* j) {
    const int n = s.getDim();
    do {
        *i = kiv::RandomInteger(0, n - 1);
        *j = kiv::RandomInteger(0, n - 1);
    } while (*i == *j || (s.getPop(*i) == s.getPop(*j)) != samePop);
}

// Runs one call per benchmark iteration on the fixture of the arguments (N, start,
// tables); call returns the rows it allocated. Counts the log-gamma evaluations and rows
// per call.
template <class Call>
void measure(benchmark::State& bs, Call call) {
    auto f =
        fixture(static_cast<int>(bs.range(0)), static_cast<Start>(bs.range(1)), bs.range(2) != 0);
    const long before = f->fast.lgammaCount();
    double rows = 0;
    for (auto _ : bs) rows += call(*f);
    const double calls = static_cast<double>(bs.iterations());
    bs.counters["K"] = f->state->getP();
    bs.counters["lgamma_per_call"] = (f->fast.lgammaCount() - before) / calls;
    if (rows > 0) bs.counters["rows_per_call"] = rows / calls;
}

double proposal(Fixture& f, bool samePop) {
    int i, j;
    drawPair(*f.state, samePop, &i, &j);
    kiv::FastMoves::Split split;
    f.fast.proposeSplit(*f.state, i, j, &split);
    benchmark::DoNotOptimize(split.change);
    return static_cast<double>(split.sidei.size() + split.sidej.size() - 2);
}

void BM_MergeThenSplitProposal(benchmark::State& bs) {
    measure(bs, [](Fixture& f) { return proposal(f, false); });
}

void BM_SplitProposal(benchmark::State& bs) {
    if (bs.range(1) == kOnePerIndividual) {
        bs.SkipWithError("no population to split");
        return;
    }
    measure(bs, [](Fixture& f) { return proposal(f, true); });
}

void BM_ReverseSplit(benchmark::State& bs) {
    measure(bs, [](Fixture& f) {
        int i, j;
        drawPair(*f.state, false, &i, &j);
        benchmark::DoNotOptimize(f.fast.reverseSplit(*f.state, i, j, false));
        return static_cast<double>(f.state->getPlength(f.state->getPop(i)) +
                                   f.state->getPlength(f.state->getPop(j)) - 2);
    });
}

void BM_MergeChange(benchmark::State& bs) {
    measure(bs, [](Fixture& f) {
        int i, j;
        drawPair(*f.state, false, &i, &j);
        benchmark::DoNotOptimize(
            f.fast.mergeChange(*f.state, f.state->getPop(i), f.state->getPop(j)));
        return 0.0;
    });
}

void BM_MoveChange(benchmark::State& bs) {
    measure(bs, [](Fixture& f) {
        int i, j;
        drawPair(*f.state, false, &i, &j);
        if (f.state->getPlength(f.state->getPop(i)) < 2) std::swap(i, j);
        benchmark::DoNotOptimize(f.fast.moveChange(*f.state, i, f.state->getPop(j)));
        return 0.0;
    });
}

void BM_FChange(benchmark::State& bs) {
    double f1 = 0.01;
    measure(bs, [&f1](Fixture& f) {
        f1 = f1 < 0.5 ? f1 * 1.1 : 0.01;
        benchmark::DoNotOptimize(f.fast.fChange(*f.state, f1));
        return 0.0;
    });
}

// One log-gamma in vector code and one by the scalar formula, over 4096 arguments.
void BM_LgammaBatch(benchmark::State& bs) {
    std::vector<double> z(4096), out(4096);
    for (std::size_t k = 0; k < z.size(); ++k) z[k] = 0.5 + 0.37 * static_cast<double>(k);
    const bool vector = bs.range(0) != 0;
    for (auto _ : bs) {
        if (vector)
            kiv::lgammaBatch(z.data(), out.data(), z.size());
        else
            kiv::lgammaBatchScalar(z.data(), out.data(), z.size());
        benchmark::DoNotOptimize(out.data());
    }
    bs.counters["ns_per_lgamma"] =
        benchmark::Counter(static_cast<double>(z.size()) * static_cast<double>(bs.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The approximate log-gamma of the tree builder's scoring over 4096 arguments, most of
// them above 10 as copy counts are.
void BM_LgammaApprox(benchmark::State& bs) {
    std::vector<double> z(4096), out(4096);
    for (std::size_t k = 0; k < z.size(); ++k) z[k] = 0.5 + 3.7 * static_cast<double>(k);
    for (auto _ : bs) {
        kiv::lgammaApprox(z.data(), out.data(), z.size());
        benchmark::DoNotOptimize(out.data());
    }
    bs.counters["ns_per_lgamma"] =
        benchmark::Counter(static_cast<double>(z.size()) * static_cast<double>(bs.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// N, start, tables.
void moveArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"N", "start", "tables"});
    for (int n : {1000})
        for (int start : {kPlanted, kPairs, kOnePerIndividual})
            for (int tables : {1, 0}) b->Args({n, start, tables});
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_LgammaApprox);
BENCHMARK(BM_MergeThenSplitProposal)->Apply(moveArgs);
BENCHMARK(BM_SplitProposal)->Apply(moveArgs);
BENCHMARK(BM_ReverseSplit)->Apply(moveArgs);
BENCHMARK(BM_MergeChange)->Apply(moveArgs);
BENCHMARK(BM_MoveChange)->Apply(moveArgs);
BENCHMARK(BM_FChange)->Apply(moveArgs);
BENCHMARK(BM_LgammaBatch)->ArgName("vector")->Arg(1)->Arg(0);
