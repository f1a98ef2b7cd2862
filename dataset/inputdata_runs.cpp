// The inference runs of a data set and the writing of its tree file.
#include <filesystem>
#include <iostream>
#include <memory>

#include "dataset/inputdata.h"
#include "dataset/inputdata_parts.h"
#include "dataset/runprogress.h"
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

// Returns false so that a check can explain itself and refuse in one statement.
bool refuse(const std::string& why) {
    std::cerr << why << std::endl;
    return false;
}

// What a refused write adds about the file it would have replaced.
std::string earlierIntact(const std::string& path) {
    // With an error code the test does not throw on an unreadable path, which would hide the
    // failure being reported; nothing is added in that case.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::string();
    return " The earlier " + path + " is as it was.";
}

}  // namespace

// sampleMcmc asks this before it opens the result file, so refused settings leave the disk
// untouched.
bool InputData::mcmcSettingsUsable() const {
    if (mcmcfile.empty())
        return refuse(
            "No MCMC file is named: choose one with \"Change file\" in the MCMC section (or type "
            "its name in the box) before \"Generate sample\".");
    if (mcmcskip < 1) return refuse("MCMC run refused: the thinning interval must be at least 1.");
    // Zero is accepted for the burn-in and the run length: the loops in sampleMcmc then make no
    // pass, and their divisions by these numbers are not reached.
    if (mcmcburnin < 0) return refuse("MCMC run refused: the burn-in must not be negative.");
    if (mcmcrunlength < 0) return refuse("MCMC run refused: the run length must not be negative.");
    return true;
}

bool InputData::treeSettingsUsable() const {
    if (mcmcfile.empty())
        return refuse(
            "No MCMC file is named: the tree is built from an MCMC sample; choose its file with "
            "\"Change file\" in the MCMC section first.");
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

bool InputData::sampleMcmc(RunProgress* progress) {
    if (d == nullptr) return false;
    if (!mcmcSettingsUsable()) return false;
    // Gives a caller without a display something to report to, so the loops need no null test. It
    // is declared at this level because progress points to it for the rest of the run.
    PlainRunProgress unseen;
    if (progress == nullptr) progress = &unseen;
    const std::string path = mcmcPath();
    std::cout << "generating mcmc: " << path << std::endl;
    // While the run goes on its blocks, each written whole and flushed, are in the visible
    // file NAME.part, locked for as long as this run lives, so a run killed part-way leaves a
    // readable partial result and a second run on the same file is refused.
    kiv::ReplacingFile file(path, kiv::ReplacingFile::Temporary::Visible);
    // Opened before the sampler is built, so a locked or unwritable file is refused before any
    // computing is done.
    if (!file.open()) {
        std::cerr << file.error() << "." << earlierIntact(path) << std::endl;
        return false;
    }
    if (!file.setAside().empty())
        std::cout << "A partial run left in " << file.temporary() << " by a run that ended early "
                  << "is kept in " << file.setAside() << std::endl;
    progress->update(0);
    std::ostream* os = file.stream();
    // Nothing more can be written: the run ends there and keeps what reached the disk.
    auto stopWriting = [&] {
        const std::string why = file.writeError();
        kept = file.keep();
        std::cerr << "Cannot write " << path << ": " << why << ". The run was stopped; what it "
                  << "wrote is kept in " << kept << ", and " << path << " is as it was."
                  << std::endl;
        return false;
    };
    try {
        auto* start = new kiv::State(d.get(), -1, defaultPrior(mcmcconst), kAlpha, kBetaModel,
                                     mcmcconst, nullptr, kDataInference, kModelType);
        kiv::InfMCMC sampler(d.get(), start, nullptr, -1, 0.0, false);
        sampler.exportXmlHead(os, mcmcconst, mcmcburnin, mcmcrunlength, mcmcskip);
        sampler.exportXmlComment(os, "");
        bool going = true;
        // The burn-in passes hand over no stream, so none of their states reaches the file.
        for (long i = 0; going && i < mcmcburnin; ++i) {
            sampler.metropolis(i, 1, 1, nullptr, mcmcburnin);
            // The burn-in fills the first half of the progress: pass 500 of 1000 gives 500 * 100 /
            // 1000 * 0.5 = 25. An answer of false ends the loop.
            going = progress->update(static_cast<int>(i * 100.0 / mcmcburnin * 0.5));
        }
        if (going) sampler.resetCounters();
        bool writing = static_cast<bool>(*os);
        // The stream is tested after each pass, so a full disk ends a long run at once and no time
        // goes into samples that cannot be kept.
        for (long i = 0; going && writing && i < mcmcrunlength; ++i) {
            sampler.metropolis(i, 1, mcmcskip, os, mcmcrunlength);
            writing = static_cast<bool>(*os);
            // Sampling fills the second half: pass 250 of 1000 gives (0.25 + 1) * 50 = 62.5, cut
            // to 62. Without the cast to double the division of whole numbers would give 0 for
            // each pass.
            going = progress->update(
                static_cast<int>((static_cast<double>(i) / mcmcrunlength + 1.0) * 50.0));
        }
        if (!writing) return stopWriting();
        // A stopped run is closed by the tail like a finished one, but kept apart: the
        // earlier result file stays the sample in force.
        sampler.exportXmlTail(os);
        if (!going) {
            kept = file.keep();
            stopped = true;
            std::cout << "mcmc stopped: the partial run is kept in " << kept << std::endl;
            return false;
        }
        file.commit();
        // Raised only once the commit has succeeded. mcmcFileKey contains this count, so traces
        // read from the former content of the same path stop counting as current.
        ++mcmcchanges;
        std::cout << "success!" << std::endl;
        return true;
    } catch (const std::string& e) {
        // An exception may be the result of a failed write; stopWriting then gives the cause and
        // keeps the file, as it does when the loop notices the failure itself.
        if (file.isOpen() && !file.writeError().empty()) return stopWriting();
        std::cerr << e << std::endl;
        if (file.isOpen()) {
            kept = file.keep();
            std::cerr << "The blocks written so far are kept in " << kept << std::endl;
        } else if (!file.temporary().empty() && std::filesystem::exists(file.temporary())) {
            kept = file.temporary();  // the failed commit kept it and said where
        }
        return false;
    }
}

bool InputData::generateTree(RunProgress* progress) {
    return keepingFailure([&] { return buildTree(progress); });
}

// The new tree, partition and matrix copy are built in local variables and installed only after
// the climb and the checks have passed. A stop or a failure before that point leaves the data set
// with the tree it had.
bool InputData::buildTree(RunProgress* progress) {
    if (d == nullptr) return false;
    if (!treeSettingsUsable()) return false;
    PlainRunProgress unseen;
    if (progress == nullptr) progress = &unseen;
    const std::string path = mcmcPath();
    std::cout << "generating tree from " << path << std::endl;
    try {
        // The tree refers to this copy and not to d, so the copy must live as long as the tree and
        // is handed over together with it in installTree.
        auto copy = std::make_unique<kiv::Data>(d.get());
        progress->update(0);
        const std::vector<double> bvec = defaultPrior(mcmcconst);
        // The driver's progress takes the first half, the climb's merges the second.
        kiv::TreeBuildOptions how;
        // The answer of update is passed back, which is how a user's stop reaches the tree
        // builder.
        how.progress = [progress](int percent) { return progress->update(percent / 2); };
        std::unique_ptr<kiv::Inf1> fresh = kiv::mergeTree(
            treetype, copy.get(), path, treetestmax, treehillclimbsteps, mcmcconst, kBetaModel,
            bvec, kDataInference, kModelType, nullptr, nullptr, true, false, 0, false, how);
        // The partition is copied out before the climb goes on changing the tree, and is given d
        // because it is used with the data set's own matrix from here on.
        auto best = std::make_unique<kiv::State>(fresh->getState());
        best->setData(d.get());
        fresh->setProgress([progress](int percent) { return progress->update(percent); }, 50, 100);
        fresh->mergeHillClimb(nullptr, false, 1);
        progress->update(100);
        {
            // The constructor does the work on the tree's nodes, as nothing else is asked of
            // support; the braces end the reader's life before the tree is checked.
            kiv::KvXml reader(path);
            kiv::InfExtract3 support(d.get(), &reader, fresh->getNodes(), false);
        }
        // Done while the tree is still local, so one that does not match its partition never
        // replaces the tree in use.
        kiv::checkTreeFitsPartition(fresh->getNodes(), fresh->getRoot(), *best, *d, path);
        std::cout << "success!" << std::endl;
        fresh->printTree(&std::cout, true);
        installTree(std::move(fresh), std::move(best), std::move(copy));
        treemade = true;
    } catch (const kiv::TreeStopped&) {
        std::cout << "tree generation stopped: the data set is unchanged" << std::endl;
        // Sets a user's stop apart from a failure, since both return false.
        stopped = true;
        return false;
    } catch (const std::string& e) {
        std::cerr << e << std::endl;
        return false;
    }
    // From here on false means just that the file was not written: the new tree is already
    // installed, and writeTree can be called again without building it anew.
    return writeTreeFile();
}

bool InputData::writeTree() {
    return keepingFailure([&] { return writeTreeFile(); });
}

bool InputData::writeTreeFile() {
    // Nothing is touched unless there is something whole to write.
    if (beststate == nullptr) {
        std::cout << "No state to print!" << std::endl;
        return false;
    }
    if (tree == nullptr) {
        std::cout << "No tree to print!" << std::endl;
        return false;
    }
    if (treefile.empty()) {
        std::cerr << "No tree file is named: choose one with \"Change file\" in the tree section "
                     "(or type its name in the box), then press \"Write Tree\"."
                  << std::endl;
        return false;
    }
    // The tree goes to a temporary file that takes the target's place at commit, so the earlier
    // tree file survives a failed write.
    kiv::ReplacingFile file(treePath());
    if (!file.open()) {
        std::cerr << file.error() << "." << earlierIntact(treePath()) << std::endl;
        return false;
    }
    try {
        tree->exportXmlHead(file.stream());
        const bool whole = writeTree(file.stream());
        if (whole) tree->exportXmlTail(file.stream());
        // Without a write error the cause has already been printed by writeTree(std::ostream*).
        // With one, control goes on to commit, which throws the reason.
        if (!whole && file.writeError().empty()) return false;
        file.commit();  // says why when a write failed
        return true;
    } catch (const std::string& e) {
        // A failed write says why in the file's own words, not the stream's.
        if (!file.writeError().empty()) {
            try {
                file.commit();
            } catch (const std::string& why) {
                std::cerr << why << std::endl;
                return false;
            }
        }
        std::cerr << e << std::endl;
        return false;
    }
}

// Writes the body alone: the partition, then the tree. The head and tail are the caller's work,
// and false tells it that the body is not complete.
bool InputData::writeTree(std::ostream* os) {
    if (beststate == nullptr) {
        std::cout << "No state to print!" << std::endl;
        return false;
    }
    try {
        *os << "<Iteration>" << std::endl;
        beststate->setprint(os);
        *os << "</Iteration>" << std::endl;
        // The partition is already on the stream here, so a missing tree leaves half a body
        // behind; writeTreeFile avoids that by testing for the tree before it opens the file.
        if (tree == nullptr) {
            std::cout << "No tree to print!" << std::endl;
            return false;
        }
        tree->printTree(os, true);
        // A stream that has failed stays failed, so this one test covers the writes above as well.
        return static_cast<bool>(*os);
    } catch (const std::string& e) {
        std::cerr << e << std::endl;
        return false;
    }
}
