#ifndef KIV_BENCH_BENCH_SUPPORT_H
#define KIV_BENCH_BENCH_SUPPORT_H

#include <iostream>
#include <sstream>

#include "kiv/rng.h"

namespace kivbench {

// Seeds the global generator, creating it on first use without its start-up line.
inline void quietGenerator(unsigned long seed) {
    std::ostringstream sink;
    std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
    if (kiv::rng == nullptr) kiv::makerng(true);
    kiv::seedrng(seed, false);
    std::cout.rdbuf(out);
}

}  // namespace kivbench

#endif
