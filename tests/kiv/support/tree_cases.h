#ifndef KIV_TEST_SUPPORT_TREE_CASES_H
#define KIV_TEST_SUPPORT_TREE_CASES_H

// Whole tree builds on simulated data, as the data set's Generate Tree runs them, for
// comparing the tree files of two versions of the builder. Header only, and written
// against the part of the library's interface that every version has, so that
// scripts/make_tree_fixtures.sh can compile it against an earlier commit and keep that
// commit's tree files as fixtures (tests/data/trees).

#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/infextract3.h"
#include "kiv/kivfunctions.h"
#include "kiv/kvxml.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "tools/simdata.h"

namespace kiv::treecases {

struct TreeCase {
    const char* name;
    int n;          // individuals
    int groups;     // planted groups
    int treetype;   // 1 Observed, 2 Merge Climb, 3 Full Hill Climb
    bool fixed;     // a fixed population file merges the first rows of each group
    int startpops;  // populations the sampler starts from (0: one per row)
    long burnin, length, skip;
};

// Test names and messages show the case by its name.
inline void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name;
}

// N = 1000 for every tree type, with and without super individuals, and one case that
// starts from many populations.
inline std::vector<TreeCase> allCases() {
    return {
        {"n1000_observed", 1000, 8, 1, false, 0, 300, 600, 30},
        {"n1000_mergeclimb", 1000, 8, 2, false, 0, 300, 600, 30},
        {"n1000_fullhillclimb", 1000, 8, 3, false, 0, 300, 600, 30},
        {"n1000_observed_fixed", 1000, 8, 1, true, 0, 300, 600, 30},
        {"n1000_mergeclimb_fixed", 1000, 8, 2, true, 0, 300, 600, 30},
        {"n1000_fullhillclimb_fixed", 1000, 8, 3, true, 0, 300, 600, 30},
        {"n600_many_observed", 600, 30, 1, true, 300, 0, 4, 1},
    };
}

// Makes the tree builder from the result file as the driver does (mergeTree), so that a
// caller can choose how.
using Driver =
    std::function<std::unique_ptr<Inf1>(int treetype, Data* d, const std::string& resultfile)>;

inline std::unique_ptr<Inf1> plainDriver(int treetype, Data* d, const std::string& resultfile) {
    return mergeTree(treetype, d, resultfile, 10000, 2000, 1.0, 4.0, {2.0, 2.0, 0.01, 0.01}, -1, 1,
                     nullptr, nullptr, true, false, 0, false);
}

inline void seedGlobal(unsigned long seed) {
    if (rng == nullptr) makerng(true);
    seedrng(seed, false);
}

// The copy matrix of the case, with its super individuals when it has a fixed file.
inline std::unique_ptr<Data> caseData(const TreeCase& c, const std::string& dir) {
    kivsim::SimOptions opts;
    opts.n = c.n;
    opts.k = c.groups;
    opts.seed = 1000 + static_cast<unsigned long>(c.n) + static_cast<unsigned long>(c.groups);
    opts.within = 10;
    opts.between = 2;
    const kivsim::SimData sim = kivsim::simulate(opts);
    auto d = std::make_unique<Data>(&sim.matrix, sim.names);
    if (c.fixed) {
        const std::string fixed = dir + "/" + c.name + "_fixed.txt";
        {
            std::ofstream out(fixed);
            kivsim::writeFixedFile(out, sim, 3);
        }
        d->makeSuperFromFile(fixed);
    }
    return d;
}

// Population i of the starting partition: rows spread over startpops groups.
inline std::string startPartition(const Data& d, int startpops) {
    std::vector<std::string> groups(static_cast<size_t>(startpops));
    for (int i = 0; i < d.getDim(); ++i) {
        std::string& g = groups[static_cast<size_t>(i % startpops)];
        g += (g.empty() ? "" : ",") + d.getnames(i);
    }
    std::string text = "<Pop>";
    for (const std::string& g : groups)
        if (!g.empty()) text += "(" + g + ")";
    return text + "</Pop>";
}

// Writes the case's result file by a fixed-seed sampling run; returns its path.
inline std::string writeResultFile(const TreeCase& c, Data* d, const std::string& dir) {
    const std::string path = dir + "/" + c.name + "_mcmc.xml";
    seedGlobal(31415);
    const std::vector<double> prior = {2.0, 2.0, 0.01, 0.01};
    State* start = c.startpops > 0 ? new State(d, startPartition(*d, c.startpops), prior, 1.0, 4,
                                               false, 1.0, nullptr, -1, 1)
                                   : new State(d, -1, prior, 1.0, 4, 1.0, nullptr, -1, 1);
    std::ofstream out(path);
    auto sampler = GlobalRunMCMC(d, start, &out, c.burnin, c.length, c.skip, "", -1, nullptr, 0.0,
                                 false, false);
    sampler->exportXmlTail(&out);
    return path;
}

// The tree file Generate Tree writes for the case: the driver's builder merged to the end
// under the super-individual rule, the node support counted over the result file, and the
// starting partition with the tree.
inline std::string treeFileText(const TreeCase& c, const std::string& dir, const Driver& driver) {
    std::unique_ptr<Data> d = caseData(c, dir);
    const std::string result = writeResultFile(c, d.get(), dir);
    Data copy(d.get());
    seedGlobal(27182);
    std::unique_ptr<Inf1> tree = driver(c.treetype, &copy, result);
    State best(tree->getState());
    best.setData(d.get());
    tree->mergeHillClimb(nullptr, false, 1);
    {
        KvXml reader(result);
        InfExtract3 support(d.get(), &reader, tree->getNodes(), false);
    }
    std::ostringstream out;
    tree->exportTreeFile(&out, &best);
    return out.str();
}

}  // namespace kiv::treecases

#endif
