/*
 * Exercises the Inf1 tree builder on small matrices with known block structure, from construction
 * to the finished tree. A builder gets a copy matrix and a partition, and joins the rows of each
 * population into a ladder of nodes close to age 0; mergeHillClimb then links those subtrees up to
 * the root. The tests pin down node numbering, the treatment of ignored rows, the refusals of
 * linkNodes and the constructors, and the transfer of nodes and state on a move. Messages are
 * compared word for word, so rewording one in the builder breaks a test here.
 */
#include "kiv/inf1.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "kiv/data.h"
#include "kiv/node.h"
#include "kiv/state.h"
#include "kiv/support/inf1_fixture.h"

namespace kiv {
namespace {

using test::Groups;
using ::testing::HasSubstr;

static_assert(!std::is_copy_constructible<Inf1>::value, "a builder owns raw-pointed nodes");
static_assert(!std::is_copy_assignable<Inf1>::value, "a builder owns raw-pointed nodes");
static_assert(std::is_nothrow_move_constructible<Inf1>::value, "a builder can be returned");

// Four rows in two blocks, A B and C D. The matrix is a fixture member because builders get a
// plain pointer to it, so it must outlive the builders that are local to a test.
class Skeleton : public ::testing::Test {
  protected:
    // Reseeding before each test keeps a result from depending on which tests ran earlier.
    void SetUp() override { test::seedGenerator(11); }
    std::unique_ptr<Data> abcd =
        test::matrixData(test::blockMatrix({0, 0, 1, 1}, 10, 1), test::letterNames(4));
};

// Rows A B | C D:      6 (root, still alone)
//   4 = (A,B) at 1e-5, 5 = (C,D) at 1e-5
TEST_F(Skeleton, TwoPairsBecomeTwoPopulationSubtrees) {
    auto tree = test::newBuilder(abcd.get(), {{0, 1}, {2, 3}});
    // Four leaves need three joins, hence 7 nodes. Ids equal positions in the vector: rows take 0
    // to 3, and joins are numbered from 4 upwards in the order they are made.
    const std::vector<Node*> nodes = tree->getNodes();
    ASSERT_EQ(nodes.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(nodes[i]->id, i);
    // Indexed by population number; the value is the id of the node on top of that population's
    // subtree.
    EXPECT_EQ(tree->getPopNodes(), (std::vector<int>{4, 5}));
    // Four leaves plus two pair joins are in use, so 6 is also the id of the next node to be
    // handed out.
    EXPECT_EQ(tree->getAssignedNodes(), 6);
    EXPECT_EQ(tree->getRoot(), nodes[6]);
    EXPECT_EQ(nodes[6]->left, nullptr);
    EXPECT_EQ(nodes[4]->left, nodes[0]);
    EXPECT_EQ(nodes[4]->right, nodes[1]);
    EXPECT_EQ(nodes[5]->left, nodes[2]);
    EXPECT_EQ(nodes[5]->right, nodes[3]);
    EXPECT_DOUBLE_EQ(nodes[4]->age, 0.00001);
    EXPECT_DOUBLE_EQ(nodes[5]->age, 0.00001);
    EXPECT_EQ(nodes[0]->father, nodes[4]);
    // Skeleton links are not part of the merge tree.
    EXPECT_FALSE(nodes[4]->intree);
    EXPECT_FALSE(nodes[0]->intree);
}

// Members listed 2, 0, 1: the first member is joined deepest, the lower row on the left:
// node 4 (1e-5) = (A, C), node 5 (2e-5) = (B, node 4).
TEST_F(Skeleton, ThreeMembersMakeALadder) {
    auto tree = test::newBuilder(abcd.get(), {{2, 0, 1}, {3}});
    const std::vector<Node*> nodes = tree->getNodes();
    EXPECT_EQ(nodes[4]->left, nodes[0]);
    EXPECT_EQ(nodes[4]->right, nodes[2]);
    EXPECT_DOUBLE_EQ(nodes[4]->age, 0.00001);
    EXPECT_EQ(nodes[5]->left, nodes[1]);
    EXPECT_EQ(nodes[5]->right, nodes[4]);
    EXPECT_DOUBLE_EQ(nodes[5]->age, 0.00002);
    // Population 0 is topped by node 5, the end of its ladder. A population of one row needs no
    // join, so its leaf, node 3, stands for it.
    EXPECT_EQ(tree->getPopNodes(), (std::vector<int>{5, 3}));
}

// Six rows of which A and B are collapsed into one ignored row. This shifts the others: C, D, E
// and F become rows 1 to 4, and the partitions in these tests use the new numbers.
class WithIgnored : public ::testing::Test {
  protected:
    void SetUp() override {
        test::seedGenerator(12);
        d = test::matrixData(test::blockMatrix({0, 0, 1, 1, 2, 2}, 10, 1), test::letterNames(6));
        d->makeSuper("*S(A,B)");  // rows: *S (ignored), C, D, E, F
    }
    std::unique_ptr<Data> d;
};

TEST_F(WithIgnored, IgnoredRowStaysALoneLeafOutsideTheTree) {
    ASSERT_EQ(d->getDim(), 5);
    ASSERT_TRUE(d->getIgnore(0));
    auto tree = test::newBuilder(d.get(), {{0}, {1, 2}, {3, 4}});
    // The four rows inside the tree need 4 - 1 = 3 joins. The ignored leaf adds none, so there are
    // 8 nodes and not the 9 that five joined leaves would take.
    EXPECT_EQ(tree->getNodes().size(), 8u);  // 5 leaves, 3 internal
    // An ignored row on its own leaves its population at -1, meaning no subtree. Populations 1 and
    // 2 get the first two internal nodes after the five leaves.
    EXPECT_EQ(tree->getPopNodes(), (std::vector<int>{-1, 5, 6}));
    // The ignored row's population has no subtree to join.
    ::testing::internal::CaptureStderr();
    // With the fourth argument true, the first two are population numbers; with false, as in later
    // tests, they are node ids.
    EXPECT_EQ(test::thrownBy([&] { tree->linkNodes(1, 0, 1, true, true, false); }),
              "bad node in linknodes");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "BAD NODE\n");
    test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
    const std::vector<Node*> nodes = tree->getNodes();
    EXPECT_EQ(tree->getRoot(), nodes[7]);
    EXPECT_EQ(nodes[7]->left, nodes[5]);
    EXPECT_EQ(nodes[0]->father, nullptr);
    // Merging also changes the builder's own state: the two ordinary populations became one, and
    // the ignored one is still counted, so 3 drops to 2.
    EXPECT_EQ(tree->getState()->getP(), 2);
    EXPECT_THAT(tree->getRoot()->tipsUnder(), ::testing::UnorderedElementsAre(1, 2, 3, 4));
}

TEST_F(WithIgnored, PopulationMixingAnIgnoredRowIsWarnedAboutAndKeepsItsOtherRows) {
    std::unique_ptr<Inf1> tree;
    const std::string err = test::stderrOf([&] {
        tree = test::newBuilder(d.get(), {{0, 1}, {2}, {3, 4}});
    });
    EXPECT_EQ(err, "WARNING!!! AA plist=1 But ignoring population!\n");
    // Row 0 is dropped from population 0, which leaves row 1 alone, so leaf 1 is its top.
    // Population 2 takes node 5, the first internal id.
    EXPECT_EQ(tree->getPopNodes(), (std::vector<int>{1, 2, 5}));
}

TEST_F(WithIgnored, TestIgnorePopWarnsOnlyForAMixedPopulation) {
    auto tree = test::newBuilder(d.get(), {{0}, {1, 2}, {3, 4}});
    // Both flags start at the opposite of the expected answer, so a call that failed to set them
    // would be noticed.
    bool alone = false, plain = true;
    EXPECT_EQ(test::stderrOf([&] { alone = tree->testIgnorePop(0); }), "");
    EXPECT_TRUE(alone);
    EXPECT_EQ(test::stderrOf([&] { plain = tree->testIgnorePop(1); }), "");
    EXPECT_FALSE(plain);

    std::unique_ptr<Inf1> mixed;
    // Construction itself warns about the mixed population. That text is captured and discarded
    // here, so the next capture holds just what testIgnorePop prints.
    test::stderrOf([&] { mixed = test::newBuilder(d.get(), {{1, 0}, {2}, {3, 4}}); });
    bool found = false;
    EXPECT_EQ(test::stderrOf([&] { found = mixed->testIgnorePop(0); }),
              "WARNING!!! VV plist=2 But ignoring population!\n");
    EXPECT_TRUE(found);
    // The ignored row 0 is filtered out and the remaining rows keep their given order.
    EXPECT_EQ(mixed->ignoreIgnorables({3, 0, 1}), (std::vector<int>{3, 1}));
}

TEST_F(WithIgnored, LinkWithNoFreeNodeLeftIsRefusedAndChangesNothing) {
    auto tree = test::newBuilder(d.get(), {{0}, {1, 2}, {3, 4}});
    // The full merge uses up the 8 nodes, which sets up the shortage.
    test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
    const std::string before = test::exactTree(*tree);
    std::string err;
    // Leaf 0 lies outside the tree and node 7 is the root, so they belong to different subtrees.
    // The request is therefore not stopped as a self-merge and gets as far as asking for a new
    // node.
    const std::string thrown = test::thrownBy(
        [&] { err = test::stderrOf([&] { tree->linkNodes(0, 7, 1.0, false, true, false); }); });
    EXPECT_EQ(thrown, "ERROR! Out of nodes to allocate!");
    EXPECT_EQ(tree->getNodes()[0]->father, nullptr);
    EXPECT_EQ(tree->getAssignedNodes(), 8);
    // The shortage has to be detected before any link, age or father pointer is touched; otherwise
    // the tree would be left half joined.
    EXPECT_EQ(test::exactTree(*tree), before);
}

TEST_F(Skeleton, LinkingTwoNodesOfOneSubtreeIsRefused) {
    auto tree = test::newBuilder(abcd.get(), {{0, 1}, {2, 3}});
    ::testing::internal::CaptureStderr();
    // Nodes 0 and 1 are both under node 4 already; joining them again would give one subtree two
    // parents.
    const std::string thrown =
        test::thrownBy([&] { tree->linkNodes(0, 1, 1, false, true, false); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error: tried to merge a population with itself!\n");
    EXPECT_EQ(thrown, "Error: tried to merge a population with itself!");
    EXPECT_EQ(tree->getAssignedNodes(), 6);
}

TEST_F(Skeleton, LinkingAPopulationWithoutSubtreeIsRefused) {
    auto tree = test::newBuilder(abcd.get(), {{0, 1}, {2, 3}});
    // Valid population numbers are 0 and 1. The pairs try one past the end, a negative number in
    // first place, and a number that is far too large.
    for (auto pair : std::vector<std::pair<int, int>>{{0, 2}, {-1, 0}, {0, 7}}) {
        ::testing::internal::CaptureStderr();
        const std::string thrown =
            test::thrownBy([&] { tree->linkNodes(pair.first, pair.second, 1, true, true, false); });
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "BAD NODE\n");
        EXPECT_EQ(thrown, "bad node in linknodes") << pair.first << "," << pair.second;
    }
    EXPECT_EQ(tree->getPopNodes(), (std::vector<int>{4, 5}));
    EXPECT_THAT(test::thrownBy([&] { tree->whichPopNode(2); }), HasSubstr("population 2"));
    EXPECT_EQ(tree->whichPopNode(1), 5);
}

// A negative merge-test cap means "score every pair"; only 0, which could never merge, is
// refused. The greedy splits of the random-start builder need a cap of at least 1.
TEST_F(Skeleton, MergeTestCapOfZeroIsRefusedANegativeOneTestsEveryPair) {
    EXPECT_EQ(test::thrownBy([&] {
                  Inf1 tree(abcd.get(), test::newState(abcd.get(), {{0, 1}, {2, 3}}), nullptr, -1,
                            false, 0, 0);
              }),
              "Tree builder: the cap on the population pairs tried in one merge step must not be "
              "0 (a negative cap tests every pair), got 0!");
    for (int tmax : {-1, -10000}) {
        Inf1 tree(abcd.get(), test::newState(abcd.get(), {{0, 1}, {2, 3}}), nullptr, -1, false,
                  tmax, 0);
        EXPECT_EQ(tree.getTestMax(), tmax);
    }
    // This constructor takes no partition. It has a stricter rule than the one above, since
    // negative caps are refused here as well.
    for (int tmax : {0, -1, -10000})
        EXPECT_EQ(test::thrownBy([&] { Inf1 r(abcd.get(), -1, nullptr, -1, 1, false, tmax); }),
                  "Tree builder: the cap on the pairs tried in one greedy split must be at least "
                  "1, got " +
                      std::to_string(tmax) + "!");
}

TEST_F(Skeleton, PartitionOfAnotherMatrixIsRefused) {
    auto other = test::matrixData(test::blockMatrix({0, 0, 1}, 10, 1), test::letterNames(3));
    const std::string thrown = test::thrownBy([&] {
        // The state was made from a three-row matrix while the builder gets the four-row one; the
        // row counts are compared, so the mismatch is caught at construction.
        Inf1 tree(abcd.get(), test::newState(other.get(), {{0, 1}, {2}}), nullptr, -1, false, 10,
                  0);
    });
    EXPECT_EQ(thrown, "Tree builder: the partition covers 3 rows but the copy matrix has 4!");
    EXPECT_THAT(test::thrownBy([&] { Inf1 t(abcd.get(), nullptr, nullptr, -1, false, 10, 0); }),
                HasSubstr("no partition"));
}

TEST_F(Skeleton, MovingHandsOverEveryNodeAndTheState) {
    auto tree = test::newBuilder(abcd.get(), {{0, 1}, {2, 3}});
    // A copy of the vector is needed, because the move empties the source's own list. Comparing
    // pointers afterwards shows that the nodes were transferred and not cloned.
    const std::vector<Node*> nodes = tree->getNodes();
    State* s = tree->getState();
    Inf1 moved(std::move(*tree));
    EXPECT_EQ(moved.getNodes(), nodes);
    EXPECT_EQ(moved.getState(), s);
    EXPECT_EQ(moved.getPopNodes(), (std::vector<int>{4, 5}));
    EXPECT_EQ(tree->getState(), nullptr);
    EXPECT_TRUE(tree->getNodes().empty());
    EXPECT_EQ(tree->getRoot(), nullptr);

    // The target already has its own nodes and a state with four populations, so the assignment
    // has to replace existing contents and not merely fill an empty builder.
    Inf1 other(abcd.get(), test::newState(abcd.get(), {{0}, {1}, {2}, {3}}), nullptr, -1, false, 10,
               0);
    other = std::move(moved);
    EXPECT_EQ(other.getState(), s);
    EXPECT_EQ(other.getNodes(), nodes);
    // A merge after two moves shows that the receiving builder is still fully usable, not just
    // that its getters return the right pointers.
    test::stdoutOf([&] { other.mergeHillClimb(nullptr, false, 0); });
    EXPECT_EQ(other.getRoot()->tipsUnder().size(), 4u);
}

TEST_F(Skeleton, VerboseConstructionPrintsThePartition) {
    const std::string out = test::stdoutOf([&] {
        Inf1 tree(abcd.get(), test::newState(abcd.get(), {{0, 2}, {1, 3}}), nullptr, -1, true, 10,
                  0);
    });
    // Rows 0 and 2 print as A and C, so the output follows the partition's grouping and not the
    // blocks of the matrix.
    EXPECT_EQ(out, "<Pop>(A,C)(B,D)</Pop>\n");
}

}  // namespace
}  // namespace kiv
