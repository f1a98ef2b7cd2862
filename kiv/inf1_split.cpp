// The reverse search of the tree builder, which splits populations greedily, and the
// reorderings of a partition's populations by the builder's order of rows.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/inf1_mergescore.h"
#include "kiv/node.h"
#include "kiv/state.h"

namespace kiv {

namespace {

constexpr double kNoScore = -1e31;

// Moves a copy of entry from before position to, then erases the original: the same move
// as State::reorderPop makes on its per-population tables.
void moveEntry(std::vector<int>* v, int from, int to) {
    const int efffrom = to < from ? from + 1 : from;
    const int value = (*v)[static_cast<size_t>(from)];
    v->insert(v->begin() + to, value);
    v->erase(v->begin() + efffrom);
}

}  // namespace

// Splitting rebuilds the skeleton over the builder's own nodes, so it needs a builder made
// for merging: one that has a population subtree for every population.
void Inf1::checkSplittable(const char* where) const {
    if (state == nullptr)
        throw std::string(std::string(where) + ": the tree builder holds no partition!");
    if (static_cast<int>(popnodes.size()) != state->getP())
        throw std::string(std::string(where) +
                          ": this tree has no population subtrees to split (a tree read "
                          "from a file is for display only)!");
    if (test_max <= 0) refuseSplitTestMax(test_max);
}

bool Inf1::anyPopulationSplittable() const {
    for (int p = 0; p < state->getP(); ++p)
        if (state->getPlength(p) >= 2) return true;
    return false;
}

// Every node goes back to a lone node with its id, and the skeleton of the current
// partition is built again. The nodes themselves are kept, so pointers to them stay valid.
void Inf1::rebuildSkeleton() {
    for (size_t i = 0; i < nodes.size(); ++i) {
        *nodes[i] = Node();
        nodes[i]->id = static_cast<int>(i);
    }
    root = nodes.empty() ? nullptr : nodes.back();
    currentheight = 0;
    createSkeletonTree();
}

bool Inf1::doBestSplit(bool stopattop) {
    checkSplittable("doBestSplit");
    double curpost = stopattop ? state->posteriorProb(nullptr) : kNoScore;
    int curbest = -1;
    std::unique_ptr<State> best;
    for (int j = 0; j < state->getP(); ++j) {
        const int K = state->getP();
        if (verbose) std::cout << "Comparing i=" << j << " of " << K << std::endl;
        if (state->getPlength(j) < 2) continue;
        // Each split is tried on a copy, so the builder's state is never half changed.
        auto trial = std::make_unique<State>(*state);
        trial->splitSAMSgreedy(j, test_max, nullptr);
        // Too few seed pairs for any trial, or no trial that scored: nothing was split.
        if (trial->getP() == K) {
            if (verbose) std::cout << j << " could not be split" << std::endl;
            continue;
        }
        const double p = trial->posteriorProb(nullptr);
        if (p > curpost) {
            if (verbose)
                std::cout << "Old " << curbest << " with prob " << curpost << ". " << j
                          << " is the new best with posterior=" << p << std::endl;
            best = std::move(trial);
            curbest = j;
            curpost = p;
        } else if (verbose) {
            std::cout << "Old " << curbest << " with prob " << curpost << ". " << j
                      << " is inferior with posterior=" << p << std::endl;
        }
    }
    if (curbest == -1) return false;
    state->copyState(best.get());
    if (cache) cache->forget();
    rebuildSkeleton();
    return true;
}

void Inf1::splitHillClimb(bool stopattop) {
    checkSplittable("splitHillClimb");
    if (!anyPopulationSplittable()) return;
    bool finished = false;
    while (!finished) {
        const bool made = doBestSplit(stopattop);
        finished = !made || state->getP() == data->getDim();
        if (verbose) {
            std::cout << (finished ? "Splitting finished." : "Split attempt successful.")
                      << std::endl
                      << "Accepted" << std::endl;
            state->setprint(&std::cout);
            std::cout << "Posterior=" << state->posteriorProb(nullptr) << std::endl;
        }
    }
}

// The partition a reordering works on, checked before anything moves.
State* Inf1::reorderTarget(State* in, const char* where) const {
    if (state == nullptr)
        throw std::string(std::string(where) + ": the tree builder holds no partition!");
    State* s = in != nullptr ? in : state;
    if (s->getDim() != data->getDim())
        throw std::string(std::string(where) + ": the partition covers " +
                          std::to_string(s->getDim()) + " rows but the copy matrix has " +
                          std::to_string(data->getDim()) + "!");
    return s;
}

// Whether population pop of s holds an ignored super individual (warning when it holds
// other rows too), for any partition of the builder's rows.
bool Inf1::holdsIgnored(const State& s, int pop) const {
    const std::vector<int> l = s.getIndInPop(pop);
    bool found = false;
    for (int r : l)
        if (data->getIgnore(r)) {
            found = true;
            break;
        }
    if (found && l.size() > 1) warnIgnoredPopulation(l.size());
    return found;
}

void Inf1::warnIgnoredPopulation(std::size_t members) {
    std::cerr << "WARNING!!! VV plist=" << members << " But ignoring population!" << std::endl;
}

std::string Inf1::firstName(const State& s, int pop) const {
    const std::vector<int> l = s.getIndInPop(pop);
    return l.empty() ? std::string() : data->getnames(l[0]);
}

void Inf1::printFirstNames(const State& s, int last) const {
    for (int p = 0; p <= last; ++p) std::cout << firstName(s, p) << ",";
    std::cout << std::endl;
}

// Moves population from of s before position to; the population subtrees follow when s
// is the builder's own state.
void Inf1::movePopulation(State* s, int from, int to) {
    const int K = s->getP();
    s->reorderPop(from, to);
    if (s != state) return;
    if (static_cast<int>(popnodes.size()) == K && from != to) moveEntry(&popnodes, from, to);
    if (cache) cache->forget();
}

void Inf1::reorderState(State* in) {
    State* s = reorderTarget(in, "reorderState");
    for (int p = 0; p < s->getP(); ++p)
        if (s->getPlength(p) == 0)
            throw std::string("reorderState: population " + std::to_string(p) +
                              " has no members to order by!");
    auto first = [s](int p) { return s->getIndInPop(p)[0]; };
    for (int i = 1; i < s->getP(); ++i) {
        if (inFullOrder(first(i - 1), first(i))) {
            if (verbose)
                std::cout << "Number" << i << " (" << firstName(*s, i) << ") ok!" << std::endl;
        } else {
            // Population i goes just after the nearest earlier one whose first member
            // comes before its own, or to the front when there is none.
            int to = 0;
            for (int npos = i - 1; npos >= 0; --npos) {
                if (verbose)
                    std::cout << "Comparing " << i << " (" << firstName(*s, i) << ") and " << npos
                              << " (" << firstName(*s, npos) << ")" << std::endl;
                if (!inFullOrder(first(i), first(npos))) {
                    to = npos + 1;
                    break;
                }
            }
            if (verbose)
                std::cout << "Reordering " << i << " (" << firstName(*s, i) << ") and " << to
                          << " (" << firstName(*s, to) << ")" << std::endl;
            movePopulation(s, i, to);
        }
        if (verbose) printFirstNames(*s, i);
    }
}

void Inf1::reorderSuper(State* in) {
    State* s = reorderTarget(in, "reorderSuper");
    int j = 0;
    for (int i = 0; i < s->getP(); ++i) {
        if (holdsIgnored(*s, i)) {
            // At i == j the population already stands at the front and j stays.
            if (i > j) {
                if (verbose)
                    std::cout << "Reordering " << i << " (" << firstName(*s, i) << ") and " << j
                              << " (" << firstName(*s, j) << ")" << std::endl;
                movePopulation(s, i, j);
                ++j;
            }
        } else if (verbose) {
            std::cout << "Number" << i << " (" << firstName(*s, i) << ") ok!" << std::endl;
        }
        if (verbose) printFirstNames(*s, i);
    }
}

}  // namespace kiv
