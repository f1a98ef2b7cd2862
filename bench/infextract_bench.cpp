// Summaries of an MCMC result file: the mean coincidence matrix and the node support.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/infextract.h"
#include "kiv/infextract3.h"
#include "kiv/kvxml.h"
#include "kiv/node.h"
#include "kiv/state.h"
#include "tools/simdata.h"

namespace {

const int kRows = 1000;
const int kBlocks = 1000;

// A simulated data set of kRows individuals in 20 planted groups, and a result file of
// kBlocks blocks, each the planted partition with about a tenth of the rows moved to a
// random group and one group split in two: blocks differ as a sampler's blocks do.
class ResultFixture {
  public:
    // The order matters: data is built from sim, and writeFile reads both sim and path, so it
    // comes last. As sim is declared before data, it is also destroyed after it.
    ResultFixture() {
        kivsim::SimOptions opts;
        opts.n = kRows;
        opts.k = 20;
        opts.seed = 3;
        sim = kivsim::simulate(opts);
        data = std::make_unique<kiv::Data>(&sim.matrix, sim.names);
        path = (std::filesystem::temp_directory_path() /
                ("kiv_bench_result_" + std::to_string(kRows) + ".xml"))
                   .string();
        writeFile();
    }
    ~ResultFixture() { std::remove(path.c_str()); }

    kivsim::SimData sim;
    std::unique_ptr<kiv::Data> data;
    std::string path;

  private:
    void writeFile() {
        std::ofstream out(path);
        out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
            << "<runtype>MCMC</runtype>\n<inflation>0.5</inflation>\n<burnin>0</burnin>\n"
            << "<mcmclength>" << kBlocks << "</mcmclength>\n<skip>1</skip>\n"
            << "<datafilename>sim.csv</datafilename>\n<copymodel>1</copymodel>\n"
            << "</header>\n<comment></comment>\n";
        // A fixed seed and plain modulo draws, with no standard distribution whose results may
        // differ between libraries, give the same draws on every run.
        std::mt19937 gen(11);
        for (int b = 0; b < kBlocks; ++b) {
            // Slots 0 to 19 are the planted groups; slot 20 takes the split-off half and is
            // reached through the split test alone.
            std::vector<std::vector<int>> groups(21);
            const int split = static_cast<int>(gen() % 20);
            for (int r = 0; r < kRows; ++r) {
                int g = sim.group[r];
                // The draw hits the row's own group one time in 20, so about 9.5% of the rows
                // really change group.
                if (gen() % 10 == 0) g = static_cast<int>(gen() % 20);
                // Tested after the random move, so rows that have just arrived in the split group
                // are divided too. A group of 50 rows sends about 25 to slot 20.
                if (g == split && gen() % 2 == 0) g = 20;
                groups[g].push_back(r);
            }
            out << "<Iteration>\n<Pop>";
            for (const auto& g : groups) {
                if (g.empty()) continue;
                out << "(";
                for (std::size_t k = 0; k < g.size(); ++k) out << (k ? "," : "") << sim.names[g[k]];
                out << ")";
            }
            // Only the partition and Number differ between blocks; the other values are constants.
            out << "</Pop>\n<Posterior>-12345.678</Posterior>\n<K>21</K>\n<alpha>1</alpha>\n"
                << "<beta>1</beta>\n<delta>0.5</delta>\n<F>0.01</F>\n<AccSAMS>0.1</AccSAMS>\n"
                << "<AccMS>0.1</AccMS>\n<AccIndiv>0.1</AccIndiv>\n<AccHyper>0.5</AccHyper>\n"
                << "<Number>" << b << "</Number>\n</Iteration>\n";
        }
        out << "</outputFile>\n";
    }
};

// Built on the first call, which each benchmark makes before its timing loop, so writing the file
// is not timed. Later calls share the same file, which is removed at normal program exit.
ResultFixture& fixture() {
    static ResultFixture f;
    return f;
}

void BM_InfExtractMeanCoincidence(benchmark::State& st) {
    ResultFixture& f = fixture();
    for (auto _ : st) {
        kiv::KvXml reader(f.path);
        kiv::InfExtract ie(f.data.get(), &reader, false);
        benchmark::DoNotOptimize(ie.getMeanX()->data());
    }
    st.counters["blocks"] = kBlocks;
    st.counters["rows"] = kRows;
}
BENCHMARK(BM_InfExtractMeanCoincidence)->Unit(benchmark::kMillisecond)->Iterations(3);

// What building a State for every block would cost instead (first blocks only), for
// comparison with the summary above.
void BM_StatePerBlockMeanCoincidence(benchmark::State& st) {
    ResultFixture& f = fixture();
    const int blocks = static_cast<int>(st.range(0));
    for (auto _ : st) {
        // Allocated anew in each timed pass: 1000 x 1000 doubles, 8 MB. It is not divided by the
        // number of blocks afterwards.
        std::vector<std::vector<double>> meanX(kRows, std::vector<double>(kRows, 0.0));
        kiv::KvXml reader(f.path);
        kiv::KvXml::Pos p = reader.gotoLineContaining("<Iteration>", false);
        for (int b = 0; b < blocks && !reader.eof() && p >= 0; ++b) {
            kiv::State s(f.data.get(), &reader, {0.0}, 1.0, 2, 2.0, false, nullptr, -1, 1);
            s.addCoincidence(&meanX);
            // Steps on from the current line before the search for the next block; a negative p or
            // the end of the file ends the loop early.
            reader.getLine();
            p = reader.gotoLineContaining("<Iteration>", false);
        }
        benchmark::DoNotOptimize(meanX.data());
    }
    st.counters["blocks"] = blocks;
}
// 100 blocks are a tenth of the file, so multiply the time by about ten to set it beside the full
// summary.
BENCHMARK(BM_StatePerBlockMeanCoincidence)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// Node support of a balanced tree over all rows.
void BM_InfExtract3NodeSupport(benchmark::State& st) {
    ResultFixture& f = fixture();
    std::vector<std::unique_ptr<kiv::Node>> owned;
    std::vector<kiv::Node*> nodes;
    std::vector<kiv::Node*> level;
    for (int r = 0; r < kRows; ++r) {
        owned.push_back(std::make_unique<kiv::Node>());
        owned.back()->id = r;
        level.push_back(owned.back().get());
    }
    // Joins neighbours level by level: 1000, 500, 250, 125, then 62 pairs and the odd node carried
    // up make 63, and so on to one root. That takes 999 joins, so the tree has 1999 nodes.
    while (level.size() > 1) {
        std::vector<kiv::Node*> up;
        for (std::size_t k = 0; k + 1 < level.size(); k += 2) {
            owned.push_back(std::make_unique<kiv::Node>());
            kiv::Node* n = owned.back().get();
            n->left = level[k];
            n->right = level[k + 1];
            n->left->father = n->right->father = n;
            n->intree = n->left->intree = n->right->intree = true;
            up.push_back(n);
        }
        if (level.size() % 2) up.push_back(level.back());
        level = up;
    }
    // owned holds the leaves in row order and then the joins from the bottom up, so children come
    // before their parent and the root is last.
    for (auto& n : owned) nodes.push_back(n.get());
    for (auto _ : st) {
        kiv::KvXml reader(f.path);
        kiv::InfExtract3 ie(f.data.get(), &reader, nodes, false);
        benchmark::DoNotOptimize(ie.getWeights().data());
    }
    st.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_InfExtract3NodeSupport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
