#ifndef KIV_FUZZ_DATASETS_H
#define KIV_FUZZ_DATASETS_H

#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"

namespace kivfuzz {

// A copy matrix the readers of partitions, trees and result files are fuzzed against,
// with a newick tree over its rows (the continents outside it) for the node support.
struct DataSet {
    std::string label;
    std::unique_ptr<kiv::Data> data;
    std::string tree;
};

// Four rows A to D (tests/data/inputdata_copy4.csv); six rows A to F with E and F merged
// into the continent Cont (inputdata_copy6.csv with inputdata_fixed6.txt); twelve
// simulated rows IND1 to IND12 in two groups. Every input is read against each, so a seed
// written for any of them reaches its reader.
const std::vector<DataSet>& dataSets();

// The two plain matrices again, without super individuals, for the fixed-file reader.
const std::vector<const kiv::Data*>& plainMatrices();

// Seeds the global generator with a fixed value, so that every run of an input draws the
// same numbers.
void seedGenerator();

}  // namespace kivfuzz

#endif
