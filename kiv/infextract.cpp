/*
 * Averages the partitions of a result file into a matrix of how often two rows share a population,
 * and reorders and prints that matrix. The constructor sorts each block's rows into buckets,
 * counts pairs in the upper triangle only, then mirrors and scales the counts once the last block
 * is read. checkOrder guards reorder, and printMeanX takes its labels through order. The two free
 * functions at the end work without the class and compare a sample count with the one declared.
 */
#include "kiv/infextract.h"

#include <iostream>
#include <locale>
#include <string>

#include "kiv/blockpartition.h"
#include "kiv/data.h"
#include "kiv/kvxml.h"

namespace kiv {

namespace {

using Matrix = std::vector<std::vector<double>>;

// Rows of each population in increasing order, so that every pair is met once as (low,
// high); the buckets keep their memory from block to block.
void sortedMembers(const BlockPartition& part, std::vector<std::vector<int>>* buckets) {
    // Each value in popOf must be a valid index into members, as it picks the bucket directly.
    buckets->resize(part.members.size());
    for (std::vector<int>& b : *buckets) b.clear();
    const int dim = static_cast<int>(part.popOf.size());
    for (int r = 0; r < dim; ++r) (*buckets)[part.popOf[r]].push_back(r);
}

// Adds 1 to [a][b] for every pair a < b of rows in a common population, and to every
// diagonal entry: the upper triangle of the coincidence counts.
void addUpperCoincidence(const std::vector<std::vector<int>>& buckets, Matrix* counts) {
    // A population with rows 1, 4 and 6 adds 1 to [1][1], [1][4], [1][6], [4][4], [4][6] and
    // [6][6]. Since its members ascend, no entry below the diagonal is touched.
    for (const std::vector<int>& m : buckets) {
        const std::size_t n = m.size();
        for (std::size_t x = 0; x < n; ++x) {
            double* row = (*counts)[m[x]].data();
            row[m[x]] += 1;
            for (std::size_t y = x + 1; y < n; ++y) row[m[y]] += 1;
        }
    }
}

}  // namespace

InfExtract::InfExtract(Data* d, KvXml* reader, bool v) : data(d), verbose(v) {
    if (d == nullptr) throw std::string("Error in InfExtract: no copy matrix given!");
    const int dim = d->getDim();
    order.resize(dim);
    for (int i = 0; i < dim; ++i) order[i] = i;
    meanX.assign(dim, std::vector<double>(dim, 0.0));
    if (verbose) std::cout << "Creating average coincidence..." << std::endl;

    BlockPartitionReader blocksIn(d, reader);
    BlockPartition part;
    std::vector<std::vector<int>> buckets;
    while (blocksIn.next(&part)) {
        sortedMembers(part, &buckets);
        addUpperCoincidence(buckets, &meanX);
    }
    blocks = blocksIn.blocksRead();
    // Has to come before the division by blocks.
    if (blocks == 0) throw std::string("No iterations found in file!");

    const double inv = 1.0 / blocks;
    // Mirroring comes before scaling, so both halves hold the same count and get the same product.
    // With 4 blocks, a pair that met in 3 ends at 0.75 and the diagonal at 1.
    for (int i = 0; i < dim; ++i) {
        for (int j = i + 1; j < dim; ++j) meanX[j][i] = meanX[i][j];
    }
    for (std::vector<double>& row : meanX)
        for (double& x : row) x *= inv;
    if (verbose) std::cout << "Finished creating mean distance matrix." << std::endl;
}

// A vector longer than the matrix passes, and only its first dim entries are looked at. Keeping
// the entries distinct is up to the caller.
void InfExtract::checkOrder(const std::vector<int>& allvec) const {
    const std::size_t dim = meanX.size();
    if (allvec.size() < dim) {
        std::cout << "allvec.size=" << allvec.size() << " meanX.size=" << dim << std::endl;
        throw std::string("reorder: allvec<meanX!");
    }
    for (std::size_t c1 = 0; c1 < dim; ++c1) {
        if (allvec.size() < meanX[c1].size()) throw std::string("reorder: allvec<meanX[c1]!");
        if (allvec[c1] < 0 || static_cast<std::size_t>(allvec[c1]) >= dim)
            throw std::string("reorder: Invalid allvec!");
    }
}

void InfExtract::reorder(std::vector<int> allvec) {
    checkOrder(allvec);
    // Rows are read from a copy, because writing in place would overwrite rows still needed. With
    // allvec 2, 0, 1 the new [0][1] is the old [2][0].
    const Matrix copy = meanX;
    for (std::size_t c1 = 0; c1 < meanX.size(); ++c1) {
        const std::vector<double>& from = copy[allvec[c1]];
        std::vector<double>& to = meanX[c1];
        for (std::size_t c2 = 0; c2 < to.size(); ++c2) to[c2] = from[allvec[c2]];
    }
    order = std::move(allvec);
}

void InfExtract::printMeanX(std::ostream* out) const {
    if (out == nullptr) throw std::string("Error in printMeanX: no output stream given!");
    // In a locale with a decimal comma, 0.5 would read as two columns. The caller's locale is put
    // back at the end.
    const std::locale previous = out->imbue(std::locale::classic());
    const std::size_t dim = meanX.size();
    *out << "coincidence,";
    for (std::size_t k = 0; k < dim; ++k) {
        *out << data->getnames(order[k]);
        if (k + 1 < dim) *out << ", ";
    }
    *out << std::endl;
    for (std::size_t i = 0; i < dim; ++i) {
        *out << data->getnames(order[i]) << ", ";
        for (std::size_t j = 0; j < meanX[i].size(); ++j) {
            if (j > 0) *out << ",";
            *out << meanX[i][j];
        }
        *out << std::endl;
    }
    out->imbue(previous);
}

long declaredSamples(long mcmclength, long skip) {
    if (skip < 1) return -1;
    // Without this test a length of 0 would give 1, as -1 / skip rounds to 0 for a skip above 1.
    // For length 10 and skip 3 the last line gives 9 / 3 + 1 = 4, the iterations 0, 3, 6 and 9.
    if (mcmclength <= 0) return 0;
    return (mcmclength - 1) / skip + 1;
}

std::string sampleCountNote(const std::string& file, long found, long declared) {
    // A negative count is the "cannot tell" answer of declaredSamples and must be caught first, or
    // any file would seem to hold too many samples.
    if (declared < 0 || found == declared) return std::string();
    const std::string counts = file + " holds " + std::to_string(found) +
                               " samples, but its header "
                               "declares " +
                               std::to_string(declared);
    if (found < declared)
        return counts +
               ": the file is incomplete (its run was stopped, killed or ran out of disk space). "
               "The coincidence shown is that of the samples found.";
    return counts + ": the file holds more samples than its run made.";
}

}  // namespace kiv
