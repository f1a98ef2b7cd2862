#ifndef KIV_TEST_SUPPORT_DATA_VIEWS_H
#define KIV_TEST_SUPPORT_DATA_VIEWS_H

#include <string>
#include <vector>

#include "kiv/data.h"

namespace test {

// What a kiv::Data holds, row by row, for comparing with a hand-written expectation.
std::vector<std::vector<double>> matrixOf(const kiv::Data& d);
std::vector<std::string> namesOf(const kiv::Data& d);  // getnames of every row

}  // namespace test

#endif
