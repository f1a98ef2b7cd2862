// The PCA's computations on simulated copy matrices of the sizes the window meets: the ten
// leading components the window opens with (PcaSolver::top, Spectra's Lanczos iteration,
// double precision), all components as the CSV export computes them (PcaData::svdOfData,
// Eigen's symmetric solver in double precision), and, for comparison, what the window did
// before (the whole decomposition in single precision), Eigen's divide-and-conquer SVD of
// the centred matrix (its left singular vectors are the components, the squared singular
// values the eigenvalues), and the symmetric solver asked for eigenvalues only.
//
// With --dump-dir=DIR the program also writes, for every size N it benchmarks, the copy
// matrix to DIR/copy_N.f64 and the eigenvalues svdOfData found to DIR/eval_N.f64 (raw
// little-endian doubles, row by row), so that scripts/pca_bench_compare.sh can time numpy's
// eigh on the same matrix and check that both find the same eigenvalues.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/SVD>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/pca/pca_old_path.h"
#include "kiv/pcadata.h"
#include "kiv/pcasolver.h"
#include "tools/simdata.h"

namespace {

std::string dumpDir;

using FloatMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic>;

// N individuals in ten planted groups, made once per size.
const kiv::PcaData::Matrix& copyMatrix(int n) {
    static std::map<int, kiv::PcaData::Matrix> made;
    auto found = made.find(n);
    if (found != made.end()) return found->second;
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = 10;
    opts.seed = static_cast<unsigned long>(n);
    return made.emplace(n, kivsim::simulate(opts).matrix).first->second;
}

void writeDoubles(const std::string& path, const std::vector<double>& values) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(double)));
    if (!out) std::cerr << "could not write " << path << std::endl;
}

void dumpForComparison(int n, const kiv::PcaData::Matrix& m, const std::vector<double>& eval) {
    if (dumpDir.empty()) return;
    std::vector<double> flat;
    flat.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (const std::vector<double>& row : m) flat.insert(flat.end(), row.begin(), row.end());
    writeDoubles(dumpDir + "/copy_" + std::to_string(n) + ".f64", flat);
    writeDoubles(dumpDir + "/eval_" + std::to_string(n) + ".f64", eval);
}

// Rows centred on their means, in single precision: the shape of what svdOfData
// decomposes, for timing the other solvers.
FloatMatrix centredRows(const kiv::PcaData::Matrix& m) {
    const Eigen::Index n = static_cast<Eigen::Index>(m.size());
    FloatMatrix a(n, n);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = 0; j < n; ++j) a(i, j) = static_cast<float>(m[i][j]);
    a.colwise() -= a.rowwise().mean();
    return a;
}

void BM_SvdOfData(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const kiv::PcaData::Matrix& m = copyMatrix(n);
    std::vector<double> eval;
    for (auto _ : state) {
        kiv::PcaData pca(&m, true, false);
        eval = pca.getEraw();
        benchmark::DoNotOptimize(eval.data());
    }
    dumpForComparison(n, m, eval);
}
BENCHMARK(BM_SvdOfData)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvdOfData)->Arg(2000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvdOfData)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LeadingComponents(benchmark::State& state) {
    const kiv::PcaData::Matrix& m = copyMatrix(static_cast<int>(state.range(0)));
    std::vector<const std::vector<double>*> rows;
    for (const auto& r : m) rows.push_back(&r);
    for (auto _ : state) {
        const kiv::PcaComponents top = kiv::PcaSolver(rows).top(10);
        benchmark::DoNotOptimize(top.values.data());
    }
}
BENCHMARK(BM_LeadingComponents)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_OldSinglePrecisionSvd(benchmark::State& state) {
    const kiv::PcaData::Matrix& m = copyMatrix(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const kivbench::OldPca old = kivbench::oldFloatPca(m);
        benchmark::DoNotOptimize(old.eval.data());
    }
}
BENCHMARK(BM_OldSinglePrecisionSvd)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldSinglePrecisionSvd)->Arg(2000)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_DivideAndConquerSvd(benchmark::State& state) {
    const FloatMatrix a = centredRows(copyMatrix(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Eigen::BDCSVD<FloatMatrix> svd(a, Eigen::ComputeThinU);
        benchmark::DoNotOptimize(svd.singularValues().data());
    }
}
BENCHMARK(BM_DivideAndConquerSvd)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DivideAndConquerSvd)->Arg(2000)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_SymmetricEigenvaluesOnly(benchmark::State& state) {
    const FloatMatrix a = centredRows(copyMatrix(static_cast<int>(state.range(0))));
    const FloatMatrix g = a * a.transpose();
    for (auto _ : state) {
        Eigen::SelfAdjointEigenSolver<FloatMatrix> solver(g, Eigen::EigenvaluesOnly);
        benchmark::DoNotOptimize(solver.eigenvalues().data());
    }
}
BENCHMARK(BM_SymmetricEigenvaluesOnly)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymmetricEigenvaluesOnly)->Arg(2000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* prefix = "--dump-dir=";
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            dumpDir = argv[i] + std::strlen(prefix);
        else
            rest.push_back(argv[i]);
    }
    int restc = static_cast<int>(rest.size());
    benchmark::Initialize(&restc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restc, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
