// The classify window's work on long grids: New Colours, Guess and the classification that
// Accept stores, each meant to be linear in the number of rows.
#include <benchmark/benchmark.h>

#include <numeric>
#include <string>
#include <vector>

#include "logic/organise/classification.h"
#include "logic/organise/labeltable.h"

namespace {

// n rows named IND0, IND1, ... in groups of 50 labels, every 40th row a merged one.
std::vector<LabelRow> rowsOf(long n) {
    std::vector<LabelRow> rows;
    for (long r = 0; r < n; ++r)
        rows.push_back({wxString::Format("G%ldIND%ld", r % 50, r), wxString::Format("L%ld", r % 50),
                        Rgb{}, r % 40 == 0});
    return rows;
}

Rgb fixedColour() {
    static unsigned char k = 0;
    ++k;
    return Rgb{k, static_cast<unsigned char>(k * 3), static_cast<unsigned char>(k * 7)};
}

void BM_NewColours(benchmark::State& state) {
    LabelTable table(rowsOf(state.range(0)), fixedColour);
    for (auto _ : state) table.newColours();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NewColours)->Arg(1000)->Arg(5000)->Arg(20000)->Complexity();

void BM_GuessLabels(benchmark::State& state) {
    LabelTable table(rowsOf(state.range(0)), fixedColour);
    for (auto _ : state) table.guessLabels();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GuessLabels)->Arg(1000)->Arg(5000)->Arg(20000)->Complexity();

void BM_ClassifyRows(benchmark::State& state) {
    const long n = state.range(0);
    LabelTable table(rowsOf(n), fixedColour);
    table.newColours();
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.rbegin(), order.rend(), 0);
    const std::vector<wxString> labels = table.labels();
    const std::vector<Rgb> colours = table.colours();
    for (auto _ : state) benchmark::DoNotOptimize(classifyRows(labels, colours, order));
    state.SetComplexityN(n);
}
BENCHMARK(BM_ClassifyRows)->Arg(1000)->Arg(5000)->Arg(20000)->Complexity();

}  // namespace
