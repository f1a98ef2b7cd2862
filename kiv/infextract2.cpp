#include "kiv/infextract2.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <utility>

#include "kiv/blockpartition.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// The block sums of one running partition, carried from block to block by moving the rows
// that changed population: O(rows) per moved row instead of a pass over the matrix. When
// many rows move, or many have moved since the sums were last built from the matrix, they
// are built again, exactly as a State's constructor builds them.
class CarriedSums {
  public:
    // Gives block its block sums and returns its log posterior; exact is set when the
    // sums were built from the matrix, so that the value is the one a whole State of the
    // block gives.
    double score(State* block, bool* exact) {
        const int rows = block->getDim();
        std::vector<int> map;
        if (work && mapPopulations(*block, &map) && moved + rowsToMove(*block, map) <= 2L * rows &&
            rowsToMove(*block, map) <= rows / 4) {
            moveRows(*block, &map);
            block->takeBlockSums(*work, map);
            *exact = false;
            return block->posteriorProb(nullptr);
        }
        block->refreshBlockSums();
        work = std::make_unique<State>(*block);
        moved = 0;
        *exact = true;
        return block->posteriorProb(nullptr);
    }

  private:
    // Population k of the block is the running population of its first member, unless an
    // earlier population of the block took that one (-1: a new population is needed).
    bool mapPopulations(const State& block, std::vector<int>* map) const {
        const int P = block.getP();
        map->assign(P, -1);
        std::vector<char> taken(work->getP(), 0);
        for (int k = 0; k < P; ++k) {
            const std::vector<int> members = block.getIndInPop(k);
            if (members.empty()) return false;
            const int w = work->getPop(members[0]);
            if (!taken[w]) {
                taken[w] = 1;
                (*map)[k] = w;
            }
        }
        return true;
    }

    long rowsToMove(const State& block, const std::vector<int>& map) const {
        long count = 0;
        for (int i = 0; i < block.getDim(); ++i) {
            const int to = map[block.getPop(i)];
            if (to < 0 || work->getPop(i) != to) ++count;
        }
        return count;
    }

    void moveRows(const State& block, std::vector<int>* map) {
        std::vector<int>& m = *map;
        for (int& w : m)
            if (w < 0) w = work->addEmptyPop();
        for (int i = 0; i < block.getDim(); ++i) {
            const int to = m[block.getPop(i)];
            if (work->getPop(i) != to) {
                work->moveInd(i, to);
                ++moved;
            }
        }
        // Running populations that no population of the block holds are empty now.
        std::vector<char> used(work->getP(), 0);
        for (int w : m) used[w] = 1;
        for (int w = work->getP() - 1; w >= 0; --w) {
            if (used[w]) continue;
            work->removePop(w, -1);
            for (int& k : m)
                if (k > w) --k;
        }
    }

    std::unique_ptr<State> work;
    long moved = 0;  // rows moved since the sums were built from the matrix
};

// How far a posterior from carried block sums may lie from the one built from the matrix:
// the carried sums differ from those only by the rounding of the moves, many orders of
// magnitude below this.
double carryTolerance(double post) {
    return 1e-9 * (std::fabs(post) + 1.0);
}

// Whether a block scored post (exactly or from carried sums) may be the best, or tie with
// it, when the highest score so far is top: the exact best lies within the tolerance of
// top, and the block's exact posterior within the tolerance of post.
bool mayBeBest(double post, bool exact, double top) {
    if (!std::isfinite(post) || !std::isfinite(top)) return post >= top;
    return post + (exact ? 0 : carryTolerance(post)) + carryTolerance(top) >= top;
}

// The first block is the best until one scores strictly higher, which nothing does when
// its posterior is not a number: then it is kept whatever follows.
bool keepFirst(int block, double post) {
    return block == 0 && std::isnan(post);
}

// Whether two blocks put every row in the same population, numbered alike: block sums
// built from the matrix are then the same to the last bit.
bool samePartition(const State& a, const State& b) {
    if (a.getP() != b.getP() || a.getDim() != b.getDim()) return false;
    for (int i = 0; i < a.getDim(); ++i)
        if (a.getPop(i) != b.getPop(i)) return false;
    return true;
}

bool canCarry(const State& s) {
    // Chunk lengths have further block sums; beta model 3 draws parameters for every
    // population added, which would change the random stream.
    return !s.getUseLengths() && s.getBetaModel() != 3;
}

}  // namespace

InfExtract2::InfExtract2(Data* d, KvXml* reader, std::vector<double> bvec, double a, int betamodel,
                         double corfactor, bool v, Data* dlength, int datainference, int modeltype)
    : InfExtract2(d, reader, std::move(bvec), a, betamodel, corfactor, v, dlength, datainference,
                  modeltype, Options()) {}

InfExtract2::InfExtract2(Data* d, KvXml* reader, std::vector<double> bvec, double a, int betamodel,
                         double corfactor, bool v, Data* dlength, int datainference, int modeltype,
                         const Options& how)
    : data(d), verbose(v) {
    if (d == nullptr) throw std::string("Error in InfExtract2: no copy matrix given!");
    if (reader == nullptr) throw std::string("Error in InfExtract2: no result file given!");
    if (verbose) std::cout << "Creating highest posterior state..." << std::endl;

    // Every block that may be the best once rounding is allowed for, in file order.
    struct Near {
        int block;
        double post;
        bool exact;
        std::unique_ptr<State> state;
    };
    std::vector<Near> near;
    double top = -std::numeric_limits<double>::infinity();
    CarriedSums carried;

    KvXml::Pos p = reader->gotoLineContaining("<Iteration>", false);
    while (!reader->eof() && p >= 0) {
        Near current{blocks, 0, true, nullptr};
        try {
            if (how.carriedSums) {
                current.state = State::withoutBlockSums(d, reader, bvec, a, betamodel, corfactor,
                                                        true, dlength, datainference, modeltype);
                if (canCarry(*current.state)) {
                    current.post = carried.score(current.state.get(), &current.exact);
                } else {
                    current.state->refreshBlockSums();
                    current.post = current.state->posteriorProb(nullptr);
                }
            } else {
                current.state = std::make_unique<State>(d, reader, bvec, a, betamodel, corfactor,
                                                        true, dlength, datainference, modeltype);
                current.post = current.state->posteriorProb(nullptr);
            }
        } catch (const std::string& e) {
            failInBlock(*reader, blocks, e);
        }
        const bool higher = current.post > top;
        top = std::max(top, current.post);
        if (keepFirst(current.block, current.post) || mayBeBest(current.post, current.exact, top))
            near.push_back(std::move(current));
        if (higher) {
            // Blocks that can no longer be the best are let go.
            std::vector<Near> kept;
            for (Near& n : near)
                if (keepFirst(n.block, n.post) || mayBeBest(n.post, n.exact, top))
                    kept.push_back(std::move(n));
            near.swap(kept);
        }
        reader->getLine();
        p = reader->gotoLineContaining("<Iteration>", false);
        ++blocks;
        if (how.progress && !how.progress(blocks)) throw TreeStopped{};
    }
    // The best by the posterior of a whole State; ties keep the earlier block. A chain
    // often stays on one partition while its parameters move: such blocks take the sums
    // built for the first of them instead of building the same sums again.
    std::unique_ptr<State> best;
    std::vector<std::unique_ptr<State>> passed;  // earlier bests, kept while built may be one
    const State* built = nullptr;  // the last block whose sums were built from the matrix
    for (Near& n : near) {
        if (!n.exact) {
            if (built && samePartition(*built, *n.state)) {
                std::vector<int> same(static_cast<size_t>(built->getP()));
                for (int k = 0; k < built->getP(); ++k) same[static_cast<size_t>(k)] = k;
                n.state->takeBlockSums(*built, same);
            } else {
                n.state->refreshBlockSums();
            }
            n.post = n.state->posteriorProb(nullptr);
            n.exact = true;
        }
        if (canCarry(*n.state)) built = n.state.get();
        if (!best || n.post > bestPost) {
            if (best) passed.push_back(std::move(best));
            best = std::move(n.state);
            bestPost = n.post;
            bestBlock = n.block;
        }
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
