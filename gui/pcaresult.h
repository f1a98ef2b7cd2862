#ifndef KIV_GUI_PCARESULT_H
#define KIV_GUI_PCARESULT_H

#include <string>
#include <vector>

class InputData;

// The PCA window's copy of one analysis of data set 1: the components and eigenvalues, the
// population of every individual, and the names that go with them, all taken at the same
// moment, so that a later change of the data set cannot mix one matrix's components with
// another's names.

namespace kiv {

struct PcaResult {
    std::vector<std::vector<double>> svdM;  // row k = component k, entry j = individual j
    std::vector<double> eval;               // eigenvalues, largest first
    std::vector<int> pops;                  // population position of every individual
    int numpops = 0;                        // number of population names of the data set
    std::vector<std::string> popnames;      // by population position; only with a tree
    std::vector<std::string> names;         // individual names, data row order
    std::vector<std::string> componentNames;

    int size() const { return static_cast<int>(names.size()); }
    // The CSV table of the whole analysis (individuals in data row order).
    std::string csvText() const;
};

// The message that stops the PCA of data, or the empty text when it can run: the data set
// must hold a copy matrix of at least two individuals.
std::string pcaRefusal(const InputData& data);

// The analysis of data's copy matrix; throws a std::string when pcaRefusal has a message or
// the computation fails.
PcaResult computePca(const InputData& data);

}  // namespace kiv

#endif
