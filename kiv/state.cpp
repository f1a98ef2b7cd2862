/*
 * Builds, copies and checks a division of the rows of a copy matrix into populations, together
 * with the parameters of its prior. Construction runs in a fixed order: initFields checks and
 * stores the inputs, assignInitialPopulations places the rows, and createParams draws parameters
 * for the populations that remain. ind, psize and indinp describe one partition from three sides
 * and must change together. Caches derived from the partition are dropped whenever it is replaced
 * or copied. The matrices are held by pointer and shared between copies, so they must outlive
 * every State using them.
 */
#include "kiv/state.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "kiv/data.h"
#include "kiv/donorcounts.h"
#include "kiv/popsums.h"
#include "kiv/rng.h"
#include "kiv/textparse.h"

namespace kiv {

namespace {

// Turns row names into group labels: A1 and A2 both become A, and a name made of digits alone
// becomes the empty label.
std::string withoutDigits(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c < '0' || c > '9') out += c;
    return out;
}

// These models keep a single F and delta for all populations, where model 3 keeps one pair for
// each.
bool isSharedFModel(int betamodel) {
    return betamodel == 4 || betamodel == 6;
}

}  // namespace

State::State(Data* d, int npop, std::vector<double> bvec, double a, int betamodel, double corfactor,
             Data* d2, int datainference, int modeltype) {
    initFields(d, std::move(bvec), a, betamodel, corfactor, d2, datainference, modeltype);
    assignInitialPopulations(npop);
    createParams(a);
}

State::State(const State* in) {
    if (in == nullptr) throw std::string("State creation error: no state to copy!");
    copyState(in);
}

State::State(const State& other) {
    copyState(&other);
}

State& State::operator=(const State& other) {
    if (this != &other) copyState(&other);
    return *this;
}

State::~State() = default;

void State::initFields(Data* d, std::vector<double> bvec, double a, int betamodelin,
                       double corfactorin, Data* d2, int datainferencein, int modeltypein) {
    if (d == nullptr) throw std::string("State creation error: no copy matrix given!");
    // Negated so that NaN is refused as well; infinity passes this test and is caught by the next
    // one.
    if (!(corfactorin > 0))
        throw std::string("State creation error: the factor c must be above 0, got " +
                          formatNumber(corfactorin) + "!");
    if (!std::isfinite(corfactorin))
        throw std::string("State creation error: the factor c must be finite, got " +
                          formatNumber(corfactorin) + "!");
    if (!(d->allsum() / corfactorin <= kLargestTotal))
        throw std::string("State creation error: the copy total divided by the factor c = " +
                          formatNumber(corfactorin) + " is too large for the model!");
    modeltype = modeltypein;
    dlength = d2;
    datainference = datainferencein;
    // The code selects the likelihood parts: -1 counts, 1 lengths, 2 all three, 3 sums, 4 counts
    // and sums; other values switch all of them off.
    usecounts = datainference == -1 || datainference == 2 || datainference == 4;
    uselengths = datainference == 1 || datainference == 2;
    usesums = datainference == 2 || datainference == 3 || datainference == 4;
    betamodel = betamodelin;
    corfactor = corfactorin;
    hyperprior = std::move(bvec);
    data = d;
    alpha = a;
    const int rows = d->getDim();
    // Each row is checked because the model indexes the matrix as rows by rows.
    for (int i = 0; i < rows; ++i)
        if (static_cast<int>(d->row(i).size()) != rows)
            throw std::string("State creation error: the copy matrix is not square!");
}

// npop -1 gives each row its own population, -2 one per distinct label, and a positive number that
// many populations filled at random. Other values throw, as does -1 with an empty matrix.
void State::assignInitialPopulations(int npop) {
    const int rows = data->getDim();
    std::vector<std::string> labels;  // sorted, distinct; used with npop -2 only
    if (npop == -1) {
        npop = rows;
    } else if (npop == -2) {
        std::set<std::string> distinct;
        for (int i = 0; i < rows; ++i) distinct.insert(withoutDigits(data->getnames(i)));
        labels.assign(distinct.begin(), distinct.end());
        npop = static_cast<int>(labels.size());
    }
    if (npop < 1) throw std::string("Bad initial population!");

    std::map<std::string, int> labelpos;
    for (std::size_t k = 0; k < labels.size(); ++k) labelpos[labels[k]] = static_cast<int>(k);

    Partition p;
    p.ind.assign(rows, -1);
    p.psize.assign(npop, 0);
    p.indinp.assign(npop, {});
    for (int i = 0; i < rows; ++i) {
        int pop;
        // With as many populations as rows no random number is used, and populations follow row
        // order even when labels were asked for.
        if (npop == rows)
            pop = i;
        else if (labels.empty())
            pop = RandomInteger(0, npop - 1);
        else
            pop = labelpos[withoutDigits(data->getnames(i))];
        // psize adds up the individuals each row stands for, while indinp lists rows, so the two
        // need not agree in size.
        p.psize[pop] += data->nindiv(i);
        p.indinp[pop].push_back(i);
        p.ind[i] = pop;
    }
    commitPartition(std::move(p));
    // Random placement can leave a population without rows.
    dropEmptyPopulations();
}

// Deletes every population without member rows, later populations moving down, before
// any parameter or block sum exists.
void State::dropEmptyPopulations() {
    // Maps old population numbers to new ones, -1 for a dropped one. Lists {0,2}, {}, {1} give 0,
    // -1, 1, so ind changes from 0, 2, 0 to 0, 1, 0.
    std::vector<int> newindex(indinp.size(), -1);
    int kept = 0;
    for (std::size_t a = 0; a < indinp.size(); ++a)
        if (!indinp[a].empty()) newindex[a] = kept++;
    if (kept == static_cast<int>(indinp.size())) return;
    std::vector<std::vector<int>> lists;
    std::vector<int> sizes;
    for (std::size_t a = 0; a < indinp.size(); ++a) {
        if (newindex[a] < 0) continue;
        lists.push_back(std::move(indinp[a]));
        sizes.push_back(psize[a]);
    }
    indinp = std::move(lists);
    psize = std::move(sizes);
    // No entry can become -1, since a population named in ind has at least that row.
    for (int& p : ind) p = newindex[p];
}

void State::commitPartition(Partition&& p) {
    dropPartitionCaches();
    ind = std::move(p.ind);
    psize = std::move(p.psize);
    indinp = std::move(p.indinp);
}

void State::createParams(double a) {
    setUpParams(a, true);
}

// With withBlockSums false the block sums are left alone, for a caller that already has them.
void State::setUpParams(double a, bool withBlockSums) {
    alpha = a;
    mergepreva = -1;
    mergeprevb = -1;
    mergenewab = -1;
    sumbeta = 0;
    beta.clear();
    // Must come before drawPopulationParams, which reads these entries without testing the size.
    if (betamodel == 3 || isSharedFModel(betamodel)) checkBetaHyperPrior();
    if (betamodel == 5 || betamodel == 6) fillCopyPrior();
    drawPopulationParams();
    if (uselengths) checkLengthMatrix();
    rebuildRowSumTotals();
    if (withBlockSums) rebuildBlockSums(true);
    drawLengthAndCountParams();
    verbose = false;
}

void State::checkBetaHyperPrior() const {
    if (hyperprior.size() < 4)
        throw std::string("Param creation error: beta has wrong size for model!");
    // A negative entry stands for a fixed value: -0.01 fixes F at 0.01. Anything at or below -1
    // would put F at 1 or more.
    if (hyperprior[0] <= -1)
        throw std::string("Param creation error: fixed beta must be in the (0,1) range!");
    // Entries 0 and 2 belong to F, 1 and 3 to delta. The second of a pair matters only when the
    // first is positive and so asks for sampling.
    if ((hyperprior[0] > 0 && hyperprior[2] < 0) || (hyperprior[1] > 0 && hyperprior[3] < 0))
        throw std::string("Param creation error: hyperpriors for beta must all be positive.");
}

void State::fillCopyPrior() {
    const std::size_t rows = static_cast<std::size_t>(getDim());
    // Model 6 puts the four F and delta entries before the matrix. With 3 rows it needs 13 values,
    // and element [1][2] is entry 9; in model 5 it is entry 5.
    const std::size_t offset = betamodel == 6 ? 4 : 0;
    const std::size_t needed = rows * rows;
    // Compared before subtracting, because an unsigned difference below zero would wrap to a huge
    // size.
    const std::size_t have = hyperprior.size() > offset ? hyperprior.size() - offset : 0;
    copyPrior.assign(rows, std::vector<double>(rows, 0.0));
    if (have < needed) {
        std::cerr << "matrix too small:" << hyperprior.size() << "<" << needed << std::endl;
        throw std::string("Invalid beta matrix");
    }
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < rows; ++j) copyPrior[i][j] = hyperprior[offset + i * rows + j];
}

void State::drawPopulationParams() {
    const int P = getP();
    if (betamodel == 3) {
        for (int a = 0; a < P; ++a) {
            betaF.push_back(hyperprior[0] > 0 ? sampleBetaP(0, 0) : -hyperprior[0]);
            delta.push_back(hyperprior[1] > 0 ? sampleBetaP(1, 0) : -hyperprior[1]);
        }
    } else if (isSharedFModel(betamodel)) {
        if (P > 0) {
            betaF.push_back(sampleBetaP(0, 0));
            delta.push_back(sampleBetaP(1, 0));
        }
    } else {
        // The loop reads hyperprior[0], so an empty vector has to be refused first.
        if (P > 0 && hyperprior.empty())
            throw std::string("Param creation error: beta has wrong size for model!");
        for (int a = 0; a < P; ++a) {
            const double b = std::abs(hyperprior[0]);
            beta.push_back(b);
            // sumbeta stays the total over populations: three of them with an entry of -0.5 give
            // 0.5 each and 1.5 in all.
            sumbeta += b;
        }
    }
}

void State::drawLengthAndCountParams() {
    if (uselengths) {
        const std::vector<double> v = getLengthHyperPrior();
        // A positive entry is sampled; zero or a negative one fixes the parameter at its absolute
        // value. The last argument of sampleBetaP tells the parameter families apart: 0 for F and
        // delta, 1 for lengths, 2 for mean sizes.
        for (int k = 0; k < 4; ++k)
            priorLengths.push_back(v[k] > 0 ? sampleBetaP(k, 1) : std::abs(v[k]));
    }
    if (usesums) {
        muvec.assign(getDim(), 0.0);
        for (int i = 0; i < getDim(); ++i) muvec[i] = calcMu(i);
        const std::vector<double> v = getTotalChunksHyperPrior();
        for (int k = 0; k < 3; ++k)
            priorMeanSizes.push_back(v[k] > 0 ? sampleBetaP(k, 2) : std::abs(v[k]));
    }
}

void State::checkLengthMatrix() const {
    const int rows = data->getDim();
    bool fits = dlength != nullptr && dlength->getDim() == rows;
    // The loop condition tests fits first, so a null dlength is never followed.
    for (int i = 0; fits && i < rows; ++i) fits = static_cast<int>(dlength->row(i).size()) == rows;
    if (!fits)
        throw std::string(
            "Param creation error: the chunk-length matrix is missing or not the shape of the "
            "copy matrix!");
}

// Copies member by member, so a field added to the class must be added here too or copies will
// lack it.
void State::copyState(const State* in) {
    if (in == nullptr) throw std::string("State copy error: no state to copy!");
    if (in == this) return;
    data = in->data;
    psize = in->psize;
    ind = in->ind;
    usecounts = in->usecounts;
    uselengths = in->uselengths;
    usesums = in->usesums;
    datainference = in->datainference;
    dlength = in->dlength;
    alpha = in->alpha;
    hyperprior = in->hyperprior;
    beta = in->beta;
    betaF = in->betaF;
    delta = in->delta;
    betamodel = in->betamodel;
    corfactor = in->corfactor;
    sumbeta = in->sumbeta;
    priorLengths = in->priorLengths;
    verbose = in->verbose;
    blocks = in->blocks.compacted();
    copyPrior = in->copyPrior;
    indinp = in->indinp;
    diagmod = in->diagmod;
    epopsize = in->epopsize;
    muvec = in->muvec;
    priorMeanSizes = in->priorMeanSizes;
    poprowsum = in->poprowsum;
    modeltype = in->modeltype;
    mergepreva = in->mergepreva;
    mergeprevb = in->mergeprevb;
    mergenewab = in->mergenewab;
    // transposed does not depend on the partition and is carried over; the partition caches are
    // dropped instead of copied.
    transposed = in->transposed;
    dropPartitionCaches();
}

// The deletes stand here because the types must be complete for their destructors to run.
void State::CacheDeleter::operator()(PopulationSums* p) const {
    delete p;
}

void State::CacheDeleter::operator()(DonorValueCounts* p) const {
    delete p;
}

// Must be called on any change of the partition, or later reads would see sums of the old one.
void State::dropPartitionCaches() {
    popsums.reset();
    donorcounts.reset();
    blocksT.reset();
}

void State::dropSamplerCaches(bool alsoTransposed) {
    dropPartitionCaches();
    if (alsoTransposed) transposed.reset();
}

std::size_t State::samplerCacheBytes() const {
    std::size_t bytes = 0;
    if (transposed) bytes += transposed->size() * sizeof(double);
    if (popsums) bytes += popsums->bytes();
    // The transposed blocks are counted at the size of blocks itself.
    if (blocksT) bytes += blocks.bytes();
    return bytes;
}

const double* State::transposedRow(int i) const {
    // Rows lie end to end: row 2 of a 5-row matrix starts at 10. The cast comes before the product
    // so that it cannot overflow an int. transposed must already be filled.
    return transposed->data() + static_cast<std::size_t>(i) * getDim();
}

int State::getPop(int i) const {
    if (i < 0 || i >= static_cast<int>(ind.size())) {
        std::cerr << "Individual " << i << " not recognised in getPop!" << std::endl;
        throw std::string("Invalid individual requested in getPop");
    }
    return ind[i];
}

int State::getDim() const {
    return data->getDim();
}

void State::setData(Data* d) {
    if (d == nullptr) throw std::string("State error: no copy matrix given to setData!");
    // The partition is kept, so the new matrix must have exactly as many rows as it covers.
    if (d->getDim() != static_cast<int>(ind.size()))
        throw std::string("State error: setData was given a matrix of another size!");
    data = d;
    dropSamplerCaches();
    // The totals were summed from the old matrix.
    rebuildRowSumTotals();
}

// Rows come grouped by population, not by number: lists {0,2} and {1} give 0, 2, 1.
std::vector<int> State::allIndInOrder() const {
    std::vector<int> out;
    out.reserve(ind.size());
    for (const auto& members : indinp) out.insert(out.end(), members.begin(), members.end());
    return out;
}

void State::iterPrint(std::ostream* os) const {
    *os << "<Iteration>" << std::endl;
    setprint(os);
    *os << "</Iteration>" << std::endl;
}

// where names the caller in the message, so the failing operation can be told from the text.
void State::checkPopIndex(int pop, const char* where) const {
    if (pop < 0 || pop >= getP())
        throw std::string(where) + ": invalid population " + std::to_string(pop) + "!";
}

// Each name is followed by a comma, the last one included. pop is not checked here, so the caller
// must pass a valid index.
std::string State::memberNames(int pop) const {
    std::string out;
    for (int r : indinp[pop]) out += data->getnames(r) + ",";
    return out;
}

}  // namespace kiv
