#ifndef KIV_INFEXTRACT2_H
#define KIV_INFEXTRACT2_H

#include <memory>
#include <vector>

namespace kiv {

class Data;
class KvXml;
class State;

// The iteration block of an MCMC result file whose partition, with the parameters stored
// in the block, has the highest log posterior. The constructor reads every block from the
// reader's position on as a full State (the posterior needs the block sums), keeps the
// best one and leaves the reader exhausted. At most two block states live at a time.
class InfExtract2 {
  public:
    // bvec, a, betamodel, corfactor, dlength, datainference and modeltype are given to the
    // State of every block. Throws "No iterations found in file!" when no block follows the
    // reader's position, and a block's State error when it cannot be read.
    InfExtract2(Data* d, KvXml* reader, std::vector<double> bvec, double a, int betamodel,
                double corfactor, bool v, Data* dlength, int datainference, int modeltype);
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
