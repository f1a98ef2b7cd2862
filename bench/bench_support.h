#ifndef KIV_BENCH_BENCH_SUPPORT_H
#define KIV_BENCH_BENCH_SUPPORT_H

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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

// The peak resident memory of the process so far, in MB (VmHWM of /proc/self/status).
inline double peakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// The resident memory of the process now, in MB (VmRSS of /proc/self/status).
inline double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// Starts the peak count afresh (writing 5 to clear_refs resets VmHWM).
inline void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

}  // namespace kivbench

#endif
