/*
 * Runs the PCA on the loaded matrix and ties the result to that matrix by a fingerprint.
 * computePca checks for a refusal, solves, then records the print, the names and the populations.
 * Later requests for components go through solverFor, which compares the print before it solves
 * again. The CSV methods read no data set: they join the stored names with components handed in by
 * the caller.
 */
#include "logic/plots/pcaresult.h"

#include <cstring>
#include <ostream>
#include <sstream>

#include "dataset/inputdata.h"
#include "logic/plots/plotcontrols.h"
#include "logic/plots/plotcsv.h"
#include "kiv/data.h"

namespace kiv {

namespace {

// Every individual gets the position of its population in the user's population order;
// without a tree everyone stays at 0 and there are no names.
void assignPopulations(const InputData& data, PcaResult* r) {
    // size() counts r's names, so the names must be filled in before this runs.
    const int n = r->size();
    r->pops.assign(static_cast<std::size_t>(n), 0);
    r->numpops = static_cast<int>(data.getNumPops());
    if (!data.hasTree()) return;
    r->popnames.clear();
    for (int i = 0; i < r->numpops; ++i) {
        // Rows outside 0..n-1 are skipped; a row listed in two populations keeps the later one.
        for (int row : data.getIndInPopIndexes(i))
            if (row >= 0 && row < n) r->pops[static_cast<std::size_t>(row)] = i;
        r->popnames.push_back(data.getPopName(i).ToStdString());
    }
}

// A hash of every entry's bits and of the size: another matrix, even with the same names,
// gives another print.
std::uint64_t fingerprintOf(const Data& d) {
    std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(d.getDim());
    for (int i = 0; i < d.getDim(); ++i)
        for (double v : d.row(i)) {
            std::uint64_t bits;
            // Copying the bits makes the comparison exact: even 0.0 and -0.0 give different
            // prints.
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
            // Multiplication carries changes only towards the high bits; the shift brings them
            // back down. Each step depends on the previous h, so the order of the entries counts
            // too.
            h ^= h >> 29;
        }
    return h;
}

std::vector<const std::vector<double>*> rowsOf(const Data& d) {
    std::vector<const std::vector<double>*> rows;
    // The pointers refer to d's own rows, so they hold only while d lives and its rows stay in
    // place.
    for (int i = 0; i < d.getDim(); ++i) rows.push_back(&d.row(i));
    return rows;
}

// The solver on data's matrix, once it is known to be the one r was made from.
PcaSolver solverFor(const PcaResult& r, const InputData& data) {
    if (!holdsMatrixOf(data, r)) throw pcaMatrixGoneMessage();
    return PcaSolver(rowsOf(*data.d));
}

}  // namespace

bool holdsMatrixOf(const InputData& data, const PcaResult& r) {
    // hasData comes first because the rest reads data.d; the size test then spares hashing the
    // whole matrix when the dimensions already differ.
    return data.hasData() && data.d->getDim() == r.size() &&
           fingerprintOf(*data.d) == r.matrixPrint;
}

std::string pcaMatrixGoneMessage() {
    return "The copy matrix this PCA was made from is no longer loaded. Open a new PCA window "
           "from the Plot menu to analyse the data loaded now.";
}

std::string pcaRefusal(const InputData& data) {
    if (!data.hasData()) return "Load some data first, in the \"File/Manage Files\" menu.";
    const int n = data.d->getDim();
    if (n < 2)
        return "The PCA needs at least two individuals; the loaded data holds " +
               std::to_string(n) + ".";
    return std::string();
}

PcaResult computePca(const InputData& data, int count, const PcaProgress& progress) {
    const std::string refusal = pcaRefusal(data);
    if (!refusal.empty()) throw refusal;
    PcaResult r;
    {
        PcaComponents top = PcaSolver(rowsOf(*data.d)).top(count, progress);
        // Swapping hands the vectors over without copying them.
        r.svdM.swap(top.vectors);
        r.eval.swap(top.values);
    }
    r.matrixPrint = fingerprintOf(*data.d);
    const int n = data.d->getDim();
    for (int j = 0; j < n; ++j) r.names.push_back(data.getName(j).ToStdString());
    // This has to follow the loop over the names, which gives r its size.
    assignPopulations(data, &r);
    return r;
}

void computeMoreComponents(PcaResult* r, const InputData& data, int count,
                           const PcaProgress& progress) {
    // When r already holds enough components this returns without checking the matrix, so it
    // succeeds even after the data has changed.
    if (count <= r->computed()) return;
    // The components are solved again from the first one, not appended. r is touched only after
    // the solver returns, so a throw or a stop leaves it as it was.
    PcaComponents top = solverFor(*r, data).top(count, progress);
    r->svdM.swap(top.vectors);
    r->eval.swap(top.values);
}

PcaComponents allComponents(const PcaResult& r, const InputData& data,
                            const PcaProgress& progress) {
    return solverFor(r, data).all(progress);
}

bool PcaResult::writeCsv(std::ostream& out, const PcaComponents& all,
                         const PcaProgress& progress) const {
    return writePcaCsv(out, componentNames(size()), all.values, all.vectors, names, progress);
}

std::string PcaResult::csvText(const PcaComponents& all) const {
    std::ostringstream out;
    // No progress function is passed, so the writing cannot be stopped and the result needs no
    // test.
    writeCsv(out, all);
    return out.str();
}

}  // namespace kiv
