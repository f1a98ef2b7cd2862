/*
 * Runs the principal components analysis of a data set and gathers what the plot and the CSV table
 * need into one PcaResult. computePca lets pcaRefusal rule first, then copies components and
 * eigenvalues, adds the names and finally the population positions. Nothing in the result points
 * back to the data set.
 */
#include "gui/pcaresult.h"

#include "gui/inputdata.h"
#include "gui/plotcontrols.h"
#include "gui/plotcsv.h"
#include "kiv/data.h"
#include "kiv/pcadata.h"

namespace kiv {

namespace {

// Every individual gets the position of its population in the user's population order;
// without a tree everyone stays at 0 and there are no names.
void assignPopulations(const InputData& data, PcaResult* r) {
    const int n = r->size();
    r->pops.assign(static_cast<std::size_t>(n), 0);
    r->numpops = static_cast<int>(data.getNumPops());
    if (!data.hasTree()) return;
    r->popnames.clear();
    for (int i = 0; i < r->numpops; ++i) {
        // Rows outside the result are skipped; a row listed under two populations keeps the later
        // one.
        for (int row : data.getIndInPopIndexes(i))
            if (row >= 0 && row < n) r->pops[static_cast<std::size_t>(row)] = i;
        r->popnames.push_back(data.getPopName(i).ToStdString());
    }
}

}  // namespace

std::string pcaRefusal(const InputData& data) {
    if (!data.hasData()) return "Load some data first, in the \"File/Manage Files\" menu.";
    const int n = data.d->getDim();
    if (n < 2)
        return "The PCA needs at least two individuals; the loaded data holds " +
               std::to_string(n) + ".";
    return std::string();
}

PcaResult computePca(const InputData& data) {
    const std::string refusal = pcaRefusal(data);
    if (!refusal.empty()) throw refusal;
    PcaResult r;
    {
        PcaData pca(&*data.d, true, false);
        r.svdM = pca.getMraw();
        r.eval = pca.getEraw();
    }
    const int n = data.d->getDim();
    for (int j = 0; j < n; ++j) r.names.push_back(data.getName(j).ToStdString());
    r.componentNames = componentNames(n);
    // Needs r.names filled already: the length of pops comes from size(), which counts the names.
    assignPopulations(data, &r);
    return r;
}

std::string PcaResult::csvText() const {
    return pcaCsvText(componentNames, eval, svdM, names);
}

}  // namespace kiv
