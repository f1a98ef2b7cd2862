/*
 * Builds states and tree builders from groups of row indices, and turns trees, stream output and
 * files into strings a test can compare. newBuilder goes through newState, which writes the groups
 * as population text and applies the fixed prior of treePrior.
 */
#include "kiv/support/inf1_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kiv/node.h"

namespace kiv::test {

std::vector<double> treePrior() {
    return fixedPrior(0.2, 0.5);
}

State* newState(Data* d, const Groups& groups) {
    return new State(d, popText(*d, groups), treePrior(), 1.0, 4, false, 1.0, nullptr, -1, 1);
}

std::unique_ptr<Inf1> newBuilder(Data* d, const Groups& groups, int tmax, int treescale) {
    return std::make_unique<Inf1>(d, newState(d, groups), nullptr, -1, false, tmax, treescale);
}

// The diagonal stays 0. Blocks {0,0,1} give row 0 as 0, within, between.
Matrix blockMatrix(const std::vector<int>& block, double within, double between) {
    const size_t n = block.size();
    Matrix m(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j) m[i][j] = block[i] == block[j] ? within : between;
    return m;
}

std::string exactTree(const Inf1& tree) {
    // A builder without a root gives empty text. One without a state passes a null data pointer to
    // newick.
    if (tree.getRoot() == nullptr) return "";
    Data* d = tree.getState() ? tree.getState()->getData() : nullptr;
    return tree.getRoot()->newick(d, 17);
}

std::string stdoutOf(const std::function<void()>& f) {
    ::testing::internal::CaptureStdout();
    // GoogleTest allows one capture per stream at a time, so the capture is ended even when f
    // throws; its text is dropped and the exception passed on.
    try {
        f();
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        throw;
    }
    return ::testing::internal::GetCapturedStdout();
}

std::string stderrOf(const std::function<void()>& f) {
    ::testing::internal::CaptureStderr();
    // Ends the capture on a throw as stdoutOf does.
    try {
        f();
    } catch (...) {
        ::testing::internal::GetCapturedStderr();
        throw;
    }
    return ::testing::internal::GetCapturedStderr();
}

TempFile::TempFile(const std::string& text, const std::string& suffix) {
    char pattern[] = "/tmp/kiv_inf1_XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) throw std::runtime_error("cannot make a temporary file");
    close(fd);
    // mkstemp needs the Xs at the end of its pattern, so the suffix can only be added afterwards.
    // The file it made is removed here, because the destructor deletes only the suffixed name.
    std::remove(pattern);
    name = std::string(pattern) + suffix;
    std::ofstream out(name);
    out << text;
}

TempFile::~TempFile() {
    std::remove(name.c_str());
}

// Returns an empty string when the path cannot be opened.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace kiv::test
