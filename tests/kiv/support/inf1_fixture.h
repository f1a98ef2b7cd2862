#ifndef KIV_TEST_SUPPORT_INF1_FIXTURE_H
#define KIV_TEST_SUPPORT_INF1_FIXTURE_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv::test {

// F and delta fixed, so that building a state draws nothing from the generator.
std::vector<double> treePrior();

// A state of beta model 4 with the fixed prior over the groups of row indices.
State* newState(Data* d, const Groups& groups);
// A merging builder on d over the groups.
std::unique_ptr<Inf1> newBuilder(Data* d, const Groups& groups, int tmax = 10000,
                                 int treescale = 0);

// A matrix of `n` rows in blocks: rows of one block copy `within` from each other, rows
// of different blocks `between`; block[i] is the block of row i.
Matrix blockMatrix(const std::vector<int>& block, double within, double between);

// The tree of a builder as text with every height written to 17 digits, so that two
// trees compare equal only when their shapes and heights are the same.
std::string exactTree(const Inf1& tree);

// What f writes on the standard output / error stream.
std::string stdoutOf(const std::function<void()>& f);
std::string stderrOf(const std::function<void()>& f);

// A temporary file holding text, removed when the object goes.
class TempFile {
  public:
    explicit TempFile(const std::string& text, const std::string& suffix = ".xml");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return name; }

  private:
    std::string name;
};

std::string readFile(const std::string& path);

}  // namespace kiv::test

#endif
