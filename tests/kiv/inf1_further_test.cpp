/*
 * Exercises what Inf1 offers around its merging: random starting partitions, certainty weights on
 * nodes, averaging a matrix while swapping the tree, and order queries on rows. Each test makes a
 * small matrix, builds an Inf1 on it and compares nodes, partition or matrix with values worked
 * out by hand. Tests that need a root first climb to a single population through the fixture's
 * helper. Refused input is checked by the thrown text and, in several cases, by what reaches
 * stderr. The Data has to outlive the tree, which is given only a raw pointer to it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/node.h"
#include "kiv/state.h"
#include "kiv/support/inf1_fixture.h"

namespace kiv {
namespace {

using test::Groups;
using test::Matrix;
using ::testing::HasSubstr;

class Further : public ::testing::Test {
  protected:
    void SetUp() override { test::seedGenerator(51); }
    // Climbs until one population is left, so the returned tree has a root. The progress output is
    // captured to keep it out of the test log.
    std::unique_ptr<Inf1> merged(Data* d, const Groups& g) {
        auto tree = test::newBuilder(d, g);
        test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
        return tree;
    }
};

TEST_F(Further, RandomStartWithOnePopulationPerRow) {
    auto d = test::matrixData(test::countMatrix(5, 2), test::letterNames(5));
    Inf1 tree(d.get(), -1, nullptr, -1, 1, false, 100);
    ASSERT_EQ(tree.getState()->getP(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tree.getState()->getIndInPop(i), std::vector<int>{i});
    EXPECT_EQ(tree.getState()->getBetaModel(), 2);
    // Five leaves and the four joins that can follow, 2 * 5 - 1. Only the leaves are assigned so
    // far.
    EXPECT_EQ(tree.getNodes().size(), 9u);
    EXPECT_EQ(tree.getPopNodes(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(tree.getAssignedNodes(), 5);
    EXPECT_EQ(tree.getTreeScale(), 0);
    EXPECT_EQ(tree.getCurrentHeight(), 0);
    EXPECT_EQ(tree.getTestMax(), 100);
}

// With an ignored super individual the random start makes as many nodes as the merging
// constructor, so that every non-ignored row can be joined.
TEST_F(Further, RandomStartHasNodesForEveryJoin) {
    auto d = test::matrixData(test::countMatrix(6, 2), test::letterNames(6));
    d->makeSuper("*S(A,B)");  // 5 rows, one ignored
    Inf1 tree(d.get(), -1, nullptr, -1, 1, false, 100);
    EXPECT_EQ(tree.getNodes().size(), 8u);  // 5 leaves, 3 joins for the 4 other rows
    tree.linkNodes(1, 2, 1, false, true, false);
    tree.linkNodes(3, 4, 1, false, true, false);
    // Rows 1 and 3 already have parents by now, so this call joins the subtrees holding them, and
    // the last of the 8 nodes covers all four non-ignored rows.
    tree.linkNodes(1, 3, 1, false, true, false);
    EXPECT_EQ(tree.getNodes()[7]->tipsUnder().size(), 4u);
}

TEST_F(Further, RandomStartWithFewerPopulations) {
    auto d = test::matrixData(test::countMatrix(8, 2), test::letterNames(8));
    Inf1 tree(d.get(), 3, nullptr, -1, 1, false, 100);
    // The requested 3 is an upper limit, so the node list is compared with the number of
    // populations that came out.
    EXPECT_LE(tree.getState()->getP(), 3);
    EXPECT_EQ(tree.getPopNodes().size(), static_cast<size_t>(tree.getState()->getP()));
    EXPECT_TRUE(test::cachesCurrent(*tree.getState()));
}

// Rows (0 3 1), (3 0 1), (1 1 0): the node over A and B keeps 6 of its rows' 8.
TEST_F(Further, CertaintyFromAMatrix) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1}, 10, 1), test::letterNames(3));
    auto tree = merged(d.get(), {{0, 1}, {2}});
    Matrix m = {{0, 3, 1}, {3, 0, 1}, {1, 1, 0}};
    tree->setcertainty(&m);
    // Rows take nodes 0 to 2, so node 3 is the first join. A and B have row sums of 4 each, and 3
    // + 3 of that lies between them: 6 / 8. The root covers every row and keeps 10 of 10.
    EXPECT_DOUBLE_EQ(tree->getNodes()[3]->weight, 0.75);
    EXPECT_DOUBLE_EQ(tree->getRoot()->weight, 1.0);

    // One matrix is a row short and the other a column short, so both dimensions have to be
    // checked against the three rows of the data.
    for (Matrix bad : {Matrix{{0, 3, 1}, {3, 0, 1}}, Matrix{{0, 3}, {3, 0}, {1, 1}}}) {
        std::string err;
        const std::string thrown =
            test::thrownBy([&] { err = test::stderrOf([&] { tree->setcertainty(&bad); }); });
        EXPECT_EQ(thrown, "setcertainty: wrong matrix size!");
    }
    ::testing::internal::CaptureStderr();
    // A null matrix is refused in the same way. The text on stderr has no exclamation mark, unlike
    // the thrown one.
    test::thrownBy([&] { tree->setcertainty(nullptr); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "setcertainty: wrong matrix size\n");
}

TEST_F(Further, DiagonaliseAveragesWithTheTransposeAndSwapsTheRoot) {
    auto d = test::matrixData(test::blockMatrix({0, 1}, 10, 1), test::letterNames(2));
    auto tree = merged(d.get(), {{0}, {1}});
    Node* left = tree->getRoot()->left;
    Matrix m = {{0, 2}, {4, 0}};
    tree->diagonaliseOnM(&m, false);
    // The averaging works in place: the first cell becomes (2 + 4) / 2 = 3, and the second is then
    // averaged with that new 3, (4 + 3) / 2 = 3.5.
    EXPECT_EQ(m, (Matrix{{0, 3}, {3.5, 0}}));
    EXPECT_EQ(tree->getRoot()->right, left);
    // With true the matrix stays as it is, but the root's children are still swapped, which brings
    // the left one back.
    tree->diagonaliseOnM(&m, true);
    EXPECT_EQ(m, (Matrix{{0, 3}, {3.5, 0}}));
    EXPECT_EQ(tree->getRoot()->left, left);
    Matrix ragged = {{0, 2}, {4}};
    EXPECT_THAT(test::thrownBy([&] { tree->diagonaliseOnM(&ragged, false); }),
                HasSubstr("not square"));
}

// Populations (3, 1) and (0, 2): the full order is 3, 1, 0, 2.
TEST_F(Further, FullOrderFollowsTheMemberLists) {
    auto d = test::matrixData(test::countMatrix(7, 2), test::letterNames(7));
    auto tree = test::newBuilder(d.get(), {{3, 1}, {0, 2}, {4, 5, 6}});
    EXPECT_TRUE(tree->inFullOrder(1, 0));
    EXPECT_FALSE(tree->inFullOrder(2, 3));
    EXPECT_TRUE(tree->inFullOrder(0, 0));
    // The row met first decides, so 6 comes before 99 although no row 99 exists. An error needs
    // both to be absent, as with 50 and 60 below.
    EXPECT_TRUE(tree->inFullOrder(6, 99));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(test::thrownBy([&] { tree->inFullOrder(50, 60); }),
              "statesInOrder: states not found!");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "statesInOrder: states not found!\n");
}

TEST_F(Further, OrderInsideOnePopulation) {
    auto d = test::matrixData(test::countMatrix(4, 2), test::letterNames(4));
    auto tree = test::newBuilder(d.get(), {{3, 1}, {0, 2}});
    // Position in the member list counts, not the row number: 3 is listed before 1, and 2 after 0.
    EXPECT_TRUE(tree->inOrder(3, 1));
    EXPECT_FALSE(tree->inOrder(2, 0));
    ::testing::internal::CaptureStderr();
    // Rows 1 and 0 are in different populations, which inOrder refuses, while inFullOrder ranks
    // the same kind of pair across populations.
    EXPECT_EQ(test::thrownBy([&] { tree->inOrder(1, 0); }),
              "inOrder:Comparing individuals in different populations!");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "inOrder:Comparing individuals in different populations!\n");

    std::unique_ptr<Inf1> verbose;
    // Construction is captured as well, since a verbose tree may print while it is being built.
    test::stdoutOf([&] {
        verbose = std::make_unique<Inf1>(d.get(), test::newState(d.get(), {{3, 1}, {0, 2}}),
                                         nullptr, -1, true, 10, 0);
    });
    EXPECT_THAT(test::stdoutOf([&] { verbose->inOrder(0, 2); }),
                HasSubstr("Comparing 0 and 2 in pop 1\n"));
}

}  // namespace
}  // namespace kiv
