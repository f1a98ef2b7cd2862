/*
 * Checks how InputData places a tree's leaves, populations and continents along one axis, and how
 * reordering changes that placement. The TwoContinents fixture writes a matrix, a fixed file and a
 * tree to a temporary directory and loads them for each of its tests. Tests change sizes or orders
 * and then call expectSoundLayout, which works out the expected positions from data.order and
 * compares them with the nodes. The order vectors, contindex and the nodes' lefting describe one
 * layout, so a change to one must reach the others.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"
#include "kiv/data.h"
#include "kiv/node.h"
#include "kiv/state.h"

namespace kiv {
namespace {

using test::loadTreeDataSet;
using test::TempDir;
using test::thrownBy;
using test::writeWhole;
using ::testing::HasSubstr;

// Nine individuals I0..I8; the fixed file merges I5, I6 into the continent K1 and I7, I8
// into K2, so the rows are I0 I1 I2 I3 I4 K1 K2. The tree ((I0,(I1,I2)),(I3,I4)) holds the
// populations 0 = (I0,I1,I2), 1 = (I3), 2 = (I4); K1 and K2 are populations 3 and 4 and
// stand outside the tree.
class TwoContinents : public ::testing::Test {
  protected:
    // Names the files and turns the fixed file on before reading, and reads the matrix before the
    // tree, whose leaves are rows of that matrix. GoogleTest skips the test body after a fatal
    // failure here, so the tests can count on a loaded tree.
    void SetUp() override {
        std::string csv = "RECIPIENT";
        for (int i = 0; i < 9; ++i) csv += ",I" + std::to_string(i);
        csv += "\n";
        for (int i = 0; i < 9; ++i) {
            csv += "I" + std::to_string(i);
            // The diagonal is 0 and every other cell lies between 1 and 5: row 2, column 4 gets 1
            // + 8 % 5 = 4.
            for (int j = 0; j < 9; ++j)
                csv += i == j ? ",0" : "," + std::to_string(1 + (i * j) % 5);
            csv += "\n";
        }
        writeWhole(dir.file("nine.csv"), csv);
        writeWhole(dir.file("fixed.txt"), "*K1(I5,I6)\n*K2(I7,I8)\n");
        // K1 and K2 appear in the Pop line but not in the Tree line. The branch lengths put all
        // five leaves at the same depth: I0 is 0.00002 + 1 below the root, I3 is 1 + 0.00002.
        writeWhole(dir.file("tree.xml"),
                   "<outputFile>\n<Iteration>\n<Pop>(I0,I1,I2)(I3)(I4)(K1)(K2)</Pop>\n"
                   "</Iteration>\n<Tree>((I0:2.000000e-05,(I1:1.000000e-05,I2:1.000000e-05):"
                   "1.000000e-05):1.000000e+00,(I3:1.000000e+00,I4:1.000000e+00):2.000000e-05):"
                   "0.000000e+00;</Tree>\n</outputFile>\n");
        data.setCopyDir(dir.path());
        data.setCopyName("nine.csv");
        data.setFixedDir(dir.path());
        data.setFixedName("fixed.txt");
        data.setUseFixed(true);
        ASSERT_TRUE(data.readCopyFile());
        ASSERT_EQ(data.d->getDim(), 7);
        ASSERT_TRUE(data.readTree(wxString(dir.file("tree.xml"))));
    }
    // Leaf ids equal row numbers, so node(5) is K1 and node(6) is K2. The id is not range-checked.
    kiv::Node* node(int id) { return data.getNodes()[static_cast<std::size_t>(id)]; }
    TempDir dir;
    InputData data;
};

// Sorts its own copy and compares it with 0..n-1, so a duplicate, a gap or a wrong length fails:
// {0, 1, 1} is not {0, 1, 2}.
bool isPermutation(std::vector<int> v, int n) {
    std::vector<int> all(static_cast<std::size_t>(n));
    std::iota(all.begin(), all.end(), 0);
    std::sort(v.begin(), v.end());
    return v == all;
}

// The layout's invariants with population scale 1: the order is a permutation of the rows
// with the continents first, poporder a permutation of the populations with the continents
// first, and every leaf sits at the centre of its cell along the axis of individuals.
void expectSoundLayout(const InputData& data) {
    const int N = data.d->getDim();
    const int G = data.getNumContinents();
    const double ss = data.supersize;
    // Continents are ss wide and other rows 1: with 7 rows, 2 continents and ss = 3 this is 7 + 2
    // * 2 = 11.
    const double W = N + G * (ss - 1);
    // Fatal checks, since the loops below use these entries as indices. They end only this helper;
    // the calling test runs on.
    ASSERT_TRUE(isPermutation(data.order, N));
    ASSERT_TRUE(isPermutation(data.poporder, static_cast<int>(data.getNumPops())));
    const std::vector<kiv::Node*> nodes = data.getNodes();
    for (int k = 0; k < N; ++k) {
        const int row = data.order[static_cast<std::size_t>(k)];
        EXPECT_EQ(data.d->getIgnore(row), k < G) << "position " << k;
        // With G = 2 and ss = 3, position 1 is centred at 3 + 1.5 = 4.5 and position 2, the first
        // row after the continents, at 6 + 0.5 = 6.5. lefting is a fraction of the width, hence
        // the factor W below.
        const double centre = k < G ? k * ss + ss / 2 : G * ss + (k - G) + 0.5;
        EXPECT_NEAR(nodes[static_cast<std::size_t>(row)]->lefting * W, centre, 1e-9)
            << "position " << k << " row " << row;
    }
    for (int k = 0; k < G; ++k)
        EXPECT_NE(std::find(data.contindex.begin(), data.contindex.end(),
                            data.poporder[static_cast<std::size_t>(k)]),
                  data.contindex.end());
}

// Walks down from top with its own stack and returns a {parent id, child id} pair for each child
// that does not point back to its parent or is older than it; equal ages pass. top must not be
// null, and its own father is not checked.
std::vector<std::vector<int>> fatherLinkErrors(kiv::Node* top) {
    std::vector<std::vector<int>> bad;
    std::vector<kiv::Node*> todo{top};
    while (!todo.empty()) {
        kiv::Node* n = todo.back();
        todo.pop_back();
        for (kiv::Node* c : {n->left, n->right}) {
            if (c == nullptr) continue;
            if (c->father != n || c->age > n->age) bad.push_back({n->id, c->id});
            todo.push_back(c);
        }
    }
    return bad;
}

TEST_F(TwoContinents, PopulationNodesNamesAndContinents) {
    EXPECT_EQ(data.popnames, (std::vector<wxString>{"Pop0", "I3", "I4", "K1", "K2"}));
    EXPECT_EQ(data.contindex, (std::vector<int>{3, 4}));
    EXPECT_EQ(data.popnodes[1], 3);
    EXPECT_EQ(data.popnodes[3], 5);
    EXPECT_EQ(data.indlist[0], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(data.order, (std::vector<int>{5, 6, 0, 1, 2, 3, 4}));
    EXPECT_EQ(data.poporder, (std::vector<int>{3, 4, 0, 1, 2}));
    expectSoundLayout(data);
}

TEST_F(TwoContinents, LayoutStaysSoundForEveryContinentSize) {
    for (double ss : {1.0, 3.0, 1.5, 2.5}) {
        data.setContSize(ss);
        expectSoundLayout(data);
    }
    data.setContSize(3);
    EXPECT_DOUBLE_EQ(node(5)->totheleft, 1.0 + 0.5);  // slot start offset 1, then its centre
    EXPECT_DOUBLE_EQ(node(6)->totheleft, 4.0 + 0.5);
}

TEST_F(TwoContinents, PopulationScaleSetsTheWidthOfEachPopulation) {
    data.ensureCorrectScaleTree(true, 0.5);
    // W = 2 continents of width 1 + the populations' leaf counts to the power 0.5.
    const double W = 2 + std::sqrt(3.0) + 1 + 1;
    EXPECT_NEAR(node(5)->lefting, 0.5 / W, 1e-12);
    // Sizes follow poporder, {3, 4, 0, 1, 2}, so the three leaves of population 0 stand third: 3
    // squared is 9. The exponent is the argument, not the 0.5 set above.
    EXPECT_EQ(data.getPopSizes(2.0), (std::vector<double>{1, 1, 9, 1, 1}));
    EXPECT_EQ(data.getPopSizes(1.0), (std::vector<double>{1, 1, 3, 1, 1}));
}

TEST_F(TwoContinents, InsidePopNodeWalksUpToAPopulationNode) {
    EXPECT_EQ(data.insidePopNode(node(1)), 0);
    EXPECT_EQ(data.insidePopNode(node(3)), 1);
    EXPECT_EQ(data.insidePopNode(node(6)), 4);
    EXPECT_EQ(data.insidePopNode(data.getRoot()), -1);
    EXPECT_EQ(data.insidePopNode(nullptr), -1);
    kiv::Node stranger;
    EXPECT_EQ(data.insidePopNode(&stranger), -1);
}

TEST_F(TwoContinents, SharedPositionsBreakThePopulationOrder) {
    // Populations 1 and 2 now share a position. Equal positions get the same rank, which leaves
    // the last place unfilled.
    node(data.popnodes[1])->lefting = node(data.popnodes[2])->lefting;
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { data.setPopOrderFromTree(); }),
              "InputData::setPopOrderFromTree error with tree poporders.");
    // In sevenths of the width the values are 0.5, 1.5, 3.5, 6.5 and 6.5; 3.5 is the middle of
    // population 0's span from 2 to 5.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error in tree poporders. Index 4 has value -1\n"
              " Leftings are: 0.0714286,0.214286,0.5,0.928571,0.928571,\n");
}

TEST_F(TwoContinents, SetPopOrderTakesOnlyPermutationsWithTheContinentsFirst) {
    const std::vector<int> before = data.poporder;
    testing::internal::CaptureStderr();
    // {0, 3, 4, 1, 2} is a true permutation and is refused only because population 0 stands before
    // the continents 3 and 4.
    const struct {
        std::vector<int> order;
        const char* why;
    } cases[] = {
        {{3, 4, 0, 1}, "it lists 4 populations of 5"},
        {{3, 4, 0, 1, 1}, "population 1 is listed twice"},
        {{3, 4, 0, 1, 5}, "no population 5"},
        {{0, 3, 4, 1, 2}, "the continents must come first"},
        {{3, 4, 0, 1, -1}, "no population -1"},
        {{}, "it lists 0 populations of 5"},
    };
    std::string printed;
    for (const auto& c : cases) {
        const std::string message = std::string("setPopOrder: refused population order: ") + c.why;
        EXPECT_EQ(thrownBy([&] { data.setPopOrder(c.order); }), message);
        EXPECT_EQ(data.poporder, before);
        printed += message + "\n";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), printed);
    data.setPopOrder({4, 3, 2, 0, 1});
    EXPECT_EQ(data.getPopOrder(), (std::vector<int>{4, 3, 2, 0, 1}));
}

// The continents swap their slots; a later relayout keeps the user's continent order.
TEST_F(TwoContinents, ReorderAllMovesTheContinentsAndTheOrderSurvivesARelayout) {
    ASSERT_TRUE(data.reorderAll({4, 3, 2, 1, 0}));
    EXPECT_EQ(data.poporder, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(data.contindex, (std::vector<int>{4, 3}));
    EXPECT_EQ(data.order[0], 6);
    EXPECT_EQ(data.order[1], 5);
    EXPECT_LT(node(6)->lefting, node(5)->lefting);
    data.setPopOrderFromTree();
    // With true the index is a place in poporder: place 0 holds population 4, which is K2.
    EXPECT_EQ(data.getPopName(0, true), "K2");
    data.setContSize(2);
    EXPECT_EQ(data.contindex, (std::vector<int>{4, 3}));
    EXPECT_EQ(data.order[0], 6);
    EXPECT_EQ(data.poporder[0], 4);
    EXPECT_EQ(data.poporder[1], 3);
    expectSoundLayout(data);
}

TEST_F(TwoContinents, ReorderAllRefusesBeforeChangingAnything) {
    const auto order = data.order;
    const auto contindex = data.contindex;
    const double l5 = node(5)->lefting;
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] {
                  data.reorderAll({3, 4, 0, 1});
              }),
              "reorderAll: refused population order: it lists 4 populations of 5");
    EXPECT_EQ(thrownBy([&] {
                  data.reorderAll({0, 3, 4, 1, 2});
              }),
              "reorderAll: refused population order: the continents must come first");
    // The order requested below is valid, so the call gets past the first checks and fails where
    // it looks up population 4 in the order in force.
    data.poporder = {3, 0, 1, 2, 2};  // continent 4 missing from the order in force
    EXPECT_EQ(thrownBy([&] {
                  data.reorderAll({4, 3, 0, 1, 2});
              }),
              "NOT FOUND POPULATION IN NEWORDER!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "reorderAll: refused population order: it lists 4 populations of 5\n"
              "reorderAll: refused population order: the continents must come first\n"
              "NOT FOUND POPULATION IN NEWORDER!\n");
    EXPECT_EQ(data.order, order);
    EXPECT_EQ(data.contindex, contindex);
    EXPECT_EQ(node(5)->lefting, l5);
}

TEST_F(TwoContinents, ReorderPopRelinksTheSubtreeSoundly) {
    const long top = data.getPopNode(0, false);
    const double topAge = node(static_cast<int>(top))->age;
    // I0 ends up between I1 and I2. Swapping children in (I0,(I1,I2)) can give 0 1 2, 0 2 1, 1 2 0
    // or 2 1 0 but not 2 0 1, so the nodes have to be linked anew.
    ASSERT_TRUE(data.reorderPop(0, {2, 0, 1}));
    EXPECT_EQ(node(static_cast<int>(top))->tipsUnder(), (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(fatherLinkErrors(data.getRoot()).empty());
    EXPECT_EQ(node(static_cast<int>(top))->age, topAge);
    EXPECT_EQ(data.order, (std::vector<int>{5, 6, 2, 0, 1, 3, 4}));
    EXPECT_EQ(data.getIndsInPop(0, false), "I2,I0,I1");
    EXPECT_EQ(data.getM(2, 2, DATAVIS_DATA), 0);
    expectSoundLayout(data);
    data.setPopOrderFromTree();  // the population keeps its span
    ASSERT_TRUE(data.reorderPop(1, {3}));
}

TEST_F(TwoContinents, ReorderPopTakesOnlyThePopulationsOwnLeaves) {
    const long top = data.getPopNode(0, false);
    testing::internal::CaptureStderr();
    // In turn: a leaf missing, a leaf repeated, a leaf of another population, one entry too many,
    // and a number that is no row.
    for (const std::vector<int>& bad :
         {std::vector<int>{2, 0}, std::vector<int>{2, 0, 0}, std::vector<int>{2, 0, 3},
          std::vector<int>{2, 0, 1, 1}, std::vector<int>{2, 0, 9}}) {
        EXPECT_FALSE(data.reorderPop(0, bad));
        EXPECT_EQ(node(static_cast<int>(top))->tipsUnder(), (std::vector<int>{0, 1, 2}));
    }
    std::string refusals;
    for (int k = 0; k < 5; ++k)
        refusals +=
            "reorderPop: refused: the new order is not a permutation of the individuals of "
            "population 0\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), refusals);
    testing::internal::CaptureStderr();
    // An unknown population throws from getPopNode, while a bad order for a known one only returns
    // false.
    EXPECT_EQ(thrownBy([&] { data.reorderPop(7, {0}); }),
              "Error in inputdata:getPopNode: invalid pop index requested!");
    testing::internal::GetCapturedStderr();
}

TEST(TreeLayoutWithoutATree, ChangesNothing) {
    InputData data;
    test::nameCopyFile(data, "inputdata_copy4.csv");
    ASSERT_TRUE(data.readCopyFile());
    // Set by hand as a marker, so that a call which rebuilds or clears the order without a tree
    // shows up below.
    data.poporder = {1, 0};
    data.calcPopBranches();
    data.setPopOrderFromTree();
    data.applytree();
    data.informNodesOfPopStatus();
    EXPECT_TRUE(data.popnodes.empty());
    EXPECT_TRUE(data.treepoporder.empty());
    EXPECT_EQ(data.poporder, (std::vector<int>{1, 0}));
    EXPECT_EQ(data.insidePopNode(nullptr), -1);
    EXPECT_FALSE(data.reorderPop(0, {0}));
    data.reorderAllDefault(true);
    EXPECT_EQ(data.poporder, (std::vector<int>{1, 0}));
}

TEST(TreeLayoutOneContinent, LeavesSitAtTheCentresOfTheirCells) {
    InputData data;
    ASSERT_TRUE(loadTreeDataSet(data));
    expectSoundLayout(data);
    EXPECT_EQ(data.treepoporder, (std::vector<int>{0, 1, 2}));
    data.reorderAllDefault(true);
    // With a tree loaded the call empties poporder, where without one it left it alone. applytree
    // then fills it again.
    EXPECT_TRUE(data.poporder.empty());
    data.applytree();
    EXPECT_EQ(data.poporder.size(), 3u);  // exactly one entry per population again
}

}  // namespace
}  // namespace kiv
