/*
 * Scores every block of a result file by its log posterior and keeps the state with the highest
 * one. During the scan the states sit in smart pointers, so an exception frees them. The winner
 * then becomes a raw pointer, and the given flag tells whether the destructor or the caller has to
 * delete it.
 */
#include "kiv/infextract2.h"

#include <iostream>
#include <string>
#include <utility>

#include "kiv/blockpartition.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"

namespace kiv {

InfExtract2::InfExtract2(Data* d, KvXml* reader, std::vector<double> bvec, double a, int betamodel,
                         double corfactor, bool v, Data* dlength, int datainference, int modeltype)
    : data(d), verbose(v) {
    if (d == nullptr) throw std::string("Error in InfExtract2: no copy matrix given!");
    if (reader == nullptr) throw std::string("Error in InfExtract2: no result file given!");
    if (verbose) std::cout << "Creating highest posterior state..." << std::endl;

    std::unique_ptr<State> best;
    KvXml::Pos p = reader->gotoLineContaining("<Iteration>", false);
    while (!reader->eof() && p >= 0) {
        std::unique_ptr<State> current;
        double post = 0;
        try {
            current = std::make_unique<State>(d, reader, bvec, a, betamodel, corfactor, true,
                                              dlength, datainference, modeltype);
            post = current->posteriorProb(nullptr);
        } catch (const std::string& e) {
            failInBlock(*reader, blocks, e);
        }
        // Ties keep the earlier block.
        if (!best || post > bestPost) {
            // The first block is taken whatever its value, so the starting bestPost of 0 does not
            // compete with negative log posteriors. Values -120, -95, -95 leave bestBlock at 1,
            // counted from 0.
            best = std::move(current);
            bestPost = post;
            bestBlock = blocks;
        }
        reader->getLine();
        p = reader->gotoLineContaining("<Iteration>", false);
        ++blocks;
    }
    if (!best) throw std::string("No iterations found in file!");
    state = best.release();
    if (verbose) {
        std::cout.precision(32);
        std::cout << "Best state is " << bestBlock << " with posterior " << bestPost << std::endl;
        std::cout << "done" << std::endl;
    }
}

InfExtract2::~InfExtract2() {
    if (!given) delete state;
}

State* InfExtract2::getState() {
    given = true;
    return state;
}

std::unique_ptr<State> InfExtract2::takeState() {
    // Returning null after an earlier hand-over keeps two owners from deleting the same state.
    if (given) return nullptr;
    given = true;
    return std::unique_ptr<State>(state);
}

}  // namespace kiv
