/*
 * Prepares the inputs of a run and drives it: it fills out parameter vectors, reads the head of a
 * result file, builds a tree from a starting partition, and runs the sampler with its output. In
 * mergeTree the start is either the best block of a result file or the state handed in. It is then
 * kept, improved by merges, or iterated further, and an Inf1 is built on it. A TreeRun carries the
 * settings and the progress told so far through these steps. States pass from step to step by
 * unique_ptr. Errors travel as std::string, a requested stop as TreeStopped.
 */
#include "kiv/kivfunctions.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "kiv/data.h"
#include "kiv/infextract.h"
#include "kiv/infextract2.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"
#include "kiv/textparse.h"

namespace kiv {

namespace {

// Only lengthens: values the caller gave stay, and missing ones get the default. Calls in a row
// with rising lengths therefore lay down groups of defaults, so {5} filled to 2 with 2.0 and then
// to 4 with 0.01 becomes 5, 2, 0.01, 0.01.
void fillTo(std::vector<double>* v, std::size_t length, double value) {
    while (v->size() < length) v->push_back(value);
}

bool usesSharedF(int betamod) {
    return betamod == 4 || betamod == 6;
}
// Model 6 answers true here and in usesSharedF, so getBvec secures its four leading values first
// and puts the matrix behind them.
bool usesPriorMatrix(int betamod) {
    return betamod == 5 || betamod == 6;
}

// Appends the prior matrix of beta models 5 and 6, each value over c; returns N * N.
std::size_t appendPriorMatrix(std::vector<double>* bvec, double corfactor,
                              const std::string& betapriorstring, long ignorelines, bool xhead,
                              bool yhead) {
    try {
        // The negated comparison refuses NaN along with zero and negative values. An infinite
        // factor would turn the whole matrix into zeros.
        if (!(corfactor > 0) || !std::isfinite(corfactor))
            throw std::string("the factor c must be above 0 to scale the prior matrix, got " +
                              formatNumber(corfactor) + "!");
        // The matrix file's header-line flag is xhead here and its row-name flag yhead.
        const Data prior(betapriorstring, static_cast<int>(ignorelines), xhead, yhead);
        const std::size_t n = static_cast<std::size_t>(prior.getDim());
        const double inv = 1.0 / corfactor;
        for (std::size_t i = 0; i < n; ++i) {
            const std::vector<double>& row = prior.row(static_cast<int>(i));
            // Checked before the row is indexed up to n. A longer row is accepted and its surplus
            // values are ignored.
            if (row.size() < n)
                throw std::string("row " + std::to_string(i) + " of the prior matrix " +
                                  betapriorstring + " holds fewer values than it has rows!");
            // Row by row, so the value for (i, j) lands i * n + j places behind the old end of the
            // vector. With c = 0.5 a file value of 3 is stored as 6.
            for (std::size_t j = 0; j < n; ++j) bvec->push_back(inv * row[j]);
        }
        return n * n;
    } catch (const std::string& msg) {
        std::cerr << "Error in betamodel creation:" << msg << std::endl;
        throw std::string("Error in betamodel creation:" + msg);
    }
}

// The number at the start of a head value as the program has always read it: leading
// white space skipped, the longest number taken, 0 when there is none.
double leadingDouble(const std::string& text) {
    // The cast matters because isspace is undefined for negative char values. When the text is
    // blank, i ends at its size, which substr still accepts, and the result is 0.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    double value = 0;
    if (!parseDouble(std::string_view(text).substr(i), value).found) return 0;
    return value;
}

// The rule of leadingDouble for whole numbers: a value without a number gives 0 and no error, so
// getHeader cannot tell it from a stored 0.
long leadingLong(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    long value = 0;
    if (!parseLong(std::string_view(text).substr(i), value).found) return 0;
    return value;
}

const char* const kHeadEnd = "</header>";

// A failure of the climb or of the sampler: its message goes to the standard output, as
// the program has always reported it, and is thrown on.
[[noreturn]] void reportRunFailure(const std::string& msg) {
    // msg is thrown as a std::string copy, so callers that catch std::string still get the text
    // unchanged.
    std::cout << msg << std::endl;
    throw msg;
}

// What the driver needs to build on the starting partition.
struct TreeRun {
    // Both data pointers are borrowed from mergeTree's arguments and are not deleted here, so they
    // must outlive the run.
    Data* d = nullptr;
    Data* dlength = nullptr;
    int datainference = -1;
    bool verbose = false;
    int testmax = 0;
    int treescale = 0;
    long hcsteps = 0;
    bool fixK = false;
    bool batchedscoring = true;
    TreeProgress progress;
    int blockshare = 100;  // percent of the driver's progress taken by the best block
    // Starts below 0 so that a first report of 0 percent still counts as new.
    int shown = -1;
};

// Tells the driver's progress, each percent once; false when the caller asks to stop.
bool tell(TreeRun& run, int percent) {
    // Without a callback, or for a percent already reached, the run simply goes on. The caller can
    // therefore ask to stop only at a report that raises the percentage.
    if (!run.progress || percent <= run.shown) return true;
    run.shown = percent;
    return run.progress(percent);
}

// The number of iteration blocks of the result file, found by their opening lines.
int countBlocks(const std::string& kv) {
    KvXml reader(kv);
    int count = 0;
    while (reader.gotoLineContaining("<Iteration>", false) >= 0 && !reader.eof()) {
        // Reads past the opening line just found, so that the next search looks for a further
        // block.
        reader.getLine();
        ++count;
    }
    if (count == 0) throw std::string("No iterations found in file!");
    return count;
}

// The same by averaging the blocks' coincidence, as the driver was first written.
int averageCoincidence(Data* d, const std::string& kv, bool verbose) {
    KvXml reader(kv);
    InfExtract check(d, &reader, verbose);
    return 1;
}

// The partition after the merges that raise the posterior.
std::unique_ptr<State> afterMergeClimb(TreeRun& run, std::unique_ptr<State> from) {
    Inf1 builder(run.d, from.release(), run.dlength, run.datainference, run.verbose, run.testmax,
                 run.treescale);
    // Has to be set before the climb below, which is where the merges are scored.
    builder.setBatchedMergeScoring(run.batchedscoring);
    try {
        builder.mergeHillClimb(nullptr, true, 0);
    } catch (const std::string& msg) {
        reportRunFailure(msg);
    }
    if (!tell(run, 100)) throw TreeStopped{};
    // A copy is returned because the builder, which was handed the state, ends with this function.
    return std::make_unique<State>(builder.getState());
}

// The partition after hcsteps further iterations: sampled, or greedy when climb is set.
std::unique_ptr<State> afterSampling(TreeRun& run, std::unique_ptr<State> from, bool climb) {
    try {
        InfMCMC sampler(run.d, from.release(), run.dlength, run.datainference, 0.0, run.verbose);
        if (climb) {
            // The climb is a single call with no reports in between; the next one is mergeTree's
            // closing 100.
            sampler.hillClimb(0, run.hcsteps, 1, nullptr);
        } else {
            if (run.fixK) sampler.fixK();
            // Run in pieces to tell the progress; the iterations and their marks on the
            // standard output are those of one call over all of them.
            const long piece = std::max(1L, run.hcsteps / 100);
            // With 350 steps a piece is 3, and the last one, starting at 348, is cut to 2. Below
            // 200 steps each piece is a single iteration, and with none the loop is skipped.
            for (long i = 0; i < run.hcsteps; i += piece) {
                sampler.metropolis(i, std::min(piece, run.hcsteps - i), 1, nullptr, run.hcsteps);
                // The product is taken in double before it is cut to a whole percent. With 250
                // steps and a block share of 33, the first 100 steps give 67 * 100 / 250 = 26,
                // told as 59.
                const int done =
                    static_cast<int>((100 - run.blockshare) * static_cast<double>(i + piece) /
                                     static_cast<double>(run.hcsteps));
                if (!tell(run, run.blockshare + std::min(done, 100 - run.blockshare)))
                    throw TreeStopped{};
            }
        }
        return std::make_unique<State>(sampler.getState());
    } catch (const std::string& msg) {
        reportRunFailure(msg);
    }
}

}  // namespace

// Takes the vector by value and returns it with defaults behind what the caller gave. The order is
// fixed: model values, prior matrix, then the groups for the data mode. bvecmin tracks where those
// groups start, so each step relies on the one before.
std::vector<double> getBvec(int betamod, int datainference, double corfactor,
                            std::vector<double> bvec, std::string betapriorstring, long ignorelines,
                            bool xhead, bool yhead) {
    std::size_t bvecmin = 1;
    if (betamod == 2) {
        if (bvec.empty()) bvec.push_back(1.0);
    } else if (betamod == 3) {
        fillTo(&bvec, 4, 0.001);
    } else if (usesSharedF(betamod)) {
        fillTo(&bvec, 2, 2.0);
        fillTo(&bvec, 4, 0.01);
        bvecmin = 4;
    }
    // The matrix moves the start of the later groups: in model 6 with three rows bvecmin goes from
    // 4 to 4 + 9 = 13.
    if (usesPriorMatrix(betamod))
        bvecmin += appendPriorMatrix(&bvec, corfactor, betapriorstring, ignorelines, xhead, yhead);

    std::size_t bvecmin2 = 0;
    if (datainference == 1) {
        // Chunk lengths alone: four shapes and four scales, the values that mode 2 gives
        // its chunk-length group.
        fillTo(&bvec, bvecmin + 8, 2.0);
        bvecmin2 = 8;
    } else if (datainference == 2) {
        // Fills four of the eight places counted for this group. The other four get the same 2.0
        // from the next fill, which runs on to bvecmin + 11.
        fillTo(&bvec, bvecmin + 4, 2.0);
        bvecmin2 = 8;
    }
    if (datainference == 2 || datainference == 3 || datainference == 4) {
        // In modes 3 and 4 this group follows the model values directly, in mode 2 it comes eight
        // places later. An empty vector in model 4 and mode 2 ends with 18 values: 2, 2, 0.01,
        // 0.01, eleven times 2.0 and three times 0.01.
        fillTo(&bvec, bvecmin2 + bvecmin + 3, 2.0);
        fillTo(&bvec, bvecmin2 + bvecmin + 6, 0.01);
    }
    return bvec;
}

// Compares the names as text and opens neither file, so two spellings of one path count as
// different. Returns 1 when a name is missing, 0 when they are equal and -1 when they differ.
int compareDataFiles(std::string f1, std::string f2) {
    if (f1.empty() || f2.empty()) return 1;
    return f1 == f2 ? 0 : -1;
}

// Returns 0 when one of the four numbers is missing; those read before it have already been
// assigned. A missing data file name only warns: datafilestr keeps the caller's value and the
// result is still 1.
int getHeader(std::string filename, double& cval, long& burnin, long& mcmclength, long& skip,
              std::string& datafilestr) {
    KvXml reader(filename);
    reader.gotoLineContaining("<header>", false);
    try {
        cval = leadingDouble(reader.getParam("inflation", -1, kHeadEnd));
        burnin = leadingLong(reader.getParam("burnin", -1, kHeadEnd));
        mcmclength = leadingLong(reader.getParam("mcmclength", -1, kHeadEnd));
        skip = leadingLong(reader.getParam("skip", -1, kHeadEnd));
    } catch (const std::string&) {
        std::cerr << "Headers missing from output file." << std::endl;
        return 0;
    }
    try {
        datafilestr = reader.getParam("datafilename", -1, kHeadEnd);
    } catch (const std::string&) {
        std::cerr << "WARNING: No data file name stored in the output file." << std::endl;
    }
    return 1;
}

std::unique_ptr<Inf1> mergeTree(int treetype, Data* d, std::string kv, long testmax, long hcsteps,
                                double corfactor, double betamod, std::vector<double> bvec,
                                int datainference, int modeltype, State* startstate, Data* dlength,
                                bool havefullxmlinput, bool fixK, int treescale, bool verbose,
                                const TreeBuildOptions& how) {
    // Takes ownership before anything can throw, so the state is freed on every early exit. It is
    // also freed unused when the start comes from the result file.
    std::unique_ptr<State> given(startstate);
    if (d == nullptr) throw std::string("Error in mergeTree: no copy matrix given!");
    checkScorable(*d);
    if (verbose) std::cout << "MERGE PHASE" << std::endl;
    // Done first, so that a file without blocks is refused before anything else.
    const int blockcount =
        how.findFirstBlock ? countBlocks(kv) : averageCoincidence(d, kv, verbose);
    TreeRun run;
    run.d = d;
    run.dlength = dlength;
    run.datainference = datainference;
    run.verbose = verbose;
    // Limits the long to the range of int, so that a huge value becomes the largest int instead of
    // wrapping.
    run.testmax = static_cast<int>(std::clamp<long>(testmax, INT_MIN, INT_MAX));
    run.treescale = treescale;
    run.hcsteps = hcsteps;
    run.fixK = fixK;
    run.progress = how.progress;
    run.batchedscoring = how.batchedScoring;
    std::unique_ptr<State> start;
    if (havefullxmlinput) {
        KvXml reader(kv);
        InfExtract2::Options bestHow;
        bestHow.carriedSums = how.carriedBlockSums;
        // The blocks take the whole range for Observed, a third of it before a climb.
        run.blockshare = treetype == TreeObserved ? 100 : 33;
        if (how.progress)
            bestHow.progress = [&](int blocks) {
                // With 200 blocks counted and a share of 33, the 50th block tells 50 * 33 / 200 =
                // 8 percent. The captured references stay valid because best lives only inside
                // this branch.
                return tell(run, blocks * run.blockshare / std::max(blockcount, 1));
            };
        InfExtract2 best(d, &reader, bvec, 1.0, static_cast<int>(betamod), corfactor, verbose,
                         dlength, datainference, modeltype, bestHow);
        std::unique_ptr<State> from = best.takeState();
        // Tested only once the best block is known, so a failure in reading the file is reported
        // ahead of a bad type. Without the test an unknown type would fall through to sampling.
        if (!isTreeType(treetype)) {
            std::cerr << "Invalid tree type (-T option): " << treetype << std::endl;
            throw std::string("Invalid tree type (-T option): " + std::to_string(treetype));
        }
        if (treetype == TreeObserved)
            start = std::move(from);
        else if (treetype == TreeMergeClimb)
            start = afterMergeClimb(run, std::move(from));
        else
            start = afterSampling(run, std::move(from), false);
    } else {
        // Here the last branch climbs greedily, where the file branch samples; an unknown type
        // would end up in it.
        if (!isTreeType(treetype)) {
            std::cerr << "Invalid tree type (-t option)." << std::endl;
            throw std::string("Invalid tree type (-t option).");
        }
        if (!given) throw std::string("Error in mergeTree: no start state given!");
        if (treetype == TreeObserved)
            start = std::move(given);
        else if (treetype == TreeMergeClimb)
            start = afterMergeClimb(run, std::move(given));
        else
            start = afterSampling(run, std::move(given), true);
    }
    auto tree = std::make_unique<Inf1>(d, start.release(), dlength, datainference, verbose,
                                       run.testmax, treescale);
    tree->setIncrementalSuperRule(how.incrementalRule);
    tree->setBatchedMergeScoring(how.batchedScoring);
    // Does nothing if 100 was already told, as after a merge climb. Otherwise a stop asked for
    // here still discards the finished tree.
    if (!tell(run, 100)) throw TreeStopped{};
    return tree;
}

std::unique_ptr<InfMCMC> GlobalRunMCMC(Data* d, State* initstate, std::ostream* os, long burnin,
                                       long additional, long thinin, std::string comment,
                                       int datainference, Data* dlength, double pcaprob, bool fixK,
                                       bool verbose) {
    // Owns the state from the start, so each refusal below frees it; release later hands it to the
    // sampler, which is returned to the caller.
    std::unique_ptr<State> owned(initstate);
    std::string refusal;
    if (thinin < 1)
        refusal = "the thinning interval must be at least 1, got " + std::to_string(thinin) + "!";
    else if (d == nullptr)
        refusal = "no copy matrix given!";
    else if (!owned)
        refusal = "no starting state given!";
    else if (os == nullptr)
        refusal = "no output stream given!";
    if (!refusal.empty()) {
        std::cerr << "Error in GlobalRunMCMC: " << refusal << std::endl;
        throw std::string("Error in GlobalRunMCMC: " + refusal);
    }
    checkScorable(*d);
    auto sampler =
        std::make_unique<InfMCMC>(d, owned.release(), dlength, datainference, pcaprob, verbose);
    if (fixK) sampler->fixK();
    try {
        // Head and comment are written before any iteration, so they precede the sampled output in
        // the stream.
        sampler->exportXmlHead(os, sampler->getState()->getCorfactor(), burnin, additional, thinin);
        sampler->exportXmlComment(os, comment);
        if (verbose) std::cout << "BURN IN PHASE" << std::endl;
        // Burn-in passes no stream, so its iterations leave nothing in the output.
        sampler->metropolis(0, burnin, 1, nullptr, -1);
        if (verbose) std::cout << "MCMC PHASE" << std::endl;
        // Reset between the phases so that the counters start afresh with the sampling iterations.
        sampler->resetCounters();
        // One iteration per call; i and the total tell each call its place in the whole run, which
        // thinning by thinin depends on.
        for (long i = 0; i < additional; ++i) sampler->metropolis(i, 1, thinin, os, additional);
    } catch (const std::string& msg) {
        std::cerr << "Error in GlobalRunMCMC:" << msg << std::endl;
        // Rethrows the caught message as it was; the prefix appears only on the error stream.
        throw;
    }
    return sampler;
}

}  // namespace kiv
