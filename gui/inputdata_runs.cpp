// The inference runs of a data set and the writing of its tree file.
#include <iostream>
#include <memory>

#include "gui/inputdata.h"
#include "gui/inputdata_parts.h"
#include "gui/runprogress.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/infextract3.h"
#include "kiv/infmcmc.h"
#include "kiv/kivfunctions.h"
#include "kiv/kvxml.h"
#include "kiv/replacingfile.h"
#include "kiv/state.h"
#include "kiv/treefit.h"

namespace {

// Prints the reason on the standard error and returns false, so a check can report and fail in one
// return statement.
bool refuse(const std::string& why) {
    std::cerr << why << std::endl;
    return false;
}

}  // namespace

// Stops at the first setting out of range, so a call prints at most one message. A burn-in or run
// length of 0 passes: the matching loop in sampleMcmc then never starts, and the percentage inside
// it, which divides by that setting, is not computed.
bool InputData::mcmcSettingsUsable() const {
    if (mcmcskip < 1) return refuse("MCMC run refused: the thinning interval must be at least 1.");
    if (mcmcburnin < 0) return refuse("MCMC run refused: the burn-in must not be negative.");
    if (mcmcrunlength < 0) return refuse("MCMC run refused: the run length must not be negative.");
    return true;
}

bool InputData::treeSettingsUsable() const {
    if (!kiv::isTreeType(treetype))
        return refuse("Tree generation refused: the tree type must be 1, 2 or 3.");
    if (treetestmax == 0)
        return refuse(
            "Tree generation refused: the number of merges tested must not be 0 (a negative "
            "number tests every pair).");
    if (treehillclimbsteps < 0)
        return refuse("Tree generation refused: the hill climbing steps must not be negative.");
    return true;
}

bool InputData::runMCMC(RunProgress* progress) {
    return keepingFailure([&] { return sampleMcmc(progress); });
}

// Writes the head, the sampled blocks and the tail to a temporary file, then commits it. True
// means the run reached its end; a cancelled run also commits its file but returns false with
// stopped set.
bool InputData::sampleMcmc(RunProgress* progress) {
    if (d == nullptr) return false;
    if (!mcmcSettingsUsable()) return false;
    PlainRunProgress unseen;
    if (progress == nullptr) progress = &unseen;
    const std::string path = mcmcPath();
    std::cout << "generating mcmc: " << path << std::endl;
    progress->update(0);
    // While the run goes on its blocks, each written whole and flushed, are in the visible
    // file NAME.part, so a run killed part-way leaves a readable partial result.
    kiv::ReplacingFile file(path, kiv::ReplacingFile::Temporary::Visible);
    if (!file.open()) {
        std::cerr << "Error opening file!" << std::endl;
        return false;
    }
    std::ostream* os = file.stream();
    try {
        auto* start = new kiv::State(d.get(), -1, defaultPrior(mcmcconst), kAlpha, kBetaModel,
                                     mcmcconst, nullptr, kDataInference, kModelType);
        kiv::InfMCMC sampler(d.get(), start, nullptr, -1, 0.0, false);
        sampler.exportXmlHead(os, mcmcconst, mcmcburnin, mcmcrunlength, mcmcskip);
        sampler.exportXmlComment(os, "");
        bool going = true;
        // Burn-in passes a null stream, so it has nowhere to write blocks. It takes the first half
        // of the progress: i = 500 of 1000 reports 25. A false from update ends this loop and also
        // keeps the sampling loop from starting.
        for (long i = 0; going && i < mcmcburnin; ++i) {
            sampler.metropolis(i, 1, 1, nullptr, mcmcburnin);
            going = progress->update(static_cast<int>(i * 100.0 / mcmcburnin * 0.5));
        }
        if (going) sampler.resetCounters();
        for (long i = 0; going && i < mcmcrunlength; ++i) {
            sampler.metropolis(i, 1, mcmcskip, os, mcmcrunlength);
            // The cast comes before the division because integer division would give 0 for every i
            // below the run length. For i = 250 of 1000 the result is (0.25 + 1) * 50 = 62.5,
            // reported as 62.
            going = progress->update(
                static_cast<int>((static_cast<double>(i) / mcmcrunlength + 1.0) * 50.0));
        }
        // A cancelled run keeps what it sampled, closed by the tail like a finished one.
        sampler.exportXmlTail(os);
        // Committing before going is tested lets a cancelled run replace the file too, so
        // mcmcchanges counts both endings.
        file.commit();
        ++mcmcchanges;
        if (!going) {
            stopped = true;
            return false;
        }
        std::cout << "success!" << std::endl;
        return true;
    } catch (const std::string& e) {
        std::cerr << e << std::endl;
        // A throw has skipped the commit and the counter. The partial blocks stay under the
        // temporary name and mcmcchanges does not move.
        if (!file.temporary().empty()) {
            file.keep();
            std::cerr << "The blocks written so far are kept in " << file.temporary() << std::endl;
        }
        return false;
    }
}

bool InputData::generateTree(RunProgress* progress) {
    return keepingFailure([&] { return buildTree(progress); });
}

// Builds everything in local objects and hands them over in installTree near the end, so a stop or
// an error before that leaves the current tree in place. The tree file is written last: if that
// fails, the result is false although the new tree is already installed.
bool InputData::buildTree(RunProgress* progress) {
    if (d == nullptr) return false;
    if (!treeSettingsUsable()) return false;
    PlainRunProgress unseen;
    if (progress == nullptr) progress = &unseen;
    const std::string path = mcmcPath();
    std::cout << "generating tree from " << path << std::endl;
    try {
        auto copy = std::make_unique<kiv::Data>(d.get());
        progress->update(0);
        const std::vector<double> bvec = defaultPrior(mcmcconst);
        // The driver's progress takes the first half, the climb's merges the second.
        kiv::TreeBuildOptions how;
        // Halving is in whole numbers, so 75 is reported as 37. The answer of update goes back to
        // the driver.
        how.progress = [progress](int percent) { return progress->update(percent / 2); };
        std::unique_ptr<kiv::Inf1> fresh = kiv::mergeTree(
            treetype, copy.get(), path, treetestmax, treehillclimbsteps, mcmcconst, kBetaModel,
            bvec, kDataInference, kModelType, nullptr, nullptr, true, false, 0, false, how);
        // The state is copied before the hill climb and pointed at d, because the merging worked
        // on the separate copy of the data.
        auto best = std::make_unique<kiv::State>(fresh->getState());
        best->setData(d.get());
        fresh->setProgress([progress](int percent) { return progress->update(percent); }, 50, 100);
        fresh->mergeHillClimb(nullptr, false, 1);
        progress->update(100);
        {
            // Both objects serve only for what the InfExtract3 constructor does with the nodes;
            // the block destroys them before the fit check.
            kiv::KvXml reader(path);
            kiv::InfExtract3 support(d.get(), &reader, fresh->getNodes(), false);
        }
        // Must stay ahead of installTree, so that a mismatch thrown here ends in the handler below
        // with the old tree kept.
        kiv::checkTreeFitsPartition(fresh->getNodes(), fresh->getRoot(), *best, *d, path);
        std::cout << "success!" << std::endl;
        fresh->printTree(&std::cout, true);
        // Ownership of all three passes on here, so fresh is printed beforehand and none of them
        // may be used afterwards.
        installTree(std::move(fresh), std::move(best), std::move(copy));
    } catch (const kiv::TreeStopped&) {
        std::cout << "tree generation stopped: the data set is unchanged" << std::endl;
        stopped = true;
        return false;
    } catch (const std::string& e) {
        std::cerr << e << std::endl;
        return false;
    }
    return writeTree();
}

bool InputData::writeTree() {
    // Nothing is touched unless there is something whole to write.
    if (beststate == nullptr) {
        std::cout << "No state to print!" << std::endl;
        return false;
    }
    if (tree == nullptr) {
        std::cout << "No tree to print!" << std::endl;
        return false;
    }
    kiv::ReplacingFile file(treePath());
    if (!file.open()) {
        std::cerr << "Error opening file!" << std::endl;
        return false;
    }
    try {
        tree->exportXmlHead(file.stream());
        // Returning here skips the commit, so the head already written does not replace the
        // existing tree file.
        if (!writeTree(file.stream())) return false;
        tree->exportXmlTail(file.stream());
        file.commit();
        return true;
    } catch (const std::string& e) {
        std::cerr << e << std::endl;
        return false;
    }
}

// The state goes out before the tree is tested, so without a tree os already holds an Iteration
// block when false is returned. The file overload avoids this by testing both pointers before it
// opens anything.
bool InputData::writeTree(std::ostream* os) {
    if (beststate == nullptr) {
        std::cout << "No state to print!" << std::endl;
        return false;
    }
    try {
        *os << "<Iteration>" << std::endl;
        beststate->setprint(os);
        *os << "</Iteration>" << std::endl;
        if (tree == nullptr) {
            std::cout << "No tree to print!" << std::endl;
            return false;
        }
        tree->printTree(os, true);
        // Standard streams by default record a failed write in their state rather than throw, so
        // this test is what turns a full disk into false.
        return static_cast<bool>(*os);
    } catch (const std::string& e) {
        std::cerr << e << std::endl;
        return false;
    }
}
