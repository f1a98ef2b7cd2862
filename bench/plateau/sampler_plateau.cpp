// A whole sampler run to its plateau, as the application starts it: one population per
// individual, beta model 4 with the hyperparameters {2, 2, 0.01, 0.01}, alpha 1, c = 1, on
// simulated data in 10 planted groups. One chain is run; its iterations are scored in
// place and literally (a whole posterior and a state copy per proposal) in alternating
// blocks, so that both scorings are timed on the same stretches of the same chain, with
// the machine in the same condition, and each mode's time for the whole run is estimated
// from its own blocks.
//
// The plateau: with m and s the mean and the standard deviation of the log posterior over
// the last 20% of the run, the first iteration whose log posterior reaches m - 3 s. The run
// is long enough when that iteration lies well before the last 20% and the mean of the
// 20% before them is within 1 s of m (both are reported).
//
// Run manually (it is not a test):
//   kiv_sampler_plateau --n 1000 --iters 200000 --block 200 --literal-block 20
// Fast paths: --no-kernel, --no-early-rejection, --tables auto|always|never,
// --scalar-lgamma, --no-donor-counts.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "kiv/data.h"
#include "kiv/infmcmc.h"
#include "kiv/lgammabatch.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "tools/simdata.h"

namespace {

using Clock = std::chrono::steady_clock;
using MoveKind = kiv::InfMCMC::MoveKind;

struct Options {
    int n = 1000;
    int k = 10;
    long iters = 100000;
    long block = 200;         // in-place iterations per cycle
    long literalBlock = 200;  // literal iterations per cycle (0: none)
    unsigned long dataSeed = 7;
    std::string trace;  // file for the per-iteration trace, when given
    kiv::FastPathOptions fast;
    bool plantedStart = false;  // start from the planted groups (for profiling equilibrium)
};

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int a = 1; a < argc; ++a) {
        const std::string key = argv[a];
        // Switches of the fast paths, to measure what each gives.
        if (key == "--no-kernel") {
            o.fast.kernel = false;
            continue;
        }
        if (key == "--no-early-rejection") {
            o.fast.earlyRejection = false;
            continue;
        }
        if (key == "--scalar-lgamma") {
            o.fast.vectorLgamma = false;
            continue;
        }
        if (key == "--no-donor-counts") {
            o.fast.donorCounts = false;
            continue;
        }
        if (key == "--planted-start") {
            o.plantedStart = true;
            continue;
        }
        if (a + 1 >= argc) {
            std::cerr << "missing value after " << key << "\n";
            std::exit(2);
        }
        const char* v = argv[++a];
        if (key == "--n")
            o.n = std::atoi(v);
        else if (key == "--k")
            o.k = std::atoi(v);
        else if (key == "--iters")
            o.iters = std::atol(v);
        else if (key == "--block")
            o.block = std::atol(v);
        else if (key == "--literal-block")
            o.literalBlock = std::atol(v);
        else if (key == "--data-seed")
            o.dataSeed = std::strtoul(v, nullptr, 10);
        else if (key == "--trace")
            o.trace = v;
        else if (key == "--tables")
            o.fast.tables = std::string(v) == "never"    ? kiv::FastPathOptions::Tables::Never
                            : std::string(v) == "always" ? kiv::FastPathOptions::Tables::Always
                                                         : kiv::FastPathOptions::Tables::Auto;
        else {
            std::cerr << "unknown option " << key << "\n";
            std::exit(2);
        }
    }
    if (o.n < 2 || o.k < 1 || o.iters < 10 || o.block < 1 || o.literalBlock < 0) {
        std::cerr << "bad options\n";
        std::exit(2);
    }
    return o;
}

std::unique_ptr<kiv::Data> simulatedData(const Options& o, std::string* planted) {
    kivsim::SimOptions opts;
    opts.n = o.n;
    opts.k = o.k;
    opts.seed = o.dataSeed;
    opts.within = 4.0;
    opts.between = 1.0;
    kivsim::SimData sim = kivsim::simulate(opts);
    *planted = kivsim::plantedPopulations(sim);
    return std::make_unique<kiv::Data>(&sim.matrix, sim.names);
}

// The application seeds its one generator with this value at start.
void seedAsTheApplication() {
    std::ostringstream sink;
    std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
    if (kiv::rng == nullptr) kiv::makerng(true);
    kiv::seedrng(4294967295UL, false);
    std::cout.rdbuf(out);
}

long acceptedSoFar(const kiv::InfMCMC& mc) {
    return mc.getAccSAMS() + mc.getAccMergeSplit() + mc.getAccIndiv() + mc.getAccHyper();
}

// Stretches of a run by the number of populations K against N: above N/2, N/2 to N/10,
// N/10 to 2 x the planted groups (about 20), and below.
constexpr int kPhases = 4;
const char* const kPhaseNames[kPhases] = {"K > N/2", "N/10 < K <= N/2", "20 < K <= N/10",
                                          "K <= 20"};
int phaseOf(int K, int n) {
    if (2 * K > n) return 0;
    if (10 * K > n) return 1;
    if (K > 20) return 2;
    return 3;
}

using kivbench::peakResidentMB;
using kivbench::resetPeak;

int kindIndex(MoveKind k) {
    switch (k) {
        case MoveKind::SplitMerge:
            return 0;
        case MoveKind::MergeSplit:
            return 1;
        case MoveKind::Indiv:
            return 2;
        case MoveKind::Hyper:
            return 3;
        default:
            return 4;
    }
}
const char* const kKindNames[5] = {"split-merge", "merge-then-split", "single-individual",
                                   "hyperparameter sweep", "none"};

// Time and counts of one scoring mode's iterations.
struct ModeTimes {
    double seconds[5] = {0, 0, 0, 0, 0};
    long count[5] = {0, 0, 0, 0, 0};
    long accepted[5] = {0, 0, 0, 0, 0};
    double lgammas[5] = {0, 0, 0, 0, 0};  // log-gamma evaluations of the fast moves
    void add(int kind, double secs, bool acc, long lg) {
        seconds[kind] += secs;
        ++count[kind];
        accepted[kind] += acc;
        lgammas[kind] += static_cast<double>(lg);
    }
    double total() const {
        double t = 0;
        for (double s : seconds) t += s;
        return t;
    }
    long iterations() const {
        long n = 0;
        for (long c : count) n += c;
        return n;
    }
};

// One cycle: `block` in-place iterations, then `literalBlock` literal ones.
struct Cycle {
    long first = 0;
    long length = 0;
    double inplaceSeconds = 0, literalSeconds = 0;
    long inplaceIters = 0, literalIters = 0;
};

struct Summary {
    double mean = 0, sd = 0;
};

Summary summarise(const std::vector<double>& v, long from, long to) {
    Summary s;
    const long n = to - from;
    if (n <= 0) return s;
    for (long t = from; t < to; ++t) s.mean += v[t];
    s.mean /= n;
    for (long t = from; t < to; ++t) s.sd += (v[t] - s.mean) * (v[t] - s.mean);
    s.sd = std::sqrt(s.sd / std::max(1L, n - 1));
    return s;
}

// The estimated time of a mode for iterations [0, upto): each cycle's iterations at that
// mode's cost per iteration in the cycle (or in the nearest cycle that ran it).
double estimatedSeconds(const std::vector<Cycle>& cycles, bool literal, long upto) {
    double total = 0;
    double lastRate = 0;
    for (const Cycle& c : cycles) {
        if (c.first >= upto) break;
        const long iters = literal ? c.literalIters : c.inplaceIters;
        const double secs = literal ? c.literalSeconds : c.inplaceSeconds;
        if (iters > 0) lastRate = secs / iters;
        const long covered = std::min(c.length, upto - c.first);
        total += covered * lastRate;
    }
    return total;
}

// The cost of one log-gamma in the batched vector code, from 4096 of them.
double lgammaSeconds() {
    std::vector<double> z(4096), out(4096);
    for (std::size_t k = 0; k < z.size(); ++k) z[k] = 0.5 + 0.37 * static_cast<double>(k);
    double best = 1;
    for (int round = 0; round < 50; ++round) {
        const Clock::time_point t0 = Clock::now();
        kiv::lgammaBatch(z.data(), out.data(), z.size());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best / static_cast<double>(z.size());
}

// Each move kind's cost, acceptance, and for the fast moves the log-gamma evaluations it
// made: those at the batched cost are the work a move must do, the rest of its time is
// what it spends beyond that.
void printModeMoves(const char* name, const ModeTimes& m, double lgammaSecs) {
    std::printf("  %s:\n", name);
    for (int k = 0; k < 4; ++k) {
        if (m.count[k] == 0) continue;
        std::printf("    %-22s %8ld moves  %10.1f us each  %5.1f%% of the time  %5.1f%% accepted",
                    kKindNames[k], m.count[k], 1e6 * m.seconds[k] / m.count[k],
                    100.0 * m.seconds[k] / std::max(1e-300, m.total()),
                    100.0 * m.accepted[k] / m.count[k]);
        if (m.lgammas[k] > 0) {
            const double perMove = m.lgammas[k] / m.count[k];
            std::printf("  %8.0f log-gammas = %7.1f us, %4.1fx", perMove,
                        1e6 * perMove * lgammaSecs, m.seconds[k] / (m.lgammas[k] * lgammaSecs));
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parseOptions(argc, argv);
    std::string planted;
    auto d = simulatedData(o, &planted);
    // The peak from the loaded matrix on, as a run from a file would have it: the memory
    // of the simulation's own copy goes back to the system first.
    malloc_trim(0);
    resetPeak();
    const double dataMB = peakResidentMB();
    seedAsTheApplication();
    const std::vector<double> prior = {2, 2, 0.01, 0.01};
    auto* s = o.plantedStart
                  ? new kiv::State(d.get(), planted, prior, 1.0, 4, false, 1.0, nullptr, -1, 1)
                  : new kiv::State(d.get(), -1, prior, 1.0, 4, 1.0, nullptr, -1, 1);
    kiv::InfMCMC mc(d.get(), s, nullptr, -1, 0.0, false);
    mc.setFastPaths(o.fast);

    std::vector<double> lp(o.iters);
    std::vector<int> pops(o.iters);
    std::vector<char> literalAt(o.iters);
    std::vector<Cycle> cycles;
    const long finalFrom = o.iters - o.iters / 5;
    ModeTimes inplaceAll, literalAll, inplaceFinal, literalFinal;
    ModeTimes inplacePhase[kPhases], literalPhase[kPhases];

    const Clock::time_point start = Clock::now();
    double lastReport = 0;
    long t = 0;
    while (t < o.iters) {
        Cycle c;
        c.first = t;
        for (int phase = 0; phase < 2 && t < o.iters; ++phase) {
            const bool literal = phase == 1;
            const long len = literal ? o.literalBlock : o.block;
            mc.setLiteralScoring(literal);
            for (long b = 0; b < len && t < o.iters; ++b, ++t) {
                const long acc0 = acceptedSoFar(mc);
                const long lg0 = mc.getFastMoves().lgammaCount();
                const int popsBefore = mc.getState()->getP();
                const Clock::time_point t0 = Clock::now();
                mc.runone(t, 1, nullptr);
                const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
                const int kind = kindIndex(mc.getLastMoveKind());
                const bool acc = acceptedSoFar(mc) > acc0;
                const long lg = mc.getFastMoves().lgammaCount() - lg0;
                (literal ? literalAll : inplaceAll).add(kind, secs, acc, lg);
                if (t >= finalFrom)
                    (literal ? literalFinal : inplaceFinal).add(kind, secs, acc, lg);
                (literal ? literalPhase : inplacePhase)[phaseOf(popsBefore, o.n)].add(kind, secs,
                                                                                      acc, lg);
                (literal ? c.literalSeconds : c.inplaceSeconds) += secs;
                ++(literal ? c.literalIters : c.inplaceIters);
                lp[t] = mc.getLogStateProb();
                pops[t] = mc.getState()->getP();
                literalAt[t] = literal;
            }
        }
        c.length = t - c.first;
        cycles.push_back(c);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed - lastReport > 10) {
            lastReport = elapsed;
            std::fprintf(stderr, "iter %ld  K %d  logpost %.6g  wall %.0f s\n", t, pops[t - 1],
                         lp[t - 1], elapsed);
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double lgammaSecs = lgammaSeconds();

    // The plateau.
    const Summary fin = summarise(lp, finalFrom, o.iters);
    const Summary before = summarise(lp, o.iters - 2 * (o.iters / 5), finalFrom);
    long plateau = o.iters;
    for (long u = 0; u < o.iters; ++u)
        if (lp[u] >= fin.mean - 3 * fin.sd) {
            plateau = u;
            break;
        }
    const double inplaceToPlateau = estimatedSeconds(cycles, false, plateau + 1);
    const double literalToPlateau = estimatedSeconds(cycles, true, plateau + 1);
    const double inplaceWhole = estimatedSeconds(cycles, false, o.iters);
    const double literalWhole = estimatedSeconds(cycles, true, o.iters);
    const double inplaceFinalSecs = inplaceWhole - estimatedSeconds(cycles, false, finalFrom);
    const double literalFinalSecs = literalWhole - estimatedSeconds(cycles, true, finalFrom);
    const long finalIters = o.iters - finalFrom;

    std::printf(
        "N %d, %d planted groups, %ld iterations, blocks %ld in place / %ld literal, "
        "wall %.1f s\n",
        o.n, o.k, o.iters, o.block, o.literalBlock, wall);
    std::printf(
        "last 20%%: log posterior mean %.2f sd %.2f, K from %d to %d; the 20%% before: "
        "mean %.2f (%.2f sd from the last)\n",
        fin.mean, fin.sd, *std::min_element(pops.begin() + finalFrom, pops.end()),
        *std::max_element(pops.begin() + finalFrom, pops.end()), before.mean,
        fin.sd > 0 ? (fin.mean - before.mean) / fin.sd : 0.0);
    std::printf("plateau at iteration %ld (%.0f%% of the run), K there %d\n", plateau,
                100.0 * plateau / o.iters, plateau < o.iters ? pops[plateau] : -1);
    std::printf("to the plateau: in place %.2f s, literal %.2f s, ratio %.1f\n", inplaceToPlateau,
                literalToPlateau, inplaceToPlateau > 0 ? literalToPlateau / inplaceToPlateau : 0);
    std::printf("whole run: in place %.2f s, literal %.2f s, ratio %.1f\n", inplaceWhole,
                literalWhole, inplaceWhole > 0 ? literalWhole / inplaceWhole : 0);
    if (inplaceFinalSecs > 0 && literalFinalSecs > 0)
        std::printf("equilibrium (last 20%%): in place %.0f it/s, literal %.0f it/s, ratio %.1f\n",
                    finalIters / inplaceFinalSecs, finalIters / literalFinalSecs,
                    literalFinalSecs / inplaceFinalSecs);
    std::printf("one batched log-gamma: %.2f ns\n", 1e9 * lgammaSecs);
    std::printf("moves over the whole run:\n");
    printModeMoves("in place", inplaceAll, lgammaSecs);
    if (literalAll.iterations() > 0) printModeMoves("literal", literalAll, lgammaSecs);
    for (int ph = 0; ph < kPhases; ++ph) {
        if (inplacePhase[ph].iterations() == 0) continue;
        std::printf("moves while %s (%ld iterations):\n", kPhaseNames[ph],
                    inplacePhase[ph].iterations() + literalPhase[ph].iterations());
        printModeMoves("in place", inplacePhase[ph], lgammaSecs);
        if (literalPhase[ph].iterations() > 0)
            printModeMoves("literal", literalPhase[ph], lgammaSecs);
    }
    std::printf("moves at equilibrium (last 20%%):\n");
    printModeMoves("in place", inplaceFinal, lgammaSecs);
    if (literalFinal.iterations() > 0) printModeMoves("literal", literalFinal, lgammaSecs);

    std::printf("memory: %.0f MB with the matrix loaded, peak %.0f MB over the run\n", dataMB,
                peakResidentMB());
    if (!o.trace.empty()) {
        std::ofstream out(o.trace);
        out << "iteration\tK\tlogposterior\tliteral\n";
        for (long u = 0; u < o.iters; ++u)
            out << u << "\t" << pops[u] << "\t" << lp[u] << "\t" << int(literalAt[u]) << "\n";
    }
    return 0;
}
