// The peak memory of a data set as the application loads it: a copy matrix of N simulated
// individuals in 10 planted groups, the mean coincidence of an MCMC result file of 100
// blocks and a tree over the planted populations, read one after the other. Prints the
// peak resident memory (VmHWM) after each step and what stays resident at the end.
//   build-rel/kivdata_dataset_peak [--n 5000] [--dir DIR]
// The files are written once into DIR (a new temporary directory by default) by a child
// process, so that making them does not count towards the peak.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "dataset/inputdata.h"
#include "tools/simdata.h"

namespace {

void writeFiles(const std::string& dir, int n) {
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = 10;
    opts.seed = 1;
    const kivsim::SimData sim = kivsim::simulate(opts);
    std::ofstream copy(dir + "/sim.csv");
    kivsim::writeCopyFile(copy, sim, 1.0);
    std::ofstream result(dir + "/mcmc.xml");
    kivsim::writePlantedResultFile(result, sim, 100, "sim.csv");
    std::ofstream tree(dir + "/tree.xml");
    kivsim::writePlantedTreeFile(tree, sim);
}

}  // namespace

int main(int argc, char** argv) {
    int n = 5000;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--n") == 0) n = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
    }
    if (dir.empty()) {
        char pattern[] = "/tmp/kiv_dataset_peak.XXXXXX";
        dir = mkdtemp(pattern);
    }
    if (!std::ifstream(dir + "/tree.xml")) {
        const pid_t child = fork();
        if (child == 0) {
            writeFiles(dir, n);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    std::ostringstream sink;
    std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
    kivbench::resetPeak();
    InputData data;
    data.setCopyDir(dir);
    data.setCopyName("sim.csv");
    data.setMcmcDir(dir);
    data.setMcmcName("mcmc.xml");
    const bool copy = data.readCopyFile();
    const double afterCopy = kivbench::peakResidentMB();
    const bool coincidence = copy && data.readPairwiseCoincidence();
    const double afterCoincidence = kivbench::peakResidentMB();
    const bool tree = coincidence && data.readTree(wxString(dir + "/tree.xml"));
    const double afterTree = kivbench::peakResidentMB();
    std::cout.rdbuf(out);
    if (!tree) {
        std::cerr << "loading failed: copy " << copy << " coincidence " << coincidence << " tree "
                  << tree << "\n" << data.lastFailure() << std::endl;
        return 1;
    }
    std::cout << "N = " << n << " (files in " << dir << ")\n"
              << "peak MB after the copy file: " << afterCopy << "\n"
              << "peak MB after the coincidence (100 blocks): " << afterCoincidence << "\n"
              << "peak MB after the tree: " << afterTree << "\n"
              << "resident MB at the end: " << kivbench::residentMB() << std::endl;
    return 0;
}
