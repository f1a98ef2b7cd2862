#ifndef KIV_INF1_MERGESCORE_H
#define KIV_INF1_MERGESCORE_H

// Scoring of candidate merges by the change of the log posterior terms they touch, for the
// tree builder. Internal to the builder; not part of the library's interface.

#include <cstddef>
#include <vector>

namespace kiv {

class PartitionTerms;
class State;

// The tables of one partition from which the change of the log posterior made by merging
// any two of its populations a < b is worked out. Valid for beta model 4 with copy counts
// only in the plain form: there the prior value of a pair off the diagonal depends on the
// donor alone and is linear in the donor's row-sum total, so that the prior sums of the
// populations the merge does not touch stay as they are. The change is
//   pairPart(a, b) + the sum over every other population c of thirdPart(a, b, c)
// and differs from the difference of two whole posteriors only by rounding.
class MergeTables {
  public:
    // False when the state is not of that form or holds a value that a log gamma cannot
    // take; the caller then scores on merged copies, which report it. terms, when given,
    // are the exact terms of s's posterior, from which the pair terms are taken.
    // With transposeLater (and terms), the transposed copying is left to finishTranspose.
    bool prepare(const State& s, const PartitionTerms* terms = nullptr,
                 bool transposeLater = false);
    // The transposed copying that prepare left: from before's, when these are before's
    // tables after the merge of keep < lost and agree with them to the last bit on every
    // pair it did not touch (carriesOver's *samebits), else from the copying itself.
    void finishTranspose(const MergeTables* before, int keep, int lost);
    int size() const { return K; }
    // The terms of the change that involve a and b alone: sizes, prior sums, the merged
    // population's own block and the removal of the old rows and columns of a and b.
    bool pairPart(int a, int b, double* out, double* size) const;
    // The prior value of copying from the merged population, its log gamma and the log of
    // the merged size.
    bool mergedDonor(int a, int b, double* bm, double* lgbm, double* lognm) const;
    // The same without its log gamma.
    void mergedDonorValue(int a, int b, double* bm, double* lognm) const;
    // The terms of the merged row and column at a third population c.
    bool thirdPart(int a, int b, int c, double bm, double lgbm, double lognm, double* out,
                   double* size) const;
    // The sum of thirdPart over every other c; by default with the log gammas taken in one
    // batch (lgammaBatch), which differs from State::mylgamma only by rounding.
    bool sumThird(int a, int b, double* out, double* size) const;
    // The same for the pairs of m with every q from `from` on but m itself, into out[q],
    // adding to size[q]; ok[q] becomes 0 where a value cannot be taken. The log gammas of
    // all the pairs are taken together, third population by third population.
    void thirdSumsWith(int m, int from, double* out, double* size, char* ok) const;
    // pairPart of a with every b above it, into out[b], adding to size[b]; ok[b] becomes 0
    // where a value cannot be taken. Its log gammas are taken in one batch.
    void pairPartsAbove(int a, double* out, double* size, char* ok) const;
    // The same for the pairs as[u] < bs[u], into out[u], size[u] and ok[u].
    void pairParts(const int* as, const int* bs, std::size_t count, double* out, double* size,
                   char* ok) const;
    void setBatched(bool on) { batched = on; }
    // Whether `after`, the tables of the partition after merging keep < lost, agree with
    // these to the last bit on every population that the merge did not touch, but for the
    // prior values of the donors, which may all have moved by one factor (the copy total
    // changed: the super-individual rule capped copying inside the merged population).
    // *rho bounds the relative move of every such prior value, the merged donors' of any
    // pair included; 0 when none moved.
    // *samebits tells whether the copying of the untouched pairs agrees to the bit.
    bool carriesOver(const MergeTables& after, int keep, int lost, double* rho,
                     bool* samebits) const;
    // A bound on how far the third-population sum of a < b moves when every donor's prior
    // value moves by at most rho relative: each term ln Gamma(x + beta) - ln Gamma(beta)
    // has a slope in beta of at most max(x, 1) / beta.
    double driftBound(int a, int b, double rho) const;
    // The sum of the absolute values of every part of the whole posterior, and the bound
    // per unit of such a sum on the rounding error of a posterior of this many populations.
    double magnitude() const { return total; }
    double roundingUnit() const;

  private:
    friend class MergeCache;  // its carry reads the tables row by row
    static bool pairTerm(double x, double beta, double lgbeta, double logm, double* out,
                         double* size);
    static bool lg(double z, double* out);
    bool sumThirdOneByOne(int a, int b, double* out, double* size) const;
    bool sumThirdChecked(int a, int b, double bm, double lgbm, double lognm, double* out,
                         double* size) const;
    bool rowTerms(const State& s, int a, double diag);
    bool rowTermsOneByOne(const State& s, int a, double diag);
    bool takeTerms(const PartitionTerms& terms);
    void transposeCopying();
    void transposeAfterMerge(const MergeTables& before, int keep, int lost);
    void sumRowsAndColumns();
    std::size_t at(int a, int b) const { return static_cast<std::size_t>(a) * K + b; }

    int K = 0;
    std::vector<double> x, xt, f;  // K x K: copying, its transpose, the pair terms
    std::vector<double> n, lgn, logn, r, beta, lgbeta, h, rowf, colf;
    std::vector<double> rowx, colx;    // each population's copying over all populations
    std::vector<double> xdiag, fdiag;  // the diagonals of x and f
    double largest = 0;                // the largest size
    bool nonnegative = true;           // no copying below 0
    bool allbetaok = true;             // every donor's prior value one a log gamma can take
    double lnalpha = 0, scale = 0, factor = 0, diagcoef = 0, totalbeta = 0;
    double total = 0;
    bool batched = true;
    bool pendingtranspose = false;
    mutable std::vector<double> zbuf, lgbuf;   // arguments and results of sumThird's batch
    mutable std::vector<double> x1buf, x2buf;  // the merged pair's copying in sumThird
};

// The tables of the current merge step, and the third-population sums of every pair
// scored so far. When a step starts on the partition that the previous step produced and
// nothing else changed (no value capped by the super-individual rule, the same
// parameters), each sum is carried over by replacing the terms of the two merged
// populations with those of the merged one: O(1) per pair instead of O(K).
class MergeCache {
  public:
    // Prepares the step on s (with the exact terms of its posterior when given); false when
    // s cannot be scored by the change.
    bool begin(const State& s, const PartitionTerms* terms = nullptr);
    // The change of the log posterior for merging a < b, and a bound on its error: the
    // rounding, and the move of a sum carried across a change of the copy total.
    bool change(int a, int b, double* out, double* tolerance);
    // change for every pair a < b of the step, at a * K + b of each table (the other cells
    // are left as they are): the change, its bound, and whether it could be worked out.
    // The pairs whose sums are not known yet have them worked out population by
    // population, their log gammas taken together.
    void changeAll(std::vector<double>* out, std::vector<double>* tolerance, std::vector<char>* ok);
    int size() const { return K; }
    // change for the pairs as[u] < bs[u], into out[u] and tolerance[u]; false when one
    // cannot be worked out.
    bool changes(const int* as, const int* bs, std::size_t count, double* out, double* tolerance);
    // Whether the sum of a < b was carried across such a change; refresh works it out
    // anew, which change then gives with the rounding bound alone.
    bool drifted(int a, int b) const { return drift[at(a, b)] > 0; }
    void refresh(int a, int b) { known[at(a, b)] = 0; }
    // The step merged keep < lost in the partition it began on.
    void merged(const State& s, int keep, int lost);
    void forget();
    void setBatched(bool on) { batched = on; }
    // Steps whose sums were carried across a change of the copy total.
    long carriedAcrossChanges() const { return acrosschanges; }

  private:
    std::size_t at(int a, int b) const { return static_cast<std::size_t>(a) * K + b; }
    long acrosschanges = 0;
    void carryOver(const MergeTables& before, MergeTables& after);
    struct Carried {
        std::vector<double>& third;
        std::vector<double>& size;
        std::vector<double>& drift;
        std::vector<char>& known;
    };
    void carryOneByOne(const MergeTables& fresh, double rho, Carried out) const;
    bool workOutSum(int a, int b);
    void keepSum(std::size_t k, double sum, double size);
    void workOutUnknownSums();
    void takeSumsWith(int m, int from);
    void carryInBatches(const MergeTables& fresh, double rho, Carried out) const;

    MergeTables now, spare;
    std::vector<double> third2, size2, drift2;  // the next step's sums, while they are made
    std::vector<char> known2;
    bool batched = true;
    bool havemerge = false;
    const State* owner = nullptr;
    int keep = -1, lost = -1;
    int K = 0;
    double unit = 0;
    std::vector<double> third;
    std::vector<double> thirdsize;  // the bound on the rounding of each sum
    std::vector<double> drift;      // how far each carried sum may have moved from its exact value
    std::vector<char> known;
};

}  // namespace kiv

#endif
