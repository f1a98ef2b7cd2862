#ifndef KIV_INFEXTRACT3_H
#define KIV_INFEXTRACT3_H

#include <vector>

namespace kiv {

class Data;
class KvXml;
class Node;
class State;
struct BlockPartition;

// The support of the nodes of a population tree in an MCMC result file: for each node,
// the fraction of iteration blocks whose partition makes the node's tips a union of whole
// populations. The constructor reads the blocks from the reader's position on, one
// partition at a time, and writes each node's support into the node's weight.
class InfExtract3 {
  public:
    // nodes: the tree's node list. Refuses a null node or a leaf row outside d before
    // reading anything; throws "No iterations found in file!" when no block follows the
    // reader's position (no weight is then written), and the partition reader's message
    // when a block does not fit d.
    InfExtract3(Data* d, KvXml* reader, std::vector<Node*> nodes, bool v);
    InfExtract3(const InfExtract3&) = delete;
    InfExtract3& operator=(const InfExtract3&) = delete;
    ~InfExtract3() = default;

    // One entry per node: for nodes in the tree the strict (getSingleSplitStrict) or the
    // non-strict (getSingleSplit) agreement of its tips with the partition, else 0.
    static std::vector<double> getSplits(const State* state, const std::vector<Node*>& nodes,
                                         bool strict);
    // 1 when every population lies wholly inside or wholly outside the tips, else 0.
    static double getSingleSplitStrict(const State* state, const std::vector<int>& tips);
    // The best agreement 2 n / (population size + number of tips) of the tips with one
    // population, n being the population's members among the tips; 0 without populations.
    static double getSingleSplit(const State* state, const std::vector<int>& tips);

    Data* getData() const { return data; }
    // Always null: no block state is kept.
    State* getState() const { return state; }
    // Per node: blocks in which it was a strict split; summed non-strict agreement.
    const std::vector<double>& getWeights() const { return weights; }
    const std::vector<double>& getWeights2() const { return weights2; }
    int blockCount() const { return counts; }

  private:
    Data* data;
    State* state = nullptr;
    bool verbose;
    std::vector<double> weights;
    std::vector<double> weights2;
    int counts = 0;  // blocks read
};

}  // namespace kiv

#endif
