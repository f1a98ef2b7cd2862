#ifndef KIV_FASTMOVES_H
#define KIV_FASTMOVES_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "kiv/fastmoves_narrow.h"

namespace kiv {

class State;

// Which of the sampler's fast paths are on (all by default); the switches let a benchmark
// measure what each one gives and a test run the sampler with any of them.
struct FastPathOptions {
    // Proposals scored by the terms they change, without moving rows, and made on the
    // state only when accepted (FastMoves). Off: moves are made in place and scored by the
    // terms of the populations they touch.
    bool kernel = true;
    // Merges refused by the bound on their reverse split before it is computed.
    bool earlyRejection = true;
    // Each row's sums towards every population, kept in tables: Auto from the time there
    // are at most a fifth as many populations as rows, or the tables take at most 64 MB,
    // until there are more than half as many (the tables take 16 bytes a row and
    // population; at a fifth the block sums have shrunk to their smaller size, so a run at
    // N = 5000 stays well under 1 GB), or always, or never (a pass over the row and the
    // column instead).
    enum class Tables { Auto, Always, Never };
    Tables tables = Tables::Auto;
    // Log-gamma of a batch of terms in vector code.
    bool vectorLgamma = true;
    // The F update from the counts of equal block sums of each donor population.
    bool donorCounts = true;
    // The allocation steps read the matrix from a copy in bytes or 16-bit integers when
    // every value is a whole number that fits (NarrowMatrix): the same sums from a fraction
    // of the memory traffic, for 50 or 100 MB more at N = 5000 (the matrix and its transpose).
    bool narrowCopies = true;
};

// The sampler's moves in the application's model (beta model 4, copy counts only, the
// plain form, no ignored super individuals, every row with some copying), scored by the
// terms of the log posterior that they change and made on the state only when accepted.
//
// The log posterior is K ln(alpha) + sum over populations a of [ln Gamma(n_a) + ln
// Gamma(S_a) - ln Gamma(S_a + R_a) + sum over b of g(a, b)], with g(a, b) = ln Gamma(X_ab +
// beta_ab) - ln Gamma(beta_ab) - X_ab ln m_ab (0 when X_ab is 0). Off the diagonal beta_ab =
// phi V_b depends on the donor b alone, and S_a = phi (V - V_a) + beta_aa on a alone, so a
// move that changes the populations T changes only their own terms and the pair terms of
// every other population c towards T. One step of a sequential allocation changes, for
// each such c, only the terms of the two sides and of the rest towards c, and only where
// the row copies from c; the log-gamma values of the terms a step does not change are kept
// for the whole allocation.
//
// The caches this needs live in the state (State::dropSamplerCaches); prepare() makes
// them. Random numbers come from the global generator, in the order stated for each move.
class FastMoves {
  public:
    // Whether the state's model is the one these moves handle.
    static bool applies(const State& s);
    void setOptions(const FastPathOptions& o) { opts = o; }
    const FastPathOptions& options() const { return opts; }

    // Makes the caches the moves need (the transposed matrix, the counts of equal block
    // sums, the row sums when the options and the number of populations ask for them), or
    // drops the row sums when they are no longer wanted. Call before each move.
    void prepare(State& s);

    // The change of the log posterior if populations a and b were merged.
    double mergeChange(const State& s, int a, int b);
    // The change of the log posterior if row i moved to population to.
    double moveChange(const State& s, int i, int to);
    // The change of the log posterior if F were f1, or delta were d1.
    double fChange(const State& s, double f1);
    double deltaChange(const State& s, double d1);

    // A sequential split seeded by rows i and j of the rows of their population (i and j
    // in one population: a split proposal) or of their two populations (a merge-then-split
    // proposal): draws the allocation order (State::rpermute of the rows in population
    // order without i and j) and one uniform per row, as State::splitSAMS does.
    struct Split {
        double q = 0;                   // log probability of the allocation made
        double change = 0;              // change of the log posterior
        std::vector<int> sidei, sidej;  // the rows of i's side and of j's side
    };
    // withProbability false: q is left 0, for greedy moves, which do not read it.
    void proposeSplit(const State& s, int i, int j, Split* out, bool withProbability = true);
    // The log probability that a split seeded by i and j of the union of their two
    // populations gives those two populations; draws the allocation order as
    // State::probOfSplitSAMS does. afterProposal: proposeSplit(s, i, j) was the last call
    // and s has not changed since, so its starting allocation serves again.
    double reverseSplit(const State& s, int i, int j, bool afterProposal);
    // Makes a proposed split on the state: the side that differs least from a population
    // of i or j takes its place; the other side moves.
    void applySplit(State& s, int i, int j, const Split& split);

    // Whether the caches of s equal their values from the matrix and the block sums (to a
    // relative tolerance); the first difference is described in *why.
    static bool cachesCurrent(const State& s, double tolerance, std::string* why);

    // Whether s keeps each row's sums towards every population now.
    static bool keepsRowSums(const State& s);

    // The width of the narrow copy of the matrix that the allocation steps of s read
    // (None: they read the matrix itself).
    NarrowMatrix::Width narrowWidth(const State& s) const;

    // Log-gamma evaluations made so far.
    long lgammaCount() const { return lgammas; }

    // Up to three populations of one proposal: 0 and 1 the sides of i and j, 2 the rest.
    struct Group {
        int count = 0;
        double n[3] = {0, 0, 0};                             // sizes in individuals
        double r[3] = {0, 0, 0};                             // row-sum totals over c
        double x[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // block sums among them
    };

  private:
    // Constants of the model for one proposal.
    struct Frame {
        double scale = 1;  // T / c + 1
        double phi = 1;    // N / (N - 1) (1 - F) / F
        double odds = 1;   // (1 - F) / F
        double dplus = 0;  // delta + 1
        double rtot = 0;   // T / c
        double c = 1;
    };
    Frame frameWith(const State& s, double f, double delta) const;
    Frame frameOf(const State& s) const;

    // A batch of log-gamma arguments with weights, summed by tags; plain[tag] holds the
    // terms without a log-gamma. Terms of one tag are added together; reserve room for a
    // loop's terms before it.
    struct Terms {
        std::vector<double> z, w, out;
        std::vector<std::size_t> segStart;
        std::vector<int> segTag;
        std::size_t n = 0;
        double plain[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        void clear();
        void reserve(std::size_t more) {
            if (z.size() < n + more) {
                z.resize(2 * (n + more));
                w.resize(2 * (n + more));
            }
        }
        void add(double zz, double ww, int t = 0) {
            if (segTag.empty() || segTag.back() != t) {
                segStart.push_back(n);
                segTag.push_back(t);
            }
            z[n] = zz;
            w[n] = ww;
            ++n;
        }
        std::size_t size() const { return n; }
    };
    void evaluate(Terms* t);
    void addHeadAndInner(const Frame& fr, const Group& g, int p, double weight, int tag,
                         Terms* t) const;
    void addGroup(const Frame& fr, const Group& g, double weight, int tag, Terms* t) const;
    void addPair(const Frame& fr, const Group& g, int p, int q, double weight, int tag,
                 Terms* t) const;
    void addRowTerms(const Frame& fr, const State& s, int pop, double weight, Terms* t) const;
    void addColumnTerms(const Frame& fr, const State& s, int pop, double weight, Terms* t) const;
    void addOwnTermChanges(const State& s, const Frame& fr1, const Frame& fr0);
    double lnSize(double n) const { return lnsize[static_cast<std::size_t>(n)]; }
    double lgSize(double n) const { return lgsize[static_cast<std::size_t>(n)]; }

    void setOutside(const State& s, const Frame& fr, int a, int b, bool withLgamma);
    void lgammaInto(const double* z, double* out, std::size_t n);
    void sumsOfRow(const State& s, int row);
    void sumsInGroup(const State& s, int row, bool inRest, double* from, double* to) const;
    void sidesOfRow(const double* xr, const double* xc, double c, double* from, double* to) const;
    double diagonal(const State& s, int row) const;
    void clearMarks();
    void startCopiedTo(const State& s);
    void zeroCopiedTo();
    void markSide(int row, int d);
    void prefetchRow(const State& s, int row) const;
    template <class T>
    void prefetchLines(const T* x, const std::vector<int>& at) const;
    void prepareNarrow(const State& s);
    bool narrowFollows(const State& s) const;
    void buildRowSums(State& s) const;
    void markLine(int row);
    static const double* columnOf(const State& s, int pop);
    void startAllocation(const State& s, const Frame& fr, int i, int j);
    void restartAllocation(int i, int j);
    void startSides(int i, int j);
    double allocate(const State& s, const Frame& fr, const std::vector<int>& rowsInOrder,
                    const std::vector<int>* toj, bool forward, bool withProbability);
    double splitChange(const State& s, const Frame& fr);
    void oldGroupOf(const State& s, int a, int b, Group* g) const;

    FastPathOptions opts;
    long lgammas = 0;
    std::vector<double> lnsize, lgsize;  // ln n and ln Gamma(n) of population sizes

    // Scratch of the moves, kept between calls to avoid allocations.
    Terms terms;
    int pa = -1, pb = -1;      // the populations of the proposal (pb -1: one)
    std::vector<int> outside;  // every other population, in the order of their slots
    std::vector<int> outSlot;  // the slot of each in the block sums
    std::vector<int> owner;    // the population of each slot of the block sums
    // A row's sums towards each outside population (fromOut: what it copies from each)
    // and of each from it (toOut), and the same for the populations of the proposal
    // (fromIn, toIn: [0] the first, [1] the second or 0), over c.
    std::vector<double> fromOut, toOut;
    double fromIn[2] = {0, 0}, toIn[2] = {0, 0};
    std::vector<double> byPopFrom, byPopTo;   // scratch of a pass over a row
    int insideA = -1, insideB = -1;           // the populations of the proposal
    std::vector<int> outTable;                // the slot of each outside population in the row sums
    std::vector<double> zs[2], lgs[2];        // a step's log-gamma arguments and values
    std::vector<double> beta, lgbeta, lnout;  // of each outside population as a donor
    std::vector<double> xs[3], gs[3];         // the group's rows towards the outside, log gammas
    std::vector<double> cols[2];              // the outside's copying from the two sides
    Group group;
    double hi[2] = {0, 0};  // head and inner terms of each side
    double startHi[2] = {0, 0};
    std::vector<double> startXs[2], startGs[2], startCols[2];
    Group startGroup;
    std::vector<int> sides[2];   // the rows of each side, in the order they joined
    std::vector<int> sorted[2];  // the same in increasing order, for reading the matrix
    std::vector<int> lines;      // the cache lines of a row that hold rows of either side
    int lineShift = 3;           // log2 of the values in one cache line of the matrix read
    NarrowMatrix::Width width = NarrowMatrix::Width::None;  // of the proposal's allocation
    NarrowMatrix narrow;
    // The rows of each side marked with all ones, for the masked sums of a narrow copy.
    std::vector<std::uint8_t> mask8[2];
    std::vector<std::uint16_t> mask16[2];
    NarrowMatrix::Width marked = NarrowMatrix::Width::None;  // the masks that hold marks
    // What each side copies to each row of the group (narrow copies only): the sides'
    // rows added up as they join, so that a step reads its row and not its column.
    std::vector<std::uint32_t> copiedTo[2];
    std::vector<int> groupLines;  // the cache lines of a row that hold rows of the group
    std::weak_ptr<const std::vector<double>> narrowOf;  // the transposed matrix it copies
    std::vector<int> order, fromj;
    std::vector<int> nzAt;  // outside positions where the row copies something
};

}  // namespace kiv

#endif
