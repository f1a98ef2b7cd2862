// Greedy merging of a partition of a simulated data set of 1000 individuals to a full
// tree, as the data set's tree generation runs it: merge-test cap 10000, the
// super-individual rule on.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "tools/simdata.h"

namespace {

const kivsim::SimData& simulated() {
    static const kivsim::SimData sim = [] {
        kivsim::SimOptions opts;
        opts.n = 1000;
        opts.k = 25;
        opts.seed = 2024;
        opts.within = 12;
        opts.between = 2;
        return kivsim::simulate(opts);
    }();
    return sim;
}

// Rows spread over `pops` populations in a fixed scattered order.
std::string partitionText(const kiv::Data& d, int pops) {
    std::vector<std::vector<int>> groups(static_cast<size_t>(pops));
    for (int i = 0; i < d.getDim(); ++i) groups[(i * 7919) % pops].push_back(i);
    std::string text = "<Pop>";
    for (const auto& g : groups) {
        text += "(";
        for (size_t k = 0; k < g.size(); ++k) text += (k ? "," : "") + d.getnames(g[k]);
        text += ")";
    }
    return text + "</Pop>";
}

class NullBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

void mergeToTheEnd(benchmark::State& st, bool bychange) {
    const int pops = static_cast<int>(st.range(0));
    if (kiv::rng == nullptr) kiv::makerng(true);
    NullBuffer sink;
    std::streambuf* saved = std::cout.rdbuf(&sink);  // the progress bar
    long changesteps = 0, copies = 0;
    for (auto _ : st) {
        st.PauseTiming();
        kiv::seedrng(4294967295UL, false);
        kiv::Data d(&simulated().matrix, simulated().names);
        auto* s = new kiv::State(&d, partitionText(d, pops), {2.0, 2.0, 0.01, 0.01}, 1.0, 4, false,
                                 1.0, nullptr, -1, 1);
        kiv::Inf1 tree(&d, s, nullptr, -1, false, 10000, 0);
        tree.setFastMergeScoring(bychange);
        st.ResumeTiming();
        tree.mergeHillClimb(nullptr, false, 1);
        benchmark::DoNotOptimize(tree.getRoot());
        changesteps = tree.stepsScoredByChange();
        copies = tree.candidatesScoredOnCopies();
    }
    std::cout.rdbuf(saved);
    st.counters["steps_by_change"] = static_cast<double>(changesteps);
    st.counters["scored_on_copies"] = static_cast<double>(copies);
}

void BM_MergeHillClimb(benchmark::State& st) {
    mergeToTheEnd(st, true);
}
// Every candidate scored on a merged copy of the state, for comparison.
void BM_MergeHillClimbOnCopies(benchmark::State& st) {
    mergeToTheEnd(st, false);
}

BENCHMARK(BM_MergeHillClimb)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MergeHillClimbOnCopies)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
