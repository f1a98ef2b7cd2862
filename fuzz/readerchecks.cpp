/*
 * Feeds arbitrary bytes to the readers and tests what has to hold of whatever they accept. Each
 * public check runs its body inside guarded, so a Finding or an unexpected exception becomes the
 * returned text, and an empty string means that nothing was found. A refusal by std::string
 * normally just ends that reading, but it becomes a finding where a second reader accepts the same
 * text, where the refused call left something changed, or where the text was written by the
 * program itself. Accepted input is tested for soundness, then compared with a second reader or
 * written out and read again.
 */
#include "fuzz/readerchecks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "fuzz/checking.h"
#include "fuzz/datasets.h"
#include "kiv/blockpartition.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/infextract.h"
#include "kiv/infextract2.h"
#include "kiv/infextract3.h"
#include "kiv/infmcmc.h"
#include "kiv/kivfunctions.h"
#include "kiv/kvxml.h"
#include "kiv/node.h"
#include "kiv/state.h"
#include "kiv/treefit.h"

namespace kivfuzz {

namespace {

using Groups = std::vector<std::vector<int>>;
using Blocks = std::vector<Groups>;

std::vector<double> prior() {
    return kiv::getBvec(4, -1, 1.0, std::vector<double>(), "", 0, true, true);
}

std::string shortest(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// ------------------------------------------------------------------ matrices

bool validName(const std::string& n) {
    // The excluded characters are the ones that give newick text its structure; a name holding one
    // could not be told from the tree around it.
    return !n.empty() && n.find_first_of("(),:;") == std::string::npos;
}

// With exactSums the stored sums must equal a left-to-right addition to the last bit, as asked of
// a matrix just read. After a merge the additions may round differently, so a row sum may then be
// off by 1e-12 times the sum plus one. The added one keeps the tolerance above zero for a row of
// zeros.
void requireSoundMatrix(const kiv::Data& d, bool exactSums, const std::string& where) {
    const int rows = d.getDim();
    require(rows > 0, where + ": no rows");
    double total = 0;
    std::set<std::string> names;
    for (int i = 0; i < rows; ++i) {
        const std::vector<double>& r = d.row(i);
        require(static_cast<int>(r.size()) == rows, where + ": not square");
        double sum = 0;
        for (double v : r) {
            // NaN and infinity both fail isfinite, so the sums below are made from finite,
            // non-negative values; they can still overflow, which is tested separately.
            require(std::isfinite(v) && v >= 0, where + ": a value that is not finite or negative");
            sum += v;
        }
        require(std::isfinite(d.rowsum(i)), where + ": a row sum that is not finite");
        if (exactSums)
            require(d.rowsum(i) == sum, where + ": a row sum that is not the sum of its row");
        else
            require(std::fabs(d.rowsum(i) - sum) <= 1e-12 * (sum + 1),
                    where + ": a row sum far from the sum of its row");
        total += d.rowsum(i);
        require(d.nindiv(i) >= 1, where + ": a row that stands for no individual");
        const std::string name = d.getnames(i);
        require(validName(name), where + ": a name that cannot be written");
        // Names have to be distinct before the lookup on the next line can mean anything: with a
        // name given twice, getIndex could match one of the two rows only.
        require(names.insert(name).second, where + ": a name given twice");
        require(d.getIndex(name) == i, where + ": a name that does not find its row");
    }
    require(std::isfinite(d.allsum()), where + ": a total that is not finite");
    if (exactSums)
        require(d.allsum() == total, where + ": a total that is not the sum of the rows");
}

// The matrix in the file format, every value written so that it reads back exactly.
std::string matrixText(const kiv::Data& d) {
    std::string t;
    // A factor of -1 stands for none given, so no line is written, and reading the text back must
    // give -1 again.
    if (d.getCfactor() != -1) t += "#Cfactor " + shortest(d.getCfactor()) + "\n";
    t += "RECIPIENT";
    for (int i = 0; i < d.getDim(); ++i) t += "," + d.getnames(i);
    t += "\n";
    for (int i = 0; i < d.getDim(); ++i) {
        t += d.getnames(i);
        for (double v : d.row(i)) t += "," + shortest(v);
        t += "\n";
    }
    return t;
}

// A row whose name begins with "RECIPIENT" (in any case) is a header line in this format,
// and one beginning with "#" a comment, so a matrix holding such a name (possible when the
// file has no row names) is not written.
bool writableAsRows(const kiv::Data& d) {
    for (int i = 0; i < d.getDim(); ++i) {
        if (d.getnames(i).rfind('#', 0) == 0) return false;
        // Nine is the length of "RECIPIENT"; a shorter name gives a shorter string and cannot
        // match. A row called "recipient2" is cut and raised to "RECIPIENT", so its matrix is not
        // written.
        std::string name = d.getnames(i).substr(0, 9);
        // toupper is undefined for negative values other than EOF, which a plain char can hold for
        // bytes above 127, so the cast to unsigned char has to come first.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == "RECIPIENT") return false;
    }
    return true;
}

void requireWrittenMatrixReadsBack(const kiv::Data& d) {
    if (!writableAsRows(d)) return;
    std::istringstream in(matrixText(d));
    std::unique_ptr<kiv::Data> back;
    mustWork([&] { back = std::make_unique<kiv::Data>(in, "written.csv", 0, true, true); },
             "a matrix written out was refused");
    require(back->getDim() == d.getDim(), "a matrix written out reads back another size");
    for (int i = 0; i < d.getDim(); ++i) {
        // Values are compared without a tolerance, which is fair only because shortest writes them
        // without loss. Lower precision in matrixText would make this fail on sound matrices.
        require(back->row(i) == d.row(i), "a matrix written out reads back other values");
        require(back->getnames(i) == d.getnames(i), "a matrix written out reads back other names");
    }
    require(back->getCfactor() == d.getCfactor(), "a matrix written out reads back another c");
}

// A matrix checkScorable accepts must be scored, and sampled for a while, without failing.
void requireScored(kiv::Data* d) {
    seedGenerator();
    mustWork(
        [&] {
            auto* start = new kiv::State(d, -1, prior(), 1.0, 4, 1.0, nullptr, -1, 1);
            // Only NaN is a finding here; an infinite log posterior passes. The Finding goes
            // straight through mustWork, which catches std::string alone, so this message is the
            // one reported.
            require(!std::isnan(start->posteriorProb(nullptr)), "a scorable matrix scores NaN");
            kiv::InfMCMC sampler(d, start, nullptr, -1, 0.0, false);
            sampler.metropolis(0, 40, 1, nullptr, 40);
        },
        "the model failed on a matrix checkScorable accepts");
}

// ------------------------------------------------------------------ partitions

std::string popText(const kiv::State& s) {
    // The text has two uses: it is compared to see whether a partition changed, and it is given
    // back to readState as input.
    std::ostringstream out;
    s.setprint(&out);
    return out.str();
}

Groups groupsOf(const kiv::State& s) {
    Groups g;
    for (int p = 0; p < s.getP(); ++p) g.push_back(s.getIndInPop(p));
    return g;
}

// A row listed in two populations fails the getPop test, since getPop can name only one of them.
// The counts in seen catch what is left: a row listed twice in one population, or in none.
void requireSoundPartition(const kiv::State& s, const kiv::Data& d) {
    std::vector<int> seen(static_cast<size_t>(d.getDim()), 0);
    for (int p = 0; p < s.getP(); ++p) {
        int individuals = 0;
        for (int r : s.getIndInPop(p)) {
            require(r >= 0 && r < d.getDim(), "a member that is no row");
            require(s.getPop(r) == p, "a member whose row names another population");
            ++seen[static_cast<size_t>(r)];
            individuals += d.nindiv(r);
        }
        // The size counts individuals, not rows. In the six-row set a population of A and Cont has
        // two rows but size 3, because Cont stands for both E and F.
        require(s.getPsize(p) == individuals, "a size that is not the members' individuals");
    }
    for (int c : seen) require(c == 1, "a row not in exactly one population");
}

// One state per data set, one population per row, made once.
const kiv::State& startState(size_t set) {
    // The index is the position in dataSets(), so both lists must keep the same order. The states
    // are shared by all inputs, and a caller that wants to read into one makes its own copy first.
    // The generator is seeded only when the list is filled.
    static std::vector<std::unique_ptr<kiv::State>> states;
    if (states.empty()) {
        seedGenerator();
        for (const DataSet& ds : dataSets())
            states.push_back(std::make_unique<kiv::State>(ds.data.get(), -1, prior(), 1.0, 4, 1.0,
                                                          nullptr, -1, 1));
    }
    return *states[set];
}

// ------------------------------------------------------------------ trees

void freeNodes(std::vector<kiv::Node*>& list) {
    // Nodes are deleted through the list and not by following the tree, so a node must stand in it
    // just once. Null slots do no harm.
    for (kiv::Node* n : list) delete n;
    list.clear();
}

// A tree as its nodes in pre-order: leaf row (-1 inside), height and certainty.
struct NodeShape {
    int id;
    double age, weight;
};
using Shape = std::vector<NodeShape>;

// A stack of its own replaces recursion, so a deeply nested tree from the fuzzer cannot exhaust
// the call stack. The right child is pushed first, so the left one is taken first: ((A,B),C) over
// the rows of the four-row set gives the ids -1, -1, 0, 1, 2. An inner node is expected to have
// both children.
Shape shapeOf(const kiv::Node* root) {
    Shape shape;
    std::vector<const kiv::Node*> todo{root};
    while (!todo.empty()) {
        const kiv::Node* n = todo.back();
        todo.pop_back();
        shape.push_back({n->left ? -1 : n->id, n->age, n->weight});
        if (n->left) {
            todo.push_back(n->right);
            todo.push_back(n->left);
        }
    }
    return shape;
}

// The same tree up to what the text keeps: heights to the 7 digits of the branch lengths
// (summed along a path) and certainties to 3 decimals.
bool sameTree(const Shape& a, const Shape& b) {
    if (a.size() != b.size()) return false;
    double highest = 0;
    for (const NodeShape& n : a) highest = std::max(highest, std::fabs(n.age));
    // The tolerance grows with the highest node, since rounding adds up along a path: a tree of
    // height 9 may differ by 1e-5 at a node.
    const double tolerance = 1e-6 * (highest + 1);
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].id != b[k].id) return false;
        // Written as a negated "<=", so that a NaN difference counts as a mismatch; with ">" it
        // would pass as equal.
        if (!(std::fabs(a[k].age - b[k].age) <= tolerance)) return false;
        // A negative weight means that the node has no certainty, so a tree that gains or loses
        // one is another tree, however close the numbers are.
        if ((a[k].weight < 0) != (b[k].weight < 0)) return false;
        // One unit of the third decimal is allowed, with a little room for floating-point error:
        // 0.1234 matches 0.124 but not 0.125.
        if (a[k].weight >= 0 && !(std::fabs(a[k].weight - b[k].weight) <= 1.001e-3)) return false;
    }
    return true;
}

// Parses text over d into its shape and the text written from it; false when refused.
bool readNewick(kiv::Data* d, std::string text, Shape* shape, std::string* written) {
    // The list starts with one null slot per row and is the handle through which the nodes are
    // freed later. The text is passed by value because the parser gets a pointer through which it
    // can change it.
    std::vector<kiv::Node*> list(static_cast<size_t>(d->getDim()), nullptr);
    kiv::Node* root = nullptr;
    if (!reads([&] { root = new kiv::Node(d, &text, nullptr, &list); })) {
        // When the constructor throws, root stays null and nobody here could reach the nodes it
        // made. A refusal must therefore have cleared its slots as well.
        for (kiv::Node* n : list) require(n == nullptr, "a refused newick text left nodes behind");
        return false;
    }
    try {
        for (kiv::Node* n : list) {
            if (n == nullptr) continue;
            require(std::isfinite(n->age), "a height that is not finite");
            // Exactly -1 marks a node without a certainty; other negative values are findings.
            require(n->weight == -1 || (n->weight >= 0 && n->weight <= 1),
                    "a certainty outside 0 to 1");
        }
        *shape = shapeOf(root);
        mustWork([&] { *written = root->newick(d, 6); }, "a tree read could not be written");
    } catch (...) {
        // The nodes belong to no smart pointer, so they are freed here before the Finding travels
        // on to guarded.
        freeNodes(list);
        throw;
    }
    freeNodes(list);
    return true;
}

// ------------------------------------------------------------------ result files

// The partitions of every block as the summaries' reader sees them; false when refused.
bool partitionsByBlockReader(const kiv::Data* d, const std::string& text, Blocks* all) {
    // Blocks read before a refusal stay in the result, so the caller may use it only when this
    // returns true.
    std::istringstream in(text);
    kiv::KvXml reader(in, "fuzz.xml");
    kiv::BlockPartitionReader blocks(d, &reader);
    kiv::BlockPartition part;
    all->clear();
    return reads([&] {
        while (blocks.next(&part)) all->push_back(part.members);
    });
}

// The same through one State per block, as the trace reader walks the file.
bool partitionsByStates(kiv::Data* d, const std::string& text, Blocks* all) {
    std::istringstream in(text);
    kiv::KvXml reader(in, "fuzz.xml");
    all->clear();
    return reads([&] {
        // The search puts the reader at a block before the State is built from it, and the loop
        // ends at the end of the file or when no further block is found. The State is local to one
        // pass, so just its groups are kept.
        for (kiv::KvXml::Pos p = reader.gotoLineContaining("<Iteration>", false);
             !reader.eof() && p >= 0; p = reader.gotoNextLineContaining("<Iteration>", false)) {
            const kiv::State s(d, &reader, prior(), 1.0, 4, 1.0, false, nullptr, -1, 1);
            all->push_back(groupsOf(s));
        }
    });
}

// The comparisons are exact, so a mean matrix must hold true ones on its diagonal and identical
// values on both sides of it. NaN fails the range test.
void requireUnitMatrix(const std::vector<std::vector<double>>& m, const std::string& what) {
    for (size_t i = 0; i < m.size(); ++i) {
        require(m[i][i] == 1, what + ": a diagonal entry that is not 1");
        for (size_t j = 0; j < m.size(); ++j) {
            require(m[i][j] >= 0 && m[i][j] <= 1, what + ": an entry outside 0 to 1");
            require(m[i][j] == m[j][i], what + ": not symmetric");
        }
    }
}

// One text goes through several readers, each with a new stream, because a reader moves through
// its stream as it works. The two partition readers come first and must agree, also on refusing.
// After that a refusal by the mean or the best-block reader ends the check without a finding,
// while a refusal of the node support does not.
void checkResultAgainst(const DataSet& ds, const std::string& text) {
    kiv::Data* d = ds.data.get();
    seedGenerator();
    Blocks byBlocks, byStates;
    const bool blocksRead = partitionsByBlockReader(d, text, &byBlocks);
    const bool statesRead = partitionsByStates(d, text, &byStates);
    require(blocksRead == statesRead, "the block readers disagree on whether the file reads");
    if (!blocksRead) return;
    require(byBlocks == byStates, "the block readers see different partitions");
    {
        std::istringstream in(text);
        kiv::KvXml reader(in, "fuzz.xml");
        std::unique_ptr<kiv::InfExtract> mean;
        if (!reads([&] { mean = std::make_unique<kiv::InfExtract>(d, &reader, false); })) return;
        requireUnitMatrix(mean->meanMatrix(), "the mean coincidence");
    }
    {
        std::vector<kiv::Node*> nodes(static_cast<size_t>(d->getDim()), nullptr);
        std::string tree = ds.tree;
        kiv::Node* root = new kiv::Node(d, &tree, nullptr, &nodes);
        (void)root;
        // Rows without a leaf in the tree, such as Cont, still have a null slot; an empty node
        // fills it, so that the support reader and the loop below can use any entry.
        for (kiv::Node*& n : nodes)
            if (n == nullptr) n = new kiv::Node();
        std::istringstream in(text);
        kiv::KvXml reader(in, "fuzz.xml");
        const bool supported = reads([&] { kiv::InfExtract3 support(d, &reader, nodes, false); });
        // The range is asked only of nodes inside the tree that have a father, which leaves out
        // the root and the fillers, and only when the support was read to its end.
        for (const kiv::Node* n : nodes)
            if (supported && n->intree && n->father != nullptr)
                require(n->weight >= 0 && n->weight <= 1, "a node support outside 0 to 1");
        freeNodes(nodes);
    }
    std::istringstream in(text);
    kiv::KvXml reader(in, "fuzz.xml");
    std::unique_ptr<kiv::InfExtract2> best;
    if (!reads([&] {
            best = std::make_unique<kiv::InfExtract2>(d, &reader, prior(), 1.0, 4, 1.0, false,
                                                      nullptr, -1, 1);
        }))
        return;
    // With no blocks no index could pass this test, so a file without any has to be refused before
    // this point.
    require(best->bestIndex() >= 0 && best->bestIndex() < best->blockCount(),
            "the best block is not one of the blocks");
    // The parameters of a block that was read must let the climb of tree type 3 run.
    std::unique_ptr<kiv::State> start = best->takeState();
    // A matrix that the model cannot score is left alone here, since a failing climb would then
    // say nothing about the block.
    if (!reads([&] { kiv::checkScorable(*d); })) return;
    mustWork(
        [&] {
            // After release the unique_ptr no longer owns the state; the climb gets it as a raw
            // pointer, like the start state in requireScored.
            kiv::InfMCMC climb(d, start.release(), nullptr, -1, 0.0, false);
            climb.hillClimb(0, 20, 1, nullptr);
        },
        "the climb failed from the best block");
}

}  // namespace

std::string checkCopyMatrix(std::string_view input) {
    return guarded([&] {
        struct Options {
            int ignore;
            bool yhead, xhead;
        };
        // The same bytes are read under four settings, each from a new stream, and a refusal under
        // one does not stop the others.
        for (const Options& o : {Options{0, true, true}, Options{0, true, false},
                                 Options{0, false, false}, Options{1, true, true}}) {
            std::istringstream in{std::string(input)};
            std::unique_ptr<kiv::Data> d;
            if (!reads([&] {
                    d = std::make_unique<kiv::Data>(in, "fuzz.csv", o.ignore, o.yhead, o.xhead);
                }))
                continue;
            requireSoundMatrix(*d, true, "copy matrix");
            require(std::isfinite(d->getCfactor()), "a factor c that is not finite");
            requireWrittenMatrixReadsBack(*d);
            // Scoring and sampling are kept to 32 rows to bound the time of one input; larger
            // matrices still get the soundness and read-back tests above. The size is tested
            // first, so checkScorable is not run on them either.
            if (d->getDim() <= 32 && reads([&] { kiv::checkScorable(*d); })) requireScored(d.get());
        }
    });
}

std::string checkFixedFile(std::string_view input) {
    return guarded([&] {
        for (const kiv::Data* base : plainMatrices()) {
            // The reading changes a copy, because the plain matrix is shared by all inputs and
            // also serves as the reference for what follows.
            kiv::Data work(*base);
            std::istringstream in{std::string(input)};
            if (!reads([&] { work.makeSuperFromStream(in, "fuzz.txt"); })) {
                // A refusal has to be all or nothing: a file whose first line is good and whose
                // second is bad must not leave the first merge behind.
                require(work.getDim() == base->getDim() && work.getCfactor() == base->getCfactor(),
                        "a refused fixed file changed the matrix");
                for (int i = 0; i < base->getDim(); ++i)
                    require(work.row(i) == base->row(i) && work.getnames(i) == base->getnames(i),
                            "a refused fixed file changed the matrix");
                continue;
            }
            requireSoundMatrix(work, false, "after a fixed file");
            int individuals = 0, ignored = 0;
            for (int i = 0; i < work.getDim(); ++i) {
                individuals += work.nindiv(i);
                ignored += work.getIgnore(i) ? 1 : 0;
            }
            // In a plain matrix a row is one individual, so its row count is the number to keep.
            // Merging E and F in the six-row matrix leaves five rows with 1+1+1+1+2 = 6
            // individuals.
            require(individuals == base->getDim(), "super individuals lost or gained individuals");
            require(ignored == work.numIgnore(), "the count of ignored rows is wrong");
            // Merging only adds entries together, so the total stays the same apart from rounding.
            // For the four-row matrix, with total 48, the allowance is 4.8e-11.
            require(std::fabs(work.allsum() - base->allsum()) <= 1e-12 * base->allsum(),
                    "merging changed the total");
        }
    });
}

std::string checkPopulationString(std::string_view input) {
    return guarded([&] {
        const std::vector<DataSet>& sets = dataSets();
        for (size_t k = 0; k < sets.size(); ++k) {
            kiv::Data* d = sets[k].data.get();
            // Reading happens on a copy of the shared start state, so one input cannot influence
            // the next, and the text taken from it shows whether a refusal changed anything.
            kiv::State s(&startState(k));
            const std::string before = popText(s);
            const std::string text(input);
            const bool read = reads([&] { s.readState(text); });
            std::istringstream none;
            // The light reader needs a KvXml to be built, but parse gets its text directly, so an
            // empty stream is enough.
            kiv::KvXml empty(none, "none");
            kiv::BlockPartitionReader light(d, &empty);
            kiv::BlockPartition part;
            const bool lightRead = reads([&] { light.parse(text, &part); });
            require(read == lightRead, "the two partition readers disagree on whether it reads");
            if (!read) {
                require(popText(s) == before, "a refused population string changed the partition");
                continue;
            }
            requireSoundPartition(s, *d);
            // The comparison includes order: both readers have to number the populations alike and
            // list the members in the same sequence.
            require(groupsOf(s) == part.members, "the two partition readers read it differently");
            const std::string written = popText(s);
            // The second state starts from one population per row again, so it can match only by
            // what it reads from the written text.
            kiv::State again(&startState(k));
            mustWork([&] { again.readState(written); }, "a written partition was refused");
            require(popText(again) == written, "a written partition reads back changed");
        }
    });
}

std::string checkNewick(std::string_view input) {
    return guarded([&] {
        for (const DataSet& ds : dataSets()) {
            Shape read, back;
            std::string first, second;
            if (!readNewick(ds.data.get(), std::string(input), &read, &first)) continue;
            // The text that was read is not compared with the text written, since one tree can be
            // spelled in several ways. What counts is that the program accepts its own text and
            // gets the same nodes from it.
            require(readNewick(ds.data.get(), first, &back, &second), "a written tree was refused");
            require(sameTree(read, back), "a written tree reads back changed");
        }
    });
}

// The head as the data set reads it: each lookup from the "<header>" line, missing tags
// refused one by one, and the reader usable after each.
void checkResultHead(const std::string& text) {
    std::istringstream in(text);
    kiv::KvXml reader(in, "fuzz.xml");
    const kiv::KvXml::Pos head = reader.gotoLineContaining("<header>", false);
    // Without a header line there is nothing to look up, and the partition checks still run.
    if (head < 0) return;
    for (const char* tag : {"inflation", "burnin", "mcmclength", "skip", "datafilename"}) {
        std::string value;
        if (reads([&] { value = reader.getParam(tag, head); }))
            require(value.find('\n') == std::string::npos, "a head value runs over its line");
        // This stands outside the reads test on purpose of the loop: the reader is used again for
        // the next tag, so a refused lookup must return to the head just as a successful one does.
        require(reader.tellg() == head, "a head lookup did not return to the head");
    }
}

std::string checkResultFile(std::string_view input) {
    return guarded([&] {
        checkResultHead(std::string(input));
        // The data sets are tried whatever the head held, because a refused head value is no
        // finding. A text whose names fit one set is usually refused by the others.
        for (const DataSet& ds : dataSets()) checkResultAgainst(ds, std::string(input));
    });
}

std::string checkTreeFile(std::string_view input) {
    return guarded([&] {
        for (const DataSet& ds : dataSets()) {
            kiv::Data* d = ds.data.get();
            // Seeding for each data set makes its result independent of how many numbers the
            // earlier ones drew.
            seedGenerator();
            std::istringstream in{std::string(input)};
            kiv::KvXml reader(in, "fuzz.xml");
            std::unique_ptr<kiv::Inf1> tree;
            if (!reads([&] {
                    tree = kiv::GlobalReadTree(reader, d, 1.0, 1.0, 4, prior(), -1, 1, false);
                }))
                continue;
            mustWork(
                [&] {
                    kiv::checkTreeFitsPartition(tree->getNodes(), tree->getRoot(),
                                                *tree->getState(), *d, "read");
                },
                "a tree read does not fit its partition");
            std::ostringstream first;
            // From here on the text is the program's own, so a refusal, in writing or in reading
            // back, is a finding.
            mustWork([&] { tree->exportTreeFile(&first, tree->getState()); },
                     "a tree read could not be written");
            std::istringstream again(first.str());
            kiv::KvXml backReader(again, "written.xml");
            std::unique_ptr<kiv::Inf1> back;
            mustWork(
                [&] {
                    back = kiv::GlobalReadTree(backReader, d, 1.0, 1.0, 4, prior(), -1, 1, false);
                },
                "a written tree file was refused");
            // Partitions must match exactly as text, while the trees below are compared within the
            // tolerances of sameTree, as their heights and certainties are written rounded.
            require(popText(*back->getState()) == popText(*tree->getState()),
                    "a written tree file reads back another partition");
            require(sameTree(shapeOf(back->getRoot()), shapeOf(tree->getRoot())),
                    "a written tree file reads back another tree");
        }
    });
}

// The table is built on the first call and pairs a name with its check. The libFuzzer entry does
// not use it but picks its check through KIV_FUZZ_CHECK, so a check added here is not fuzzed until
// a build of that entry names it.
const std::vector<Target>& targets() {
    static const std::vector<Target> all{
        {"copymatrix", checkCopyMatrix},      {"fixedfile", checkFixedFile},
        {"popstring", checkPopulationString}, {"newick", checkNewick},
        {"resultfile", checkResultFile},      {"treefile", checkTreeFile},
    };
    return all;
}

}  // namespace kivfuzz
