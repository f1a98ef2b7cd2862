#ifndef KIV_PCADATA_H
#define KIV_PCADATA_H

#include <vector>

namespace kiv {

// Principal-component summary of a square copy matrix. The partition moves accept a
// pointer to one; only the individual-to-individual distance table is read by them.
class PcaData {
public:
    PcaData() = default;

    double getDist(long i, long j) const;

    std::vector<std::vector<double>> distances;
};

}  // namespace kiv

#endif
