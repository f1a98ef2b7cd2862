#include <iostream>

#include "kiv/infextract.h"
#include "kiv/state.h"

namespace kiv {

// Fits a partition to the mean coincidence by single-row moves until none lowers the
// squared loss. A working state replaced here is not freed: whoever took it with
// getState() owns it.
void InfExtract::makeMinSquaresState(double pen, State* startstate) {
    if (startstate != nullptr) state = new State(startstate);
    // Thrown as a constant char string, not a std::string: the model names it so.
    if (state == nullptr) throw "No working state available!";
    if (verbose) std::cout << "Making minimum distance state..." << std::endl;
    while (state->minDistanceMove(&meanX, pen) < 0) {
    }
    if (verbose) std::cout << "Finished creating minimum distance state." << std::endl;
}

}  // namespace kiv
