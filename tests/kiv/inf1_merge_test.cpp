#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/node.h"
#include "kiv/state.h"
#include "kiv/support/inf1_fixture.h"
#include "tools/simdata.h"

namespace kiv {
namespace {

using test::Groups;
using test::Matrix;
using ::testing::HasSubstr;

// The pair that scoring every candidate of the exhaustive order on a merged copy picks:
// the first one with the highest posterior, or (-1, -1) when none beats `floor`.
std::pair<int, int> bestPairByEnumeration(const State& s, double floor = -1e31) {
    std::pair<int, int> best{-1, -1};
    double bestpost = floor;
    for (int a = s.getP() - 1; a >= 1; --a)
        for (int b = a - 1; b >= 0; --b) {
            State t(s);
            t.merge(a, b);
            const double p = t.posteriorProb(nullptr);
            if (p > bestpost) {
                bestpost = p;
                best = {a, b};
            }
        }
    return best;
}

bool quietMerge(Inf1& tree, int mmax, bool stopattop, int treemodification) {
    bool made = false;
    test::stdoutOf([&] { made = tree.doBestMerge(mmax, stopattop, treemodification); });
    return made;
}

class MergeStep : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { test::seedGenerator(21); }
    std::unique_ptr<Inf1> builder(Data* d, const Groups& g, int tmax = 10000, int ts = 0) {
        auto tree = test::newBuilder(d, g, tmax, ts);
        tree->setFastMergeScoring(GetParam());
        return tree;
    }
};

// Rows A B | C D: one step joins the two pair nodes under node 6 at 1 + 0.00001.
TEST_P(MergeStep, TwoPairsJoinUnderTheRoot) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1, 1}, 10, 1), test::letterNames(4));
    auto tree = builder(d.get(), {{0, 1}, {2, 3}});
    EXPECT_TRUE(quietMerge(*tree, 10000, false, 0));
    EXPECT_EQ(tree->stepsScoredByChange(), GetParam() ? 1 : 0);
    const std::vector<Node*> nodes = tree->getNodes();
    EXPECT_EQ(tree->getRoot(), nodes[6]);
    EXPECT_EQ(nodes[6]->left, nodes[4]);
    EXPECT_EQ(nodes[6]->right, nodes[5]);
    EXPECT_DOUBLE_EQ(nodes[6]->age, 1.00001);
    EXPECT_TRUE(nodes[6]->intree && nodes[4]->intree && nodes[5]->intree);
    EXPECT_EQ(tree->getPopNodes(), std::vector<int>{6});
    EXPECT_EQ(tree->getState()->getIndInPop(0), (std::vector<int>{0, 1, 2, 3}));
}

// A B and E F copy from each other as much as within a pair; C D stand apart. So
// populations 0 and 2 are merged first (node 9 over nodes 6 and 8), then C D joins.
TEST_P(MergeStep, MostSimilarPopulationsAreMergedFirst) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1, 1, 0, 0}, 10, 1), test::letterNames(6));
    auto tree = builder(d.get(), {{0, 1}, {2, 3}, {4, 5}});
    EXPECT_EQ(bestPairByEnumeration(*tree->getState()), std::make_pair(2, 0));
    ASSERT_TRUE(quietMerge(*tree, 10000, false, 0));
    EXPECT_EQ(tree->getState()->getIndInPop(0), (std::vector<int>{0, 1, 4, 5}));
    EXPECT_EQ(tree->getPopNodes(), (std::vector<int>{9, 7}));
    const std::vector<Node*> nodes = tree->getNodes();
    EXPECT_EQ(nodes[9]->left, nodes[6]);
    EXPECT_EQ(nodes[9]->right, nodes[8]);
    EXPECT_DOUBLE_EQ(nodes[9]->age, 1.00001);
    ASSERT_TRUE(quietMerge(*tree, 10000, false, 0));
    EXPECT_EQ(tree->getRoot(), nodes[10]);
    EXPECT_EQ(nodes[10]->left, nodes[9]);
    EXPECT_DOUBLE_EQ(nodes[10]->age, 2.00001);
}

// Every row copies the same from every other, so many merges score exactly alike; the
// first of them in the exhaustive order (the higher first population) is the one taken.
// With five rows (4,3) scores below the others by rounding and (4,2) is taken; with six
// every pair ties and (5,4) is taken.
TEST_P(MergeStep, AmongEqualScoresTheFirstListedIsTaken) {
    for (int n : {5, 6}) {
        Matrix m(n, std::vector<double>(n, 3.0));
        for (int i = 0; i < n; ++i) m[i][i] = 0;
        auto d = test::matrixData(m, test::letterNames(n));
        Groups singles;
        for (int i = 0; i < n; ++i) singles.push_back({i});
        auto tree = builder(d.get(), singles);
        const std::pair<int, int> expected = bestPairByEnumeration(*tree->getState());
        ASSERT_TRUE(quietMerge(*tree, 10000, false, 0));
        const int lo = expected.second, hi = expected.first;
        EXPECT_EQ(tree->getState()->getIndInPop(lo), (std::vector<int>{lo, hi})) << n;
        EXPECT_EQ(expected, n == 5 ? std::make_pair(4, 2) : std::make_pair(5, 4));
    }
}

// Heights of merge nodes: 0 puts each one unit above its higher child, 1 stands them at
// 1, 2, 3 in merge order, 2 adds the loss of posterior of each merge, at least 1.
TEST_P(MergeStep, HeightRules) {
    auto d =
        test::matrixData(test::blockMatrix({0, 0, 1, 1, 2, 2, 3, 3}, 10, 1), test::letterNames(8));
    const Groups singles = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}};
    for (int scale : {0, 1, 2}) {
        auto tree = builder(d.get(), singles, 10000, scale);
        double height = 0;
        bool gained = false, lostmuch = false;
        for (int step = 0; step < 7; ++step) {
            const double before = tree->getState()->posteriorProb(nullptr);
            ASSERT_TRUE(quietMerge(*tree, 10000, false, 0));
            const double after = tree->getState()->posteriorProb(nullptr);
            const Node* made = tree->getNodes()[8 + step];
            const double below = std::max(made->left->age, made->right->age);
            if (scale == 0) {
                EXPECT_DOUBLE_EQ(made->age, below + 1) << step;
            }
            if (scale == 1) {
                EXPECT_DOUBLE_EQ(made->age, step + 1.0) << step;
            }
            if (scale == 2) {
                height += std::max(1.0, before - after);
                EXPECT_DOUBLE_EQ(made->age, height) << step;
                EXPECT_DOUBLE_EQ(tree->getCurrentHeight(), height);
            }
            gained = gained || before - after <= 1;
            lostmuch = lostmuch || before - after > 1;
        }
        EXPECT_TRUE(gained && lostmuch) << "both branches of rule 2 are used";
        EXPECT_EQ(tree->getRoot(), tree->getNodes()[14]);
    }
}

// With stopattop only merges that raise the posterior are made, each link 0.00001 above
// its higher side; the blocks come out, and a further step finds nothing to do.
TEST_P(MergeStep, StopAtTopMakesOnlyImprovingMerges) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 0, 1, 1, 1}, 10, 1), test::letterNames(6));
    // The height rule of stopattop holds whatever the tree's own rule is.
    auto tree = builder(d.get(), {{0}, {1}, {2}, {3}, {4}, {5}}, 10000, 2);
    test::stdoutOf([&] { tree->mergeHillClimb(nullptr, true, 0); });
    EXPECT_EQ(test::canonical(*tree->getState()), (Groups{{0, 1, 2}, {3, 4, 5}}));
    for (int id : tree->getPopNodes()) {
        const Node* top = tree->getNodes()[id];
        EXPECT_NEAR(top->age, 0.00002, 1e-12);
    }
    const std::string treetext = test::exactTree(*tree);
    const std::vector<int> popnodes = tree->getPopNodes();
    const Groups groups = test::groupsOf(*tree->getState());
    EXPECT_FALSE(quietMerge(*tree, 10000, true, 0));
    EXPECT_EQ(test::exactTree(*tree), treetext);
    EXPECT_EQ(tree->getPopNodes(), popnodes);
    EXPECT_EQ(test::groupsOf(*tree->getState()), groups);
    EXPECT_EQ(tree->getAssignedNodes(), 10);
}

TEST_P(MergeStep, ClimbToTheEndJoinsEveryRowUnderTheLastNode) {
    kivsim::SimOptions opts;
    opts.n = 30;
    opts.k = 3;
    opts.seed = 5;
    const kivsim::SimData sim = kivsim::simulate(opts);
    Data d(&sim.matrix, sim.names);
    Groups g(10);
    for (int i = 0; i < 30; ++i) g[(i * 7) % 10].push_back(i);
    auto tree = builder(&d, g);
    test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
    EXPECT_EQ(tree->getState()->getP(), 1);
    EXPECT_EQ(tree->getRoot(), tree->getNodes().back());
    EXPECT_EQ(tree->getRoot()->tipsUnder().size(), 30u);
    EXPECT_EQ(tree->getAssignedNodes(), 59);
    EXPECT_EQ(tree->getPopNodes(), std::vector<int>{58});
}

INSTANTIATE_TEST_SUITE_P(ByChangeAndOnCopies, MergeStep, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "ByChange" : "OnCopies";
                         });

class Climb : public ::testing::Test {
  protected:
    void SetUp() override { test::seedGenerator(31); }
    Groups singles(int n) {
        Groups g;
        for (int i = 0; i < n; ++i) g.push_back({i});
        return g;
    }
};

TEST_F(Climb, SamplingWarnsOnceAndDrawsPairs) {
    auto d = test::matrixData(test::countMatrix(20, 3), test::letterNames(20));
    auto tree = test::newBuilder(d.get(), singles(20), 50);
    std::string out = test::stdoutOf([&] { tree->doBestMerge(50, false, 0); });
    EXPECT_EQ(out, "WARNING!  NOT TESTING ALL 190 COMBINATIONS! (max 50)\n");
    out = test::stdoutOf([&] { tree->doBestMerge(50, false, 0); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(tree->getState()->getP(), 18);
}

// A cap above the number of pairs, and a negative cap, list every pair: nothing is drawn,
// and both build the same tree.
TEST_F(Climb, ExhaustiveStepsDrawNothing) {
    auto d = test::matrixData(test::countMatrix(8, 4), test::letterNames(8));
    std::vector<std::string> trees;
    for (int cap : {29, -1}) {  // 28 pairs < 29
        auto tree = test::newBuilder(d.get(), singles(8), cap);
        test::seedGenerator(77);
        const std::vector<double> fresh = test::nextDraws(3);
        test::seedGenerator(77);
        test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
        EXPECT_EQ(test::nextDraws(3), fresh) << cap;
        trees.push_back(tree->getRoot()->newick(d.get(), 6));
    }
    EXPECT_EQ(trees[0], trees[1]);
}

TEST_F(Climb, MergeTestCapOfZeroIsRefusedBeforeAnythingRuns) {
    auto d = test::matrixData(test::countMatrix(6, 4), test::letterNames(6));
    auto tree = test::newBuilder(d.get(), singles(6), 10);
    const Groups before = test::groupsOf(*tree->getState());
    EXPECT_THAT(test::thrownBy([&] { tree->doBestMerge(0, false, 0); }),
                HasSubstr("must not be 0 (a negative cap tests every pair), got 0"));
    EXPECT_EQ(test::groupsOf(*tree->getState()), before);
}

// Population {S, C} holds the ignored super individual S with another row, so the whole
// partition scores minus infinity: no merge is ever made, and every pair that reaches
// population 0 warns about it.
TEST_F(Climb, PopulationMixingAnIgnoredRowBlocksMerging) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1, 1, 2, 2}, 10, 1), test::letterNames(6));
    d->makeSuper("*S(A,B)");
    std::unique_ptr<Inf1> tree;
    test::stderrOf([&] { tree = test::newBuilder(d.get(), {{0, 1}, {2}, {3}, {4}}); });
    bool made = true;
    const std::string err = test::stderrOf([&] { made = quietMerge(*tree, 10000, false, 0); });
    EXPECT_FALSE(made);
    std::istringstream lines(err);
    std::string line;
    int warnings = 0;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line, "WARNING!!! VV plist=2 But ignoring population!");
        ++warnings;
    }
    EXPECT_EQ(warnings, 3);  // (3,0), (2,0), (1,0)
}

TEST_F(Climb, SinglePopulationIsNotMerged) {
    auto d = test::matrixData(test::countMatrix(4, 4), test::letterNames(4));
    auto tree = test::newBuilder(d.get(), {{0, 1, 2, 3}});
    std::ostringstream file;
    const std::string out = test::stdoutOf([&] { tree->mergeHillClimb(&file, false, 0); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(tree->getAssignedNodes(), 7);
    EXPECT_THAT(file.str(), HasSubstr("<Tree>(((A:1.000000e-05,B:1.000000e-05):1.000000e-05,"
                                      "C:2.000000e-05):1.000000e-05,D:3.000000e-05):"
                                      "0.000000e+00;</Tree>\n"));
}

TEST_F(Climb, WritesThePosteriorBeforeAndTheTreeAfter) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1, 1}, 10, 1), test::letterNames(4));
    auto tree = test::newBuilder(d.get(), {{0, 1}, {2, 3}});
    std::ostringstream expectedpost;
    expectedpost << "<Posterior>" << tree->getState()->posteriorProb(nullptr) << "</Posterior>\n";
    std::ostringstream file;
    test::stdoutOf([&] { tree->mergeHillClimb(&file, false, 0); });
    EXPECT_EQ(file.str(), expectedpost.str() +
                              "<Tree>((A:1.000000e-05,B:1.000000e-05):1.000000e+00,"
                              "(C:1.000000e-05,D:1.000000e-05):1.000000e+00):0.000000e+00;"
                              "</Tree>\n");
}

TEST_F(Climb, ProgressBarPrintsEveryGapAndACompletionLine) {
    auto d = test::matrixData(test::countMatrix(4, 4), test::letterNames(4));
    auto tree = test::newBuilder(d.get(), singles(4));
    std::cout.precision(3);
    std::string ten;
    for (long c1 = 0; c1 < 10; ++c1) ten += test::stdoutOf([&] { tree->statusOut(c1, 10); });
    std::string expected;
    for (int p = 0; p < 100; p += 10)
        expected += "\b\b\b\b\b#" + std::string(p ? 2 : 3, ' ') + std::to_string(p) + "%";
    expected += "\b\b\b\b\b# 100%\n";
    EXPECT_EQ(ten, expected);
    EXPECT_EQ(test::stdoutOf([&] { tree->statusOut(1, 100); }), "");
    EXPECT_EQ(test::stdoutOf([&] { tree->statusOut(2, 100); }), "\b\b\b\b\b#   2%");
    EXPECT_EQ(test::stdoutOf([&] { tree->statusOut(99, 100); }), "\b\b\b\b\b# 100%\n");
    EXPECT_EQ(test::stdoutOf([&] { tree->statusOut(0, 0); }), "");
    EXPECT_EQ(std::cout.precision(), 3);
    EXPECT_FALSE(std::cout.flags() & std::ios::fixed);
    std::cout.precision(6);
}

// The super-individual rule caps copying inside populations in the matrix itself, and
// rule 2 also sweeps the hyperparameters between steps; both still merge to the end.
TEST_F(Climb, TreeModificationsMergeToTheEnd) {
    for (int modification : {1, 2}) {
        kivsim::SimOptions opts;
        opts.n = 24;
        opts.k = 3;
        opts.seed = 9;
        const kivsim::SimData sim = kivsim::simulate(opts);
        Data d(&sim.matrix, sim.names);
        Groups g(8);
        for (int i = 0; i < 24; ++i) g[(i * 5) % 8].push_back(i);
        test::seedGenerator(5);
        auto tree = std::make_unique<Inf1>(&d,
                                           new State(&d, test::popText(d, g), test::runPrior(), 1.0,
                                                     4, false, 1.0, nullptr, -1, 1),
                                           nullptr, -1, false, 10000, 0);
        const double f0 = tree->getState()->getBetaF(0);
        test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, modification); });
        EXPECT_EQ(tree->getState()->getP(), 1);
        EXPECT_EQ(tree->getRoot()->tipsUnder().size(), 24u);
        EXPECT_TRUE(tree->getState()->getDiagMod().empty()) << "the rule is off at the end";
        if (modification == 2) {
            EXPECT_NE(tree->getState()->getBetaF(0), f0);
        }
    }
}

std::string nine(double v) {
    std::ostringstream os;
    os.precision(9);
    os << v;
    return os.str();
}

TEST_F(Climb, VerboseClimbTracesEveryStep) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1, 1}, 10, 1), test::letterNames(4));
    std::unique_ptr<Inf1> tree;
    EXPECT_EQ(test::stdoutOf([&] {
                  tree = std::make_unique<Inf1>(d.get(), test::newState(d.get(), {{0, 1}, {2, 3}}),
                                                nullptr, -1, true, 10000, 0);
              }),
              "<Pop>(A,B)(C,D)</Pop>\n");
    const double before = tree->getState()->posteriorProb(nullptr);
    State merged(*tree->getState());
    merged.merge(1, 0);
    const double after = merged.posteriorProb(nullptr);
    std::ostringstream last;
    last << "Posterior 1 =" << after << "\n";
    const std::string out = test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
    EXPECT_EQ(out, "\b\b\b\b\b#   0%\b\b\b\b\b# 100%\nComparing all merges\nFound 1(C),0(A): " +
                       nine(after) + " vs -1e+31\nMerging 1 and 0 with posterior " + nine(after) +
                       "-" + nine(before) + "=" + nine(after - before) +
                       "\nMerge attempt successful.\nAccepted\n<Pop>(A,B,C,D)</Pop>\n" +
                       last.str());
    EXPECT_EQ(tree->getInitHeight(), before);
    EXPECT_EQ(tree->stepsScoredByChange(), 0) << "traces come from scoring on copies";
}

TEST_F(Climb, TreeReadFromTextCannotMerge) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1, 1}, 10, 1), test::letterNames(4));
    Inf1 tree(d.get(), test::newState(d.get(), {{0, 1}, {2, 3}}), "((A:1,B:1):1,(C:1,D:1):1):0;",
              false);
    EXPECT_THAT(test::thrownBy([&] { tree.mergeHillClimb(nullptr, false, 0); }),
                HasSubstr("no population subtrees to merge"));
}

// Scoring by the change of the touched terms must choose exactly the merges that scoring
// every candidate on a merged copy chooses: the same tree to the last bit of every
// height, the same partition in the same member order, the same random draws.
struct Config {
    const char* name;
    int n, pops, tmax;
    bool stopattop;
    int modification, scale;
    bool symmetric;
    double within = 20;   // mean copying inside a planted group; 2 between groups
    long acrosscaps = 0;  // at least so many steps carry their scores across a cap
};

class ByChangeMatchesOnCopies : public ::testing::TestWithParam<Config> {};

TEST_P(ByChangeMatchesOnCopies, SameMergesSameTreeSameDraws) {
    const Config& c = GetParam();
    Matrix m;
    std::vector<std::string> names;
    if (c.symmetric) {
        m.assign(c.n, std::vector<double>(c.n, 2.0));
        for (int i = 0; i < c.n; ++i) m[i][i] = 0;
        names = test::letterNames(c.n);
    } else {
        kivsim::SimOptions opts;
        opts.n = c.n;
        opts.k = 4;
        opts.seed = 17;
        opts.within = c.within;
        const kivsim::SimData sim = kivsim::simulate(opts);
        m = sim.matrix;
        names = sim.names;
    }
    Groups g(c.pops);
    for (int i = 0; i < c.n; ++i) g[(i * 7) % c.pops].push_back(i);

    struct Run {
        std::string tree;
        Groups groups;
        std::vector<double> draws;
        double height;
        long bychangesteps;
        long oncopies;
        long acrosscaps;
    };
    auto run = [&](bool bychange) {
        Data d(&m, names);  // the super-individual rule changes the matrix: one each
        test::seedGenerator(1234);
        Inf1 tree(&d,
                  new State(&d, test::popText(d, g), test::runPrior(), 1.0, 4, false, 1.0, nullptr,
                            -1, 1),
                  nullptr, -1, false, c.tmax, c.scale);
        tree.setFastMergeScoring(bychange);
        test::stdoutOf([&] { tree.mergeHillClimb(nullptr, c.stopattop, c.modification); });
        return Run{test::exactTree(tree),        test::groupsOf(*tree.getState()),
                   test::nextDraws(4),           tree.getCurrentHeight(),
                   tree.stepsScoredByChange(),   tree.candidatesScoredOnCopies(),
                   tree.stepsCarriedAcrossCaps()};
    };
    const Run fast = run(true);
    const Run slow = run(false);
    EXPECT_EQ(fast.tree, slow.tree);
    EXPECT_EQ(fast.groups, slow.groups);
    EXPECT_EQ(fast.draws, slow.draws);
    EXPECT_EQ(fast.height, slow.height);
    if (!c.stopattop) {
        EXPECT_EQ(fast.groups.size(), 1u);
    }
    // Every step of the fast run was scored by the change, none of the other.
    const long steps = c.pops - static_cast<long>(fast.groups.size()) + (c.stopattop ? 1 : 0);
    EXPECT_EQ(fast.bychangesteps, steps);
    EXPECT_EQ(slow.bychangesteps, 0);
    // Steps whose scores were carried across a cap of the rule, with their bounds widened.
    EXPECT_GE(fast.acrosscaps, c.acrosscaps);
    // Away from ties only the best candidate or two are scored again on a copy.
    if (!c.symmetric) {
        EXPECT_LE(fast.oncopies, 2 * steps);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Configs, ByChangeMatchesOnCopies,
    ::testing::Values(Config{"Exhaustive", 40, 12, 10000, false, 0, 0, false},
                      Config{"Sampled", 40, 12, 20, false, 0, 0, false},
                      Config{"StopAtTop", 40, 16, 10000, true, 0, 0, false},
                      Config{"SuperRule", 40, 12, 10000, false, 1, 1, false},
                      Config{"SuperRuleSampled", 40, 15, 30, false, 1, 2, false},
                      Config{"HyperSweeps", 30, 8, 10000, false, 2, 2, false},
                      Config{"SymmetricTies", 12, 12, 10000, false, 0, 0, true},
                      Config{"SymmetricTiesSampled", 12, 12, 40, false, 0, 1, true},
                      Config{"OneRowEach", 24, 24, 10000, false, 0, 2, false},
                      Config{"WeakStructure", 60, 30, 10000, false, 0, 0, false, 2.5},
                      Config{"WeakStructureSampled", 90, 45, 150, false, 1, 0, false, 2.2},
                      Config{"Larger", 150, 50, 400, false, 0, 2, false},
                      Config{"SuperRuleCapsOften", 200, 90, 600, false, 1, 0, false, 12, 5}),
    [](const ::testing::TestParamInfo<Config>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kiv
