#ifndef KIV_INFEXTRACT2_H
#define KIV_INFEXTRACT2_H

#include <functional>
#include <memory>
#include <vector>

namespace kiv {

class Data;
class KvXml;
class State;

// The iteration block of an MCMC result file whose partition, with the parameters stored
// in the block, has the highest log posterior. The constructor reads every block from the
// reader's position on, keeps the best one as a whole State and leaves the reader
// exhausted. The blocks' partitions and parameters are read (and drawn) exactly as the
// State constructor from a result file does.
//
// By default the block sums are carried from one block to the next by moving the rows
// that changed population; the blocks whose posterior comes within rounding of the best
// are scored again on block sums built from the matrix, so the block chosen and its state
// are those that building every block as a whole State gives. Besides the best, only those
// blocks are kept, without block sums.
class InfExtract2 {
  public:
    struct Options {
        // Off: every block is built as a whole State, as the summary was first written.
        bool carriedSums = true;
        // Told the number of blocks read so far after each one; false stops the summary
        // by throwing TreeStopped.
        std::function<bool(int blocks)> progress;
    };
    // bvec, a, betamodel, corfactor, dlength, datainference and modeltype are given to the
    // State of every block. Throws "No iterations found in file!" when no block follows the
    // reader's position, and a block's State error when it cannot be read.
    InfExtract2(Data* d, KvXml* reader, std::vector<double> bvec, double a, int betamodel,
                double corfactor, bool v, Data* dlength, int datainference, int modeltype);
    InfExtract2(Data* d, KvXml* reader, std::vector<double> bvec, double a, int betamodel,
                double corfactor, bool v, Data* dlength, int datainference, int modeltype,
                const Options& how);
    InfExtract2(const InfExtract2&) = delete;
    InfExtract2& operator=(const InfExtract2&) = delete;
    ~InfExtract2();

    // Hands the best state to the caller, who owns it from then on (a later call returns
    // the same pointer and hands over nothing more). A state never taken is freed with
    // the summary.
    State* getState();
    // The same hand-over as a smart pointer; null once the state has been taken.
    std::unique_ptr<State> takeState();

    Data* getData() const { return data; }
    int bestIndex() const { return bestBlock; }
    double bestPosterior() const { return bestPost; }
    int blockCount() const { return blocks; }

  private:
    Data* data;
    State* state = nullptr;  // the best state
    bool verbose;
    bool given = false;  // state belongs to the caller
    int bestBlock = -1;
    double bestPost = 0;
    int blocks = 0;
};

}  // namespace kiv

#endif
