/*
 * Copies a data set's rows and row names into plain vectors, in index order from 0 to getDim() -
 * 1.
 */
#include "kiv/support/data_views.h"

namespace test {

std::vector<std::vector<double>> matrixOf(const kiv::Data& d) {
    std::vector<std::vector<double>> m;
    for (int i = 0; i < d.getDim(); ++i) m.push_back(d.row(i));
    return m;
}

std::vector<std::string> namesOf(const kiv::Data& d) {
    std::vector<std::string> names;
    for (int i = 0; i < d.getDim(); ++i) names.push_back(d.getnames(i));
    return names;
}

}  // namespace test
