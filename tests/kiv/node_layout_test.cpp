/*
 * Checks the tree-drawing passes of Node and its matrix operations on small hand-built trees with
 * known answers. The drawing passes build on one another: calcChildrenBelow sets each node's
 * width, calcToTheLeft turns widths into positions, and calcLefting divides those by a total
 * width. Marks left by tellPopNodes change the last two, so the point at which a test sets them
 * matters. The matrix tests compare costs and weights with sums worked out by hand, and check that
 * bad matrices are refused with a thrown std::string.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kiv/node.h"
#include "kiv/support/hand_tree.h"

namespace kiv {
namespace {

using test::HandTree;
using ::testing::HasSubstr;

using Rows = std::vector<std::vector<double>>;

// The result points into m, so m must outlive it and must not be resized meanwhile. The non-const
// reference also keeps a temporary from being passed.
std::vector<std::vector<double>*> rowPointers(Rows& m) {
    std::vector<std::vector<double>*> rows;
    for (auto& row : m) rows.push_back(&row);
    return rows;
}

TEST(CalcChildrenBelow, WidthIsLeafCountToThePowerPopscale) {
    struct Case {
        double popscale;
        double rootWidth;
    };
    // The return value stays the plain count of 2 leaves, and only numchildren is scaled: 2^0.5 is
    // about 1.414 and 2^2 is 4.
    for (const Case& c : {Case{1.0, 2.0}, Case{0.5, std::sqrt(2.0)}, Case{2.0, 4.0}}) {
        HandTree tree;
        Node* root = tree.join(tree.leaf(0), tree.leaf(1), 1, 2);
        EXPECT_EQ(root->calcChildrenBelow(c.popscale), 2.0);
        EXPECT_DOUBLE_EQ(root->numchildren, c.rootWidth) << c.popscale;
        EXPECT_EQ(root->left->numchildren, 1.0);
    }
    // Powers are of leaf counts, never of sums of powers.
    HandTree tree;
    // Three leaves tell the two rules apart: sqrt(3) is about 1.732, while adding the scaled
    // widths of the children would give sqrt(2) + 1, about 2.414.
    Node* pair = tree.join(tree.leaf(0), tree.leaf(1), 1, 3);
    Node* root = tree.join(pair, tree.leaf(2), 2, 4);
    EXPECT_EQ(root->calcChildrenBelow(0.5), 3.0);
    EXPECT_DOUBLE_EQ(root->numchildren, std::sqrt(3.0));
}

// ((A,B),C) with rows 0, 1, 2 and no population marks.
class ThreeLeaves : public ::testing::Test {
  protected:
    void SetUp() override {
        a = tree.leaf(0);
        b = tree.leaf(1);
        c = tree.leaf(2);
        pair = tree.join(a, b, 1, 3);
        root = tree.join(pair, c, 2, 4);
        root->calcChildrenBelow(1.0);
    }
    HandTree tree;
    Node *a, *b, *c, *pair, *root;
};

TEST_F(ThreeLeaves, LaysLeavesOutOneUnitEach) {
    // A leaf sits at the end of its unit, and the return value is where the next subtree would
    // start. An unmarked inner node sits where its left child ends: pair at 1 after a, root at 2
    // after pair.
    EXPECT_EQ(root->calcToTheLeft(0, 1), 3.0);
    EXPECT_EQ(a->totheleft, 1.0);
    EXPECT_EQ(b->totheleft, 2.0);
    EXPECT_EQ(c->totheleft, 3.0);
    EXPECT_EQ(pair->totheleft, 1.0);
    EXPECT_EQ(root->totheleft, 2.0);

    root->calcLefting(3, false);
    EXPECT_DOUBLE_EQ(a->lefting, 1.0 / 3);
    EXPECT_DOUBLE_EQ(b->lefting, 2.0 / 3);
    EXPECT_DOUBLE_EQ(c->lefting, 1.0);
    EXPECT_DOUBLE_EQ(pair->lefting, 1.0 / 3);
    EXPECT_DOUBLE_EQ(root->lefting, 2.0 / 3);
}

TEST_F(ThreeLeaves, StartsAtTheGivenPosition) {
    EXPECT_EQ(root->calcToTheLeft(5, 1), 8.0);
    EXPECT_EQ(a->totheleft, 6.0);
    EXPECT_EQ(root->totheleft, 7.0);
}

TEST_F(ThreeLeaves, ZeroWidthGivesZeroPositions) {
    root->calcToTheLeft(0, 1);
    pair->tellPopNodes(pair);
    // A total width of 0 must give positions of 0 and not a division by zero, with either setting
    // of the flag.
    for (bool popnodesonly : {false, true}) {
        root->calcLefting(0, popnodesonly);
        for (Node* n : {a, b, c, pair, root}) EXPECT_EQ(n->lefting, 0.0) << n->id;
    }
}

TEST_F(ThreeLeaves, MarksWithoutPopulationNodeAreRefused) {
    root->calcToTheLeft(0, 1);
    pair->tellPopNodes(pair);
    // tellPopNodes set both popnode and popnodeid, so clearing the pointer alone leaves b with the
    // id 3 and no node to go with it.
    b->popnode = nullptr;
    EXPECT_THROW(
        {
            try {
                // The message is checked here and the string thrown on, so that EXPECT_THROW can
                // check the type as well.
                root->calcLefting(3, false);
            } catch (const std::string& e) {
                EXPECT_EQ(e, "Node error: inconsistency with the popnodes?");
                throw;
            }
        },
        std::string);
    // Nothing is rolled back on the throw: a keeps the value for a marked leaf, (1 - 0.5) / 3,
    // where an unmarked one would have 1 / 3.
    EXPECT_DOUBLE_EQ(a->lefting, 0.5 / 3);  // visited before b
}

TEST_F(ThreeLeaves, TellPopNodesMarksTheWholeSubtree) {
    pair->tellPopNodes(pair);
    for (Node* n : {pair, a, b}) {
        EXPECT_EQ(n->popnode, pair);
        EXPECT_EQ(n->popnodeid, 3);
    }
    EXPECT_EQ(c->popnodeid, -1);
    EXPECT_EQ(root->popnode, nullptr);
    // Passing null clears the marks of the subtree, and the id goes back to -1, the value an
    // unmarked node such as c has.
    pair->tellPopNodes(nullptr);
    EXPECT_EQ(a->popnodeid, -1);
}

// A population node over A and B: its block is its drawing width, centred.
TEST(PopulationLayout, PopulationNodeTakesItsBlock) {
    HandTree tree;
    Node* a = tree.leaf(0);
    Node* b = tree.leaf(1);
    Node* pop = tree.join(a, b, 1, 2);
    pop->calcChildrenBelow(1.0);
    pop->tellPopNodes(pop);
    EXPECT_EQ(pop->calcToTheLeft(0, 1), 2.0);
    EXPECT_EQ(pop->totheleft, 1.0);

    // Marked leaves are drawn at the middle of their unit, half a unit before totheleft: a at (1 -
    // 0.5) / 2 and b at (2 - 0.5) / 2. The population node itself is at 1 / 2.
    pop->calcLefting(2, false);
    EXPECT_DOUBLE_EQ(pop->lefting, 0.5);
    EXPECT_DOUBLE_EQ(a->lefting, 0.25);
    EXPECT_DOUBLE_EQ(b->lefting, 0.75);

    // With the flag set, the leaves collapse onto their population node's position, 0.5.
    pop->calcLefting(2, true);
    EXPECT_DOUBLE_EQ(a->lefting, 0.5);
    EXPECT_DOUBLE_EQ(b->lefting, 0.5);
}

TEST(PopulationLayout, ScaledPopulationBlockStillLaysLeavesOneUnitEach) {
    HandTree tree;
    Node* pop = tree.balanced(0, 4);
    pop->id = 10;
    Node* other = tree.leaf(4);
    Node* root = tree.join(pop, other, 5, 11);
    root->calcChildrenBelow(0.5);
    pop->tellPopNodes(pop);
    EXPECT_DOUBLE_EQ(pop->numchildren, 2.0);
    // The block of pop is 4^0.5 = 2 wide, so it runs from 3 to 5 and other takes the unit up to 6.
    // The four leaves inside still advance by 1 from 3, to 4, 5, 6 and 7, and so reach past the
    // block.
    EXPECT_EQ(root->calcToTheLeft(3, 0.5), 3 + 2 + 1.0);
    EXPECT_EQ(pop->totheleft, 4.0);  // x + 1
    const std::vector<int> tips = pop->tipsUnder();
    ASSERT_EQ(tips.size(), 4u);
    EXPECT_EQ(pop->left->left->totheleft, 4.0);
    EXPECT_EQ(pop->right->right->totheleft, 7.0);
    EXPECT_EQ(other->totheleft, 6.0);
}

TEST(PopulationLayout, SingleLeafPopulationIsCentredInItsUnit) {
    HandTree tree;
    Node* a = tree.leaf(0);
    Node* b = tree.leaf(1);
    Node* root = tree.join(a, b, 1, 2);
    root->calcChildrenBelow(1.0);
    b->tellPopNodes(b);
    EXPECT_EQ(root->calcToTheLeft(0, 1), 2.0);
    EXPECT_EQ(a->totheleft, 1.0);
    // The block of b runs from 1 to 2, so its centre is 1.5, where an unmarked leaf would be at 2.
    EXPECT_EQ(b->totheleft, 1.5);
}

TEST(PopulationLayout, DeepLadderIsLaidOut) {
    HandTree tree;
    // A ladder has almost as many levels as leaves, so a pass that called itself once per level
    // would nest nearly 20000 deep.
    const int leaves = 20000;
    Node* root = tree.caterpillar(leaves);
    EXPECT_EQ(root->calcChildrenBelow(1.0), leaves);
    EXPECT_EQ(root->calcToTheLeft(0, 1.0), leaves);
    root->calcLefting(leaves, false);
    EXPECT_DOUBLE_EQ(root->lefting, (leaves - 1.0) / leaves);
    root->tellPopNodes(root);
    EXPECT_EQ(root->left->left->popnode, root);
}

TEST(MatrixOperations, GetDistWeighsSquaredRowDistances) {
    Rows m{{0, 0, 1.5}, {0, 0, 0}, {2, 0, 0}};
    Node n;
    // Each pair adds 4 times the squared difference of the row numbers times the entry. The order
    // of the list picks the entry: {0, 2} reads m[0][2] for 4 * 4 * 1.5, and {2, 0} reads m[2][0].
    EXPECT_DOUBLE_EQ(n.getDist(rowPointers(m), {0, 2}), 24.0);
    EXPECT_DOUBLE_EQ(n.getDist(rowPointers(m), {2, 0}), 4 * 4 * 2.0);
    EXPECT_EQ(n.getDist(rowPointers(m), {1}), 0.0);

    Rows ragged{{0, 1}, {0}};
    EXPECT_THROW(n.getDist(rowPointers(ragged), {1, 0, 1}), std::string);  // entry 1 of row 1
    EXPECT_THROW(n.getDist(rowPointers(m), {3, 0}), std::string);
    EXPECT_THROW(n.getDist(rowPointers(m), {-1, 0}), std::string);
    EXPECT_THROW(n.getDist({nullptr, nullptr}, {0, 1}), std::string);
}

TEST(MatrixOperations, SetCertaintyIsTheShareOfMassAmongTheLeaves) {
    Rows m{{0, 3, 1}, {3, 0, 1}, {1, 1, 0}};
    HandTree tree;
    Node* pair = tree.join(tree.leaf(0), tree.leaf(1), 1, 3);
    Node* root = tree.join(pair, tree.leaf(2), 2, 4);
    root->setcertainty(&m);
    // Rows 0 and 1 hold 3 + 3 among themselves and 8 in all off the diagonal. The root covers all
    // the rows, so its share is 1.
    EXPECT_DOUBLE_EQ(pair->weight, 6.0 / 8.0);
    EXPECT_DOUBLE_EQ(root->weight, 1.0);
    EXPECT_EQ(pair->left->weight, -1);  // leaves keep theirs
}

TEST(MatrixOperations, SetCertaintyOnALadderMatchesTheDirectSums) {
    const int n = 7;
    Rows m(n, std::vector<double>(n));
    // The entries are not symmetric and the diagonal is not 0, so mixing up rows and columns or
    // counting an entry of a row with itself would show. Adding 0.5 keeps the divisor above 0.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) m[i][j] = (i * 7 + j * 3) % 5 + 0.5;
    HandTree tree;
    Node* root = tree.caterpillar(n);
    root->setcertainty(&m);
    for (Node* node = root; node->left; node = node->left) {
        const std::vector<int> t = node->tipsUnder();
        double among = 0, all = 0;
        for (int i : t)
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                all += m[i][j];
                if (std::find(t.begin(), t.end(), j) != t.end()) among += m[i][j];
            }
        EXPECT_NEAR(node->weight, among / all, 1e-12) << node->id;
    }
}

TEST(MatrixOperations, SetCertaintyRefusesAMatrixTooSmallAndChangesNothing) {
    HandTree tree;
    Node* pair = tree.join(tree.leaf(0), tree.leaf(1), 1, 3);
    Node* root = tree.join(pair, tree.leaf(2), 2, 4);
    Rows twoRows{{0, 1, 1}, {1, 0, 1}};
    Rows shortRow{{0, 1, 1}, {1, 0}, {1, 1, 0}};
    // Both matrices go to the same tree, so weights still at -1 show that the size is checked
    // before anything is written.
    for (Rows* m : {&twoRows, &shortRow}) {
        EXPECT_THROW(root->setcertainty(m), std::string);
        EXPECT_EQ(pair->weight, -1);
        EXPECT_EQ(root->weight, -1);
    }
    EXPECT_THROW(root->setcertainty(nullptr), std::string);
}

TEST(MatrixOperations, DiagonaliseExchangesTheChildren) {
    Rows m{{0, 1, 2}, {1, 0, 1}, {2, 1, 0}};
    HandTree tree;
    Node* pair = tree.join(tree.leaf(0), tree.leaf(1), 1, 3);
    Node* c = tree.leaf(2);
    Node* root = tree.join(pair, c, 2, 4);
    // pairs (0,1), (0,2), (1,2): 4*1*1 + 4*4*2 + 4*1*1
    EXPECT_DOUBLE_EQ(root->diagonalise(rowPointers(m)), 40.0);
    // The exchange happens although the matrix is symmetric, and the cost returned is that of the
    // leaf order 0, 1, 2.
    EXPECT_EQ(root->left, c);
    EXPECT_EQ(root->right, pair);
    EXPECT_EQ(c->diagonalise(rowPointers(m)), 0.0);

    Node lopsided;
    lopsided.left = c;
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(lopsided.diagonalise(rowPointers(m)), std::string);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("Unmatched node D\n"));
}

TEST(MatrixOperations, SwapOrderReturnsTheRowsUnchanged) {
    Rows m{{1}, {2}};
    HandTree tree;
    Node* a = tree.leaf(0);
    Node* b = tree.leaf(1);
    Node* root = tree.join(a, b, 1, 2);
    const auto rows = rowPointers(m);
    // The comparison is of pointers, so the same rows must come back in the same order; only the
    // children of root change places.
    EXPECT_EQ(root->swapOrder(rows, {0}, {1}), rows);
    EXPECT_EQ(root->left, b);
    EXPECT_EQ(root->right, a);
}

}  // namespace
}  // namespace kiv
