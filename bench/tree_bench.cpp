// Generate Tree as the data set runs it, on simulated data: the driver picks the starting
// partition from an MCMC result file, the climb merges it to a full tree under the
// super-individual rule, and the node support is counted over the file.
//
// Two cases: N = 2000 starting from about 800 populations (every tree type would start
// there; Observed is the one that keeps it), and N = 5000 with 10 populations for each
// tree type. The result files are written once per run by the sampler itself from a fixed
// seed. Each case runs the build as it was first written (every block read as a whole
// State, the super-individual rule rescanning the matrix twice per merge: "before") and as
// it runs now ("after").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/infextract3.h"
#include "kiv/infmcmc.h"
#include "kiv/kivfunctions.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"
#include "tools/simdata.h"

namespace {

const std::vector<double> kPrior = {2.0, 2.0, 0.01, 0.01};

class NullBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Standard output and error go nowhere while it lives (the progress bars and traces).
class Quiet {
  public:
    Quiet() : out(std::cout.rdbuf(&sink)), err(std::cerr.rdbuf(&sink)) {}
    ~Quiet() {
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
    }

  private:
    NullBuffer sink;
    std::streambuf* out;
    std::streambuf* err;
};

// A population string over the rows of d: row i in group (i * 7919) % pops.
std::string scattered(const kiv::Data& d, int pops) {
    std::vector<std::vector<int>> groups(static_cast<size_t>(pops));
    for (int i = 0; i < d.getDim(); ++i) groups[(static_cast<long>(i) * 7919) % pops].push_back(i);
    std::string text = "<Pop>";
    for (const auto& g : groups) {
        if (g.empty()) continue;
        text += "(";
        for (size_t k = 0; k < g.size(); ++k) text += (k ? "," : "") + d.getnames(g[k]);
        text += ")";
    }
    return text + "</Pop>";
}

struct Case {
    int n = 0;
    int groups = 0;       // planted groups of the simulation
    int startpops = 0;    // populations of the sampler's starting partition (0: the planted ones)
    long iterations = 0;  // sampler iterations written, one block each
};

struct Prepared {
    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared() {
        if (!resultfile.empty()) std::remove(resultfile.c_str());
    }
    std::unique_ptr<kiv::Data> data;
    std::string resultfile;
    int blockpops = 0;  // populations of the last block
};

Prepared& prepared(const Case& c) {
    static std::map<int, Prepared> cache;
    Prepared& p = cache[c.n];
    if (p.data) return p;
    kivsim::SimOptions opts;
    opts.n = c.n;
    opts.k = c.groups;
    opts.seed = 77;
    opts.within = 12;
    opts.between = 2;
    const kivsim::SimData sim = kivsim::simulate(opts);
    p.data = std::make_unique<kiv::Data>(&sim.matrix, sim.names);
    // One file per process, so that two runs at once do not write each other's file.
    p.resultfile = std::string(P_tmpdir) + "/kiv_tree_bench_" + std::to_string(getpid()) + "_" +
                   std::to_string(c.n) + ".xml";
    Quiet quiet;
    kivbench::quietGenerator(12345);
    const std::string start =
        c.startpops > 0 ? scattered(*p.data, c.startpops) : kivsim::plantedPopulations(sim);
    auto* s = new kiv::State(p.data.get(), start, kPrior, 1.0, 4, false, 1.0, nullptr, -1, 1);
    std::ofstream out(p.resultfile);
    auto sampler = kiv::GlobalRunMCMC(p.data.get(), s, &out, 0, c.iterations, 1, "", -1, nullptr,
                                      0.0, false, false);
    sampler->exportXmlTail(&out);
    p.blockpops = sampler->getState()->getP();
    return p;
}

struct Counts {
    int startpops = 0;
    long bychange = 0, oncopies = 0, acrosscaps = 0;
};

// One whole tree build, as InputData::generateTree runs it.
void buildTree(const Prepared& p, int treetype, const kiv::TreeBuildOptions& how, Counts* n) {
    kiv::Data copy(p.data.get());
    std::unique_ptr<kiv::Inf1> tree =
        kiv::mergeTree(treetype, &copy, p.resultfile, 10000, 10000, 1.0, 4.0, kPrior, -1, 1,
                       nullptr, nullptr, true, false, 0, false, how);
    n->startpops = tree->getState()->getP();
    tree->mergeHillClimb(nullptr, false, 1);
    n->bychange = tree->stepsScoredByChange();
    n->oncopies = tree->candidatesScoredOnCopies();
    n->acrosscaps = tree->stepsCarriedAcrossCaps();
    kiv::KvXml reader(p.resultfile);
    kiv::InfExtract3 support(p.data.get(), &reader, tree->getNodes(), false);
    benchmark::DoNotOptimize(tree->getRoot());
}

void generateTree(benchmark::State& st, const Case& c, bool after) {
    const int treetype = static_cast<int>(st.range(0));
    Prepared& p = prepared(c);
    kiv::TreeBuildOptions how =
        after ? kiv::TreeBuildOptions() : kiv::TreeBuildOptions::asFirstWritten();
    Counts n;
    for (auto _ : st) {
        Quiet quiet;
        kivbench::quietGenerator(4294967295UL);
        buildTree(p, treetype, how, &n);
    }
    st.counters["start_pops"] = n.startpops;
    // Merge steps of the final climb scored by the change, and candidates scored on copies.
    st.counters["steps_by_change"] = static_cast<double>(n.bychange);
    st.counters["scored_on_copies"] = static_cast<double>(n.oncopies);
    // Steps whose scores were carried across a cap of the super-individual rule.
    st.counters["across_caps"] = static_cast<double>(n.acrosscaps);
}

const Case kMany{2000, 40, 802, 10};
const Case kFew{5000, 10, 0, 200};

void BM_GenerateTree2000Many_Before(benchmark::State& st) {
    generateTree(st, kMany, false);
}
void BM_GenerateTree2000Many_After(benchmark::State& st) {
    generateTree(st, kMany, true);
}
void BM_GenerateTree5000Few_Before(benchmark::State& st) {
    generateTree(st, kFew, false);
}
void BM_GenerateTree5000Few_After(benchmark::State& st) {
    generateTree(st, kFew, true);
}

// Arguments: the tree type (1 Observed, 2 Merge Climb, 3 Full Hill Climb).
BENCHMARK(BM_GenerateTree2000Many_Before)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_GenerateTree2000Many_After)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_GenerateTree5000Few_Before)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_GenerateTree5000Few_After)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
