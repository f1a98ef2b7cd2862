// The trace values of one iteration block of a result file.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kiv/kvxml.h"
#include "kiv/state.h"

namespace kiv {

// Rebuilds a state from one block of a result file and reads the trace values off it.
// withoutBlockSums sets the fields first, then reads the text, commits the partition parsed from
// it, and last hands setUpParams the alpha the state holds by then. readBlockTrace builds such a
// state, queries it and lets it go on return. A state that needs block sums gets them in a
// separate step, through refreshBlockSums or, renumbered, from another state through
// takeBlockSums.
std::unique_ptr<State> State::withoutBlockSums(Data* d, KvXml* infile, std::vector<double> bvec,
                                               double a, int betamodelin, double corfactorin,
                                               bool readp, Data* d2, int datainferencein,
                                               int modeltypein) {
    std::unique_ptr<State> s(new State());
    s->initFields(d, std::move(bvec), a, betamodelin, corfactorin, d2, datainferencein,
                  modeltypein);
    if (infile == nullptr) throw std::string("State creation error: no result file given!");
    const std::string text = s->getFromFile(infile, readp);
    s->commitPartition(s->parseState(text));
    s->setUpParams(s->alpha, false);
    return s;
}

State::BlockTrace State::readBlockTrace(Data* d, KvXml* infile, std::vector<double> bvec, double a,
                                        int betamodelin, double corfactorin, bool readp, Data* d2,
                                        int datainferencein, int modeltypein) {
    const std::unique_ptr<State> s =
        withoutBlockSums(d, infile, std::move(bvec), a, betamodelin, corfactorin, readp, d2,
                         datainferencein, modeltypein);
    BlockTrace t;
    t.populations = s->getP();
    t.alpha = s->getAlpha();
    t.beta = s->getSumBeta(-1);
    t.delta = s->getDelta(0);
    t.f = s->getBetaF(0);
    return t;
}

void State::refreshBlockSums() {
    rebuildBlockSums(true);
}

void State::takeBlockSums(const State& from, const std::vector<int>& popmap) {
    const int P = getP();
    if (uselengths || from.uselengths)
        throw std::string("Error in takeBlockSums: only copy sums can be taken!");
    if (static_cast<int>(popmap.size()) != P)
        throw std::string("Error in takeBlockSums: one population of the source per population!");
    for (int k : popmap)
        if (k < 0 || k >= from.getP())
            throw std::string("Error in takeBlockSums: invalid population of the source!");
    // The checks above come before this first change, so a refused call leaves the state as it
    // was.
    dropPartitionCaches();
    blocks.reset(P, 1);
    // popmap[a] is the source's population for population a here: with popmap {2, 0}, entry (0, 1)
    // comes from the source's (2, 0). Both orders of a pair are filled, and a source population
    // may be named twice.
    for (int a = 0; a < P; ++a)
        for (int b = 0; b < P; ++b)
            blocks.at(LayerX, a, b) = from.blocks.at(LayerX, popmap[a], popmap[b]);
}

}  // namespace kiv
