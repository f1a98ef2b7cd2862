/*
 * Turns matrix text held in memory into the data sets and plain matrices that the fuzz checks read
 * against, so the matrices need no file on disk. Both lists are function-local statics, filled on
 * the first call and then shared by all later inputs. The plain matrices are read from the same
 * text a second time, because makeSuper changes the matrix it is called on.
 */
#include "fuzz/datasets.h"

#include <sstream>

#include "kiv/rng.h"
#include "tools/simdata.h"

namespace kivfuzz {

namespace {

const char* const kFour =
    "#Cfactor 0.5\n"
    "RECIPIENT,A,B,C,D\n"
    "A,0,6,2,4\n"
    "B,6,0,4,2\n"
    "C,3,1,0,8\n"
    "D,1,3,8,0\n";

const char* const kSix =
    "#Cfactor 0.25\n"
    "RECIPIENT,A,B,C,D,E,F\n"
    "A,0,4,1,1,2,2\n"
    "B,6,0,1,3,2,0\n"
    "C,2,2,0,8,1,1\n"
    "D,4,4,6,0,1,3\n"
    "E,6,2,1,1,0,10\n"
    "F,0,2,5,1,6,0\n";

std::unique_ptr<kiv::Data> readMatrix(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    return std::make_unique<kiv::Data>(in, name, 0, true, true);
}

std::string twelveText() {
    kivsim::SimOptions opts;
    opts.n = 12;
    opts.k = 2;
    opts.seed = 3;
    std::ostringstream out;
    kivsim::writeCopyFile(out, kivsim::simulate(opts), 0.5);
    return out.str();
}

// A ladder over the named rows: (((r0,r1),r2),...).
std::string ladder(const kiv::Data& d) {
    std::string t = d.getnames(0) + ":1";
    for (int i = 1; i < d.getDim(); ++i) t = "(" + t + "," + d.getnames(i) + ":1):1";
    return t;
}

std::vector<DataSet> makeDataSets() {
    std::vector<DataSet> sets;
    sets.push_back({"four", readMatrix(kFour, "four.csv"), "((A:1,B:1):1,(C:1,D:1):1):0"});
    // Once E and F are merged, the tree given with this set still names just A to D, so the row
    // Cont has no leaf in it.
    auto six = readMatrix(kSix, "six.csv");
    six->makeSuper("*Cont(E,F)");
    sets.push_back({"six", std::move(six), "((A:1,B:1):1,(C:1,D:1):1):0"});
    auto twelve = readMatrix(twelveText(), "twelve.csv");
    // The ladder has to be built before the next line moves the pointer away. Three rows would
    // give ((r0:1,r1:1):1,r2:1):1.
    const std::string tree = ladder(*twelve);
    sets.push_back({"twelve", std::move(twelve), tree});
    return sets;
}

}  // namespace

const std::vector<DataSet>& dataSets() {
    static const std::vector<DataSet> sets = makeDataSets();
    return sets;
}

const std::vector<const kiv::Data*>& plainMatrices() {
    static const std::unique_ptr<kiv::Data> four = readMatrix(kFour, "four.csv");
    static const std::unique_ptr<kiv::Data> six = readMatrix(kSix, "six.csv");
    static const std::vector<const kiv::Data*> all{four.get(), six.get()};
    return all;
}

void seedGenerator() {
    if (kiv::rng == nullptr) kiv::makerng(true);
    kiv::seedrng(20240601, false);
}

}  // namespace kivfuzz
