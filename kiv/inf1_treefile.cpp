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

namespace kiv {

namespace {

std::ostream& requireStream(std::ostream* out) {
    if (out == nullptr) throw std::string("Tree file: no output stream to write to!");
    return *out;
}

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

Inf1::Inf1(Data* d, State* s, std::string newick, bool v) {
    std::unique_ptr<State> owned(s);
    if (d == nullptr) throw std::string("Tree file: no copy matrix to read the tree for!");
    if (s == nullptr) throw std::string("Tree file: no partition given with the tree!");
    if (s->getDim() != d->getDim())
        throw std::string("Tree file: the partition covers " + std::to_string(s->getDim()) +
                          " rows but the copy matrix has " + std::to_string(d->getDim()) + "!");
    data = d;
    state = owned.release();
    verbose = v;
    warned = false;
    test_max = 0;
    assignednodes = 0;
    treescale = 0;
    initheight = 0;
    currentheight = 0;
    try {
        const int n = data->getDim();
        nodes.assign(static_cast<size_t>(n), nullptr);
        root = new Node(data, &newick, nullptr, &nodes);
        std::vector<char> hasleaf(static_cast<size_t>(n), 0);
        for (int r = 0; r < n; ++r) hasleaf[r] = nodes[r] != nullptr;
        for (Node*& slot : nodes)
            if (slot == nullptr) slot = new Node();
        for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->id = static_cast<int>(i);
        checkTreeAgainstPartition(hasleaf);
        if (verbose) state->setprint(&std::cout);
    } catch (...) {
        release();
        throw;
    }
}

// The tree must stand on the partition: a leaf for every row but the ignored super
// individuals, which stay outside, and for every population a node whose leaves are
// exactly its non-ignored members. The display lays the tree out on that assumption.
void Inf1::checkTreeAgainstPartition(const std::vector<char>& hasleaf) const {
    const int n = data->getDim();
    for (int r = 0; r < n; ++r) {
        if (data->getIgnore(r) && hasleaf[r])
            throw std::string("Tree file: the ignored super individual " + data->getnames(r) +
                              " is a leaf of the tree; it must stay outside the tree!");
        if (!data->getIgnore(r) && !hasleaf[r])
            throw std::string("Tree file: individual " + data->getnames(r) +
                              " has no leaf in the tree!");
    }
    // For every node, its number of leaves and the one population they all belong to
    // (-2 when they belong to several). Internal nodes follow the leaves in post-order.
    const int K = state->getP();
    std::vector<int> wanted(static_cast<size_t>(K), 0);
    for (int r = 0; r < n; ++r)
        if (!data->getIgnore(r)) ++wanted[static_cast<size_t>(state->getPop(r))];
    std::vector<char> found(static_cast<size_t>(K), 0);
    std::vector<int> count(nodes.size(), 0), pop(nodes.size(), -2);
    auto note = [&](size_t i) {
        if (pop[i] >= 0 && count[i] == wanted[static_cast<size_t>(pop[i])])
            found[static_cast<size_t>(pop[i])] = 1;
    };
    for (int r = 0; r < n; ++r) {
        if (!hasleaf[r]) continue;
        count[r] = 1;
        pop[r] = state->getPop(r);
        note(static_cast<size_t>(r));
    }
    for (size_t i = static_cast<size_t>(n); i < nodes.size(); ++i) {
        const Node* node = nodes[i];
        if (node->left == nullptr || node->right == nullptr) continue;
        const size_t l = static_cast<size_t>(node->left->id);
        const size_t rgt = static_cast<size_t>(node->right->id);
        count[i] = count[l] + count[rgt];
        pop[i] = pop[l] == pop[rgt] ? pop[l] : -2;
        note(i);
    }
    for (int p = 0; p < K; ++p)
        if (wanted[static_cast<size_t>(p)] > 0 && !found[static_cast<size_t>(p)])
            throw std::string("Tree file: the population holding " +
                              data->getnames(state->getIndInPop(p)[0]) +
                              " is not the set of leaves under any node of the tree!");
}

std::unique_ptr<Inf1> GlobalReadTree(std::string filename, Data* d, double alpha, double corfactor,
                                     double betamod, std::vector<double> bvec, int datainference,
                                     int modeltype, bool verbose) {
    KvXml reader(filename);
    const std::string pop = reader.getParam("Pop", 0);
    const std::string newick = reader.getParam("Tree", 0);
    State* s = new State(d, pop, std::move(bvec), alpha, static_cast<int>(betamod), false,
                         corfactor, nullptr, datainference, modeltype);
    return std::make_unique<Inf1>(d, s, newick, verbose);
}

void writeTreeFile(const std::string& filename, const Inf1& tree, const State* partition) {
    ReplacingFile file(filename);
    try {
        if (!file.open()) throw std::string("the file could not be created!");
        tree.exportTreeFile(file.stream(), partition);
        file.commit();
    } catch (const std::string& e) {
        throw std::string("Unable to write tree file " + filename + ": " + e);
    }
}

}  // namespace kiv
