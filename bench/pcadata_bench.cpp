/*
 * Times kiv::PcaData on random square matrices: its construction with the raw eigenvalues read
 * back, and calcDistances repeated on one object built before the timing loop.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kiv/pcadata.h"

namespace {

kiv::PcaData::Matrix copyMatrix(int n) {
    std::mt19937 gen(static_cast<unsigned>(n));
    // Shape 2 and scale 5 give a mean of 10. Both triangles are drawn independently, so the matrix
    // is not symmetric, and the diagonal stays 0.
    std::gamma_distribution<double> counts(2.0, 5.0);
    kiv::PcaData::Matrix m(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j) m[i][j] = counts(gen);
    return m;
}

void BM_PcaComponents(benchmark::State& state) {
    const kiv::PcaData::Matrix m = copyMatrix(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kiv::PcaData pca(&m, true, false);
        benchmark::DoNotOptimize(pca.getEraw());
    }
}
BENCHMARK(BM_PcaComponents)->Arg(100)->Arg(300)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_PcaDistances(benchmark::State& state) {
    const kiv::PcaData::Matrix m = copyMatrix(static_cast<int>(state.range(0)));
    kiv::PcaData pca(&m, true, false);
    for (auto _ : state) {
        pca.calcDistances();
        benchmark::DoNotOptimize(pca.getDist(0, 1));
    }
}
BENCHMARK(BM_PcaDistances)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
