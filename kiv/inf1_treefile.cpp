// The tree file: its writers, the builder made from newick text and the reader.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <locale>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/kvxml.h"
#include "kiv/node.h"
#include "kiv/replacingfile.h"
#include "kiv/state.h"
#include "kiv/treefit.h"

namespace kiv {

namespace {

std::ostream& requireStream(std::ostream* out) {
    if (out == nullptr) throw std::string("Tree file: no output stream to write to!");
    return *out;
}

// A stream's failure state stays set until it is cleared, so one test after a group of writes also
// catches a write that failed early in the group. The std::endl before each call has flushed the
// buffer, so a full disk can show up here.
void checkWritten(const std::ostream& out) {
    if (!out) throw std::string("Tree file: the output stream failed, the file is incomplete!");
}

}  // namespace

void Inf1::exportXmlHead(std::ostream* fileout) const {
    std::ostream& out = requireStream(fileout);
    out << "<?xml version = '1.0' encoding = 'UTF-8'?>" << std::endl;
    out << "<outputFile>" << std::endl;
    checkWritten(out);
}

void Inf1::printTree(std::ostream* fileout, bool xml) const {
    std::ostream& out = requireStream(fileout);
    if (root == nullptr) throw std::string("No tree to print!");
    // The text is complete before the first character goes out, so an exception while it is being
    // made leaves no half-written Tree element.
    const std::string text = root->newick(data, 6);
    if (xml)
        out << "<Tree>" << text << ";"
            << "</Tree>" << std::endl;
    else
        out << text << ";" << std::endl;
    checkWritten(out);
}

void Inf1::exportXmlTail(std::ostream* fileout) const {
    std::ostream& out = requireStream(fileout);
    out << "</outputFile>" << std::endl;
    checkWritten(out);
}

// Both pointers are tested before the head goes out, so a refused call writes nothing; printTree's
// own test of root would come only after the head and the partition.
void Inf1::exportTreeFile(std::ostream* fileout, const State* partition) const {
    std::ostream& out = requireStream(fileout);
    if (partition == nullptr) throw std::string("No state to print!");
    if (root == nullptr) throw std::string("No tree to print!");
    exportXmlHead(&out);
    out << "<Iteration>" << std::endl;
    partition->setprint(&out);
    out << "</Iteration>" << std::endl;
    checkWritten(out);
    printTree(&out, true);
    exportXmlTail(&out);
}

Inf1::Inf1(Data* d, State* s, std::string newick, bool v, const std::string& where) {
    // The constructor owns s from the start: if d is null, owned deletes it on the way out.
    std::unique_ptr<State> owned(s);
    if (d == nullptr) throw std::string("Tree file: no copy matrix to read the tree for!");
    if (s == nullptr) throw std::string("Tree file: no partition given with the tree!");
    data = d;
    state = owned.release();
    verbose = v;
    warned = false;
    // No entries are put in popnodes here either, so checkSplittable turns this builder away.
    test_max = 0;
    assignednodes = 0;
    treescale = 0;
    initheight = 0;
    currentheight = 0;
    try {
        // Slots start as null so that the loop after the parse can tell which rows got no node
        // from the text.
        nodes.assign(static_cast<size_t>(data->getDim()), nullptr);
        try {
            root = new Node(data, &newick, nullptr, &nodes);
        } catch (const std::string& e) {
            throw where + ": " + e;  // the newick reader does not know the file
        }
        for (Node*& slot : nodes)
            if (slot == nullptr) slot = new Node();
        // Must follow the filling of the empty slots, since it dereferences every one; the id of a
        // node is its data row.
        for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->id = static_cast<int>(i);
        // This check is handed where itself, so it stands outside the inner catch that adds the
        // prefix.
        checkTreeFitsPartition(nodes, root, *state, *data, where);
        if (verbose) state->setprint(&std::cout);
    } catch (...) {
        // A constructor that throws does not get its destructor run, so the clean-up has to be
        // called by hand, for exceptions of any type.
        release();
        throw;
    }
}

std::unique_ptr<Inf1> GlobalReadTree(std::string filename, Data* d, double alpha, double corfactor,
                                     double betamod, std::vector<double> bvec, int datainference,
                                     int modeltype, bool verbose) {
    KvXml reader(filename);
    return GlobalReadTree(reader, d, alpha, corfactor, betamod, std::move(bvec), datainference,
                          modeltype, verbose);
}

std::unique_ptr<Inf1> GlobalReadTree(KvXml& reader, Data* d, double alpha, double corfactor,
                                     double betamod, std::vector<double> bvec, int datainference,
                                     int modeltype, bool verbose) {
    const std::string pop = reader.getParam("Pop", 0);
    const std::string newick = reader.getParam("Tree", 0);
    // betamod arrives as a double and loses its fraction here: 2.9 becomes 2.
    State* s = new State(d, pop, std::move(bvec), alpha, static_cast<int>(betamod), false,
                         corfactor, nullptr, datainference, modeltype);
    return std::make_unique<Inf1>(d, s, newick, verbose, reader.fileName());
}

void writeTreeFile(const std::string& filename, const Inf1& tree, const State* partition) {
    // The temporary writer's own messages name the file and the system's reason.
    ReplacingFile file(filename);
    if (!file.open()) throw file.error();
    try {
        // The messages of exportTreeFile do not name the file, so the name is added on the way
        // out; a failure leaves before commit is reached.
        tree.exportTreeFile(file.stream(), partition);
    } catch (const std::string& e) {
        throw std::string("Unable to write tree file " + filename + ": " + e);
    }
    // Kept outside the try block, so a message from commit does not get the file name a second
    // time.
    file.commit();
}

}  // namespace kiv
