#ifndef KIV_GUI_INPUTDATA_H
#define KIV_GUI_INPUTDATA_H

#include <wx/string.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kiv {
class Data;
class Inf1;
class Node;
class State;
}  // namespace kiv
class RunProgress;
class wxPanel;

// View codes: what the heatmap shows.
constexpr int DATAVIS_SAME = 100;          // lower triangle only: the main view
constexpr int DATAVIS_DATA = 101;          // raw copy data, one cell per individual
constexpr int DATAVIS_PC = 102;            // mean pairwise coincidence
constexpr int DATAVIS_AGDATA = 103;        // copy data averaged by population, per individual
constexpr int DATAVIS_AGDATASIMPLE = 104;  // copy data averaged by population, per population

// Everything one side of the display has loaded or computed: the names and reading options
// of the copy matrix, fixed population, MCMC result and tree files, the run settings, the
// matrix itself, the tree and the partition it was built on, the matrices derived from
// them, the display orders of individuals and populations, names, label flags,
// classification labels, MCMC traces and per-continent colour ranges.
//
// The record is plain: windows read its fields directly. It owns d, treedata, tree and
// beststate through std::unique_ptr, so that each is freed in one place whatever
// path replaces or drops it; the record cannot be copied. Loads and runs report failures
// on the standard error stream and return false; queries throw a std::string.
//
// Indices: a data row addresses d and beststate; a display position is mapped to a data
// row through getorder(); a population number p addresses popnames, popnodes, indlist and
// displaylabels; a population position k is mapped to a population number by getPopOrder.
class InputData {
  public:
    InputData();
    ~InputData();
    InputData(const InputData&) = delete;
    InputData& operator=(const InputData&) = delete;

    void importFromFile(const wxString& filename);
    void exportToFile(const wxString& filename);

    bool hasData() const { return d != nullptr; }
    bool hasPCM() const { return !pcmat.empty(); }
    bool hasTree() const { return tree != nullptr; }
    bool haveMCMCtraces() const { return !populations.empty(); }

    // Display order of individuals: from the tree's leaves while a tree is loaded, else
    // 0 .. N-1.
    unsigned getordersize() const;
    std::vector<int>* getorder();
    int getorder(int i) const;

    // The value the heatmap shows at position pair (i, j) of view datavis, positions mapped
    // to data rows through order. O(1) per cell in every view.
    double getM(long i, long j, int datavis, const std::vector<int>* order) const;
    double getM(long i, long j, int datavis) const;
    double getModData(long i, long j) const;
    long getMsize(bool y, int datavis) const;
    long getN(int datavis = DATAVIS_DATA) const;

    wxString getName(int i) const;
    void setName(int i, wxString val);

    long getNumPops() const { return static_cast<long>(popnames.size()); }
    int getNumContinents() const { return static_cast<int>(contindex.size()); }
    int getPopOrder(int k) const;
    std::vector<int> getPopOrder() const { return poporder; }
    // Accepts only a permutation of the populations with the continents in front; anything
    // else is refused with a std::string and poporder stays as it was.
    void setPopOrder(std::vector<int> vec);
    wxString getPopName(long i, bool useorder = true) const;
    void setPopName(long i, wxString val, bool useorder = true);
    long getPopNode(long i, bool useorder = true) const;
    std::vector<int> getIndInPopIndexes(long i, bool useorder = true) const;
    wxString getIndsInPop(long i, bool useorder = true) const;
    std::vector<kiv::Node*> getNodes() const;
    kiv::Node* getRoot() const;

    bool getDisplayLabel(int i) const;
    void setDisplayLabel(int i, int val);
    void toggleDisplayLabel(int i);
    int getLabel(int c1) const;
    wxString getLabelUnorderedWx(int c1) const;
    wxString getLabelWx(int c1) const;
    int getNumLabels() const { return static_cast<int>(classificationLabel.size()); }
    void setAllLabels(std::vector<wxString> vals, std::vector<int> tindex);

    // Facts of the loaded matrix. Without one, nindiv gives 1 and getDataC -1.
    int nindiv(int c1) const;
    int getNumSuper() const;
    double getDataC() const;

    // Settings; numbers travel as text.
    wxString getCopyDir() const { return copydir; }
    wxString getCopyName() const { return copyfile; }
    wxString getFixedDir() const { return fixeddir; }
    wxString getFixedName() const { return fixedfile; }
    wxString getMcmcDir() const { return mcmcdir; }
    wxString getMcmcName() const { return mcmcfile; }
    wxString getTreeDir() const { return treedir; }
    wxString getTreeName() const { return treefile; }
    void setCopyDir(wxString val) { copydir = val; }
    void setCopyName(wxString val) { copyfile = val; }
    void setFixedDir(wxString val) { fixeddir = val; }
    void setFixedName(wxString val) { fixedfile = val; }
    void setMcmcDir(wxString val) { mcmcdir = val; }
    void setMcmcName(wxString val) { mcmcfile = val; }
    void setTreeDir(wxString val) { treedir = val; }
    void setTreeName(wxString val) { treefile = val; }
    bool getCopyX() const { return copyxhead; }
    bool getCopyY() const { return copyyhead; }
    bool getUseFixed() const { return usefixedfile; }
    void setCopyX(bool val) { copyxhead = val; }
    void setCopyY(bool val) { copyyhead = val; }
    void setUseFixed(bool val) { usefixedfile = val; }
    wxString getCopySkip() const;
    void setCopySkip(wxString val);
    wxString getMcmcBurnin() const;
    wxString getMcmcRuntime() const;
    wxString getMcmcSkip() const;
    wxString getMcmcConst() const;
    void setMcmcBurnin(wxString val);
    void setMcmcRuntime(wxString val);
    void setMcmcSkip(wxString val);
    void setMcmcConst(wxString val);
    wxString getTreeTestMax() const;
    wxString getTreeHillClimbSteps() const;
    void setTreeTestMax(wxString val);
    void setTreeHillClimbSteps(wxString val);
    int getTreeType() const { return treetype; }
    void setTreeType(int val) { treetype = val; }
    wxString getreaddatafilename() const { return readdatafilename; }

    // MCMC traces: value i, or -1 outside the trace.
    double getPopHistoryD(int i) const;
    double getAlphaHistoryD(int i) const;
    double getBetaHistoryD(int i) const;
    double getDeltaHistoryD(int i) const;
    double getFHistoryD(int i) const;
    std::vector<double>* getPopHistory() { return &populations; }
    std::vector<double>* getAlphaHistory() { return &alpha; }
    std::vector<double>* getBetaHistory() { return &beta; }
    std::vector<double>* getDeltaHistory() { return &delta; }
    std::vector<double>* getFHistory() { return &F; }
    // Traces belong to the MCMC file they were read from. The file in force is named by
    // mcmcFileKey(): its path and the count of changes to its content (a run writing it,
    // New Session unloading it); readMCMCtraces records the key of the file it read, so
    // that a window can tell traces of the file in force from those of an earlier one.
    std::string mcmcFileKey() const;
    bool tracesCurrent() const;

    double getContSize() const { return supersize; }
    wxString getContSizeWx() const;
    void setContSize(double val);
    bool getUseMod() const { return usemod; }
    void setSepContScale(bool val, double min, double max);
    void ensureCorrectScaleTree(bool newrescaletree, double newpopscale);

    // Unloading, for an empty workspace. Freeing the matrix also drops the tree, the best
    // partition and the populations of its rows (names, orders, nodes, continents).
    void unloadCopyFile();
    void unloadMcmcFile();
    void unloadTreeFile();

    // Loads. Each reports its progress on the standard output, a failure on the standard
    // error stream, and returns false on failure; a failed load leaves the data set as it
    // was (a result file's head values included).
    //
    // The copy matrix read with a RunProgress tells it how far it has come (0 to 100, as the
    // rows are read, 100 once everything is ready); when an update answers false the read
    // stops, the data set stays exactly as it was and the result is false with
    // lastStopped() true. The form without one reads without telling anybody.
    bool readCopyFile();
    bool readCopyFile(RunProgress* progress);
    // As readCopyFile(progress); beforeInstall runs once the new matrix is read and checked,
    // just before it replaces the old one, and not at all when the read fails or stops (a
    // settings load empties the workspace there, so that a bad data file leaves it whole).
    bool readCopyFile(RunProgress* progress, const std::function<void()>& beforeInstall);
    bool readPairwiseCoincidence();
    bool readMCMCtraces();
    bool readTree(wxString filename);
    bool readTree();

    // Runs. The forms with a panel open a modal progress dialog on it (they are defined in
    // the window library); the forms with a RunProgress report to it. Settings a run
    // cannot use (thinning below 1, negative lengths, a tree type outside 1-3, a merge-test
    // cap of 0; a negative cap tests every pair) are refused before anything starts. Output
    // files are written beside their target and renamed into place only when complete: the
    // MCMC result file is NAME.part while the run goes on, each block written whole and
    // flushed, and renamed over NAME when the run ends. A target that cannot be written (a
    // folder, no permission, another live run writing it) is refused before the run starts.
    // A run that is stopped, or whose writes fail, leaves NAME as it was and keeps what it
    // wrote beside it (lastKept()). A target that is a symbolic link is written through.
    bool runMCMC(wxPanel* parent);
    bool runMCMC(RunProgress* progress);
    bool generateTree(wxPanel* parent);
    bool generateTree(RunProgress* progress);
    bool mcmcSettingsUsable() const;
    bool treeSettingsUsable() const;
    bool writeTree();
    bool writeTree(std::ostream* os);

    // Why the last load or run that failed did, for the user: what it wrote on the standard
    // error stream, its reader's own message last (see ErrorRecorder::text). Empty after
    // one that succeeded, or that the user stopped.
    const std::string& lastFailure() const { return failure; }
    // Whether the last load or run ended because its progress asked it to stop.
    bool lastStopped() const { return stopped; }
    // What the last load or run that succeeded has to say beyond that (a result file that
    // holds fewer samples than its head declares); empty otherwise.
    const std::string& lastNotice() const { return notice; }
    // Where the last MCMC run that was stopped or failed part-way kept what it had written
    // (the MCMC file itself is then as it was); empty when nothing was kept.
    const std::string& lastKept() const { return kept; }
    // Whether the last tree generation made its tree and made it the data set's tree, also
    // when the tree file could not be written afterwards.
    bool lastTreeMade() const { return treemade; }

    // Tree layout and population order.
    void calcPopBranches();
    void applytree();
    void setPopOrderFromTree();
    void informNodesOfPopStatus();
    long insidePopNode(kiv::Node* n) const;
    std::vector<double> getPopSizes(double popscale) const;
    bool reorderAll(std::vector<int> neworder);
    void reorderAllDefault(bool reset);
    bool reorderPop(int popnum, std::vector<int> neworder);

    // Derived matrices and continent ranges.
    void calcCopyAverages();
    void calcModifierRaw(double min, double max);
    void calcModifierAgg(double min, double max);
    wxString getContRangeWx(int i, int datavis, bool isylab, wxString format) const;

    // The record.
    wxString metadir, metafile;
    wxString copydir, copyfile;
    int copyskip = 0;
    bool copyxhead = true;
    bool copyyhead = true;
    wxString fixeddir, fixedfile;
    wxString mcmcdir, mcmcfile;
    long mcmcburnin = 10000;
    long mcmcrunlength = 10000;
    long mcmcskip = 100;
    double mcmcconst = 1.0;
    wxString readdatafilename;
    wxString treedir, treefile;
    long treetestmax = 10000;
    long treehillclimbsteps = 10000;
    int treetype = 3;
    bool usefixedfile = false;
    std::unique_ptr<kiv::Data> d;
    // The private copy of the matrix that a generated tree was built on and still refers
    // to; null for a tree read from a file, which refers to d. Declared before the tree so
    // that the tree goes first.
    std::unique_ptr<kiv::Data> treedata;
    std::unique_ptr<kiv::Inf1> tree;
    std::unique_ptr<kiv::State> beststate;
    std::vector<std::vector<double>> td;
    std::vector<std::vector<double>> pcmat;
    std::vector<std::vector<double>> popaverages;
    std::vector<int> order;
    std::vector<int> defaultorder;
    std::vector<int> treepoporder;
    std::vector<int> poporder;
    std::vector<int> popnodes;
    std::vector<std::vector<int>> indlist;
    std::vector<wxString> popnames;
    std::vector<wxString> renamed;
    std::vector<int> displaylabels;
    double supersize = 1.0;
    std::vector<double> populations, alpha, beta, delta, F;
    unsigned long mcmcchanges = 0;  // runs written to the MCMC file and unloads
    std::string tracesource;        // mcmcFileKey() of the file the traces came from
    std::vector<double> contScaleAggMin, contScaleAggMax, contScaleRawMin, contScaleRawMax;
    std::vector<double> contScaleRowAggMin, contScaleRowAggMax, contScaleRowRawMin,
        contScaleRowRawMax;
    std::vector<std::vector<double>> modifiedData;
    std::vector<std::vector<double>> modifiedData2;
    bool usemod = false;
    std::vector<int> contindex;
    std::vector<wxString> classificationLabel;
    std::vector<int> classificationIndex;
    double popscale = 1.0;
    bool rescaletree = false;
    // Count the changes of what the display draws: changecount every change (matrix,
    // coincidence, derived matrices, tree, layout), valuecount those of the values alone (not
    // of the tree's order). The display compares them at paint time to know whether to draw
    // anew and whether to work out the colour limits again.
    unsigned long changecount = 0;
    unsigned long valuecount = 0;
    void noteChange() { ++changecount; }
    void noteValueChange() {
        ++valuecount;
        ++changecount;
    }

  private:
    struct TreeParts;
    struct Lookup;

    // Runs one load or run: clears the last outcome, and keeps what body wrote on the
    // standard error stream as lastFailure() when it returns false without being stopped.
    bool keepingFailure(const std::function<bool()>& body);
    bool loadCopyFile(RunProgress* progress, const std::function<void()>& beforeInstall);
    bool loadPairwiseCoincidence();
    bool loadMCMCtraces();
    bool sampleMcmc(RunProgress* progress);
    bool buildTree(RunProgress* progress);
    bool writeTreeFile();
    std::string failure;
    bool stopped = false;
    std::string notice;
    std::string kept;
    bool treemade = false;

    std::string copyPath() const;
    std::string fixedPath() const;
    std::string mcmcPath() const;
    std::string treePath() const;

    // The tree-derived fields as one unit, so that a new tree is installed completely or
    // not at all.
    void swapTreeParts(TreeParts& parts);
    TreeParts takeTreeParts();
    void putTreeParts(TreeParts&& parts);
    void installTree(std::unique_ptr<kiv::Inf1> newtree, std::unique_ptr<kiv::State> newbest,
                     std::unique_ptr<kiv::Data> newtreedata);
    void deriveFromTree();
    struct HeadValues;
    HeadValues headValues() const;
    void restoreHeadValues(const HeadValues& h);
    bool readHeaderValues(const std::string& path);
    bool readTreeFile(const std::string& path);
    void refuseBadPopOrder(const std::vector<int>& vec, const char* where) const;

    // Node and population lookups used per cell and per click, rebuilt after every change
    // of the tree or the partition.
    const Lookup& lookup() const;
    void forgetLookup();
    mutable std::unique_ptr<Lookup> cache;
};

#endif
