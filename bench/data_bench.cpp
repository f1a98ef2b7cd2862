// Reading copy matrix files and applying a fixed population file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "kiv/data.h"
#include "tools/simdata.h"

namespace {

// The numbers serve as the second benchmark argument and as the low bit of the key in copyFile, so
// they must stay 0 and 1.
enum Values { kCounts = 0, kDecimals = 1 };

// Simulated copy files written once per size and kind, removed when the program ends.
class BenchFiles {
  public:
    ~BenchFiles() {
        for (const auto& [key, path] : paths) std::remove(path.c_str());
    }

    const std::string& copyFile(int n, Values values) {
        // Doubling n leaves the low bit for the kind: n = 1000 gives 2000 for counts and 2001 for
        // decimals, so the two files of one size get separate entries.
        const int key = 2 * n + values;
        auto it = paths.find(key);
        if (it != paths.end()) return it->second;
        kivsim::SimData sim = simulated(n);
        if (values == kDecimals) {
            // Short exact fractions, like the chunk counts of a real file.
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // Steps of an eighth are exact in binary: i = 1 and j = 2 add 3 / 8 = 0.375.
                    // The diagonal keeps its value.
                    if (i != j) sim.matrix[i][j] += ((i + j) % 8) / 8.0;
                }
            }
        }
        const std::string path =
            (std::filesystem::temp_directory_path() /
             ("kiv_bench_copy_" + std::to_string(n) + "_" + std::to_string(values) + ".csv"))
                .string();
        // The stream closes as the function returns, so the file is complete before the caller
        // opens it.
        std::ofstream out(path);
        kivsim::writeCopyFile(out, sim, 0.25);
        // References into a std::map stay valid when entries are added, so a caller may hold this
        // path while other files are written.
        return paths.emplace(key, path).first->second;
    }

    static kivsim::SimData simulated(int n) {
        kivsim::SimOptions opts;
        opts.n = n;
        opts.k = 10;
        opts.seed = 1;
        return kivsim::simulate(opts);
    }

  private:
    std::map<int, std::string> paths;
};

BenchFiles& files() {
    static BenchFiles f;
    return f;
}

void BM_ReadCopyFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Values values = static_cast<Values>(state.range(1));
    const std::string& path = files().copyFile(n, values);
    for (auto _ : state) {
        kiv::Data d(path, 0, true, true);
        benchmark::DoNotOptimize(d.allsum());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n) * n);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadCopyFile)
    ->ArgNames({"n", "decimals"})
    ->Args({1000, kCounts})
    ->Args({1000, kDecimals})
    ->Args({5000, kCounts})
    ->Args({5000, kDecimals})
    ->Unit(benchmark::kMillisecond);

// Ten groups of a tenth of the individuals each merged into a 1000 x 1000 matrix.
void BM_ApplyFixedFile(benchmark::State& state) {
    const kivsim::SimData sim = BenchFiles::simulated(1000);
    const kiv::Data original(&sim.matrix, sim.names);
    std::ostringstream text;
    kivsim::writeFixedFile(text, sim, 100);
    const std::string groups = text.str();
    for (auto _ : state) {
        state.PauseTiming();
        // makeSuper merges the groups into d itself, so an iteration needs a fresh copy, made with
        // the clock stopped.
        kiv::Data d(original);
        state.ResumeTiming();
        d.makeSuper(groups);
        benchmark::DoNotOptimize(d.getDim());
    }
}
BENCHMARK(BM_ApplyFixedFile)->Unit(benchmark::kMillisecond);

}  // namespace
