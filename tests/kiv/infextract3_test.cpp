/*
 * Checks the node weights that InfExtract3 derives from a result file. Each test joins a small
 * tree by hand, writes population blocks to a scratch file and lets the constructor read them
 * through a KvXml reader; the constructor does all the work, so tallies and node weights are
 * checked right after it. A node's weight is the share of blocks in which its rows are a union of
 * whole populations, and a second tally holds a softer agreement between 0 and 1. The static split
 * functions apply the same two rules to a single State and serve as the reference for the tallies.
 */
#include "kiv/infextract3.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/kvxml.h"
#include "kiv/node.h"
#include "kiv/state.h"
#include "kiv/support/hand_tree.h"
#include "kiv/support/result_file.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::Groups;
using test::HandTree;
using test::ScratchFile;

std::string thrownBy(const std::function<void()>& f) {
    return test::quietlyThrownBy(f);
}

// Every node of the subtree under top, in post-order.
std::vector<Node*> nodesUnder(Node* top) {
    std::vector<Node*> out;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(Node*)> visit = [&](Node* n) {
        // Leaves have null children, which ends the descent; a null top gives an empty list.
        if (n == nullptr) return;
        visit(n->left);
        visit(n->right);
        out.push_back(n);
    };
    visit(top);
    return out;
}

// The prior and the last argument are the same for every State made here, since these tests look
// only at how the rows are grouped.
std::unique_ptr<State> stateOf(Data* d, const std::string& pops) {
    return test::stateFromText(d, pops, {1.0}, 2);
}

class NodeSupport : public ::testing::Test {
  protected:
    std::unique_ptr<Data> d3 = test::matrixData(test::countMatrix(3, 31));
    std::unique_ptr<Data> d4 = test::matrixData(test::countMatrix(4, 32));
    HandTree tree;
};

// The tree ((0,1)n01,2)root, the root's weight set to 0.9 beforehand.
TEST_F(NodeSupport, NodeWeightIsTheShareOfBlocksWithWholePopulationsUnderIt) {
    // Worked through for n01 with rows 0 and 1: block 1 has them as one population, block 2 as two
    // single ones, but block 3 puts row 0 with row 2 outside the node, so the tally is 2 of 3.
    Node* l0 = tree.leaf(0);
    Node* l1 = tree.leaf(1);
    Node* n01 = tree.join(l0, l1, 1.0);
    Node* l2 = tree.leaf(2);
    Node* root = tree.join(n01, l2, 2.0);
    root->weight = 0.9;
    ScratchFile f("support.xml", test::resultText({"(0,1)(2)", "(0)(1)(2)", "(0,2)(1)"}));
    KvXml reader(f.path);
    // The order of this node list is also the order of the entries in getWeights().
    InfExtract3 ie(d3.get(), &reader, {l0, l1, n01, l2, root}, false);
    EXPECT_DOUBLE_EQ(n01->weight, 2.0 / 3.0);
    EXPECT_EQ(n01->weight, 2.0 * (1.0 / 3));
    // The root has a tally of 3 like any other node, yet its weight stays at what was set before,
    // since it has no father.
    EXPECT_EQ(root->weight, 0.9);
    // A leaf is a strict split only where it is a population of its own.
    EXPECT_EQ(l0->weight, 1.0 / 3);
    EXPECT_EQ(l1->weight, 2.0 * (1.0 / 3));
    EXPECT_EQ(l2->weight, 2.0 * (1.0 / 3));
    EXPECT_EQ(ie.getWeights(), (std::vector<double>{1, 2, 2, 2, 3}));
    EXPECT_EQ(ie.blockCount(), 3);
}

TEST_F(NodeSupport, NodesOutsideTheTreeKeepTheirWeight) {
    Node* l0 = tree.leaf(0);
    Node* l1 = tree.leaf(1);
    Node* n01 = tree.join(l0, l1, 1.0);
    Node* l2 = tree.leaf(2);
    Node* root = tree.join(n01, l2, 2.0);
    Node* lone = tree.leaf(2);  // no father, not in the tree
    lone->weight = 0.25;
    l2->intree = false;  // its father is in the tree: it gets 0
    l2->weight = 0.5;
    ScratchFile f("outside.xml", test::resultText({"(0,1)(2)"}));
    KvXml reader(f.path);
    InfExtract3 ie(d3.get(), &reader, {l0, l1, n01, l2, root, lone}, false);
    EXPECT_EQ(lone->weight, 0.25);
    // Row 2 is a population of its own in the only block, so a node in the tree would get 1 here;
    // the cleared intree flag turns that into 0.
    EXPECT_EQ(l2->weight, 0.0);
    EXPECT_EQ(n01->weight, 1.0);
}

TEST_F(NodeSupport, StrictRuleNeedsWholePopulations) {
    // Rows 0..3; the node holds rows 0, 1, 2.
    Node* n = tree.caterpillar(3);
    struct Case {
        const char* pops;
        double strict;
        double agreement;
    };
    // The strict rule gives 0 as soon as one population lies partly outside the node: in
    // (0,1)(2,3) row 2 shares with row 3. The agreement takes the best population, twice the
    // shared rows over the sum of both sizes: for (0,1,2,3) that is 2 * 3 / (4 + 3).
    for (const Case& c :
         {Case{"(0,1)(2)(3)", 1, 2.0 * 2 / (2 + 3)}, Case{"(0,1,2)(3)", 1, 1.0},
          Case{"(0,1)(2,3)", 0, 2.0 * 2 / (2 + 3)}, Case{"(0,1,2,3)", 0, 2.0 * 3 / (4 + 3)},
          Case{"(3,0)(1,2)", 0, 2.0 * 2 / (2 + 3)}}) {
        SCOPED_TRACE(c.pops);
        std::unique_ptr<State> s = stateOf(d4.get(), c.pops);
        const std::vector<int> tips = n->tipsUnder();
        EXPECT_EQ(InfExtract3::getSingleSplitStrict(s.get(), tips), c.strict);
        EXPECT_DOUBLE_EQ(InfExtract3::getSingleSplit(s.get(), tips), c.agreement);
    }
}

TEST_F(NodeSupport, SingleSplitEdgeCases) {
    std::unique_ptr<State> s = stateOf(d4.get(), "(0,1,2)(3)");
    // With no rows there is no population that could be cut, so the strict rule holds, while the
    // agreement below has no shared row and gives 0.
    EXPECT_EQ(InfExtract3::getSingleSplitStrict(s.get(), {}), 1.0);
    // Population (0,1,2) shares two rows with the list: 2 * 2 / (3 + 2) = 0.8.
    EXPECT_EQ(InfExtract3::getSingleSplit(s.get(), {0, 1}), 0.8);
    EXPECT_EQ(InfExtract3::getSingleSplit(s.get(), {}), 0.0);
    // A State without populations behaves the same way even for a list with rows in it: 1 for the
    // strict rule, 0 for the agreement, and no division by zero.
    std::unique_ptr<Data> none = test::matrixData({});
    std::unique_ptr<State> empty = stateOf(none.get(), "");
    ASSERT_EQ(empty->getP(), 0);
    EXPECT_EQ(InfExtract3::getSingleSplitStrict(empty.get(), {0, 1}), 1.0);
    EXPECT_EQ(InfExtract3::getSingleSplit(empty.get(), {0, 1}), 0.0);
    EXPECT_EQ(thrownBy([] { InfExtract3::getSingleSplit(nullptr, {0}); }),
              "Error in getSingleSplit: no state given!");
}

TEST_F(NodeSupport, SuperIndividualsCountWithTheirIndividuals) {
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(5, 33));
    ::testing::internal::CaptureStderr();
    d->applySuper("S", {0, 1});  // row 0 stands for two individuals; rows 2..4 become 1..3
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(d->nindiv(0), 2);
    // The population of rows 0 and 1 has three individuals, but the overlap and the node's size
    // count rows: 2 * 2 / (3 + 2), so even a matching group stays below 1.
    std::unique_ptr<State> s = stateOf(d.get(), test::popText(*d, {{0, 1}, {2, 3}}));
    EXPECT_EQ(InfExtract3::getSingleSplit(s.get(), {0, 1}), 2.0 * 2 / (3 + 2));
}

// The constructor's tally must equal the sum over the blocks of getSplits on a State of
// each block, for both rules, on trees of different shapes and with super individuals.
TEST_F(NodeSupport, TallyEqualsSplitsOfBlockStates) {
    const int n = 12;
    // One row more than n, because merging rows 3 and 12 takes one away and leaves rows 0 to 11
    // for the trees.
    std::unique_ptr<Data> d = test::matrixData(test::countMatrix(n + 1, 34));
    ::testing::internal::CaptureStderr();
    d->applySuper("S", {3, 12});
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(d->getDim(), n);
    Node* caterpillar = tree.caterpillar(n);
    HandTree other;
    Node* balanced = other.balanced(0, n);
    std::mt19937 gen(5);
    std::vector<std::string> pops;
    for (int b = 0; b < 40; ++b) {
        Groups g = test::randomGroups(n, b % 3 == 0 ? n : 4, gen);
        // Eight of the forty blocks (b = 0, 5, ..., 35) get fixed groups of neighbouring rows, so
        // that strict splits do not depend on the random draws: a node over rows 0 to 5 is one in
        // each of them. The random groups are still drawn first, so the generator advances alike
        // for every b.
        if (b % 5 == 0) g = {{0, 1}, {2, 3, 4, 5}, {6}, {7, 8, 9, 10, 11}};
        pops.push_back(test::popText(*d, g));
    }
    for (Node* top : {caterpillar, balanced}) {
        const std::vector<Node*> nodes = nodesUnder(top);
        std::vector<double> strict(nodes.size(), 0.0), loose(nodes.size(), 0.0);
        // The blocks are added in file order. The agreements are fractions whose rounding depends
        // on the order of the sum, and the comparison below is exact.
        for (const std::string& p : pops) {
            std::unique_ptr<State> s = stateOf(d.get(), p);
            const std::vector<double> a = InfExtract3::getSplits(s.get(), nodes, true);
            const std::vector<double> b = InfExtract3::getSplits(s.get(), nodes, false);
            for (std::size_t k = 0; k < nodes.size(); ++k) {
                strict[k] += a[k];
                loose[k] += b[k];
            }
        }
        ScratchFile f("tally.xml", test::resultText(pops));
        KvXml reader(f.path);
        InfExtract3 ie(d.get(), &reader, nodes, false);
        EXPECT_EQ(ie.getWeights(), strict);
        EXPECT_EQ(ie.getWeights2(), loose);
        // Stops before the last node: in post-order that is the root, which has no father and is
        // not given a weight. The others are compared with tally times 1.0 / 40, as dividing by 40
        // can differ in the last bit.
        for (std::size_t k = 0; k + 1 < nodes.size(); ++k)
            EXPECT_EQ(nodes[k]->weight, strict[k] * (1.0 / 40));
    }
}

TEST_F(NodeSupport, FileWithoutBlocksIsRefusedAndNoWeightWritten) {
    Node* top = tree.caterpillar(3);
    const std::vector<Node*> nodes = nodesUnder(top);
    ScratchFile f("none.xml", test::resultText({}));
    KvXml reader(f.path);
    EXPECT_EQ(thrownBy([&] { InfExtract3(d3.get(), &reader, nodes, false); }),
              "No iterations found in file!");
    // The nodes still hold the -1 they had before the call, so the refusal comes before any weight
    // is stored.
    for (Node* n : nodes) EXPECT_EQ(n->weight, -1.0);
}

TEST_F(NodeSupport, TreeOrFileOfAnotherDataSetIsRefused) {
    Node* top = tree.caterpillar(4);  // rows 0..3, but the data has three rows
    ScratchFile f("other.xml", test::resultText({"(0,1,2)"}));
    {
        // Each case opens its own reader, because a reader keeps its position in the file and the
        // constructor reads on from there.
        KvXml reader(f.path);
        // The number in the message is the position in the node list. Post-order gives leaf 0,
        // leaf 1, their join, leaf 2, its join, then leaf 3 at position 5.
        EXPECT_EQ(thrownBy([&] { InfExtract3(d3.get(), &reader, nodesUnder(top), false); }),
                  "Error in InfExtract3: node 5 has a leaf for row 3, which the data set does "
                  "not have!");
    }
    {
        KvXml reader(f.path);
        // Here the tree fits the data, but the block names only three of the four rows, so no
        // State can be made from it.
        EXPECT_EQ(thrownBy([&] { InfExtract3(d4.get(), &reader, nodesUnder(top), false); }),
                  "State creation error");
    }
    KvXml reader(f.path);
    EXPECT_EQ(thrownBy([&] { InfExtract3(d3.get(), &reader, {nullptr}, false); }),
              "Error in InfExtract3: node 0 of the node list is missing!");
}

TEST_F(NodeSupport, VerboseRunReportsStartAndEnd) {
    Node* top = tree.caterpillar(3);
    ScratchFile f("verbose.xml", test::resultText({"(0,1,2)"}));
    KvXml reader(f.path);
    ::testing::internal::CaptureStdout();
    InfExtract3 ie(d3.get(), &reader, nodesUnder(top), true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Creating average coincidence...\nFinished creating mean distance matrix.\n");
    // The constructor leaves only tallies and weights behind, no working state.
    EXPECT_EQ(ie.getState(), nullptr);
}

}  // namespace
}  // namespace kiv
