// Loading the copy matrix, the MCMC result file and a tree file into the data set.
#include <iostream>
#include <memory>
#include <new>

#include "dataset/errorrecorder.h"
#include "dataset/inputdata.h"
#include "dataset/inputdata_parts.h"
#include "dataset/runprogress.h"
#include "kiv/blockpartition.h"
#include "kiv/continentscaling.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/infextract.h"
#include "kiv/kivfunctions.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"

namespace {

// How far a copy matrix read has come when each step is done, in percent. Reading the rows
// is most of the work; the continents' ranges (and their rescaled matrix) take the rest.
constexpr int kRowsRead = 68;
constexpr int kChecked = 70;
constexpr int kNamed = 82;

// Passes a read's progress on, each value once and rising; an answer to stop ends the read
// by throwing kiv::ReadStopped. Silent without a RunProgress.
class CopyReadSteps {
  public:
    explicit CopyReadSteps(RunProgress* progress) : progress(progress) {}

    void reached(int percent) {
        if (!tell(percent)) throw kiv::ReadStopped{};
    }
    // The rows' share of the read, for the reader of kiv::Data.
    kiv::ReadProgress rows() {
        if (progress == nullptr) return {};
        return [this](int percent) { return tell(percent * kRowsRead / 100); };
    }

  private:
    bool tell(int percent) {
        if (progress == nullptr || percent <= shown) return true;
        shown = percent;
        return progress->update(percent);
    }

    RunProgress* progress;
    int shown = -1;
};

// A load asked for with no file named says what to do instead of failing on the folder.
bool refuseUnnamed(const char* kind, const char* choose, const char* button) {
    std::cerr << "No " << kind << " file was chosen: choose one with " << choose
              << " (or type its name in the box), then press \"" << button << "\"." << std::endl;
    return false;
}

}  // namespace

bool InputData::keepingFailure(const std::function<bool()>& body) {
    failure.clear();
    stopped = false;
    notice.clear();
    kept.clear();
    treemade = false;
    ErrorRecorder recorder;
    const bool done = body();
    if (!done && !stopped) failure = recorder.text();
    return done;
}

bool InputData::readCopyFile() {
    return readCopyFile(nullptr);
}

bool InputData::readCopyFile(RunProgress* progress) {
    return readCopyFile(progress, {});
}

bool InputData::readCopyFile(RunProgress* progress, const std::function<void()>& beforeInstall) {
    return keepingFailure([&] { return loadCopyFile(progress, beforeInstall); });
}

bool InputData::loadCopyFile(RunProgress* progress, const std::function<void()>& beforeInstall) {
    noteValueChange();
    if (copyfile.empty()) return refuseUnnamed("data", "\"Change data file\"", "Read data file");
    const std::string path = copyPath();
    std::cout << "reading copy data: " << path << std::endl;
    CopyReadSteps steps(progress);
    try {
        // Everything is built aside and committed at the end, so that a bad data file or
        // fixed file, or a stop, leaves the data set as it was.
        auto fresh =
            std::make_unique<kiv::Data>(path, copyskip, copyyhead, copyxhead, steps.rows());
        if (usefixedfile) {
            const std::string fixed = fixedPath();
            std::cout << "reading fixed file: " << fixed << std::endl;
            fresh->makeSuperFromFile(fixed);
        }
        kiv::checkScorable(*fresh);
        steps.reached(kChecked);
        const int N = fresh->getDim();
        std::vector<int> neworder(static_cast<std::size_t>(N));
        std::vector<wxString> names(static_cast<std::size_t>(N));
        for (int i = 0; i < N; ++i) {
            neworder[static_cast<std::size_t>(i)] = i;
            names[static_cast<std::size_t>(i)] = wxString(fresh->getnames(i));
        }
        steps.reached(kNamed);
        kiv::ContinentScaling raw = kiv::rescaleRawContinents(*fresh, -1, -1, usemod);
        steps.reached(100);
        std::cout << "success..." << std::endl;
        if (beforeInstall) beforeInstall();

        // The tree, the partition and every result of the old matrix refer to it.
        putTreeParts(TreeParts());
        pcmat.clear();
        populations.clear();
        alpha.clear();
        beta.clear();
        delta.clear();
        F.clear();
        d = std::move(fresh);
        defaultorder.swap(neworder);
        renamed.swap(names);
        modifiedData.swap(raw.values);
        contScaleRawMin.swap(raw.colMin);
        contScaleRawMax.swap(raw.colMax);
        contScaleRowRawMin.swap(raw.rowMin);
        contScaleRowRawMax.swap(raw.rowMax);
        return true;
    } catch (const kiv::ReadStopped&) {
        std::cout << "reading copy data stopped: the data set is unchanged" << std::endl;
        stopped = true;
        return false;
    } catch (const std::string& e) {
        std::cerr << e << std::endl;
        return false;
    } catch (const std::bad_alloc&) {
        // The matrix is N x N values, and so is its copy with the continents rescaled,
        // kept while they are scaled apart.
        std::cerr << "There is not enough memory to read the data file " << path
                  << ": the data set keeps its matrix of N x N values." << std::endl;
        return false;
    }
}

bool InputData::readHeaderValues(const std::string& path) {
    kiv::KvXml reader(path);
    reader.gotoLineContaining("<header>", false);
    bool length = false;
    try {
        setMcmcConst(reader.getParam("inflation", -1));
        setMcmcBurnin(reader.getParam("burnin", -1));
        setMcmcRuntime(reader.getParam("mcmclength", -1));
        setMcmcSkip(reader.getParam("skip", -1));
        length = true;
        readdatafilename = wxString(reader.getParam("datafilename", -1));
    } catch (const std::string&) {
        std::cout << "Headers missing from output file." << std::endl;
    }
    return length;
}

// The head values a result file sets, kept so that a file that fails to read leaves them
// as they were.
struct InputData::HeadValues {
    double mcmcconst;
    long mcmcburnin, mcmcrunlength, mcmcskip;
    wxString readdatafilename;
};

InputData::HeadValues InputData::headValues() const {
    return {mcmcconst, mcmcburnin, mcmcrunlength, mcmcskip, readdatafilename};
}

void InputData::restoreHeadValues(const HeadValues& h) {
    mcmcconst = h.mcmcconst;
    mcmcburnin = h.mcmcburnin;
    mcmcrunlength = h.mcmcrunlength;
    mcmcskip = h.mcmcskip;
    readdatafilename = h.readdatafilename;
}

bool InputData::readPairwiseCoincidence() {
    return keepingFailure([&] { return loadPairwiseCoincidence(); });
}

bool InputData::loadPairwiseCoincidence() {
    noteValueChange();
    if (d == nullptr) return false;
    if (mcmcfile.empty())
        return refuseUnnamed("MCMC", "\"Change file\" in the MCMC section",
                             "Read Pairwise Coincidence");
    const std::string path = mcmcPath();
    std::cout << "reading MCMC data: " << path << std::endl;
    const HeadValues before = headValues();
    try {
        const bool declared = readHeaderValues(path);
        kiv::KvXml reader(path);
        kiv::InfExtract extract(d.get(), &reader, true);
        pcmat.swap(*extract.getMeanX());
        if (declared)
            notice = kiv::sampleCountNote(path, extract.blockCount(),
                                          kiv::declaredSamples(mcmcrunlength, mcmcskip));
        if (!notice.empty()) std::cout << "WARNING: " << notice << std::endl;
        std::cout << "success..." << std::endl;
        return true;
    } catch (const std::string& e) {
        restoreHeadValues(before);
        std::cerr << e << std::endl;
        return false;
    }
}

bool InputData::readMCMCtraces() {
    return keepingFailure([&] { return loadMCMCtraces(); });
}

bool InputData::loadMCMCtraces() {
    if (d == nullptr) return false;
    const std::string path = mcmcPath();
    std::cout << "reading MCMC data: " << path << std::endl;
    const HeadValues before = headValues();
    try {
        readHeaderValues(path);
        std::vector<double> pops, alphas, betas, deltas, fs;
        kiv::KvXml reader(path);
        const std::vector<double> bvec = defaultPrior(mcmcconst);
        kiv::KvXml::Pos at = reader.gotoLineContaining("<Iteration>", false);
        while (!reader.eof() && at >= 0) {
            try {
                // The block as a State would read it, without the block sums.
                const kiv::State::BlockTrace t =
                    kiv::State::readBlockTrace(d.get(), &reader, bvec, kAlpha, kBetaModel, 1.0,
                                               mcmcconst != 0, nullptr, kDataInference, kModelType);
                pops.push_back(t.populations);
                alphas.push_back(t.alpha);
                betas.push_back(t.beta);
                deltas.push_back(t.delta);
                fs.push_back(t.f);
            } catch (const std::string& e) {
                kiv::failInBlock(reader, static_cast<int>(pops.size()), e);
            }
            at = reader.gotoNextLineContaining("<Iteration>", false);
        }
        // A file without blocks is no result file: the traces it would give are empty.
        if (pops.empty()) throw std::string("No iterations found in file!");
        populations.swap(pops);
        alpha.swap(alphas);
        beta.swap(betas);
        delta.swap(deltas);
        F.swap(fs);
        tracesource = mcmcFileKey();
        std::cout << "success..." << std::endl;
        return true;
    } catch (const std::string& e) {
        // The earlier traces belong to another file, and half of this one would be plotted
        // as if it were the whole run: none are kept.
        restoreHeadValues(before);
        populations.clear();
        alpha.clear();
        beta.clear();
        delta.clear();
        F.clear();
        tracesource.clear();
        std::cerr << e << std::endl;
        std::cerr << "No MCMC traces kept from " << path << std::endl;
        return false;
    }
}

bool InputData::readTree(wxString filename) {
    return keepingFailure([&] { return readTreeFile(std::string(filename.fn_str())); });
}

bool InputData::readTree() {
    return keepingFailure([&] {
        if (d != nullptr && treefile.empty())
            return refuseUnnamed("tree", "\"Change file\" in the tree section", "Read Tree");
        return readTreeFile(treePath());
    });
}

bool InputData::readTreeFile(const std::string& path) {
    if (d == nullptr) return false;
    std::cout << "Reading tree: " << path << std::endl;
    try {
        std::unique_ptr<kiv::Inf1> fresh =
            kiv::GlobalReadTree(path, d.get(), kAlpha, mcmcconst, kBetaModel,
                                defaultPrior(mcmcconst), kDataInference, kModelType, false);
        std::cout << "success!" << std::endl;
        auto best = std::make_unique<kiv::State>(fresh->getState());
        installTree(std::move(fresh), std::move(best), nullptr);
        return true;
    } catch (const std::string& e) {
        std::cerr << e << std::endl;
        return false;
    }
}

void InputData::installTree(std::unique_ptr<kiv::Inf1> newtree, std::unique_ptr<kiv::State> newbest,
                            std::unique_ptr<kiv::Data> newtreedata) {
    TreeParts old = takeTreeParts();  // freed when this returns, unless brought back
    treedata = std::move(newtreedata);
    tree = std::move(newtree);
    beststate = std::move(newbest);
    try {
        deriveFromTree();
    } catch (...) {
        putTreeParts(std::move(old));  // frees the new tree and brings the old one back
        throw;
    }
}

void InputData::deriveFromTree() {
    calcPopBranches();
    applytree();
    calcPopBranches();
    calcCopyAverages();
    calcModifierAgg(-1, -1);
    displaylabels.assign(popnames.size(), 1);
    setPopOrderFromTree();
    informNodesOfPopStatus();
    applytree();
}
