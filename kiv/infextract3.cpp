/*
 * Measures how well the tips under each tree node agree with the populations of each block, and
 * writes the strict share into the nodes. The tips are collected and checked once, then scored
 * against one partition after another while two sums per node grow. After the last block the
 * strict sum is divided by the number of blocks. The static functions compute the same two
 * agreements for a single State, without a result file.
 */
#include "kiv/infextract3.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>

#include "kiv/blockpartition.h"
#include "kiv/data.h"
#include "kiv/kvxml.h"
#include "kiv/node.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// The tips of one node of the tree, prepared once for all blocks.
struct NodeTips {
    int node;               // index in the node list
    std::vector<int> rows;  // data rows of its leaves
};

// One flag per row, for constant-time lookups. Tips outside 0..dim-1 are skipped here but still
// count in tips.size() for the callers.
std::vector<char> tipMask(const std::vector<int>& tips, int dim) {
    std::vector<char> mask(dim, 0);
    for (int t : tips)
        if (t >= 0 && t < dim) mask[t] = 1;
    return mask;
}

void checkState(const State* state, const char* where) {
    if (state == nullptr) throw std::string("Error in ") + where + ": no state given!";
}

// Validates the node list against the data and collects the tips of the nodes in the tree.
std::vector<NodeTips> treeTips(const std::vector<Node*>& nodes, int dim) {
    std::vector<NodeTips> out;
    // Holds the last node that listed each row. Nested nodes may share a row, so only a repeat
    // within the same node is an error, and the array needs no reset between nodes.
    std::vector<int> seen(dim, -1);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        if (nodes[k] == nullptr)
            throw std::string("Error in InfExtract3: node " + std::to_string(k) +
                              " of the node list is missing!");
        // A node outside the tree gets no entry here, so its two sums stay 0.
        if (!nodes[k]->intree) continue;
        NodeTips nt{static_cast<int>(k), nodes[k]->tipsUnder()};
        for (int r : nt.rows) {
            if (r < 0 || r >= dim)
                throw std::string("Error in InfExtract3: node " + std::to_string(k) +
                                  " has a leaf for row " + std::to_string(r) +
                                  ", which the data set does not have!");
            if (seen[r] == static_cast<int>(k))
                throw std::string("Error in InfExtract3: node " + std::to_string(k) +
                                  " holds row " + std::to_string(r) + " twice!");
            seen[r] = static_cast<int>(k);
        }
        out.push_back(std::move(nt));
    }
    return out;
}

// Both agreements of one node's tips with one block's partition, in O(number of tips):
// the tips are counted per population, and only the populations they touch are looked at.
class SplitCounter {
  public:
    // With populations {0, 1} and {2, 3} of psize 2 and tips {0, 1, 2}, the counts are 2 and 1.
    // The second population is only partly covered, so strict is 0; agreement is the larger of 4/5
    // and 2/5, that is 0.8.
    void score(const std::vector<int>& tips, const BlockPartition& part, double* strict,
               double* agreement) {
        if (static_cast<int>(count.size()) < part.numPops()) count.resize(part.numPops(), 0);
        touched.clear();
        for (int t : tips) {
            const int p = part.popOf[t];
            // The count is 0 only at the first tip of a population, so each one enters touched
            // once.
            if (count[p]++ == 0) touched.push_back(p);
        }
        bool whole = true;
        double best = 0;
        const double ntips = static_cast<double>(tips.size());
        for (int p : touched) {
            const int n = count[p];
            // Populations without a tip lie wholly outside and need no look; a touched one must
            // have all its members among the tips.
            if (n != static_cast<int>(part.members[p].size())) whole = false;
            const double a = 2.0 * n / (part.psize[p] + ntips);
            if (a > best) best = a;
            // Clearing just the touched entries restores the all-zero state the next call needs,
            // without a pass over every population.
            count[p] = 0;
        }
        *strict = whole ? 1.0 : 0.0;
        *agreement = best;
    }

  private:
    std::vector<int> count;  // tips in each population; all 0 between calls
    std::vector<int> touched;
};

}  // namespace

InfExtract3::InfExtract3(Data* d, KvXml* reader, std::vector<Node*> nodes, bool v)
    : data(d), verbose(v), weights(nodes.size(), 0.0), weights2(nodes.size(), 0.0) {
    if (d == nullptr) throw std::string("Error in InfExtract3: no copy matrix given!");
    // Runs before the block reader is made, so a bad node list is refused without reading a block.
    const std::vector<NodeTips> tips = treeTips(nodes, d->getDim());
    if (verbose) std::cout << "Creating average coincidence..." << std::endl;

    BlockPartitionReader blocksIn(d, reader);
    BlockPartition part;
    SplitCounter counter;
    while (blocksIn.next(&part)) {
        for (const NodeTips& nt : tips) {
            double strict = 0, agreement = 0;
            counter.score(nt.rows, part, &strict, &agreement);
            weights[nt.node] += strict;
            weights2[nt.node] += agreement;
        }
    }
    counts = blocksIn.blocksRead();
    if (counts == 0) throw std::string("No iterations found in file!");

    const double inv = 1.0 / counts;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        // Nodes without a father, such as the root, get no weight. A node outside the tree whose
        // father is inside gets 0. A split found in 30 of 40 blocks gets 30 * (1/40) = 0.75.
        Node* n = nodes[k];
        if (n->father != nullptr && (n->intree || n->father->intree))
            n->assignCertainty(weights[k] * inv, true);
    }
    if (verbose) std::cout << "Finished creating mean distance matrix." << std::endl;
}

std::vector<double> InfExtract3::getSplits(const State* state, const std::vector<Node*>& nodes,
                                           bool strict) {
    checkState(state, "getSplits");
    std::vector<double> out(nodes.size(), 0.0);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        if (nodes[k] == nullptr || !nodes[k]->intree) continue;
        const std::vector<int> tips = nodes[k]->tipsUnder();
        out[k] = strict ? getSingleSplitStrict(state, tips) : getSingleSplit(state, tips);
    }
    return out;
}

double InfExtract3::getSingleSplitStrict(const State* state, const std::vector<int>& tips) {
    checkState(state, "getSingleSplitStrict");
    const std::vector<char> mask = tipMask(tips, state->getDim());
    std::size_t found = 0;
    for (int i = 0; i < state->getP(); ++i) {
        const std::vector<int> m = state->getIndInPop(i);
        if (!m.empty()) {
            // The first member fixes the side, and one member on the other side means the
            // population is cut by the split.
            const char side = mask[m[0]];
            for (int r : m) {
                if (mask[r] != side) return 0.0;
                if (mask[r]) ++found;
            }
        }
        // Once every tip has turned up in a whole population, the remaining populations hold none
        // and cannot be cut, so the search can stop.
        if (found == tips.size()) return 1.0;
    }
    return 1.0;
}

double InfExtract3::getSingleSplit(const State* state, const std::vector<int>& tips) {
    checkState(state, "getSingleSplit");
    const std::vector<char> mask = tipMask(tips, state->getDim());
    double best = 0;
    for (int i = 0; i < state->getP(); ++i) {
        int n = 0;
        // Mask entries are 0 or 1, so the sum is the number of members among the tips.
        for (int r : state->getIndInPop(i)) n += mask[r];
        const double a = 2.0 * n / (state->getPsize(i) + static_cast<double>(tips.size()));
        if (a > best) best = a;
    }
    return best;
}

}  // namespace kiv
