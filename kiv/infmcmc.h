#ifndef KIV_INFMCMC_H
#define KIV_INFMCMC_H

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "kiv/fastmoves.h"

namespace kiv {

class Data;
class State;

// Metropolis-Hastings sampler of partitions of the individuals into populations, together
// with the model's hyperparameters. It owns one State and changes it in place with four
// kinds of move chosen at random each iteration: a sequentially allocated split-merge
// step, a merge-then-split step that keeps the number of populations, a move of one
// individual, and a sweep over the hyperparameters. The same moves run greedily for hill
// climbing. Kept iterations are written to the MCMC result file.
//
// In the application's model (beta model 4, copy counts, the plain form) the proposals go
// through FastMoves: each is scored by the terms it changes without moving a row, and
// only an accepted one is made on the state. In the other models with the plain form and
// beta models 3, 4 and 6, a proposal is made in place, scored by the change of the terms
// of the populations it touches, and undone in place when rejected. Models whose prior
// values depend on the number of populations (beta models 1, 2 and 5) and the relative
// and per-individual copy-count forms score every proposal on the whole posterior.
// setLiteralScoring(true) does that for every model and also copies the state for each
// merge proposal, to compare with the literal algorithm in benchmarks.
//
// Merge and merge-then-split proposals draw their uniform before the reverse split: that
// split's log probability is at most 0, so a proposal whose ratio without it is already
// at or below log u is refused without computing it. The law of the chain is that of the
// literal algorithm; only the order in which random numbers are drawn differs.
//
// Every failure is thrown as a std::string; the state may then be half-moved and the run
// has to be abandoned.
class InfMCMC {
  public:
    // d: the copy matrix of s; s: the starting state, owned by the sampler from this call
    // on (also when the constructor throws); d2: chunk-length matrix or null, stored only;
    // datainference: which hyperparameter groups are updated and written (as in State);
    // pcaprob: not used; v: trace lines on the standard output.
    InfMCMC(Data* d, State* s, Data* d2, int datainference, double pcaprob, bool v);
    ~InfMCMC();
    InfMCMC(const InfMCMC&) = delete;
    InfMCMC& operator=(const InfMCMC&) = delete;

    // No split-merge moves any more, so that the number of populations stays as it is.
    void fixK();
    // The current state. Fetch it again after running moves: with literal scoring a
    // rejected proposal replaces it by a copy.
    State* getState() const { return state.get(); }
    void resetCounters();
    double getLogStateProb() const { return logstateprob; }

    // Whole-posterior scoring and state copies for every proposal (off by default). The
    // caches of the fast moves are dropped, so that the literal algorithm runs as it is.
    void setLiteralScoring(bool on);
    bool getLiteralScoring() const { return literal; }
    // Drops the proposal ratios of the merge-then-split move and of the hyperparameter
    // updates, and lets greedy merges pass by the random test, as the sampler once did.
    // Those rules miss the posterior; the switch exists so that tests can show it.
    void setUncorrectedRules(bool on) { uncorrected = on; }
    // The fast paths in force (all on by default; see FastPathOptions). Verbose runs and
    // the uncorrected rules take none of them, so that every proposal is traced whole.
    void setFastPaths(const FastPathOptions& o);
    const FastPathOptions& getFastPaths() const { return fast.options(); }
    // Merge and merge-then-split proposals refused by the bound on their reverse split.
    long getEarlyRejections() const { return earlyRejections; }
    // Proposals scored by FastMoves so far.
    long getFastProposals() const { return fastProposals; }
    const FastMoves& getFastMoves() const { return fast; }

    long getNumSAMS() const { return numSAMS; }
    long getNumIndiv() const { return numIndiv; }
    long getNumMergeSplit() const { return numMergeSplit; }
    long getNumHyper() const { return numHyper; }
    long getAccSAMS() const { return accSAMS; }
    long getAccIndiv() const { return accIndiv; }
    long getAccMergeSplit() const { return accMergeSplit; }
    long getAccHyper() const { return accHyper; }

    // The kind of move the last iteration (runone or a hill-climbing step) made, for
    // benchmarks that attribute time to the moves.
    enum class MoveKind { None, SplitMerge, MergeSplit, Indiv, Hyper };
    MoveKind getLastMoveKind() const { return lastMove; }

    // One iteration; writes its block to fileout (when given) if iter is a multiple of
    // thin, which must then be at least 1.
    void runone(long iter, long thin, std::ostream* fileout);
    // Iterations prevints .. prevints + numints - 1, with progress marks on the standard
    // output relative to totallength (negative: numints).
    void metropolis(long prevints, long numints, long thin, std::ostream* fileout,
                    long totallength);
    // numints greedy iterations; kept blocks are numbered from prevints.
    void hillClimb(long prevints, long numints, long thin, std::ostream* fileout);

    // The moves; each returns whether its proposal was accepted.
    bool moveSAMS(bool greedy);
    bool moveMergeAndSplit(bool greedy);
    bool moveIndiv(bool greedy);
    bool moveDelta(int a, bool greedy);
    bool moveF(int a, bool greedy);
    bool moveHyperParamLength(int par, bool greedy);
    bool moveHyperParamTotLength(int par, bool greedy);
    // One sweep over the hyperparameter updates; the accepted share of those tried (0 when
    // none was tried). Every update of the sweep runs non-greedily.
    double moveHyper(bool greedy);

    // The MCMC result file. Each writer throws a std::string when the stream is missing
    // or fails, so that a file that was not written completely is never taken as good.
    void exportXmlHead(std::ostream* fileout, double c, long x, long y, long z) const;
    void exportXmlComment(std::ostream* fileout, const std::string& text) const;
    void exportXmlIter(std::ostream* fileout, int iter) const;
    void exportXmlTail(std::ostream* fileout) const;

    // The F proposal folded back into (0, 1): 1.3 gives 0.7, 2.4 gives 0.4; exactly 0 or
    // 1 is replaced by a draw below 0.001.
    static double foldIntoUnit(double x);
    // Log density of proposing F = to from F = from: a uniform step in (-1, 1) on the log
    // scale, folded by foldIntoUnit. Minus infinity where to cannot be reached.
    static double logFoldedStepDensity(double from, double to);

  private:
    // The parameters of one population in beta model 3, where F and delta follow the
    // populations: kept across a proposal so that a rejection restores them.
    struct PopParams {
        double f = 0;
        double delta = 0;
    };
    // Which populations a proposal touches, as indices of the current state.
    struct Touched {
        int a;
        int b;  // -1 for one population
    };
    // Outcome of one hyperparameter update, for its trace line.
    struct Update {
        bool accepted;
        double x0;
        double x1;
    };
    enum class HyperKind { Delta, F, Length, TotLength };
    // What a merge-then-split proposal takes before it changes the partition.
    struct MergeSplitStart {
        double oldlp;          // the log posterior
        double outsideBefore;  // rows outside the population of i
        PopParams pi, pj;      // the parameters of the two populations
        double q1;             // log probability of splitting them as they stand
    };

    void setdataused();
    void requireThin(long thin, const std::ostream* fileout) const;
    void chooseAndRun(bool greedy);
    void progressMark(long i, long totallength) const;

    // Scoring.
    bool incrementalScoring() const;
    double touchedTerms(Touched t) const;
    double crossTerms(int t, const std::vector<char>& skip) const;
    double wholePosterior() const;
    bool perPopulationParams() const;
    PopParams paramsOf(int pop) const;
    void restoreParams(int pop, const PopParams& p);
    void replaceState(std::unique_ptr<State> s);

    // The partition moves, in place and literally.
    bool splitProposal(int i, int j, bool greedy);
    bool mergeProposal(int i, int j, bool greedy);
    bool mergeAndSplitInPlace(int i, int j, bool greedy);
    bool mergeAndSplitLiteral(int i, int j, bool greedy);
    bool boundedMerges() const { return fast.options().earlyRejection && !verbose && !uncorrected; }
    // The fast moves: whether they take this proposal, and the moves through them.
    bool useFastMoves();
    bool fastSplit(int i, int j, bool greedy);
    bool fastMerge(int i, int j, bool greedy);
    bool fastMergeAndSplit(int i, int j, bool greedy);
    bool fastMoveIndiv(int i, int newpop, bool greedy);
    bool boundedMergeProposal(int i, int j, bool greedy);
    bool boundedMergeAndSplit(int i, int j, bool greedy);
    void gatherInto(int seed, const std::vector<int>& side);
    // A merge-then-split proposal made in place, with what puts the old state back.
    struct MergeSplitProposal {
        int i = -1, j = -1;
        std::vector<int> membersi, membersj;
        PopParams pi, pj;
        double q2 = 0, newlp = 0, logPairRatio = 0;
    };
    MergeSplitProposal proposeMergeAndSplit(int i, int j, double outsideBefore);
    void putBack(const MergeSplitProposal& p);
    MergeSplitStart startMergeAndSplit(int i, int j);
    bool moveIndivInPlace(int i, int oldpop, int newpop, bool greedy);
    bool moveIndivLiteral(int i, int oldpop, int newpop, int other, bool greedy);
    bool finishMoveIndiv(int i, int oldpop, double oldlp, double newlp, bool greedy);
    bool acceptMergeAndSplit(double oldlp, double newlp, double q1, double q2, double logPairRatio,
                             bool greedy);
    void undoMergeInPlace(int keptpop, const std::vector<int>& lost, const PopParams& keptp,
                          const PopParams& lostp);

    // The hyperparameter updates.
    Update updateHyper(HyperKind kind, int index, bool greedy);
    double hyperValue(HyperKind kind, int index) const;
    void setHyperValue(HyperKind kind, int index, double v);
    double hyperLikelihoodChange(HyperKind kind, int index, double x1, double* p1);
    double deltaTermsModel4() const;
    double numChunksTerms() const;
    void gammaPrior(HyperKind kind, int index, double* shape, double* scale) const;
    void traceHyper(HyperKind kind, int index, const Update& u) const;

    // Trace output; numbers in 6-digit general notation.
    static std::string fmt(double v);
    void trace(const std::string& line) const;
    void traceState() const;
    void traceMergeAndSplitProposal(double q1, double q2) const;
    void traceOutcome(bool accepted, double newlp, double oldlp) const;

    Data* data;
    Data* dlength;
    std::unique_ptr<State> state;
    bool verbose;
    double logstateprob = 0;
    long numSAMS = 0, numIndiv = 0, numMergeSplit = 0, numHyper = 0;
    long accSAMS = 0, accIndiv = 0, accMergeSplit = 0, accHyper = 0;
    double P_SAMS = 0.31;
    double P_MERGESPLIT = 0.62;
    double P_IND = 0.31 + 0.62;
    int datainference;
    bool usecounts = false;
    bool uselengths = false;
    bool usesums = false;
    bool literal = false;
    bool uncorrected = false;
    MoveKind lastMove = MoveKind::None;
    long earlyRejections = 0;
    long fastProposals = 0;
    bool rowsCopy = false;  // every row of the matrix has some copying
    FastMoves fast;
};

}  // namespace kiv

#endif
