#ifndef KIV_TEST_SUPPORT_STATE_FIXTURE_H
#define KIV_TEST_SUPPORT_STATE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/state.h"

namespace kiv::test {

using Matrix = std::vector<std::vector<double>>;
using Groups = std::vector<std::vector<int>>;

// The hyperparameters of the application's runs, beta model 4.
const std::vector<double>& runPrior();
// A beta model 4 prior with F and delta fixed (no draws): F = f, delta = d.
std::vector<double> fixedPrior(double f, double d);

// Seeds the global generator, creating it quietly on first use.
void seedGenerator(unsigned long seed);
// The next uniform draws of the generator, to compare random streams.
std::vector<double> nextDraws(int count);

// A copy matrix from memory; rows named by `names` (none: rows answer to their index).
std::unique_ptr<Data> matrixData(const Matrix& m, std::vector<std::string> names = {});
// Names "A", "B", ... for up to 26 rows, then "r26", "r27", ...
std::vector<std::string> letterNames(int count);
// A deterministic n x n matrix of small whole counts with about a `zeros` share of zero
// cells, made without touching the global generator. The diagonal is 0 unless
// `diagonal` is set.
Matrix countMatrix(int n, unsigned seed, double zeros = 0.1, bool diagonal = false);

// A state on d with the partition given as a population string.
std::unique_ptr<State> stateFromText(Data* d, const std::string& pops,
                                     const std::vector<double>& prior, int betamodel = 4,
                                     double c = 1.0, int datainference = -1, int modeltype = 1,
                                     Data* lengths = nullptr);
// The population string of groups of row indices, names taken from d.
std::string popText(const Data& d, const Groups& groups);

// The member lists of every population.
Groups groupsOf(const State& s);
// The partition as sets: sorted member lists, sorted, so that relabelled partitions agree.
Groups canonical(const State& s);

// A test name for a case of a parameterised test: its index, then the letters and digits
// of `text`.
std::string paramName(std::size_t index, const std::string& text = "");

// Every cached sum of s against its value from the matrix, and the partition bookkeeping
// (each row once, in the population ind gives it; sizes are the sums of nindiv).
::testing::AssertionResult cachesCurrent(const State& s, double tolerance = 1e-9);

}  // namespace kiv::test

#endif
