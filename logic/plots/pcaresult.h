#ifndef KIV_GUI_PCARESULT_H
#define KIV_GUI_PCARESULT_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "kiv/pcasolver.h"

class InputData;

// The PCA window's copy of one analysis of data set 1: the leading components computed so
// far and their eigenvalues, the population of every individual, and the names that go
// with them, all taken at the same moment, so that a later change of the data set cannot
// mix one matrix's components with another's names. More components, and all of them for
// the CSV table, are computed again from the data set's matrix, and only while it is still
// the matrix analysed.

namespace kiv {

// The components the window computes when it opens.
constexpr int kPcaLeadingComponents = 10;

struct PcaResult {
    std::vector<std::vector<double>> svdM;  // row k = component k, entry j = individual j
    std::vector<double> eval;               // eigenvalues, largest first
    std::vector<int> pops;                  // population position of every individual
    int numpops = 0;                        // number of population names of the data set
    std::vector<std::string> popnames;      // by population position; only with a tree
    std::vector<std::string> names;         // individual names, data row order
    std::uint64_t matrixPrint = 0;          // fingerprint of the matrix analysed

    // The number of individuals, which is the number of components there are.
    int size() const { return static_cast<int>(names.size()); }
    int computed() const { return static_cast<int>(svdM.size()); }
    // The CSV table of the whole analysis (individuals in data row order), given all its
    // components; writeCsv streams it and stops, returning false, when progress says so.
    std::string csvText(const PcaComponents& all) const;
    bool writeCsv(std::ostream& out, const PcaComponents& all,
                  const PcaProgress& progress = PcaProgress()) const;
};

// The message that stops the PCA of data, or the empty text when it can run: the data set
// must hold a copy matrix of at least two individuals.
std::string pcaRefusal(const InputData& data);

// The count leading components of data's copy matrix; throws a std::string when
// pcaRefusal has a message or the computation fails, and PcaStopped when progress stops
// it.
PcaResult computePca(const InputData& data, int count = kPcaLeadingComponents,
                     const PcaProgress& progress = PcaProgress());

// Makes r hold at least count leading components (clipped to the number there are); the
// others of r stay as they were when it throws.
void computeMoreComponents(PcaResult* r, const InputData& data, int count,
                           const PcaProgress& progress = PcaProgress());

// All components of the matrix r was made from.
PcaComponents allComponents(const PcaResult& r, const InputData& data,
                            const PcaProgress& progress = PcaProgress());

// True while data holds the very matrix r was made from.
bool holdsMatrixOf(const InputData& data, const PcaResult& r);

// The message thrown when data no longer holds the matrix r was made from.
std::string pcaMatrixGoneMessage();

}  // namespace kiv

#endif
