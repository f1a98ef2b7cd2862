#ifndef KIV_INF1_H
#define KIV_INF1_H

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kiv {

class ClimbTerms;
class Data;
class KvXml;
class MergeCache;
class Node;
class PartitionTerms;
class State;
class SuperRuleRates;

// Told how far a tree build has come, in percent (0 to 100, rising); returns false to stop
// the build, which then throws TreeStopped.
using TreeProgress = std::function<bool(int percent)>;

// Thrown by a build that its TreeProgress asked to stop: nothing is wrong with the data.
struct TreeStopped {};

struct MergeCacheDeleter {
    void operator()(MergeCache* c) const;
    void operator()(SuperRuleRates* r) const;
    void operator()(ClimbTerms* t) const;
};

// Builds a binary tree over the populations of a partition. First every population's
// non-ignored members are joined into one subtree (the skeleton), then the pair of
// populations whose merge gives the highest log posterior is merged, again and again, each
// merge joining the two population subtrees under a new node.
//
// The builder owns its State and every node of its tree; it cannot be copied, only moved.
// Rows of ignored super individuals stay lone leaves outside the tree.
class Inf1 {
  public:
    // Merging constructor: takes ownership of s from the call on (s is deleted when the
    // construction is refused), builds the nodes and the skeleton. d2 and datainference
    // are not used. tmax caps the population pairs scored in one merge step; a negative
    // tmax scores every pair and 0 is refused. treescale picks the height rule of the merge
    // nodes (see doBestMerge).
    Inf1(Data* d, State* s, Data* d2, int datainference, bool v, int tmax, int treescale);
    // Newick constructor: a tree read from text, for display and writing, not for merging.
    // Takes ownership of s. The tree must fit s (checkTreeFitsPartition, kiv/treefit.h);
    // anything else is refused, with where (the file the text came from) in the message.
    Inf1(Data* d, State* s, std::string newick, bool v, const std::string& where = "Tree file");
    // Random-start constructor: a State of initpop populations drawn by the State itself
    // (negative: one per row), beta model 2 with prior value 0, alpha 1, factor c 2.
    // d2 and datainference are not used. tmax, the cap of its greedy splits, must be at
    // least 1.
    Inf1(Data* d, int initpop, Data* d2, int datainference, int modeltype, bool v, int tmax);
    ~Inf1();

    Inf1(const Inf1&) = delete;
    Inf1& operator=(const Inf1&) = delete;
    // The moved-from builder owns nothing afterwards.
    Inf1(Inf1&& other) noexcept;
    Inf1& operator=(Inf1&& other) noexcept;

    // Fills popnodes and joins each population's non-ignored members into a ladder.
    void createSkeletonTree();
    // Joins the subtrees of i and j (population numbers with usepopnodes, else node ids)
    // under the next free node, d above the higher of them (at d itself with absage).
    void linkNodes(int i, int j, double d, bool usepopnodes, bool intree, bool absage);
    // One merge step. mmax caps the pairs scored (negative: every pair; 0 is refused);
    // stopattop takes only a merge that raises the posterior; treemodification above 0
    // scores under the super-individual rule. The merge node stands 0.00001 above the
    // higher subtree with stopattop, else by treescale: 0 one unit above it, 1 at 1, 2, 3
    // in merge order, 2 at the accumulated loss of posterior, at least 1 per merge.
    // Returns true when a merge was made.
    bool doBestMerge(int mmax, bool stopattop, int treemodification);
    // Merge steps until none is made or one population is left besides the ignored ones;
    // writes the starting posterior and the final tree to fileout when it is given.
    void mergeHillClimb(std::ostream* fileout, bool stopattop, int treemodification);
    // Progress bar of the merge loop on the standard output.
    void statusOut(long c1, long numints);
    // numsteps hyperparameter sweeps of the sampler on the state.
    void doHyperParameterMaximisation(int numsteps);
    int whichPopNode(int i) const;

    State* getState() { return state; }
    const State* getState() const { return state; }
    Node* getRoot() const { return root; }
    std::vector<Node*> getNodes() const { return nodes; }
    const std::vector<int>& getPopNodes() const { return popnodes; }
    int getAssignedNodes() const { return assignednodes; }
    int getTestMax() const { return test_max; }
    int getTreeScale() const { return treescale; }
    double getInitHeight() const { return initheight; }
    double getCurrentHeight() const { return currentheight; }
    bool isVerbose() const { return verbose; }
    // True when population pop holds an ignored super individual (with a warning line
    // when it also holds other rows).
    bool testIgnorePop(int pop) const;
    // The list without the rows of ignored super individuals.
    std::vector<int> ignoreIgnorables(std::vector<int> list) const;

    // Scoring of candidate merges. On (the default) a candidate is scored by the change in
    // the terms of the log posterior that the merge touches, and the candidates that come
    // near the best are scored again on a merged copy of the state, so that the merge
    // chosen is always the one that scoring every candidate on a merged copy would choose.
    // Off, every candidate is scored on a merged copy. The change is used only for the
    // application's model (beta model 4, copy counts only, plain form) and without traces.
    void setFastMergeScoring(bool on) { fastscoring = on; }
    // The super-individual rule inside mergeHillClimb. On (the default) it is worked out
    // over the whole matrix once per climb and then, after each merge, for the merged
    // population alone, which gives the same values; off, over the whole matrix every time.
    void setIncrementalSuperRule(bool on) { incrementalrule = on; }
    // The scoring by change takes its log gammas in batches (the default) or one by one.
    void setBatchedMergeScoring(bool on) { batchedscoring = on; }
    // Told how far the climb of mergeHillClimb (stopattop off) has come: the share of the
    // merges made, from `from` to `to` percent. A false answer stops the climb by throwing
    // TreeStopped; the builder is then left part-way and is to be discarded.
    void setProgress(TreeProgress p, int from = 0, int to = 100);
    bool getFastMergeScoring() const { return fastscoring; }
    // How many merge steps of this builder were scored by the change, and how many
    // candidates were scored on a merged copy of the state in all.
    long stepsScoredByChange() const { return changesteps; }
    long candidatesScoredOnCopies() const { return copyscores; }
    // How many steps carried the scores of the step before across a change of the copy
    // total (the super-individual rule capped the merged population).
    long stepsCarriedAcrossCaps() const;

    // The parts of a tree file: the head lines, the tree line, the closing line. A stream
    // that fails while they are written is reported by a thrown std::string.
    void exportXmlHead(std::ostream* fileout) const;
    void printTree(std::ostream* fileout, bool xml) const;
    void exportXmlTail(std::ostream* fileout) const;
    // A whole tree file: head, the iteration block with the population string of
    // partition, the tree line and the closing line.
    void exportTreeFile(std::ostream* fileout, const State* partition) const;

    // Certainty of every internal node from a matrix of N rows.
    void setcertainty(std::vector<std::vector<double>>* mat);
    // Symmetrises mat (unless symm) and reorders the root's children on it.
    void diagonaliseOnM(std::vector<std::vector<double>>* mat, bool symm);
    // Whether row i comes before row j in the member lists of the state, population 0 first.
    bool inFullOrder(int i, int j) const;
    // Whether row i comes before row j in the member list of their common population.
    bool inOrder(int i, int j) const;

    // The reverse of one merge step: each population of two or more members is split
    // greedily (State::splitSAMSgreedy over at most test_max seed pairs) and the split with
    // the highest log posterior is kept; with stopattop only one that raises it. The tree
    // then becomes the skeleton of the new partition: merges made before are undone and
    // merge heights start again from 0. Returns true when a split was made.
    bool doBestSplit(bool stopattop);
    // Split steps until none is made or every row is alone.
    void splitHillClimb(bool stopattop);
    // Sorts the populations of in (null: the builder's own state) by where their first
    // members stand in the member lists of the builder's state, population 0 first. in
    // must be a partition of the builder's rows without empty populations.
    void reorderState(State* in);
    // Moves the populations of in (null: the builder's own state) that hold an ignored
    // super individual before all the others; the others keep their order.
    void reorderSuper(State* in);

  private:
    struct Candidates {
        std::vector<int> first, second;
        bool every = false;  // every pair of the partition, each once
    };
    struct Choice {
        int best = -1;          // index into the candidates, -1 for none
        double post = -1e31;    // log posterior of the chosen merge
        bool unscored = false;  // the one merge that can win: scored once it is made
    };

    [[noreturn]] static void refuseTestMax(long tmax);
    [[noreturn]] static void refuseSplitTestMax(long tmax);
    void release();
    void makeNodes(int count);
    void checkMergeable(const char* where) const;
    void checkLinkable(int i, int j, bool usepopnodes, Node** fi, Node** fj) const;
    Node* topOf(Node* n) const;
    Candidates listCandidates(int mmax);
    Choice scoreEveryCandidate(const Candidates& c, const std::vector<char>& skip, double curpost);
    Choice scoreByChange(const Candidates& c, const std::vector<char>& skip, double prevpost,
                         double curpost, const PartitionTerms* terms, bool* done);
    bool changesOfCandidates(const Candidates& c, const std::vector<char>& skip, double prevpost,
                             std::vector<double>* approx, std::vector<double>* tol, double* lower);
    bool refreshDrifted(const Candidates& c, const std::vector<char>& skip, double prevpost,
                        double curpost, std::vector<double>* approx, std::vector<double>* tol,
                        double lower, double* bar);
    double exactMergedPosterior(int a, int b);
    double posteriorOfMerged(const State& merged, int keep, int lost);
    bool termsApply() const;
    double partitionPosterior();
    std::vector<char> skippedPairs(const Candidates& c) const;
    static void warnIgnoredPopulation(std::size_t members);
    void joinMerged(int a, int b, double curpost, double startpost, bool stopattop);
    void switchSuperRuleOn();
    void tellProgress(long made, long total);
    void checkSplittable(const char* where) const;
    bool anyPopulationSplittable() const;
    void rebuildSkeleton();
    State* reorderTarget(State* in, const char* where) const;
    bool holdsIgnored(const State& s, int pop) const;
    std::string firstName(const State& s, int pop) const;
    void printFirstNames(const State& s, int last) const;
    void movePopulation(State* s, int from, int to);

    Data* data = nullptr;
    State* state = nullptr;
    bool verbose = false;
    int test_max = 0;
    std::vector<int> popnodes;
    Node* root = nullptr;
    std::vector<Node*> nodes;
    int assignednodes = 0;
    bool warned = false;
    int treescale = 0;
    double initheight = 0;
    double currentheight = 0;
    bool fastscoring = true;
    long changesteps = 0;
    long copyscores = 0;
    // What the scoring by change keeps from one merge step to the next.
    std::unique_ptr<MergeCache, MergeCacheDeleter> cache;
    bool incrementalrule = true;
    bool batchedscoring = true;
    // The rule's table while mergeHillClimb runs; null outside it.
    std::unique_ptr<SuperRuleRates, MergeCacheDeleter> rulerates;
    // The terms of the exact posteriors of the climb, while the partition is of their form.
    std::unique_ptr<ClimbTerms, MergeCacheDeleter> climbterms;
    // The changes of every pair of a step, kept to save their memory from step to step.
    std::vector<double> allchanges, alltolerances;
    std::vector<char> allgood;
    // The exact posterior of the partition, while a climb under the rule knows it.
    bool knownpost = false;
    double lastpost = 0;
    TreeProgress progress;
    int progressfrom = 0, progressto = 100, progressshown = -1;
};

// Reads a tree file: the partition from its "Pop" element and the tree from its "Tree"
// element. betamod is taken as an int. The caller owns the result. The second form reads
// from a line reader on any stream, from its start.
std::unique_ptr<Inf1> GlobalReadTree(std::string filename, Data* d, double alpha, double corfactor,
                                     double betamod, std::vector<double> bvec, int datainference,
                                     int modeltype, bool verbose);
std::unique_ptr<Inf1> GlobalReadTree(KvXml& reader, Data* d, double alpha, double corfactor,
                                     double betamod, std::vector<double> bvec, int datainference,
                                     int modeltype, bool verbose);

// Writes a whole tree file through a temporary file beside it, renamed into place only
// when complete; a failure leaves any earlier file as it was and is thrown.
void writeTreeFile(const std::string& filename, const Inf1& tree, const State* partition);

}  // namespace kiv

#endif
