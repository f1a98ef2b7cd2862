// The log posterior of a whole partition, one sequential split, a row moved and back, and
// one state copy, on
// simulated copy matrices, from one population per individual and from 10 populations.
// Model as in the application's runs: beta model 4, hyperprior {2, 2, 0.01, 0.01},
// alpha 1, copy counts only, plain form.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kiv/data.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "tools/simdata.h"

namespace {

const std::vector<double> kPrior = {2, 2, 0.01, 0.01};
const double kCfactor = 0.5;

// Matrices and starting states made once per size and start, for the whole program.
class BenchStates {
  public:
    kiv::State& state(int n, int npop) {
        auto key = std::make_pair(n, npop);
        auto it = states.find(key);
        if (it != states.end()) return *it->second;
        if (kiv::rng == nullptr) kiv::makerng(true);
        kiv::seedrng(12345, false);
        auto s =
            std::make_unique<kiv::State>(data(n), npop, kPrior, 1.0, 4, kCfactor, nullptr, -1, 1);
        return *states.emplace(key, std::move(s)).first->second;
    }

  private:
    kiv::Data* data(int n) {
        auto it = matrices.find(n);
        if (it != matrices.end()) return it->second.get();
        kivsim::SimOptions opts;
        opts.n = n;
        opts.k = 8;
        opts.seed = 7;
        const kivsim::SimData sim = kivsim::simulate(opts);
        auto d = std::make_unique<kiv::Data>(&sim.matrix, sim.names);
        return matrices.emplace(n, std::move(d)).first->second.get();
    }

    std::map<int, std::unique_ptr<kiv::Data>> matrices;
    std::map<std::pair<int, int>, std::unique_ptr<kiv::State>> states;
};

BenchStates& benchStates() {
    static BenchStates cache;
    return cache;
}

void BM_PosteriorProb(benchmark::State& bs) {
    kiv::State& s =
        benchStates().state(static_cast<int>(bs.range(0)), static_cast<int>(bs.range(1)));
    for (auto _ : bs) benchmark::DoNotOptimize(s.posteriorProb(nullptr));
    bs.counters["P"] = s.getP();
}

// Splits the population of two rows and joins the halves again outside the timing. From
// one population per individual the two rows are first put together.
void BM_SplitSAMS(benchmark::State& bs) {
    kiv::State& s =
        benchStates().state(static_cast<int>(bs.range(0)), static_cast<int>(bs.range(1)));
    int i = 0, j = 1;
    if (s.getPop(i) != s.getPop(j)) {
        const std::vector<int> big = s.getIndInPop(0);
        if (big.size() >= 2) {
            i = big[0];
            j = big[1];
        } else {
            s.merge(s.getPop(i), s.getPop(j));
        }
    }
    const int rows = s.getPlength(s.getPop(i));
    for (auto _ : bs) {
        benchmark::DoNotOptimize(s.splitSAMS(i, j, false, nullptr, nullptr));
        bs.PauseTiming();
        s.merge(s.getPop(i), s.getPop(j));
        bs.ResumeTiming();
    }
    bs.counters["rows"] = rows;
    bs.counters["P"] = s.getP();
}

// One row moved to another population and back: two moves per iteration.
void BM_MoveInd(benchmark::State& bs) {
    kiv::State& s =
        benchStates().state(static_cast<int>(bs.range(0)), static_cast<int>(bs.range(1)));
    const int row = s.getIndInPop(0)[0];
    const int home = s.getPop(row);
    const int away = home == s.getP() - 1 ? 0 : s.getP() - 1;
    for (auto _ : bs) {
        s.moveInd(row, away);
        s.moveInd(row, home);
    }
    bs.counters["P"] = s.getP();
}

void BM_CopyState(benchmark::State& bs) {
    kiv::State& s =
        benchStates().state(static_cast<int>(bs.range(0)), static_cast<int>(bs.range(1)));
    for (auto _ : bs) {
        kiv::State copy(&s);
        benchmark::DoNotOptimize(copy.getP());
    }
}

void sizesAndStarts(benchmark::internal::Benchmark* b) {
    for (int n : {100, 1000, 5000})
        for (int npop : {-1, 10}) b->Args({n, npop});
    b->ArgNames({"N", "npop"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PosteriorProb)->Apply(sizesAndStarts);
BENCHMARK(BM_SplitSAMS)->Apply(sizesAndStarts);
BENCHMARK(BM_MoveInd)->Apply(sizesAndStarts);
BENCHMARK(BM_CopyState)->Apply(sizesAndStarts);

}  // namespace
