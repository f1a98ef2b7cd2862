// The trace values of one iteration block of a result file.

#include <string>
#include <utility>
#include <vector>

#include "kiv/kvxml.h"
#include "kiv/state.h"

namespace kiv {

// A scratch State takes the same steps as the constructor that reads a KvXml block, but its trace
// values are all that is handed back. getFromFile returns the reader to where it stood, so a
// second call without moving it on meets the same block again.
State::BlockTrace State::readBlockTrace(Data* d, KvXml* infile, std::vector<double> bvec, double a,
                                        int betamodelin, double corfactorin, bool readp, Data* d2,
                                        int datainferencein, int modeltypein) {
    State s;
    s.initFields(d, std::move(bvec), a, betamodelin, corfactorin, d2, datainferencein, modeltypein);
    if (infile == nullptr) throw std::string("State creation error: no result file given!");
    const std::string text = s.getFromFile(infile, readp);
    s.commitPartition(s.parseState(text));
    // Passes s.alpha instead of a, because getFromFile replaces alpha when readp is set and the
    // block has an alpha line.
    s.setUpParams(s.alpha, false);
    BlockTrace t;
    t.populations = s.getP();
    t.alpha = s.getAlpha();
    t.beta = s.getSumBeta(-1);
    t.delta = s.getDelta(0);
    t.f = s.getBetaF(0);
    return t;
}

}  // namespace kiv
