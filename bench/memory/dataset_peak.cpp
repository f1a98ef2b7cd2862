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
#include "gui/inputdata.h"
#include "tools/simdata.h"

namespace {

// A balanced newick subtree over names [a, b), every branch 1e-05 long.
std::string balanced(const std::vector<std::string>& names, std::size_t a, std::size_t b) {
    if (b - a == 1) return names[a] + ":1e-05";
    const std::size_t m = (a + b) / 2;
    return "(" + balanced(names, a, m) + "," + balanced(names, m, b) + ")0.5:1e-05";
}

// The tree file of the planted populations: each a subtree of its members, the
// populations joined one after another.
std::string treeFile(const kivsim::SimData& sim, int k) {
    std::vector<std::vector<std::string>> groups(static_cast<std::size_t>(k));
    for (std::size_t i = 0; i < sim.names.size(); ++i)
        groups[static_cast<std::size_t>(sim.group[i])].push_back(sim.names[i]);
    std::string tree = balanced(groups[0], 0, groups[0].size());
    for (int g = 1; g < k; ++g) {
        const auto& members = groups[static_cast<std::size_t>(g)];
        tree = "(" + tree + "," + balanced(members, 0, members.size()) + ")0.5:1";
    }
    std::string pops = "<Pop>";
    for (const auto& members : groups) {
        pops += "(";
        for (std::size_t i = 0; i < members.size(); ++i) pops += (i ? "," : "") + members[i];
        pops += ")";
    }
    pops += "</Pop>";
    return "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<Iteration>\n" + pops +
           "\n</Iteration>\n<Tree>" + tree + ":0;</Tree>\n</outputFile>\n";
}

// A result file of `blocks` iteration blocks, every one holding the planted partition.
void writeResultFile(std::ostream& out, const kivsim::SimData& sim, int blocks) {
    out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
           "<runtype>MCMC</runtype>\n<inflation>1</inflation>\n<burnin>0</burnin>\n"
           "<mcmclength>"
        << blocks << "</mcmclength>\n<skip>1</skip>\n<datafilename>sim.csv</datafilename>\n"
        << "<copymodel>1</copymodel>\n</header>\n<comment></comment>\n";
    const std::string pops = kivsim::plantedPopulations(sim);
    for (int b = 0; b < blocks; ++b)
        out << "<Iteration>\n" << pops << "\n<Posterior>-1000</Posterior>\n<K>10</K>\n"
            << "<alpha>1</alpha>\n<beta>1</beta>\n<delta>0.01</delta>\n<F>0.01</F>\n"
            << "<AccSAMS>0</AccSAMS>\n<AccMS>0</AccMS>\n<AccIndiv>0</AccIndiv>\n"
            << "<AccHyper>0</AccHyper>\n<Number>" << b << "</Number>\n</Iteration>\n";
    out << "</outputFile>\n";
}

void writeFiles(const std::string& dir, int n) {
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = 10;
    opts.seed = 1;
    const kivsim::SimData sim = kivsim::simulate(opts);
    std::ofstream copy(dir + "/sim.csv");
    kivsim::writeCopyFile(copy, sim, 1.0);
    std::ofstream result(dir + "/mcmc.xml");
    writeResultFile(result, sim, 100);
    std::ofstream(dir + "/tree.xml") << treeFile(sim, opts.k);
}

double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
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
              << "resident MB at the end: " << residentMB() << std::endl;
    return 0;
}
