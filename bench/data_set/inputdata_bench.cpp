// The loaded data set's hot paths: a whole redraw of the heatmap through getM, finding the
// population nodes of a tree, and reading an MCMC result file back (coincidence, traces).
//
// Data sets of N simulated individuals with a tree over populations of ten: each
// population a ladder, the populations joined pairwise up to the root.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "dataset/inputdata.h"
#include "dataset/runprogress.h"
#include "kiv/data.h"
#include "tools/simdata.h"

namespace {

// Google Benchmark cases call down through small helpers: a case asks `loaded` for the shared data
// set of its size, which on a first request has `files` write a copy matrix and a tree and then
// reads them in. Setup is done before the timing loop, so only the calls under test are measured.
// The cases share one `InputData` per size, so whatever a case changes in it is still there for
// the next; the redraw puts its scale setting back for that reason. The copy-file case at the end
// stands apart, with its own input file and a new data set in each iteration.
constexpr int kPopSize = 10;

std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// Wraps the text built so far in one more pair per name: A, B, C gives ((A,B),C), with a branch
// length after each leaf and each closing bracket. The result carries its own length even for a
// single name, so the caller can join it to another subtree as it stands. Needs count of at least
// 1.
std::string ladder(const std::vector<std::string>& names, int first, int count) {
    std::string text = names[first] + ":1.000000e-05";
    for (int k = 1; k < count; ++k)
        text = "(" + text + "," + names[first + k] + ":1.000000e-05):1.000000e-05";
    return text;
}

// Files written once per size and removed when the program ends.
class BenchFiles {
  public:
    ~BenchFiles() {
        for (const auto& [key, path] : paths) std::remove(path.c_str());
    }

    const std::string& copyFile(int n) {
        return remember("copy", n, [n](std::ostream& out) {
            kivsim::SimOptions opts;
            opts.n = n;
            // One group per ten individuals, so 1000 rows give 100 groups. The seed and sizes must
            // stay equal to those in `rowNames`, or the names in the tree and result files may no
            // longer match the rows of this matrix.
            opts.k = n / kPopSize;
            opts.seed = 7;
            kivsim::writeCopyFile(out, kivsim::simulate(opts), 0.5);
        });
    }

    // Populations of ten consecutive rows, joined pairwise up to the root.
    const std::string& treeFile(int n) {
        return remember("tree", n, [n](std::ostream& out) {
            const std::vector<std::string> names = rowNames(n);
            std::vector<std::string> level;
            std::string pops;
            for (int first = 0; first < n; first += kPopSize) {
                // The last population takes what is left: with n = 1005 it holds 5 rows.
                const int count = std::min(kPopSize, n - first);
                level.push_back(ladder(names, first, count));
                pops += "(" + names[first];
                for (int k = 1; k < count; ++k) pops += "," + names[first + k];
                pops += ")";
            }
            // Each pass about halves the list: 100 populations become 50, 25, 13, 7, 4, 2 and then
            // 1. The single entry left is the whole tree, so n must be at least 1.
            while (level.size() > 1) {
                std::vector<std::string> up;
                for (std::size_t k = 0; k + 1 < level.size(); k += 2)
                    up.push_back("(" + level[k] + "," + level[k + 1] + "):1.000000e+00");
                // With an odd count the last subtree goes up unchanged, without a new bracket or
                // branch, and is paired in a later pass.
                if (level.size() % 2 == 1) up.push_back(level.back());
                level.swap(up);
            }
            out << "<outputFile>\n<Iteration>\n<Pop>" << pops << "</Pop>\n</Iteration>\n<Tree>"
                << level[0] << ";</Tree>\n</outputFile>\n";
        });
    }

    // A result file of `blocks` iteration blocks, each a random partition of the rows into
    // about N / 10 populations with its parameters.
    const std::string& resultFile(int n, int blocks) {
        // The block count is part of the kind, giving keys such as mcmc100_5000, so files of the
        // same n but different lengths don't replace each other.
        return remember("mcmc" + std::to_string(blocks), n, [n, blocks](std::ostream& out) {
            const std::vector<std::string> names = rowNames(n);
            std::mt19937 gen(11);
            // Both bounds are inclusive, so the draw is a valid index into `pops`. It needs n of
            // at least 10, or the upper bound falls below the lower.
            std::uniform_int_distribution<int> pick(0, n / kPopSize - 1);
            out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
                << "<runtype>MCMC</runtype>\n<inflation>0.5</inflation>\n<burnin>0</burnin>\n"
                << "<mcmclength>" << blocks << "</mcmclength>\n<skip>1</skip>\n"
                << "<datafilename>bench.csv</datafilename>\n<copymodel>1</copymodel>\n"
                << "</header>\n<comment></comment>\n";
            for (int b = 0; b < blocks; ++b) {
                std::vector<std::vector<int>> pops(static_cast<std::size_t>(n / kPopSize));
                for (int r = 0; r < n; ++r) pops[static_cast<std::size_t>(pick(gen))].push_back(r);
                out << "<Iteration>\n<Pop>";
                for (const auto& p : pops) {
                    // A random draw can leave a population without rows; skipping it avoids an
                    // empty bracket and the read of p[0].
                    if (p.empty()) continue;
                    out << "(" << names[static_cast<std::size_t>(p[0])];
                    for (std::size_t k = 1; k < p.size(); ++k)
                        out << "," << names[static_cast<std::size_t>(p[k])];
                    out << ")";
                }
                out << "</Pop>\n<Posterior>-1000.5</Posterior>\n<K>" << pops.size()
                    << "</K>\n<alpha>1</alpha>\n<beta>0.5</beta>\n<delta>0.02</delta>\n"
                    << "<F>0.1</F>\n<AccSAMS>0</AccSAMS>\n<AccMS>0</AccMS>\n"
                    << "<AccIndiv>0</AccIndiv>\n<AccHyper>0</AccHyper>\n<Number>" << b
                    << "</Number>\n</Iteration>\n";
            }
            out << "</outputFile>\n";
        });
    }

  private:
    // Runs the whole simulation again just for its names, with the same options as `copyFile`.
    static std::vector<std::string> rowNames(int n) {
        kivsim::SimOptions opts;
        opts.n = n;
        opts.k = n / kPopSize;
        opts.seed = 7;
        return kivsim::simulate(opts).names;
    }

    // Returns the path stored for this kind and size, or calls `write` to fill a new file first.
    // The reference stays valid as more files are added, because inserting into a std::map doesn't
    // move its entries. The stream is closed on leaving the function, so the file is complete on
    // disk before a caller opens it.
    template <class Write>
    const std::string& remember(const std::string& kind, int n, Write write) {
        const std::string key = kind + "_" + std::to_string(n);
        auto it = paths.find(key);
        if (it != paths.end()) return it->second;
        const std::string path = tempPath("kivdata_bench_" + key + ".txt");
        std::ofstream out(path);
        write(out);
        return paths.emplace(key, path).first->second;
    }

    std::map<std::string, std::string> paths;
};

BenchFiles& files() {
    // Built on first use and destroyed at normal program exit, which is when the files are
    // removed.
    static BenchFiles f;
    return f;
}

// Splits at the last slash, which is kept in neither part: /tmp/a.txt gives /tmp and a.txt. The
// path must contain a slash.
void nameFile(wxString* dir, wxString* name, const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    *dir = path.substr(0, slash);
    *name = path.substr(slash + 1);
}

// One loaded data set with its tree per size, kept for the whole program; stdout is quiet
// while it loads.
InputData& loaded(int n) {
    static std::map<int, std::unique_ptr<InputData>> sets;
    auto it = sets.find(n);
    if (it != sets.end()) return *it->second;
    auto data = std::make_unique<InputData>();
    nameFile(&data->copydir, &data->copyfile, files().copyFile(n));
    // Without a buffer std::cout drops what is written to it; setting the old buffer again also
    // clears the stream's error state.
    std::streambuf* old = std::cout.rdbuf(nullptr);
    // The copy matrix is read first, and the tree only if that succeeded.
    const bool ok = data->readCopyFile() && data->readTree(wxString(files().treeFile(n)));
    std::cout.rdbuf(old);
    if (!ok) std::abort();
    return *sets.emplace(n, std::move(data)).first->second;
}

// Every cell of one redraw of the heatmap in a view.
void redraw(benchmark::State& state, int view, bool usemod) {
    const int n = static_cast<int>(state.range(0));
    InputData& data = loaded(n);
    data.setSepContScale(usemod, -1, -1);
    // The per-population view has one cell per pair of populations, so 100 populations need 10,000
    // cells where the other views need 1,000,000 for 1000 individuals.
    const long size = view == DATAVIS_AGDATASIMPLE ? data.getNumPops() : n;
    for (auto _ : state) {
        double sum = 0;
        for (long i = 0; i < size; ++i)
            for (long j = 0; j < size; ++j) sum += data.getM(i, j, view);
        // Using the sum keeps the compiler from dropping the `getM` calls.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["cells"] = static_cast<double>(size * size);
    // The rate is cells times iterations over time, and inverting it gives seconds per cell:
    // 1,000,000 cells in 5 ms give 5e-9, which the console prints as 5n.
    state.counters["ns/cell"] = benchmark::Counter(
        static_cast<double>(size * size),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    data.setSepContScale(false, -1, -1);
}

void BM_RedrawRawCopy(benchmark::State& s) {
    redraw(s, DATAVIS_DATA, false);
}
void BM_RedrawAggregated(benchmark::State& s) {
    redraw(s, DATAVIS_AGDATA, false);
}
void BM_RedrawAggregatedRescaled(benchmark::State& s) {
    redraw(s, DATAVIS_AGDATA, true);
}
void BM_RedrawPerPopulation(benchmark::State& s) {
    redraw(s, DATAVIS_AGDATASIMPLE, false);
}
void BM_RedrawPerPopulationRescaled(benchmark::State& s) {
    redraw(s, DATAVIS_AGDATASIMPLE, true);
}
BENCHMARK(BM_RedrawRawCopy)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAggregated)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAggregatedRescaled)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawPerPopulation)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawPerPopulationRescaled)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_CalcPopBranches(benchmark::State& state) {
    InputData& data = loaded(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Works on the tree already loaded, so no file reading is included in the time.
        data.calcPopBranches();
        benchmark::DoNotOptimize(data.popnodes.data());
    }
    state.counters["populations"] = static_cast<double>(data.getNumPops());
}
BENCHMARK(BM_CalcPopBranches)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ApplyTree(benchmark::State& state) {
    InputData& data = loaded(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Both steps are timed together, and they act on the shared data set.
        data.applytree();
        data.setPopOrderFromTree();
        benchmark::DoNotOptimize(data.order.data());
    }
}
BENCHMARK(BM_ApplyTree)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Reading a tree file: the partition, the tree, and everything derived from them.
void BM_ReadTree(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    InputData& data = loaded(n);
    // Asking for the path here keeps any writing of the file out of the timed loop.
    const wxString tree(files().treeFile(n));
    std::streambuf* old = std::cout.rdbuf(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(data.readTree(tree));
    std::cout.rdbuf(old);
}
BENCHMARK(BM_ReadTree)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A result file of range(1) blocks at N = range(0).
void readResult(benchmark::State& state, bool traces) {
    const int n = static_cast<int>(state.range(0));
    const int blocks = static_cast<int>(state.range(1));
    InputData& data = loaded(n);
    // Points the shared data set at the result file. The coincidence and trace cases use the same
    // arguments, so the second one finds the file already written.
    nameFile(&data.mcmcdir, &data.mcmcfile, files().resultFile(n, blocks));
    std::streambuf* old = std::cout.rdbuf(nullptr);
    for (auto _ : state) {
        const bool ok = traces ? data.readMCMCtraces() : data.readPairwiseCoincidence();
        // SkipWithError doesn't leave a range-based loop by itself. The cases that call this are
        // registered with one iteration, so the loop ends anyway; with more, a break would be
        // needed here.
        if (!ok) state.SkipWithError("the result file was not read");
    }
    std::cout.rdbuf(old);
}

void BM_ReadPairwiseCoincidence(benchmark::State& s) {
    readResult(s, false);
}
void BM_ReadMCMCtraces(benchmark::State& s) {
    readResult(s, true);
}
BENCHMARK(BM_ReadPairwiseCoincidence)
    ->Args({1000, 1000})
    ->Args({5000, 100})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_ReadMCMCtraces)
    ->Args({1000, 1000})
    ->Args({5000, 100})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

// Reading a copy matrix of range(0) x range(0) individuals (one-digit counts, written once)
// with a progress that only counts its updates, and the peak memory of the read as a
// counter: the data set holds the matrix, its backup copy and the raw clipped matrix.
void BM_ReadCopyFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = tempPath("kivdata_bench_huge.csv");
    {
        // The inner scope closes the stream, so the whole matrix is on disk before it is read.
        std::ofstream out(path);
        out << "#Cfactor 0.5\nRECIPIENT";
        for (int i = 0; i < n; ++i) out << ",I" << i;
        out << '\n';
        // Only one row is held in memory at a time, which keeps the generator's own use small.
        std::string row;
        for (int i = 0; i < n; ++i) {
            row = "I" + std::to_string(i);
            for (int j = 0; j < n; ++j) {
                row += ',';
                // The diagonal is 0 and other cells run from 1 to 9, so a count is always one
                // character: i = 2, j = 5 gives 67 % 9 = 4, written as 5.
                row += static_cast<char>('0' + (i == j ? 0 : 1 + (i * 31 + j) % 9));
            }
            row += '\n';
            out << row;
        }
    }
    std::streambuf* old = std::cout.rdbuf(nullptr);
    // Reset after the file is written, so that the peak covers the read. Memory the process still
    // holds from earlier cases counts towards it.
    kivbench::resetPeak();
    std::size_t updates = 0;
    for (auto _ : state) {
        // Created inside the loop so that each read starts from an empty data set; its destruction
        // is timed too.
        InputData data;
        nameFile(&data.copydir, &data.copyfile, path);
        PlainRunProgress progress;
        // The dimension is looked at only after a successful read, and guards against a matrix of
        // the wrong size.
        if (!data.readCopyFile(&progress) || data.d->getDim() != n)
            state.SkipWithError("the copy file was not read");
        updates = progress.values().size();
    }
    std::cout.rdbuf(old);
    // This file isn't registered with `BenchFiles`, so it is removed here, also after a failed
    // read.
    std::remove(path.c_str());
    // The data set is already destroyed, but the peak is a high-water mark and still includes it.
    state.counters["peak_MB"] = kivbench::peakResidentMB();
    state.counters["updates"] = static_cast<double>(updates);
}
BENCHMARK(BM_ReadCopyFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);
