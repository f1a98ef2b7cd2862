/*
 * Runs the sampler: each iteration draws one of four kinds of move at random, tries it and counts
 * the attempt and its acceptance. metropolis and hillClimb are the two loops around that step; the
 * second passes the greedy flag to the moves. Both can write every thin-th iteration to a stream
 * and draw a progress bar on the console. The constructor scores the starting state and notes
 * whether the matrix allows the fast moves.
 */
#include "kiv/infmcmc.h"

#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "kiv/data.h"
#include "kiv/rng.h"
#include "kiv/state.h"

namespace kiv {

InfMCMC::InfMCMC(Data* d, State* s, Data* d2, int datainferencein, double pcaprob, bool v)
    : data(d), dlength(d2), state(s), verbose(v), datainference(datainferencein) {
    (void)pcaprob;
    // The state already belongs to the member pointer, so it is freed even when one of these
    // checks throws.
    if (state == nullptr) throw std::string("InfMCMC: no starting state was given!");
    if (data == nullptr) throw std::string("InfMCMC: no copy matrix was given!");
    setdataused();
    logstateprob = state->posteriorProb(nullptr);
    rowsCopy = true;
    // Worked out once, as useFastMoves asks for it at each proposal. The negated comparison also
    // rules out a row sum that is NaN.
    for (int r = 0; r < data->getDim(); ++r)
        if (!(data->rowsum(r) > 0)) rowsCopy = false;
}

void InfMCMC::setLiteralScoring(bool on) {
    literal = on;
    if (on) state->dropSamplerCaches(false);
}

void InfMCMC::setFastPaths(const FastPathOptions& o) {
    fast.setOptions(o);
    state->dropSamplerCaches(false);
}

// The fast moves need the model they handle and a matrix in which every row copies
// something (a donor that nobody copies from has no prior value to score).
bool InfMCMC::useFastMoves() {
    if (!incrementalScoring() || verbose || uncorrected || !fast.options().kernel || !rowsCopy ||
        state->getDim() != data->getDim() || !FastMoves::applies(*state))
        return false;
    // Reached only when every condition holds, so fastProposals counts the proposals that take the
    // fast path.
    fast.prepare(*state);
    ++fastProposals;
    return true;
}

InfMCMC::~InfMCMC() = default;

// Codes select which parts of the data are used: 2 switches on all three, 4 counts and sums, 3
// sums alone. A code not listed, such as 0, leaves all three off.
void InfMCMC::setdataused() {
    usecounts = datainference == -1 || datainference == 2 || datainference == 4;
    uselengths = datainference == 1 || datainference == 2;
    usesums = datainference == 2 || datainference == 3 || datainference == 4;
}

// The thresholds are cumulative. With P_SAMS at 0 that move is not drawn, merge-split and
// single-row moves get 31/99 each, and the hyperparameter sweep gets the remaining 37/99.
void InfMCMC::fixK() {
    P_SAMS = 0;
    P_MERGESPLIT = 31.0 / 99.0;
    P_IND = 62.0 / 99.0;
}

void InfMCMC::resetCounters() {
    numSAMS = numIndiv = numMergeSplit = numHyper = 0;
    accSAMS = accIndiv = accMergeSplit = accHyper = 0;
}

// Without a stream thin is not used, so any value passes. With one, a thin of 0 would make iter %
// thin a division by zero.
void InfMCMC::requireThin(long thin, const std::ostream* fileout) const {
    if (fileout != nullptr && thin < 1)
        throw std::string("Invalid thinning interval " + std::to_string(thin) +
                          ": one iteration in every thin is written, so thin must be at "
                          "least 1!");
}

void InfMCMC::chooseAndRun(bool greedy) {
    // One draw is compared with rising limits. After fixK, u = 0.5 is above 31/99 (0.313) and
    // below 62/99 (0.626), so moveIndiv runs.
    const double u = rnd();
    if (u < P_SAMS) {
        lastMove = MoveKind::SplitMerge;
        ++numSAMS;
        if (moveSAMS(greedy)) ++accSAMS;
    } else if (u < P_MERGESPLIT) {
        lastMove = MoveKind::MergeSplit;
        ++numMergeSplit;
        if (moveMergeAndSplit(greedy)) ++accMergeSplit;
    } else if (u < P_IND) {
        lastMove = MoveKind::Indiv;
        ++numIndiv;
        if (moveIndiv(greedy)) ++accIndiv;
    } else {
        lastMove = MoveKind::Hyper;
        ++numHyper;
        // A sweep counts as accepted only when every update in it was.
        accHyper += static_cast<long>(moveHyper(greedy));
    }
}

void InfMCMC::runone(long iter, long thin, std::ostream* fileout) {
    requireThin(thin, fileout);
    chooseAndRun(false);
    if (fileout != nullptr && iter % thin == 0) exportXmlIter(fileout, static_cast<int>(iter));
}

void InfMCMC::progressMark(long i, long totallength) const {
    // From 2 percent on, each mark starts with four backspaces, which cover the blanks, digits and
    // percent sign of the mark before but leave its #. The bar so grows by one # per mark.
    const long p = (100 * i) / totallength;
    std::ostringstream mark;
    mark.imbue(std::locale::classic());
    if (p <= 1)
        mark << "#  " << 100.0 * (1.0 / static_cast<double>(totallength)) * static_cast<double>(i);
    else if (p <= 9)
        mark << "\b\b\b\b#  " << static_cast<long>(static_cast<double>(i) * (100.0 / totallength));
    else
        mark << "\b\b\b\b# " << static_cast<long>(static_cast<double>(i) * (100.0 / totallength));
    mark << "%";
    std::cout << mark.str() << std::flush;
}

void InfMCMC::metropolis(long prevints, long numints, long thin, std::ostream* fileout,
                         long totallength) {
    requireThin(thin, fileout);
    // A run split over several calls passes its full length here. Calls (0, 500) and (500, 500)
    // with totallength 1000 then share one bar, which ends at i = 999.
    if (totallength < 0) totallength = numints;
    const long step = totallength / 50;
    for (long i = prevints; i < prevints + numints; ++i) {
        // The size test must come first: below 50 iterations step is 0 and i % step would divide
        // by zero.
        if (totallength > 50 && i % step == 0) progressMark(i, totallength);
        if (i + 1 == totallength) std::cout << "\b\b\b\b# 100%" << std::endl;
        runone(i, thin, fileout);
    }
}

void InfMCMC::hillClimb(long prevints, long numints, long thin, std::ostream* fileout) {
    requireThin(thin, fileout);
    const long step = numints / 50;
    // Unlike metropolis, i starts at 0, so thinning counts from the start of this run and prevints
    // only shifts the written number. With prevints 1000 and thin 300 the blocks are 1000, 1300
    // and so on, where metropolis would write 1200, 1500.
    for (long i = 0; i < numints; ++i) {
        if (numints > 50 && i % step == 0) progressMark(i, numints);
        if (i + 1 == numints) std::cout << "\b\b\b\b# 100%" << std::endl;
        chooseAndRun(true);
        if (fileout != nullptr && i % thin == 0)
            exportXmlIter(fileout, static_cast<int>(prevints + i));
    }
}

// Six significant digits with a decimal point in any global locale: 0.12345678 gives 0.123457.
std::string InfMCMC::fmt(double v) {
    std::ostringstream o;
    o.imbue(std::locale::classic());
    o.precision(6);
    o << v;
    return o.str();
}

void InfMCMC::trace(const std::string& line) const {
    std::cout << line << std::endl;
}

void InfMCMC::traceState() const {
    state->setprint(&std::cout);
}

// Takes ownership of s and lets go of the old state. logstateprob is not touched here.
void InfMCMC::replaceState(std::unique_ptr<State> s) {
    state = std::move(s);
}

}  // namespace kiv
