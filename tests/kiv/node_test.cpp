/*
 * Checks the tree walks, population marks and default values of kiv::Node. Small linked trees are
 * built by hand, and the ids returned by tipsUnder() and internalsUnder() or the answers of
 * isPopNode() are compared with the known shape. tellPopNodes() has to run before the population
 * queries without arguments can answer yes, since they rely on the marks it leaves. Nodes with a
 * missing child must make the walks throw, and a ladder of 20000 leaves tests them at great depth.
 */
#include "kiv/node.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/support/hand_tree.h"

namespace kiv {
namespace {

using test::HandTree;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Rows 0..3 joined in pairs under nodes 4 and 5, then under the root 6:
//          6
//      4       5
//    0   1   2   3
class FourLeaves : public ::testing::Test {
  protected:
    void SetUp() override {
        pairAB = tree.join(tree.leaf(0), tree.leaf(1), 0.00001, 4);
        pairCD = tree.join(tree.leaf(2), tree.leaf(3), 0.00001, 5);
        root = tree.join(pairAB, pairCD, 1.00001, 6);
    }
    HandTree tree;
    Node* pairAB = nullptr;
    Node* pairCD = nullptr;
    Node* root = nullptr;
};

TEST_F(FourLeaves, TipsUnderListsLeftSubtreeFirst) {
    EXPECT_THAT(root->tipsUnder(), ElementsAre(0, 1, 2, 3));
    EXPECT_THAT(pairCD->tipsUnder(), ElementsAre(2, 3));
    EXPECT_THAT(pairAB->left->tipsUnder(), ElementsAre(0));
}

TEST_F(FourLeaves, InternalsUnderIsPreOrder) {
    EXPECT_THAT(root->internalsUnder(), ElementsAre(6, 4, 5));
    EXPECT_THAT(pairAB->left->internalsUnder(), ElementsAre());
}

TEST_F(FourLeaves, IsPopNodeComparesLeafSets) {
    struct Case {
        std::vector<int> list;
        bool expected;
    };
    // Order does not matter, but the sets must match. {0, 0} has as many entries as the pair has
    // leaves and still fails, as do rows outside the tree and the empty list.
    const Case cases[] = {
        {{0, 1}, true},     {{1, 0}, true},  {{0, 2}, false},  {{0}, false},
        {{0, 1, 2}, false}, {{0, 0}, false}, {{7, -1}, false}, {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pairAB->isPopNode(c.list), c.expected) << ::testing::PrintToString(c.list);
    EXPECT_TRUE(root->isPopNode({3, 2, 1, 0}));
}

TEST_F(FourLeaves, PopulationMarksNeedAnId) {
    EXPECT_FALSE(pairAB->isPopNode());  // no marks yet
    // Marks the subtree with the id of the pair, 4. Its left leaf then lies under a population
    // node without being one, because its own id 0 differs from the mark.
    pairAB->tellPopNodes(pairAB);
    EXPECT_TRUE(pairAB->isPopNode());
    EXPECT_TRUE(pairAB->isUnderPopNode());
    EXPECT_FALSE(pairAB->left->isPopNode());
    EXPECT_TRUE(pairAB->left->isUnderPopNode());

    // A node fresh from newick text has id -1, like an unmarked node's population id.
    Node fresh;
    fresh.id = -1;
    EXPECT_FALSE(fresh.isPopNode());
    EXPECT_FALSE(fresh.isUnderPopNode());
}

TEST_F(FourLeaves, SingleLeafPopulationAtRowZeroIsItsOwnPopulationNode) {
    Node* leaf0 = pairAB->left;
    // The mark is now the leaf's id 0, which has to be told apart from -1, the mark of a node
    // without population.
    leaf0->tellPopNodes(leaf0);
    EXPECT_TRUE(leaf0->isPopNode());
    EXPECT_FALSE(leaf0->isUnderPopNode());
}

TEST(NodeRecord, DefaultsAndBranchLength) {
    Node n;
    EXPECT_EQ(n.left, nullptr);
    EXPECT_EQ(n.father, nullptr);
    EXPECT_EQ(n.weight, -1);
    EXPECT_EQ(n.weight2, -1);
    EXPECT_FALSE(n.intree);
    EXPECT_EQ(n.id, 0);
    EXPECT_EQ(n.lefting, -1);
    EXPECT_EQ(n.numchildren, 1);
    EXPECT_EQ(n.popnodeid, -1);
    EXPECT_EQ(n.getDist(), 0);

    Node f;
    f.age = 2.5;
    n.age = 1;
    // The branch length is the father's height minus the node's own, 2.5 - 1; without a father it
    // is 0.
    n.setFather(&f);
    EXPECT_DOUBLE_EQ(n.getDist(), 1.5);
}

TEST(NodeRecord, AssignCertaintyFillsFirstOrSecondWeight) {
    Node n;
    n.assignCertainty(0.4, true);
    n.assignCertainty(0.7, false);
    EXPECT_DOUBLE_EQ(n.weight, 0.4);
    EXPECT_DOUBLE_EQ(n.weight2, 0.7);
}

TEST(NodeRecord, IsInList) {
    const std::vector<int> list{4, 2, 9};
    EXPECT_TRUE(Node::isinlist(9, &list));
    EXPECT_FALSE(Node::isinlist(3, &list));
    EXPECT_FALSE(Node::isinlist(3, nullptr));
}

// A node with only a left child is refused by every walk, with its own error line.
TEST(NodeRecord, NodeWithOneChildIsRefused) {
    Node leaf;
    leaf.id = 0;
    Node lopsided;
    lopsided.left = &leaf;
    Node top;
    Node other;
    other.id = 1;
    // The broken node sits one level below top, so a walk has to descend to it before it can
    // notice the missing child.
    top.left = &lopsided;
    top.right = &other;

    auto expectRefused = [](auto call, const char* line) {
        ::testing::internal::CaptureStderr();
        try {
            call();
            ADD_FAILURE() << "no error for " << line;
        } catch (const std::string& e) {
            EXPECT_EQ(e, "Unmatched node!");
        }
        EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(line));
    };
    expectRefused([&] { top.tipsUnder(); }, "Unmatched node B\n");
    expectRefused([&] { top.internalsUnder(); }, "Unmatched node C\n");
    expectRefused([&] { top.isPopNode(std::vector<int>{0, 1}); }, "Unmatched node B\n");
}

// Deep ladders must not exhaust the call stack, and the walks stay linear.
TEST(NodeRecord, WalksOfADeepLadder) {
    HandTree tree;
    const int leaves = 20000;
    Node* root = tree.caterpillar(leaves);
    const std::vector<int> tips = root->tipsUnder();
    // Stops here on a wrong count, because the loop below would read past the end of a shorter
    // list.
    ASSERT_EQ(tips.size(), static_cast<size_t>(leaves));
    for (int i = 0; i < leaves; ++i) ASSERT_EQ(tips[static_cast<size_t>(i)], i);
    EXPECT_EQ(root->internalsUnder().size(), static_cast<size_t>(leaves - 1));
    std::vector<int> reversed(tips.rbegin(), tips.rend());
    EXPECT_TRUE(root->isPopNode(reversed));
    // The last entry was row 0. The length stays right and 19999 rows still match, so a comparison
    // of sizes alone would give the wrong answer.
    reversed.back() = leaves;  // one row swapped for one outside the tree
    EXPECT_FALSE(root->isPopNode(reversed));
}

}  // namespace
}  // namespace kiv
