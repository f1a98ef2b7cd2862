#ifndef KIV_PARTITIONTERMS_H
#define KIV_PARTITIONTERMS_H

// The log posterior of a partition kept term by term, so that the partition one merge
// makes from it is scored by working out only the terms that the merge changed. Internal
// to the tree builder; not part of the library's interface.

#include <cstddef>
#include <vector>

namespace kiv {

class State;

// For beta model 4 with copy counts only in the plain form, State::posteriorProb is a sum,
// row by row, of one term per pair of populations, each a function of the pair's copying,
// the donor's prior value and the donor's size alone. score gives that sum bit for bit: it
// works each term out as posteriorProb does, and takes it from an earlier partition instead
// wherever the inputs are the same to the last bit, adding in the same order.
class PartitionTerms {
  public:
    // Whether s is of that form.
    static bool applies(const State& s);
    // s.posteriorProb(nullptr) as posteriorProb gives it, keeping the terms of s. from, when
    // given, holds the terms of the partition s was made from by merging keep < lost (lost
    // as State::merge removes it; -1 when s has the populations of from in the same order).
    // from may not be this object. Throws where posteriorProb throws.
    double score(const State& s, const PartitionTerms* from, int lost);
    int size() const { return K; }
    // Row a's copying, terms and the sums of the absolute values of each term's parts, K
    // values each.
    const double* copyingRow(int a) const { return &x[at(a, 0)]; }
    const double* termRow(int a) const { return &t[at(a, 0)]; }
    const double* termSizeRow(int a) const { return &sz[at(a, 0)]; }
    // ln Gamma of the sum of the prior values of population a's row, without and with its
    // copying, as its part of the posterior takes them.
    double rowPriorLgamma(int a) const { return lgsum[a]; }
    double rowPosteriorLgamma(int a) const { return lgsumr[a]; }
    // Terms taken over in all (a pair without a term counts too).
    long taken() const { return takencount; }

  private:
    std::size_t at(int a, int b) const { return static_cast<std::size_t>(a) * K + b; }
    void readPartition(const State& s);
    void fillRow(const State& s, int a, const PartitionTerms* from, int olda,
                 const std::vector<int>& oldof, const std::vector<char>& samedonor);
    bool hasTerm(int a, int b, double xv) const;
    void rowValues(const State& s, std::vector<double>* out);
    void findRuns(const std::vector<int>& oldof, const std::vector<char>& samedonor);
    static void pairTerm(double xv, double beta, double lgb, double logm, double* out,
                         double* size);

    int K = 0;
    std::vector<double> x, t, sz;         // K x K
    std::vector<char> donorhas, donorok;  // a donor with members; one whose prior value a
                                          // log gamma takes
    std::vector<int> pending;             // fillRow's: the pairs of the row worked out
    std::vector<double> rowvalues;        // score's: see rowValues
    std::vector<double> prefix;           // rowValues': sums of the first prior values
    struct Run {
        int from, to;
    };
    std::vector<Run> runs;  // score's: see findRuns
    std::vector<int> outsideruns;
    std::vector<int> n;                  // sizes
    std::vector<double> beta, logn;      // each population's prior value and log size as a donor
    std::vector<double> diag, logdiag;   // the prior value and log size inside a population
    std::vector<double> lgbeta, lgdiag;  // log gammas of beta and diag (NaN: none)
    std::vector<double> lgsum, lgsumr;   // see rowPriorLgamma
    long takencount = 0;
};

}  // namespace kiv

#endif
