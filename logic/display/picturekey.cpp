/*
 * Folds the values a picture depends on into one 64-bit number, so that comparing two numbers
 * stands in for comparing the inputs. Every overload of add ends in the 64-bit one, which mixes
 * its value into the running state, so the result depends on the order of the calls as well as on
 * the values. addDataSet and addGrid add their fields in a fixed order to a Signature that the
 * caller owns and may go on filling.
 */
#include "logic/display/picturekey.h"

#include <cstring>

#include "dataset/inputdata.h"
#include "logic/display/visgrid.h"

void Signature::add(std::uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
}

void Signature::add(double v) {
    std::uint64_t bits;
    // The bit pattern is taken, not the number, so 0.0 and -0.0 give different fingerprints.
    std::memcpy(&bits, &v, sizeof bits);
    add(bits);
}

void Signature::add(const std::vector<int>& v) {
    // The length goes first so that neighbouring lists cannot run together: {1}, {2} and {1, 2},
    // {} add different sequences.
    add(static_cast<std::uint64_t>(v.size()));
    for (int x : v) add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)));
}

void Signature::add(const std::vector<double>& v) {
    add(static_cast<std::uint64_t>(v.size()));
    for (double x : v) add(x);
}

void Signature::add(const wxString& s) {
    const wxScopedCharBuffer utf8 = s.utf8_str();
    add(static_cast<std::uint64_t>(utf8.length()));
    for (std::size_t k = 0; k < utf8.length(); ++k)
        add(static_cast<std::uint64_t>(static_cast<unsigned char>(utf8.data()[k])));
}

void addDataSet(Signature& sig, const InputData* dat, bool withOrders) {
    if (dat == nullptr) {
        sig.add(std::uint64_t{0});
        return;
    }
    sig.add(static_cast<std::uint64_t>(withOrders ? dat->changecount : dat->valuecount));
    sig.add(addressOf(dat->d));
    sig.add(addressOf(dat->tree));
    sig.add(addressOf(dat->beststate));
    sig.add(static_cast<std::uint64_t>(dat->pcmat.size()));
    sig.add(static_cast<std::uint64_t>(dat->popaverages.size()));
    sig.add(static_cast<std::uint64_t>(dat->modifiedData.size()));
    sig.add(static_cast<std::uint64_t>(dat->modifiedData2.size()));
    sig.add(static_cast<std::uint64_t>(dat->usemod));
    if (!withOrders) return;
    sig.add(dat->order);
    sig.add(dat->defaultorder);
    sig.add(dat->poporder);
    sig.add(dat->treepoporder);
}

void addGrid(Signature& sig, const VisGrid& g) {
    sig.add(static_cast<std::uint64_t>(g.datavis));
    sig.add(static_cast<std::uint64_t>(g.n));
    sig.add(g.gridx);
    sig.add(g.gridy);
    sig.add(g.fontsize);
    sig.add(static_cast<std::uint64_t>(g.treewidth));
    sig.add(static_cast<std::uint64_t>(g.labelgap));
    // Each flag takes a bit of its own: population labels with the columns' continents enabled
    // give 1 + 8 = 9.
    sig.add(static_cast<std::uint64_t>(g.usePopLabels * 1 + g.perpPopLabels * 2 +
                                       g.useClassificationLabels * 4 + g.contsenabledx * 8 +
                                       g.contsenabledy * 16));
    sig.add(g.scaleformat);
    sig.add(static_cast<std::uint64_t>(g.labelCol.size()));
    for (const Rgb& c : g.labelCol) sig.add(static_cast<std::uint64_t>(c.r << 16 | c.g << 8 | c.b));
    if (g.laborder != nullptr) sig.add(*g.laborder);
}
