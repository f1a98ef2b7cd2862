// Greedy merging of populations: one merge step, the climb, its progress bar and the
// hyperparameter sweeps between steps.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <limits>
#include <locale>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/inf1_climbterms.h"
#include "kiv/inf1_mergescore.h"
#include "kiv/inf1_superrule.h"
#include "kiv/infmcmc.h"
#include "kiv/node.h"
#include "kiv/rng.h"
#include "kiv/state.h"

namespace kiv {

namespace {

constexpr double kStopAtTopStep = 0.00001;
constexpr double kNoScore = -1e31;
// Beyond this many populations the terms of a climb's posteriors take too much memory to
// keep; the posteriors are then worked out whole.
constexpr int kMostPopulationsForTerms = 2000;

std::string nineDigits(double v) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(9);
    os << v;
    return os.str();
}

}  // namespace

// The pairs of one merge step, in the order they are scored.
Inf1::Candidates Inf1::listCandidates(int mmax) {
    Candidates c;
    const int K = state->getP();
    const int G = data->numIgnore();
    const long long kk = K - G;
    // Sampling needs two distinct populations to draw from, position G onwards.
    if (mmax >= 0 && kk >= 2 && kk * (kk - 1) / 2 >= mmax) {
        if (!warned) {
            warned = true;
            std::cout << "WARNING!  NOT TESTING ALL " << static_cast<long long>(K) * (K - 1) / 2
                      << " COMBINATIONS! (max " << mmax << ")" << std::endl;
        }
        c.first.reserve(static_cast<size_t>(mmax));
        c.second.reserve(static_cast<size_t>(mmax));
        for (int t = 0; t < mmax; ++t) {
            int a = 0, b = 0;
            do {
                a = RandomInteger(G, K - 1);
                b = RandomInteger(G, K - 1);
                if (a > b) std::swap(a, b);
            } while (a == b);
            c.first.push_back(a);
            c.second.push_back(b);
        }
        return c;
    }
    if (verbose) std::cout << "Comparing all merges" << std::endl;
    c.every = true;
    for (int a = K - 1; a >= 1; --a)
        for (int b = a - 1; b >= 0; --b) {
            c.first.push_back(a);
            c.second.push_back(b);
        }
    return c;
}

// A pair is passed over when either side holds an ignored super individual; the second
// side is only tested when the first passes, and each test may print its warning. Each
// population is looked at once per step; its warning is printed for every test, as
// testIgnorePop prints it.
std::vector<char> Inf1::skippedPairs(const Candidates& c) const {
    const int K = state->getP();
    std::vector<char> ignored(static_cast<size_t>(K), 0), warns(ignored.size(), 0);
    for (int p = 0; p < K; ++p) {
        const std::vector<int>& members = state->getIndInPop(p);
        for (int r : members)
            if (data->getIgnore(r)) {
                ignored[p] = 1;
                break;
            }
        warns[p] = ignored[p] && members.size() > 1;
    }
    std::vector<char> skip(c.first.size(), 0);
    for (size_t i = 0; i < c.first.size(); ++i) {
        for (int p : {c.first[i], c.second[i]}) {
            if (warns[p]) warnIgnoredPopulation(state->getIndInPop(p).size());
            if (ignored[p]) {
                skip[i] = 1;
                break;
            }
        }
    }
    return skip;
}

double Inf1::exactMergedPosterior(int a, int b) {
    State trial(*state);
    trial.merge(a, b);
    return posteriorOfMerged(trial, std::min(a, b), std::max(a, b));
}

// The posterior of merged, the partition merged keep < lost: a merged copy, or the
// partition itself just merged, which the same operations made.
double Inf1::posteriorOfMerged(const State& merged, int keep, int lost) {
    ++copyscores;
    if (climbterms && climbterms->kept()) return climbterms->scoreMerged(merged, keep, lost);
    return merged.posteriorProb(nullptr);
}

// Whether the climb's posteriors can be worked out from the terms of the partition before.
bool Inf1::termsApply() const {
    return climbterms && PartitionTerms::applies(*state) &&
           state->getP() <= kMostPopulationsForTerms;
}

// The posterior of the partition as it stands, which the terms then follow.
double Inf1::partitionPosterior() {
    if (!termsApply()) {
        if (climbterms) climbterms->forget();
        return state->posteriorProb(nullptr);
    }
    return climbterms->scorePartition(*state);
}

// Every candidate scored on a merged copy of the state; the first strictly best wins.
Inf1::Choice Inf1::scoreEveryCandidate(const Candidates& c, const std::vector<char>& skip,
                                       double curpost) {
    Choice ch;
    // Starting from curpost means that a candidate must be strictly better than it; otherwise no
    // choice is made.
    ch.post = curpost;
    for (size_t i = 0; i < c.first.size(); ++i) {
        if (skip[i]) continue;
        const double p = exactMergedPosterior(c.first[i], c.second[i]);
        if (p > ch.post) {
            if (verbose) {
                const std::string n1 = data->getnames(state->getIndInPop(c.first[i])[0]);
                const std::string n2 = data->getnames(state->getIndInPop(c.second[i])[0]);
                std::cout << "Found " << c.first[i] << "(" << n1 << ")," << c.second[i] << "(" << n2
                          << "): " << nineDigits(p) << " vs " << nineDigits(ch.post) << std::endl;
            }
            ch.best = static_cast<int>(i);
            ch.post = p;
        }
    }
    return ch;
}

// The same choice from the change of the touched terms: only the candidates that may be
// the best once rounding is allowed for are scored again on a merged copy, in list order,
// with the same rule. done is false when the change cannot be used for this step.
Inf1::Choice Inf1::scoreByChange(const Candidates& c, const std::vector<char>& skip,
                                 double prevpost, double curpost, const PartitionTerms* terms,
                                 bool* done) {
    *done = false;
    Choice ch;
    ch.post = curpost;
    if (!cache) cache.reset(new MergeCache());
    cache->setBatched(batchedscoring);
    if (!cache->begin(*state, terms)) return ch;
    const size_t count = c.first.size();
    std::vector<double> approx(count, 0.0), tol(count, 0.0);
    double lower = -std::numeric_limits<double>::infinity();
    if (!changesOfCandidates(c, skip, prevpost, &approx, &tol, &lower)) {
        cache->forget();
        return ch;
    }
    *done = true;
    double bar = 0;
    if (!refreshDrifted(c, skip, prevpost, curpost, &approx, &tol, lower, &bar)) {
        cache->forget();
        *done = false;
        return ch;
    }
    // The candidates that may be the best, each pair once: a pair listed again scores what
    // it scored before, which never beats the best so far.
    std::vector<size_t> contenders;
    std::set<std::pair<int, int>> listed;
    for (size_t i = 0; i < count; ++i) {
        if (skip[i] || approx[i] + tol[i] < bar || approx[i] + tol[i] <= curpost) continue;
        const auto key =
            std::make_pair(std::min(c.first[i], c.second[i]), std::max(c.first[i], c.second[i]));
        if (!listed.insert(key).second) continue;
        contenders.push_back(i);
    }
    // A lone contender that surely beats the score to beat is the merge: it is scored on the
    // partition once merged rather than on a copy.
    if (contenders.size() == 1 && approx[contenders[0]] - tol[contenders[0]] > curpost) {
        ch.best = static_cast<int>(contenders[0]);
        ch.unscored = true;
        return ch;
    }
    for (size_t i : contenders) {
        const double p = exactMergedPosterior(std::min(c.first[i], c.second[i]),
                                              std::max(c.first[i], c.second[i]));
        if (p > ch.post) {
            ch.best = static_cast<int>(i);
            ch.post = p;
        }
    }
    return ch;
}

// The approximate posterior of every candidate that is not skipped and its bound; *lower
// becomes the highest score that some candidate surely reaches. With every pair listed,
// the changes are worked out for all pairs at once. False when a change cannot be worked
// out.
bool Inf1::changesOfCandidates(const Candidates& c, const std::vector<char>& skip, double prevpost,
                               std::vector<double>* approx, std::vector<double>* tol,
                               double* lower) {
    if (batchedscoring && c.every) {
        cache->changeAll(&allchanges, &alltolerances, &allgood);
        const int K = cache->size();
        for (size_t i = 0; i < c.first.size(); ++i) {
            if (skip[i]) continue;
            const size_t k = static_cast<size_t>(std::min(c.first[i], c.second[i])) * K +
                             std::max(c.first[i], c.second[i]);
            if (!allgood[k]) return false;
            (*approx)[i] = prevpost + allchanges[k];
            (*tol)[i] = alltolerances[k];
            *lower = std::max(*lower, (*approx)[i] - (*tol)[i]);
        }
        return true;
    }
    if (!batchedscoring) {
        for (size_t i = 0; i < c.first.size(); ++i) {
            if (skip[i]) continue;
            const int a = std::min(c.first[i], c.second[i]);
            const int b = std::max(c.first[i], c.second[i]);
            double d = 0;
            if (!cache->change(a, b, &d, &(*tol)[i])) return false;
            (*approx)[i] = prevpost + d;
            *lower = std::max(*lower, (*approx)[i] - (*tol)[i]);
        }
        return true;
    }
    // The candidates not skipped, in one batch.
    std::vector<int> as, bs;
    std::vector<size_t> where;
    for (size_t i = 0; i < c.first.size(); ++i) {
        if (skip[i]) continue;
        as.push_back(std::min(c.first[i], c.second[i]));
        bs.push_back(std::max(c.first[i], c.second[i]));
        where.push_back(i);
    }
    std::vector<double> d(as.size()), t(as.size());
    if (!cache->changes(as.data(), bs.data(), as.size(), d.data(), t.data())) return false;
    for (size_t u = 0; u < where.size(); ++u) {
        const size_t i = where[u];
        (*approx)[i] = prevpost + d[u];
        (*tol)[i] = t[u];
        *lower = std::max(*lower, (*approx)[i] - (*tol)[i]);
    }
    return true;
}

// Sums carried across a change of the copy total have wide bounds. The candidates that may
// still reach the score to beat have theirs worked out anew, highest bound first, so that
// the first ones raise the score to beat for the rest; *bar becomes that score. False when
// a sum cannot be worked out.
bool Inf1::refreshDrifted(const Candidates& c, const std::vector<char>& skip, double prevpost,
                          double curpost, std::vector<double>* approx, std::vector<double>* tol,
                          double lower, double* bar) {
    std::vector<double>& ap = *approx;
    std::vector<double>& tl = *tol;
    *bar = std::max(lower, curpost);
    // Only those that reach the score to beat now can reach it later: it only rises.
    std::vector<size_t> order;
    for (size_t i = 0; i < c.first.size(); ++i)
        if (!skip[i] && !(ap[i] + tl[i] < *bar || ap[i] + tl[i] <= curpost)) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t u, size_t v) { return ap[u] + tl[u] > ap[v] + tl[v]; });
    for (size_t i : order) {
        if (ap[i] + tl[i] < *bar || ap[i] + tl[i] <= curpost) break;
        const int a = std::min(c.first[i], c.second[i]);
        const int b = std::max(c.first[i], c.second[i]);
        // A pair drawn twice takes the bound of its refreshed sum too.
        if (cache->drifted(a, b)) cache->refresh(a, b);
        double d = 0;
        if (!cache->change(a, b, &d, &tl[i])) return false;
        ap[i] = prevpost + d;
        *bar = std::max(*bar, ap[i] - tl[i]);
    }
    return true;
}

long Inf1::stepsCarriedAcrossCaps() const {
    return cache ? cache->carriedAcrossChanges() : 0;
}

// Deletes the cache where its full type is known, since deleting through an incomplete type is
// undefined.
void MergeCacheDeleter::operator()(MergeCache* c) const {
    delete c;
}

void MergeCacheDeleter::operator()(SuperRuleRates* r) const {
    delete r;
}

void MergeCacheDeleter::operator()(ClimbTerms* t) const {
    delete t;
}

// Inside a climb the rule's table carries over from merge to merge; elsewhere the rule is
// worked out over the whole matrix.
void Inf1::switchSuperRuleOn() {
    if (!rulerates) {
        state->setSuperIndivRule(true);
        return;
    }
    if (!rulerates->built()) {
        rulerates->build(*state);
        knownpost = false;
    }
    if (rulerates->apply(state)) knownpost = false;
}

void Inf1::setProgress(TreeProgress p, int from, int to) {
    progress = std::move(p);
    progressfrom = from;
    progressto = to;
    progressshown = -1;
}

void Inf1::tellProgress(long made, long total) {
    if (!progress || total <= 0) return;
    const int percent =
        progressfrom + static_cast<int>((progressto - progressfrom) * static_cast<double>(made) /
                                        static_cast<double>(total));
    if (percent <= progressshown) return;
    progressshown = percent;
    if (!progress(percent)) throw TreeStopped{};
}

bool Inf1::doBestMerge(int mmax, bool stopattop, int treemodification) {
    checkMergeable("doBestMerge");
    if (mmax == 0) refuseTestMax(mmax);
    if (treemodification > 0) switchSuperRuleOn();
    // Inside a climb under the rule the posterior of the partition is known from the step
    // before as long as the rule has capped nothing since: the merged copy that step scored
    // was made by the same operations as the partition.
    const bool reuse = rulerates && knownpost && (!climbterms || climbterms->kept());
    const double prevpost = reuse ? lastpost : partitionPosterior();
    const Candidates c = listCandidates(mmax);
    const double curpost = stopattop ? prevpost : kNoScore;
    if (!(initheight >= -DBL_MAX)) initheight = prevpost;

    const std::vector<char> skip = skippedPairs(c);

    const bool bychange =
        fastscoring && !verbose && state->getBetaModel() == 4 && state->getUseCounts() &&
        !state->getUseLengths() && !state->getUseSums() && state->getModelType() != 2 &&
        state->getModelType() != 3 && state->getModelType() != 4 && std::isfinite(prevpost);
    bool done = false;
    Choice ch;
    const PartitionTerms* terms =
        climbterms && climbterms->kept() ? &climbterms->partition() : nullptr;
    if (bychange) ch = scoreByChange(c, skip, prevpost, curpost, terms, &done);
    if (done) ++changesteps;
    if (!done) {
        if (cache) cache->forget();
        ch = scoreEveryCandidate(c, skip, curpost);
    }

    if (ch.best < 0) {
        if (treemodification > 0) state->setSuperIndivRule(false);
        return false;
    }
    const int a = c.first[static_cast<size_t>(ch.best)];
    const int b = c.second[static_cast<size_t>(ch.best)];
    Node* fi = nullptr;
    Node* fj = nullptr;
    checkLinkable(a, b, true, &fi, &fj);  // refuses before the partition changes
    // The merged partition keeps the rule's bookkeeping: it was merged while the rule was on.
    state->merge(a, b);
    if (ch.unscored) ch.post = posteriorOfMerged(*state, std::min(a, b), std::max(a, b));
    if (rulerates && rulerates->built()) rulerates->merged(std::min(a, b), std::max(a, b));
    if (done) cache->merged(*state, std::min(a, b), std::max(a, b));
    if (climbterms) climbterms->merged(std::min(a, b), std::max(a, b));
    if (verbose)
        std::cout << "Merging " << a << " and " << b << " with posterior " << nineDigits(ch.post)
                  << "-" << nineDigits(prevpost) << "=" << nineDigits(ch.post - prevpost)
                  << std::endl;
    joinMerged(a, b, ch.post, prevpost, stopattop);
    lastpost = ch.post;
    knownpost = rulerates != nullptr;
    return true;
}

void Inf1::joinMerged(int a, int b, double curpost, double startpost, bool stopattop) {
    if (stopattop) {
        linkNodes(a, b, kStopAtTopStep, true, true, false);
    } else if (treescale == 1) {
        currentheight += 1;
        linkNodes(a, b, currentheight, true, true, true);
    } else if (treescale == 2) {
        // The height grows by the loss of posterior, but by at least 1: from -100 to -107.5 the
        // step is 7.5, and from -100 to -98 it is 1. The negated test also turns a NaN into 1, so
        // heights keep rising.
        double step = startpost - curpost;
        if (!(step > 1)) step = 1;
        currentheight += step;
        linkNodes(a, b, currentheight, true, true, true);
    } else {
        linkNodes(a, b, 1, true, true, false);
    }
}

void Inf1::mergeHillClimb(std::ostream* fileout, bool stopattop, int treemodification) {
    checkMergeable("mergeHillClimb");
    const double pprob = state->posteriorProb(nullptr);
    if (fileout) {
        std::ostringstream line;
        line.imbue(std::locale::classic());
        line.flags(fileout->flags());
        line.precision(fileout->precision());
        line << "<Posterior>" << pprob << "</Posterior>";
        *fileout << line.str() << std::endl;
        if (!*fileout) throw std::string("Tree builder: could not write the posterior line!");
    }
    const int G = data->numIgnore();
    const long numints = stopattop ? 0 : static_cast<long>(state->getP()) - G - 1;
    initheight = -std::numeric_limits<double>::infinity();
    // The rule's table and the terms of the posteriors live for this climb only.
    struct ClimbTables {
        Inf1* owner;
        ~ClimbTables() {
            owner->rulerates.reset();
            owner->climbterms.reset();
        }
    } climbtables{this};
    if (incrementalrule && treemodification > 0) rulerates.reset(new SuperRuleRates());
    if (batchedscoring && fastscoring && !verbose) climbterms.reset(new ClimbTerms());
    knownpost = false;
    if (state->getP() != 1) {
        long c1 = 0;
        bool going = true;
        while (going) {
            if (!stopattop) {
                statusOut(c1, numints);
                tellProgress(c1, numints);
            }
            const bool made = doBestMerge(test_max, stopattop, treemodification);
            if (verbose) {
                std::cout << (made ? "Merge attempt successful." : "Merging finished.") << std::endl
                          << "Accepted" << std::endl;
                state->setprint(&std::cout);
                std::cout << "Posterior 1 =" << state->posteriorProb(nullptr) << std::endl;
            }
            going = made && state->getP() != G + 1;
            if (treemodification > 0) {
                if (going) switchSuperRuleOn();
                if (treemodification == 2) doHyperParameterMaximisation(100);
            }
            ++c1;
        }
    }
    if (!stopattop) tellProgress(numints, numints);
    if (fileout) printTree(fileout, true);
    if (treemodification > 0) state->setSuperIndivRule(false);
}

void Inf1::statusOut(long c1, long numints) {
    if (numints <= 0) return;
    // The divisor never exceeds numints, so the gap is at least 1 and the remainder below is
    // defined. With 120 merges the gap is 2, and c1 = 6 shows 5%.
    const long gap = numints / std::min(numints, 50L);
    std::ostringstream os;
    os.imbue(std::locale::classic());
    if (c1 % gap == 0)
        os << "\b\b\b\b\b#" << std::fixed << std::setprecision(0) << std::setw(4)
           << c1 * 100.0 / numints << "%";
    std::cout << os.str() << std::flush;
    if (c1 + 1 == numints) std::cout << "\b\b\b\b\b# 100%" << std::endl;
}

void Inf1::doHyperParameterMaximisation(int numsteps) {
    if (state == nullptr) throw std::string("Tree builder: no partition to update!");
    // The sampler works on a copy, so that a failing sweep leaves the builder's state whole.
    InfMCMC sampler(data, new State(*state), nullptr, -1, 0.0, false);
    for (int i = 0; i < numsteps; ++i) sampler.moveHyper(true);
    std::unique_ptr<State> updated(new State(*sampler.getState()));
    if (cache) cache->forget();
    if (rulerates) rulerates->forget();
    if (climbterms) climbterms->forget();
    knownpost = false;
    delete state;
    state = updated.release();
}

}  // namespace kiv
