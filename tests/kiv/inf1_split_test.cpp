#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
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

// The tree stands on the partition: one population subtree per population, in the state's
// order, each a node without a father over exactly the population's non-ignored rows (-1
// for a population of ignored rows only), and every ignored row a lone leaf.
::testing::AssertionResult treeStandsOnPartition(const Inf1& tree) {
    const State& s = *tree.getState();
    const Data& d = *s.getData();
    const std::vector<Node*> nodes = tree.getNodes();
    const std::vector<int>& popnodes = tree.getPopNodes();
    if (static_cast<int>(popnodes.size()) != s.getP())
        return ::testing::AssertionFailure()
               << popnodes.size() << " population nodes for " << s.getP() << " populations";
    if (nodes.empty() || tree.getRoot() != nodes.back())
        return ::testing::AssertionFailure() << "the root is not the last node";
    for (int p = 0; p < s.getP(); ++p) {
        std::vector<int> rows = tree.ignoreIgnorables(s.getIndInPop(p));
        std::sort(rows.begin(), rows.end());
        const int id = popnodes[p];
        if (rows.empty()) {
            if (id != -1)
                return ::testing::AssertionFailure() << "population " << p << " has node " << id;
            continue;
        }
        if (id < 0 || id >= static_cast<int>(nodes.size()))
            return ::testing::AssertionFailure() << "population " << p << " has no node";
        const Node* n = nodes[id];
        if (n->father != nullptr)
            return ::testing::AssertionFailure()
                   << "the node of population " << p << " has a father";
        std::vector<int> tips = n->tipsUnder();
        std::sort(tips.begin(), tips.end());
        if (tips != rows)
            return ::testing::AssertionFailure() << "population " << p << " has other leaves";
    }
    for (int r = 0; r < d.getDim(); ++r)
        if (d.getIgnore(r) && (nodes[r]->father != nullptr || nodes[r]->left != nullptr))
            return ::testing::AssertionFailure() << "ignored row " << r << " is in the tree";
    return ::testing::AssertionSuccess();
}

// The skeleton alone: every link joins two members of one population.
int skeletonLinks(const Inf1& tree) {
    int links = 0;
    for (int p = 0; p < tree.getState()->getP(); ++p) {
        const size_t rows = tree.ignoreIgnorables(tree.getState()->getIndInPop(p)).size();
        if (rows > 1) links += static_cast<int>(rows) - 1;
    }
    return links;
}

double posteriorOf(Data* d, const Groups& g) {
    std::unique_ptr<State> s(test::newState(d, g));
    return s->posteriorProb(nullptr);
}

class Split : public ::testing::Test {
  protected:
    void SetUp() override { test::seedGenerator(81); }
    static bool split(Inf1& tree, bool stopattop) {
        bool made = false;
        test::stdoutOf([&] { made = tree.doBestSplit(stopattop); });
        return made;
    }
    static void climb(Inf1& tree, bool stopattop) {
        test::stdoutOf([&] { tree.splitHillClimb(stopattop); });
    }
    // A B C | D E F: rows copy 10 within their block, 1 across.
    std::unique_ptr<Data> blocks =
        test::matrixData(test::blockMatrix({0, 0, 0, 1, 1, 1}, 10, 1), test::letterNames(6));
};

// One population over two blocks: the best split is into the blocks, and the tree
// becomes their skeleton.
TEST_F(Split, OnePopulationSplitsIntoItsBlocks) {
    auto tree = test::newBuilder(blocks.get(), {{0, 1, 2, 3, 4, 5}});
    const double before = tree->getState()->posteriorProb(nullptr);
    EXPECT_TRUE(split(*tree, true));
    EXPECT_EQ(test::canonical(*tree->getState()), (Groups{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_GT(tree->getState()->posteriorProb(nullptr), before);
    EXPECT_TRUE(test::cachesCurrent(*tree->getState()));
    EXPECT_TRUE(treeStandsOnPartition(*tree));
    EXPECT_EQ(tree->getAssignedNodes(), 6 + 4);
    EXPECT_EQ(tree->getRoot()->left, nullptr);
}

// E F G H split more sharply than A B C D (6 across its halves instead of 1), so the
// first split is of the second population.
TEST_F(Split, TheSplitThatScoresBestIsMadeFirst) {
    Matrix m = test::blockMatrix({0, 0, 1, 1, 2, 2, 3, 3}, 10, 1);
    for (int i : {0, 1})
        for (int j : {2, 3}) m[i][j] = m[j][i] = 6;
    auto d = test::matrixData(m, test::letterNames(8));
    const double firstHalf = posteriorOf(d.get(), {{0, 1}, {2, 3}, {4, 5, 6, 7}});
    const double secondHalf = posteriorOf(d.get(), {{0, 1, 2, 3}, {4, 5}, {6, 7}});
    ASSERT_GT(secondHalf, firstHalf);

    for (const Groups& start :
         {Groups{{0, 1, 2, 3}, {4, 5, 6, 7}}, Groups{{4, 5, 6, 7}, {0, 1, 2, 3}}}) {
        auto tree = test::newBuilder(d.get(), start);
        EXPECT_TRUE(split(*tree, false));
        EXPECT_EQ(test::canonical(*tree->getState()), (Groups{{0, 1, 2, 3}, {4, 5}, {6, 7}}));
        EXPECT_NEAR(tree->getState()->posteriorProb(nullptr), secondHalf,
                    1e-9 * std::fabs(secondHalf));
        EXPECT_TRUE(treeStandsOnPartition(*tree));
        EXPECT_EQ(tree->getAssignedNodes(), 8 + skeletonLinks(*tree));
    }
}

// Splitting a block lowers the posterior: the climb with stopattop stops at the blocks,
// and a further step finds nothing and changes nothing.
TEST_F(Split, ClimbWithStopAtTopStopsWhenNoSplitRaisesThePosterior) {
    auto tree = test::newBuilder(blocks.get(), {{0, 1, 2, 3, 4, 5}});
    climb(*tree, true);
    EXPECT_EQ(test::canonical(*tree->getState()), (Groups{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_TRUE(treeStandsOnPartition(*tree));
    const Groups groups = test::groupsOf(*tree->getState());
    const std::vector<int> popnodes = tree->getPopNodes();
    const double post = tree->getState()->posteriorProb(nullptr);
    EXPECT_GT(post, posteriorOf(blocks.get(), {{0, 1}, {2}, {3, 4, 5}}));
    EXPECT_FALSE(split(*tree, true));
    EXPECT_EQ(test::groupsOf(*tree->getState()), groups);
    EXPECT_EQ(tree->getPopNodes(), popnodes);
    EXPECT_EQ(tree->getState()->posteriorProb(nullptr), post);
}

// Without stopattop every step splits, whatever it costs, until every row is alone.
TEST_F(Split, ClimbWithoutStopAtTopSplitsEveryRowApart) {
    auto tree = test::newBuilder(blocks.get(), {{0, 1, 2, 3, 4, 5}});
    climb(*tree, false);
    EXPECT_EQ(test::canonical(*tree->getState()), (Groups{{0}, {1}, {2}, {3}, {4}, {5}}));
    EXPECT_TRUE(treeStandsOnPartition(*tree));
    EXPECT_EQ(tree->getAssignedNodes(), 6);
    EXPECT_TRUE(test::cachesCurrent(*tree->getState()));
}

TEST_F(Split, NothingToSplitChangesNothing) {
    auto tree = test::newBuilder(blocks.get(), {{0}, {1}, {2}, {3}, {4}, {5}});
    EXPECT_FALSE(split(*tree, false));
    std::unique_ptr<Inf1> verbose;
    test::stdoutOf([&] {
        verbose = std::make_unique<Inf1>(
            blocks.get(), test::newState(blocks.get(), {{0}, {1}, {2}, {3}, {4}, {5}}), nullptr, -1,
            true, 100, 0);
    });
    EXPECT_EQ(test::stdoutOf([&] { verbose->splitHillClimb(false); }), "");
    EXPECT_EQ(verbose->getState()->getP(), 6);
    EXPECT_EQ(verbose->getPopNodes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// A cap of one seed pair leaves the greedy split no pair to try: no step counts as a
// split, so the climb ends at once instead of "splitting" for ever.
TEST_F(Split, ACapTooSmallForAnyTrialMakesNoSplit) {
    auto tree = test::newBuilder(blocks.get(), {{0, 1, 2, 3, 4, 5}}, 1);
    ASSERT_FALSE(split(*tree, false));
    climb(*tree, false);
    EXPECT_EQ(tree->getState()->getP(), 1);
    EXPECT_EQ(tree->getPopNodes(), std::vector<int>{10});
    EXPECT_TRUE(treeStandsOnPartition(*tree));
}

// A split undoes the merges: the tree is the skeleton of the new partition, the heights
// start again, and merging afterwards builds a whole tree once more.
TEST_F(Split, SplittingAfterMergesRebuildsTheSkeleton) {
    auto tree = test::newBuilder(blocks.get(), {{0, 1, 2}, {3, 4, 5}}, 10000, 1);
    test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
    ASSERT_EQ(tree->getState()->getP(), 1);
    ASSERT_EQ(tree->getCurrentHeight(), 1);
    Node* rootBefore = tree->getRoot();
    EXPECT_TRUE(split(*tree, false));
    EXPECT_EQ(test::canonical(*tree->getState()), (Groups{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_TRUE(treeStandsOnPartition(*tree));
    EXPECT_EQ(tree->getRoot(), rootBefore);  // the same node objects, relinked
    EXPECT_EQ(tree->getRoot()->left, nullptr);
    EXPECT_EQ(tree->getCurrentHeight(), 0);
    for (Node* n : tree->getNodes()) EXPECT_FALSE(n->intree);

    test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
    EXPECT_THAT(tree->getRoot()->tipsUnder(), ::testing::UnorderedElementsAre(0, 1, 2, 3, 4, 5));
    EXPECT_DOUBLE_EQ(tree->getRoot()->age, 1);
}

// Rows *S (ignored), C, D, E, F. With C D together there are as many populations as
// non-ignored rows, yet C D can still be split.
TEST_F(Split, IgnoredRowStaysOutsideAndSplitsGoOnPastItsCount) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1, 1, 2, 2}, 10, 1), test::letterNames(6));
    d->makeSuper("*S(A,B)");
    auto tree = test::newBuilder(d.get(), {{1, 2}, {3}, {4}, {0}});
    climb(*tree, false);
    EXPECT_EQ(tree->getState()->getP(), 5);
    EXPECT_TRUE(treeStandsOnPartition(*tree));
    EXPECT_EQ(tree->getAssignedNodes(), 5 + skeletonLinks(*tree));

    auto whole = test::newBuilder(d.get(), {{0}, {1, 2, 3, 4}});
    climb(*whole, false);
    EXPECT_EQ(test::canonical(*whole->getState()), (Groups{{0}, {1}, {2}, {3}, {4}}));
    EXPECT_TRUE(treeStandsOnPartition(*whole));
}

TEST_F(Split, TracesNameTheBestAndTheInferiorSplits) {
    std::unique_ptr<Inf1> tree;
    test::stdoutOf([&] {
        tree = std::make_unique<Inf1>(blocks.get(),
                                      test::newState(blocks.get(), {{0, 1, 2}, {3, 4, 5}}), nullptr,
                                      -1, true, 10000, 0);
    });
    const std::string step = test::stdoutOf([&] { tree->doBestSplit(false); });
    EXPECT_THAT(step, HasSubstr("Comparing i=0 of 2\n"));
    EXPECT_THAT(step, HasSubstr("Old -1 with prob -1e+31. 0 is the new best with posterior="));
    EXPECT_THAT(step, HasSubstr("Comparing i=1 of 2\n"));
    EXPECT_THAT(step, HasSubstr(". 1 is "));

    const std::string climbed = test::stdoutOf([&] { tree->splitHillClimb(false); });
    EXPECT_THAT(climbed, HasSubstr("Split attempt successful.\nAccepted\n<Pop>"));
    EXPECT_THAT(climbed, HasSubstr("Splitting finished.\nAccepted\n<Pop>"));
    EXPECT_THAT(climbed, HasSubstr("</Pop>\nPosterior="));
}

TEST_F(Split, RefusedOnATreeReadFromTextAndOnAnEmptyBuilder) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1, 1}, 10, 1), test::letterNames(4));
    Inf1 read(d.get(), test::newState(d.get(), {{0, 1}, {2, 3}}), "((A:1,B:1):1,(C:1,D:1):1)",
              false);
    EXPECT_THAT(test::thrownBy([&] { read.doBestSplit(false); }),
                HasSubstr("doBestSplit: this tree has no population subtrees to split"));
    EXPECT_THAT(test::thrownBy([&] { read.splitHillClimb(true); }),
                HasSubstr("splitHillClimb: this tree has no population subtrees to split"));
    EXPECT_EQ(test::canonical(*read.getState()), (Groups{{0, 1}, {2, 3}}));

    auto tree = test::newBuilder(d.get(), {{0, 1, 2, 3}});
    Inf1 taken(std::move(*tree));
    EXPECT_THAT(test::thrownBy([&] { tree->doBestSplit(false); }), HasSubstr("holds no partition"));
    EXPECT_THAT(test::thrownBy([&] { tree->reorderState(nullptr); }),
                HasSubstr("holds no partition"));
    EXPECT_THAT(test::thrownBy([&] { tree->reorderSuper(nullptr); }),
                HasSubstr("holds no partition"));
}

class Reorder : public ::testing::Test {
  protected:
    void SetUp() override { test::seedGenerator(82); }
    static void expectSameModel(const State& before, const State& after) {
        EXPECT_EQ(test::canonical(after), test::canonical(before));
        EXPECT_TRUE(test::cachesCurrent(after));
        const double p = before.posteriorProb(nullptr);
        EXPECT_NEAR(after.posteriorProb(nullptr), p, 1e-9 * std::fabs(p));
    }
};

// The builder's full order is D, B, A, C; in's populations start with A, D and B. D's
// population moves to the front, then B's between it and A's.
TEST_F(Reorder, StateFollowsTheFullOrderOfTheBuilder) {
    auto d = test::matrixData(test::countMatrix(4, 3), test::letterNames(4));
    std::unique_ptr<Inf1> tree;
    test::stdoutOf([&] {
        tree = std::make_unique<Inf1>(d.get(), test::newState(d.get(), {{3, 1}, {0, 2}}), nullptr,
                                      -1, true, 100, 0);
    });
    std::unique_ptr<State> in(test::newState(d.get(), {{0}, {3}, {1, 2}}));
    const State before(*in);
    const std::vector<int> popnodes = tree->getPopNodes();
    const std::string trace = test::stdoutOf([&] { tree->reorderState(in.get()); });
    EXPECT_EQ(test::groupsOf(*in), (Groups{{3}, {1, 2}, {0}}));
    expectSameModel(before, *in);
    EXPECT_EQ(tree->getPopNodes(), popnodes);
    EXPECT_EQ(test::groupsOf(*tree->getState()), (Groups{{3, 1}, {0, 2}}));
    EXPECT_EQ(trace,
              "Comparing 1 (D) and 0 (A)\n"
              "Reordering 1 (D) and 0 (A)\n"
              "D,A,\n"
              "Comparing 2 (B) and 1 (A)\n"
              "Comparing 2 (B) and 0 (D)\n"
              "Reordering 2 (B) and 1 (A)\n"
              "D,B,A,\n");
}

struct OrderCase {
    Groups builder;
    Groups in;
    Groups expected;
};

class ReorderCases : public Reorder, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ReorderCases, FirstMembersEndInTheBuildersOrder) {
    const OrderCase& c = GetParam();
    auto d = test::matrixData(test::countMatrix(7, 4), test::letterNames(7));
    auto tree = test::newBuilder(d.get(), c.builder);
    std::unique_ptr<State> in(test::newState(d.get(), c.in));
    const State before(*in);
    tree->reorderState(in.get());
    EXPECT_EQ(test::groupsOf(*in), c.expected);
    expectSameModel(before, *in);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReorderCases,
    ::testing::Values(
        // Already in order: nothing moves.
        OrderCase{
            {{0, 1, 2, 3, 4, 5, 6}}, {{0, 4}, {1, 6}, {3, 2, 5}}, {{0, 4}, {1, 6}, {3, 2, 5}}},
        // Reversed order: every population goes to the front in turn.
        OrderCase{
            {{6, 5, 4, 3, 2, 1, 0}}, {{0}, {1, 2}, {3, 4, 5}, {6}}, {{6}, {3, 4, 5}, {1, 2}, {0}}},
        // The order of populations of the builder comes first, then the order inside them.
        OrderCase{{{5, 6}, {2, 0}, {1, 3, 4}},
                  {{1, 0}, {2}, {5, 3}, {4, 6}},
                  {{5, 3}, {2}, {1, 0}, {4, 6}}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return test::paramName(info.index); });

// The builder's own state is always in its own order: nothing moves.
TEST_F(Reorder, OwnStateIsAlreadyInOrder) {
    auto d = test::matrixData(test::countMatrix(5, 3), test::letterNames(5));
    auto tree = test::newBuilder(d.get(), {{4, 1}, {0}, {3, 2}});
    tree->reorderState(nullptr);
    EXPECT_EQ(test::groupsOf(*tree->getState()), (Groups{{4, 1}, {0}, {3, 2}}));
    EXPECT_TRUE(treeStandsOnPartition(*tree));
}

TEST_F(Reorder, StateRefusesAPartitionItCannotOrder) {
    auto d = test::matrixData(test::countMatrix(4, 3), test::letterNames(4));
    auto tree = test::newBuilder(d.get(), {{3, 1}, {0, 2}});
    auto other = test::matrixData(test::countMatrix(3, 3), test::letterNames(3));
    std::unique_ptr<State> small(test::newState(other.get(), {{2}, {0, 1}}));
    EXPECT_EQ(test::thrownBy([&] { tree->reorderState(small.get()); }),
              "reorderState: the partition covers 3 rows but the copy matrix has 4!");
    EXPECT_EQ(test::thrownBy([&] { tree->reorderSuper(small.get()); }),
              "reorderSuper: the partition covers 3 rows but the copy matrix has 4!");
    EXPECT_EQ(test::groupsOf(*small), (Groups{{2}, {0, 1}}));

    std::unique_ptr<State> gap(test::newState(d.get(), {{1}, {0, 2, 3}}));
    gap->addEmptyPop();
    EXPECT_EQ(test::thrownBy([&] { tree->reorderState(gap.get()); }),
              "reorderState: population 2 has no members to order by!");
    EXPECT_EQ(gap->getP(), 3);
    EXPECT_EQ(test::groupsOf(*gap), (Groups{{1}, {0, 2, 3}, {}}));
}

class ReorderSuper : public Reorder {
  protected:
    void SetUp() override {
        Reorder::SetUp();
        d = test::matrixData(test::blockMatrix({0, 0, 1, 1, 2, 3, 3}, 10, 1), test::letterNames(7));
        d->makeSuper("*S(A,B)*T(E,F)");  // rows: *S, C, D, *T, G
    }
    std::unique_ptr<Data> d;
};

// Populations 0 and 2 hold the ignored rows: population 0 stays where it is, population 2
// moves before it, and the population subtrees follow.
TEST_F(ReorderSuper, IgnoredPopulationsMoveToTheFront) {
    ASSERT_EQ(d->getDim(), 5);
    ASSERT_TRUE(d->getIgnore(0) && d->getIgnore(3));
    std::unique_ptr<Inf1> tree;
    test::stdoutOf([&] {
        tree = std::make_unique<Inf1>(d.get(), test::newState(d.get(), {{0}, {1, 2}, {3}, {4}}),
                                      nullptr, -1, true, 100, 0);
    });
    ASSERT_EQ(tree->getPopNodes(), (std::vector<int>{-1, 5, -1, 4}));
    const State before(*tree->getState());
    const std::string trace = test::stdoutOf([&] { tree->reorderSuper(nullptr); });
    EXPECT_EQ(test::groupsOf(*tree->getState()), (Groups{{3}, {0}, {1, 2}, {4}}));
    EXPECT_EQ(tree->getPopNodes(), (std::vector<int>{-1, -1, 5, 4}));
    EXPECT_TRUE(treeStandsOnPartition(*tree));
    expectSameModel(before, *tree->getState());
    EXPECT_EQ(trace,
              "S,\n"
              "Number1 (C) ok!\n"
              "S,C,\n"
              "Reordering 2 (T) and 0 (S)\n"
              "T,S,C,\n"
              "Number3 (G) ok!\n"
              "T,S,C,G,\n");
}

// After the move the merge steps, which draw their pairs past the ignored populations,
// join every other row into one tree.
TEST_F(ReorderSuper, MergingAfterTheMoveBuildsTheWholeTree) {
    auto tree = test::newBuilder(d.get(), {{1}, {0}, {2}, {4}, {3}}, 1);
    tree->reorderSuper(nullptr);
    EXPECT_EQ(test::groupsOf(*tree->getState()), (Groups{{0}, {3}, {1}, {2}, {4}}));
    EXPECT_TRUE(treeStandsOnPartition(*tree));
    EXPECT_TRUE(test::cachesCurrent(*tree->getState()));
    test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
    EXPECT_EQ(tree->getState()->getP(), 3);
    EXPECT_THAT(tree->getRoot()->tipsUnder(), ::testing::UnorderedElementsAre(1, 2, 4));
    EXPECT_EQ(tree->getNodes()[0]->father, nullptr);
    EXPECT_EQ(tree->getNodes()[3]->father, nullptr);
}

// Another partition is tested on its own populations, not on the builder's, which here
// has only three.
TEST_F(ReorderSuper, AnotherPartitionIsJudgedByItsOwnPopulations) {
    auto tree = test::newBuilder(d.get(), {{0}, {3}, {1, 2, 4}});
    std::unique_ptr<State> in(test::newState(d.get(), {{1}, {0}, {2}, {3}, {4}}));
    const State before(*in);
    const std::vector<int> popnodes = tree->getPopNodes();
    tree->reorderSuper(in.get());
    EXPECT_EQ(test::groupsOf(*in), (Groups{{0}, {3}, {1}, {2}, {4}}));
    expectSameModel(before, *in);
    EXPECT_EQ(tree->getPopNodes(), popnodes);
}

// A population that mixes an ignored row with others counts as ignored, with a warning.
TEST_F(ReorderSuper, MixedPopulationMovesWithAWarning) {
    std::unique_ptr<Inf1> tree;
    test::stderrOf([&] { tree = test::newBuilder(d.get(), {{1}, {2, 0}, {3}, {4}}); });
    const std::string err = test::stderrOf([&] { tree->reorderSuper(nullptr); });
    EXPECT_EQ(err, "WARNING!!! VV plist=2 But ignoring population!\n");
    EXPECT_EQ(test::groupsOf(*tree->getState()), (Groups{{2, 0}, {3}, {1}, {4}}));
    EXPECT_TRUE(treeStandsOnPartition(*tree));
}

}  // namespace
}  // namespace kiv
