#ifndef KIV_STATE_H
#define KIV_STATE_H

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kiv {

class Data;
class DonorValueCounts;
class FastMoves;
class KvXml;
class PcaData;
class PopulationSums;

// One partition of the rows of a copy matrix into populations, with the model parameters
// that score it and population-by-population sums of the data that every move keeps
// current, so that the log posterior never rescans the matrix.
//
// Population indices are positions: a new population is appended, a removed one moves
// every later one down by one, a merge keeps the lower index. Row indices never change.
// The state refers to its Data objects and never frees them.
//
// Beside the block sums, each population carries its total of row sums divided by c
// (sumXa), so that a prior value getBeta costs O(1), getSumBeta O(P), the log posterior
// of the whole partition O(P^2) and the data terms of one population O(P).
class State {
  public:
    // A new partition of the rows of d: npop -1 gives one population per row, -2 one
    // population per row name with its digits removed, a positive value that many
    // populations (rows drawn at random unless npop equals the row count).
    State(Data* d, int npop, std::vector<double> bvec, double a, int betamodel, double corfactor,
          Data* d2, int datainference, int modeltype);
    // The partition of the iteration block at the reader's position (see getFromFile).
    State(Data* d, KvXml* infile, std::vector<double> bvec, double a, int betamodel,
          double corfactor, bool readp, Data* d2, int datainference, int modeltype);
    // The partition of a population string, or of the last line holding "(" of the text
    // file named stringin when isfile is set.
    State(Data* d, std::string stringin, std::vector<double> bvec, double a, int betamodel,
          bool isfile, double corfactor, Data* d2, int datainference, int modeltype);
    // One population per row of d, then the populations of every pair of rows whose
    // coincidence in vecin exceeds mergeval are merged when mergerule is set.
    State(Data* d, const std::vector<std::vector<double>>* vecin, bool mergerule, double mergeval,
          std::vector<double> bvec, double a, int betamodel, double corfactor, Data* d2,
          int datainference, int modeltype);
    explicit State(const State* in);
    State(const State& other);
    State& operator=(const State& other);
    ~State();

    // The values the trace plot shows of one iteration block of a result file, read as
    // the result-file constructor reads the block (the same arguments, checks, messages and
    // parameter draws) but without the block sums, which the values do not need: its
    // number of populations, alpha, summed beta (getSumBeta(-1)), first delta (-1 when it
    // has none) and first F. The reader stays where it was.
    struct BlockTrace {
        double populations = 0, alpha = 0, beta = 0, delta = 0, f = 0;
    };
    static BlockTrace readBlockTrace(Data* d, KvXml* infile, std::vector<double> bvec, double a,
                                     int betamodel, double corfactor, bool readp, Data* d2,
                                     int datainference, int modeltype);

    // The partition and parameters of the iteration block at the reader's position, read
    // and drawn exactly as the result-file constructor does, but without the block sums:
    // the state cannot be scored until refreshBlockSums or takeBlockSums gives it some.
    static std::unique_ptr<State> withoutBlockSums(Data* d, KvXml* infile, std::vector<double> bvec,
                                                   double a, int betamodel, double corfactor,
                                                   bool readp, Data* d2, int datainference,
                                                   int modeltype);
    // Builds every block sum from the matrix, as the constructors do.
    void refreshBlockSums();
    // Takes the copy sums of another state over the same rows whose population popmap[a]
    // holds the same rows as population a here (states without chunk lengths only).
    void takeBlockSums(const State& from, const std::vector<int>& popmap);

    // Makes this state a copy of in; afterwards the two share only their Data objects.
    void copyState(const State* in);
    // Draws the parameters and builds the block sums for the current partition.
    void createParams(double a);

    // Partition and small accessors.
    int getPop(int i) const;
    int getP() const { return static_cast<int>(psize.size()); }
    int getPsize(int a) const { return psize[a]; }
    int getPlength(int a) const { return static_cast<int>(indinp[a].size()); }
    int getDim() const;
    double getAlpha() const { return alpha; }
    int getModelType() const { return modeltype; }
    int getBetaModel() const { return betamodel; }
    double getCorfactor() const { return corfactor; }
    int getDataInference() const { return datainference; }
    bool getUseCounts() const { return usecounts; }
    bool getUseLengths() const { return uselengths; }
    bool getUseSums() const { return usesums; }
    int getMergePrevA() const { return mergepreva; }
    int getMergePrevB() const { return mergeprevb; }
    int getMergeNewAB() const { return mergenewab; }
    const std::vector<double>& getDiagMod() const { return diagmod; }
    const std::vector<double>& getEpopSize() const { return epopsize; }
    Data* getData() const { return data; }
    Data* getLengthData() const { return dlength; }
    void setVerbose(bool v) { verbose = v; }
    // Points the state at another copy of its matrix; the per-population row-sum totals
    // are taken again from it.
    void setData(Data* d);
    std::vector<int> allIndInOrder() const;
    void iterPrint(std::ostream* os) const;

    // The sampler's fast moves (FastMoves) keep three caches in the state: a transposed
    // copy of the matrix, taken when first needed and dropped when the state's matrix
    // changes or is replaced; each row's sums towards every population; and per donor
    // population the counts of equal block sums. Once made, every move keeps the last two
    // current; a copy of the state shares the transposed matrix but not the others.
    // Dropping them frees their memory; FastMoves makes them again when it needs them.
    void dropSamplerCaches(bool alsoTransposed = true);
    std::size_t samplerCacheBytes() const;

    // Model parameters and priors.
    double sampleBetaP(int param, int modelpart);
    double getBeta(int a, int b) const;
    double getSumBeta(int a) const;
    double calcSumPriorXab(int a, int b) const;
    double sumPriorX(int i, int b) const;
    double getBetaV(int a) const;
    double sumXa(int a) const;      // cached
    double calcSumXa(int a) const;  // from the matrix
    double getBetaF(int a) const;
    void setBetaF(int a, double v);
    double getDelta(int a) const;
    void setDelta(int a, double v);
    void printDelta(std::ostream* os) const;
    void printBetaF(std::ostream* os) const;
    int getHyperParamLength() const;
    std::vector<double> getHyperPrior() const { return hyperprior; }
    std::vector<double> getLengthHyperPrior() const;
    std::vector<double> getTotalChunksHyperPrior() const;
    double getpriorLengthsParam(int i) const;
    void setpriorLengthsParam(int i, double s);
    double getpriorNumChunksParam(int i) const;
    void setpriorNumChunksParam(int i, double s);

    // Log posterior. A relstate is a reference partition for the relative copy-count
    // form; null everywhere else.
    double posteriorProb(const State* relstate) const;
    double posteriorSetProbPartial(int a, const State* relstate) const;
    double posteriorSetProb(int a) const;
    double posteriorSetProb(int a, const State* relstate) const;
    double posteriorIndSetProb(int a) const;
    double posteriorLengthSetProb(int a) const;
    double posteriorLengthSetProb(int a, int b) const;
    double posteriorNumChunksSetProb(int a) const;
    bool checkPopForIgnoredSuper(int a) const;

    // Block sums. The sum* of two populations are the cached values; the calc* versions
    // and the row-to-population sums read the matrix.
    double sumXab(int a, int b, bool cf) const;
    // sumXab(a, b, true) for every b in population order, into out[0..getP()).
    void copyRowOfX(int a, double* out) const {
        checkPopIndex(a, "Error in copyRowOfX");
        const double* row = blocks.row(LayerX, a);
        for (int b = 0; b < getP(); ++b) out[b] = row[blocks.slotOf(b)];
    }
    double sumLab(int a, int b) const;
    double sumlogLpiab(int a, int b) const;
    double sumlogLgammaab(int a, int b) const;
    double calcSumXab(int a, int b, bool cf) const;
    double sumX(int i, int pop, bool cf) const;
    double sumY(int pop, int i, bool cf) const;
    double sumLx(int i, int pop) const;
    double sumLy(int pop, int i) const;
    double sumlogLpix(int i, int pop) const;
    double sumlogLpiy(int pop, int i) const;
    double sumlogLgammax(int i, int pop) const;
    double sumlogLgammay(int pop, int i) const;
    double calcSumLab(int a, int b) const;
    double calcSumlogLpi(int a, int b) const;
    double calcSumlogLgamma(int a, int b) const;
    double calcMu(int i) const;
    double mu(int i) const;
    double sumXall(int i) const;
    double getLalpha(int a, int b) const;
    double getLbeta(int a, int b) const;

    // Numerical routines.
    static double mylgamma(double z);
    static double LGammaDistProb(double alpha, double beta, double y);
    static double LDirichletProb(std::vector<double> prior, std::vector<double> post);

    // Partition moves.
    int addEmptyPop();
    void removePop(int lose, int keep);
    void merge(int a, int b);
    void moveInd(int i, int popto);
    std::vector<int> getIndInPop(int pop) const;
    void setIndInPop(std::vector<int> v, int i);
    void setIntendedSplit(int i, int j);
    // The super-individual rule: with super on, the copying among the rows of each
    // population is capped at the highest rate at which its rows copy from any other
    // population (per pair of represented individuals), which rewrites cells of the matrix;
    // off, its bookkeeping is cleared. Worked out over the whole matrix.
    void setSuperIndivRule(bool super);
    // The highest such rate of every population, from the matrix.
    std::vector<double> superRuleRates() const;
    // The rule switched on for the populations pops alone, with maxrate holding one rate per
    // population. Once the rule has been applied to every population, applying it again to
    // one that has not changed since leaves every value as it is, so after merges it is
    // enough to apply it to the populations the merges made. True when a value was capped
    // (the matrix, block sums or row-sum totals may then have changed).
    bool applySuperIndivRule(const std::vector<double>& maxrate, const std::vector<int>& pops);
    void addCoincidence(std::vector<std::vector<double>>* vecin) const;

    // Population string and result-file blocks.
    void setprint(std::ostream* out) const;
    void readState(std::string statein);
    static std::vector<double> readOutputVectorD(std::string str);
    void setBetaFromString(std::string str);
    void setAlphaFromString(std::string str);
    void setDeltaFromString(std::string str);
    void setFFromString(std::string str);
    std::string getFromFile(KvXml* infile, bool readparams);

    // Sequential split-merge allocation.
    static void rpermute(std::vector<int>* in);
    static void rpermute(std::vector<int>* in1, std::vector<int>* in2);
    double splitSAMS(int i, int j, bool greedy, const State* relstate, const PcaData* pca);
    double probOfSplitSAMS(int i, int j, const State* relstate, const PcaData* pca);

    // Further partition operations. A coincidence matrix is indexed by data rows: entry
    // [i][j] is how often rows i and j share a population.
    void mergeOnCoincidence(const std::vector<std::vector<double>>* vecin, bool mergerule,
                            double mergeval);
    // Sum over row pairs of (1 when together, else 0) minus the matrix entry; the
    // differences are summed as they are, not squared.
    double getDistanceSq(const std::vector<std::vector<double>>* meanX) const;
    // The squared loss of row indiv against the other members of pop when apart, minus
    // the loss when together.
    double popDist(const std::vector<std::vector<double>>* meanX, int pop, int indiv,
                   double penalty) const;
    // Makes the single-row move that lowers the squared loss most; returns the change
    // (negative), or 0 when no move lowers it.
    double minDistanceMove(const std::vector<std::vector<double>>* meanX, double penalty);
    // Replaces population a by the best-scoring of its greedy splits over pairs of seeds.
    void splitSAMSgreedy(int a, int cmax, const State* relstate);
    // Splits population a at random, seeded by two members drawn at random.
    void splitSAMS(int a, const State* relstate, const PcaData* pca);
    // Moves population from before position to; every per-population table and the row
    // assignments follow, so the state stays consistent.
    void reorderPop(int from, int to);
    // Moves entry from of population pop's member list before position to.
    void reorderIndiv(int pop, int from, int to);
    // 1 when row testi lies beyond i as seen from j, 2 when beyond j as seen from i, else 0
    // (also with no pca).
    int movePcaAutoInd(int testi, int i, int j, const PcaData* pca) const;
    // Whether the angle between sides d1 and d2 of a triangle with third side d3 is wide
    // (cosine below 0.07) with d1 the shorter of the two.
    static bool isObtuseAngle(double d1, double d2, double d3);

    // Admixture likelihoods: Q has one row of population shares per data row, P[k][l] is
    // the rate at which population k copies from l, qColSums[l] the sum of Q's column l.
    using Matrix = std::vector<std::vector<double>>;
    double admixtureSetLogLikelihood(int a, int b, const Matrix* Q, const Matrix* P,
                                     const std::vector<double>* qColSums) const;
    double admixtureLogLikelihoodIndiv(int a, const Matrix* Q, const Matrix* P,
                                       const std::vector<double>* qColSums) const;
    double admixtureLogLikelihood(const Matrix* Q, const Matrix* P,
                                  const std::vector<double>* qColSums) const;
    double admixtureApproxIndSetLogLikelihood(int ind, int pop, const Matrix* Q,
                                              const Matrix* P) const;
    double admixtureApproxIndLogLikelihood(int ind, const Matrix* Q, const Matrix* P) const;
    double admixtureApproxSetLogLikelihood(int set, const Matrix* Q, const Matrix* P) const;
    // Plug-in approximation of population a's copy-count term; writes its terms to the
    // standard output. Pairs without copying contribute 0.
    double getApproxLogLikelihood(int a) const;
    double getApproxLogLikelihood() const;

    // Text dumps.
    void printX(std::ostream* out, bool perindiv) const;
    void printBeta(std::ostream* out) const;
    void print(std::ostream* out, bool chat) const;

  private:
    void checkReadParameters() const;
    friend struct StateTestPeer;  // lets tests break an invariant on purpose
    friend class FastMoves;       // scores and makes the sampler's moves on the block sums

    // P x P tables addressed by population. Each population owns one physical slot, a
    // row and a column in every layer, so that adding or removing a population costs
    // O(P) instead of moving the whole matrix.
    class BlockTable {
      public:
        void reset(int npop, int nlayers);
        int size() const { return static_cast<int>(slot.size()); }
        int layers() const { return nlayers; }
        std::size_t bytes() const { return cells.size() * sizeof(double); }
        double& at(int layer, int a, int b) { return cells[offset(layer, a, b)]; }
        double at(int layer, int a, int b) const { return cells[offset(layer, a, b)]; }
        // Row a of a layer, to be indexed with slotOf(b).
        const double* row(int layer, int a) const {
            return cells.data() + (static_cast<std::size_t>(layer) * cap + slot[a]) * cap;
        }
        double* row(int layer, int a) {
            return cells.data() + (static_cast<std::size_t>(layer) * cap + slot[a]) * cap;
        }
        int slotOf(int b) const { return slot[b]; }
        int append();
        void erase(int a);
        // Population k takes the slot of population order[k]; order is a permutation.
        void reorder(const std::vector<int>& order);
        BlockTable compacted() const;
        // The same table with every layer transposed: at(layer, a, b) of the result is
        // at(layer, b, a) here, with the same slots.
        BlockTable transposed() const;

      private:
        std::size_t offset(int layer, int a, int b) const {
            return (static_cast<std::size_t>(layer) * cap + slot[a]) * cap + slot[b];
        }
        void rebuild(int newcap);

        int cap = 0;
        int nlayers = 0;
        std::vector<int> slot;   // physical slot of each population, in population order
        std::vector<int> spare;  // unused slots; the next one taken is at the back
        std::vector<double> cells;
    };

    enum Layer { LayerX = 0, LayerL = 1, LayerLogLpi = 2, LayerLogLgamma = 3 };

    // Per-population sums of one row (or column) of the matrix, for the incremental
    // update of the block sums.
    struct RowSums {
        std::vector<double> x, l, logLpi, logLgamma;
    };

    State() = default;  // for readBlockTrace, which fills what it needs
    void setUpParams(double a, bool withBlockSums);
    void initFields(Data* d, std::vector<double> bvec, double a, int betamodel, double corfactor,
                    Data* d2, int datainference, int modeltype);
    void assignInitialPopulations(int npop);
    void dropEmptyPopulations();
    void checkBetaHyperPrior() const;
    void fillCopyPrior();
    void drawPopulationParams();
    void drawLengthAndCountParams();
    void rebuildBlockSums(bool traceGammaPairs);
    void rebuildRowSumTotals();
    bool capPopulation(int a, double maxa);
    void checkPopIndex(int pop, const char* where) const;
    void checkLengthMatrix() const;

    // Prior values of the pairs (a, b) of one population a in beta models 3, 4 and 6;
    // shared by getBeta, getSumBeta and the copy-count terms so that all agree exactly.
    struct PriorRow {
        int a;
        double scale;   // T / c + 1
        double factor;  // N / (N - 1) x (1 - F_a) / F_a
        double diag;    // the prior value of the pair (a, a)
    };
    PriorRow priorRow(int a) const;
    double pairBeta(const PriorRow& pr, int b) const;
    double shareScale() const;
    double offDiagonalFactor(int a) const;
    double diagonalBeta(int a, double scale) const;
    bool donorOnlyBeta() const;

    // Values shared by the plain copy-count terms of one whole-posterior evaluation.
    struct DonorTables {
        std::vector<double> logsize;  // ln psize[b]
        bool donoronly = false;       // the prior value off the diagonal depends on b alone
        std::vector<double> beta;     // that value for each donor b
        std::vector<double> lgbeta;   // its log gamma, where haslg
        std::vector<char> haslg;
    };
    void prepareDonorTables(DonorTables* t) const;
    double plainCountTerm(int a, const DonorTables* t) const;
    double relativeSmod(int a, int b, const State* rel, int pA, int pB, int r, double C, double mb,
                        double ma, double x) const;

    double entryX(int i, int j) const;
    double entryL(int i, int j) const;
    double entryLogLpi(int i, int j) const;
    double entryLogLgamma(int i, int j) const;
    void checkRowIndex(int i, const char* where) const;
    void checkLengthsKept(const char* where) const;
    // Sums entry(i, j) over the member rows i of a and j of b, once the lengths and both
    // populations are checked (for the from-scratch length sums).
    template <class Entry>
    double sumOverBlock(int a, int b, const char* where, Entry entry) const {
        checkLengthsKept(where);
        checkPopIndex(a, where);
        checkPopIndex(b, where);
        double sum = 0;
        for (int i : indinp[a])
            for (int j : indinp[b]) sum += entry(i, j);
        return sum;
    }
    // Checks row i and population pop (and that lengths are kept, when asked) for the
    // row-to-population sums, then sums entry(j) over the member rows j of pop.
    template <class Entry>
    double sumOverMembers(int i, int pop, bool lengths, const char* where, Entry entry) const {
        if (lengths) checkLengthsKept(where);
        checkRowIndex(i, where);
        checkPopIndex(pop, where);
        double sum = 0;
        for (int j : indinp[pop]) sum += entry(j);
        return sum;
    }
    void rowSumsByPop(int i, RowSums* out, bool withlengths) const;
    void sumsFromTables(int i, RowSums* rowsums, RowSums* colsums) const;
    void colSumsByPop(int i, RowSums* out, bool withlengths) const;
    void finishSumsByPop(int i, bool column, RowSums* out, bool withlengths) const;
    void applyMoveToBlocks(int i, int popfrom, int popto, const RowSums& rowsums,
                           const RowSums& colsums);
    void clearEmptyPopulation(int pop);
    // The counts of equal block sums of the cells off the diagonal in the rows and
    // columns of p (and of q when q is 0 or more), all added or all removed; exclude is a
    // population whose row and column are left out (-1 for none).
    void countCells(int p, int q, int exclude, bool add);
    void dropPartitionCaches();
    // Column b of the block sums, indexed by blocks.slotOf(a): from blocksT when kept.
    double blockAt(int a, int b) const {
        return blocksT ? blocksT->row(LayerX, b)[blocks.slotOf(a)] : blocks.at(LayerX, a, b);
    }
    const double* transposedRow(int i) const;
    void checkDestination(int popto) const;
    void relocateRow(int i, int popto, RowSums* rowsums, RowSums* colsums);
    void shiftSelfTerms(int i, int popfrom, int popto, RowSums* sums) const;
    void foldPopulation(int lose, int keep);
    void reportMissingMember() const;

    struct Partition {
        std::vector<int> ind;
        std::vector<int> psize;
        std::vector<std::vector<int>> indinp;
    };
    Partition parseState(const std::string& statein) const;
    void commitPartition(Partition&& p);
    static std::string popTextFromFile(const std::string& fname);

    // One allocation step of a sequential split: the log probabilities of either side.
    struct AllocationTry {
        double lptoi = 0, lptoj = 0;
        double psizetoi = 0, psizetoj = 0;
        double lpi = 0, lpj = 0;
    };
    enum class TraceStyle { Split, Reverse };
    AllocationTry tryBothSides(int s, int opindex, int popi, int popj, const State* relstate,
                               TraceStyle trace, RowSums* rowsums, RowSums* colsums);
    std::string memberNames(int pop) const;

    // Further operations and dumps.
    void assignOnePopulationPerRow();
    static void checkMatrixGiven(const void* m, const char* where);
    static std::vector<int> movedOrder(int size, int from, int to);
    void applyPopulationOrder(const std::vector<int>& order);

    Data* data = nullptr;
    Data* dlength = nullptr;
    std::vector<int> ind;
    std::vector<int> psize;
    std::vector<double> beta;
    std::vector<double> betaF;
    std::vector<double> delta;
    std::vector<std::vector<double>> copyPrior;
    BlockTable blocks;  // popX, and popL, poplogLpi, poplogLgamma when uselengths
    std::vector<std::vector<int>> indinp;
    std::vector<double> hyperprior;
    std::vector<double> priorLengths;
    std::vector<double> muvec;
    std::vector<double> priorMeanSizes;
    std::vector<double> poprowsum;  // per population: sum of its rows' row sums, over c
    double sumbeta = 0;
    double alpha = 0;
    int betamodel = 0;
    double corfactor = 1;
    std::vector<double> diagmod;
    std::vector<double> epopsize;
    bool verbose = false;
    int datainference = 0;
    bool usecounts = false;
    bool uselengths = false;
    bool usesums = false;
    int mergepreva = -1;
    int mergeprevb = -1;
    int mergenewab = -1;
    int modeltype = 0;
    // Deleters defined beside the caches, so that code that builds a state need not see
    // their classes.
    struct CacheDeleter {
        void operator()(PopulationSums* p) const;
        void operator()(DonorValueCounts* p) const;
    };
    std::shared_ptr<const std::vector<double>> transposed;  // the matrix by columns
    // The block sums by columns: blocksT.at(LayerX, b, a) is blocks.at(LayerX, a, b),
    // made by the same additions in the same order, so that the two stay equal.
    std::unique_ptr<BlockTable> blocksT;
    std::unique_ptr<PopulationSums, CacheDeleter> popsums;
    std::unique_ptr<DonorValueCounts, CacheDeleter> donorcounts;
};

}  // namespace kiv

#endif
