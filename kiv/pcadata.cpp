#include "kiv/pcadata.h"

#include <string>

namespace kiv {

double PcaData::getDist(long i, long j) const {
    if (i < 0 || i >= static_cast<long>(distances.size()))
        throw std::string("Error: attempting to get illegal i element of distances matrix");
    if (j < 0 || j >= static_cast<long>(distances[i].size()))
        throw std::string("Error: attempting to get illegal j element of distances matrix");
    return distances[i][j];
}

}  // namespace kiv
