#ifndef KIV_KIVFUNCTIONS_H
#define KIV_KIVFUNCTIONS_H

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "kiv/inf1.h"
#include "kiv/infmcmc.h"

namespace kiv {

class Data;
class State;

// Tree types: the starting partition of a population tree built from a result file.
enum TreeType {
    TreeObserved = 1,       // "Observed": the best sampled partition as it stands
    TreeMergeClimb = 2,     // "Merge Climb": after merges that raise the posterior
    TreeFullHillClimb = 3,  // "Full Hill Climb": after a further run of moves
};

inline bool isTreeType(int t) {
    return t >= TreeObserved && t <= TreeFullHillClimb;
}

// Completes the hyperparameter vector of a State for a beta model and a data-inference
// mode. The values given stay in front; defaults are only appended, each group filled up
// to its length. Beta models 5 and 6 append the prior matrix read from betapriorstring,
// every value divided by corfactor. A prior matrix that cannot be read, or a corfactor that
// is not above 0 for those models, throws a std::string beginning
// "Error in betamodel creation:".
std::vector<double> getBvec(int betamod, int datainference, double corfactor,
                            std::vector<double> bvec, std::string betapriorstring, long ignorelines,
                            bool xhead, bool yhead);

// 1 when either name is empty, 0 when both are equal byte for byte, -1 otherwise.
int compareDataFiles(std::string f1, std::string f2);

// Reads the head of a result file. Returns 1 when the inflation, burn-in, length and skip
// were read, else 0 (values read before the missing one stay stored). The tags are looked
// up within the head only. A missing data file name leaves datafilestr as it was, with a
// warning. A file that cannot be opened throws the line reader's message.
int getHeader(std::string filename, double& cval, long& burnin, long& mcmclength, long& skip,
              std::string& datafilestr);

// How a tree is built. The defaults are the fast ways; asFirstWritten() gives the ways the
// builder was first written, which make the same tree more slowly (for comparisons).
struct TreeBuildOptions {
    // The best block is scored with block sums carried over from the block before, and
    // only the blocks that may be the best are scored again on a whole State.
    bool carriedBlockSums = true;
    // The file is checked for blocks by finding one, not by averaging their coincidence.
    bool findFirstBlock = true;
    // The super-individual rule of the climbs is brought up to date for the populations a
    // merge made, not worked out again over the whole matrix.
    bool incrementalRule = true;
    // The climbs score merges with the log gammas taken in batches.
    bool batchedScoring = true;
    // Told how far the driver has come (0 to 100); false stops it with TreeStopped.
    TreeProgress progress;

    static TreeBuildOptions asFirstWritten() {
        TreeBuildOptions o;
        o.carriedBlockSums = false;
        o.findFirstBlock = false;
        o.incrementalRule = false;
        o.batchedScoring = false;
        return o;
    }
};

// The tree-generation driver: picks the partition a population tree is built on and
// returns a merging tree builder made on it, owned by the caller. With havefullxmlinput the
// start is the best block of the result file kv (improved as treetype asks); without it,
// startstate. startstate passes to the driver whenever it is given and is freed by it in
// every case (it must not be used afterwards). The result file is read twice; a file
// without blocks throws "No iterations found in file!" before anything else is looked at.
// A tree type other than 1 to 3, and a failure of the climb or of the sampler, are thrown as
// std::string.
std::unique_ptr<Inf1> mergeTree(int treetype, Data* d, std::string kv, long testmax, long hcsteps,
                                double corfactor, double betamod, std::vector<double> bvec,
                                int datainference, int modeltype, State* startstate, Data* dlength,
                                bool havefullxmlinput, bool fixK, int treescale, bool verbose,
                                const TreeBuildOptions& how = TreeBuildOptions());

// A whole sampling run into the result stream os: head and comment, burnin iterations not
// written, then additional iterations of which every thinin-th is written. No tail is
// written. initstate passes to the sampler (and is freed with it, also when the run is
// refused); the sampler is returned, owned by the caller. A thinning interval below 1, or
// a missing matrix, state or stream, is refused before anything runs; a std::string thrown
// during the run is reported on the standard error stream and thrown again.
std::unique_ptr<InfMCMC> GlobalRunMCMC(Data* d, State* initstate, std::ostream* os, long burnin,
                                       long additional, long thinin, std::string comment,
                                       int datainference, Data* dlength, double pcaprob, bool fixK,
                                       bool verbose);

}  // namespace kiv

#endif
