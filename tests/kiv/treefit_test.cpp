/*
 * Checks that checkTreeFitsPartition accepts a tree matching its partition and refuses each kind
 * of mismatch with its own message. The fixture supplies one matrix, one partition and a fresh
 * matching forest per call; a case breaks one of these, and refusal returns the text thrown, or ""
 * when the check passes. Whole messages are compared, so rewording one in the checker means
 * changing it here too.
 */
#include "kiv/treefit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kiv/node.h"
#include "kiv/support/forest.h"
#include "kiv/support/inf1_fixture.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::Forest;

// d has to be declared before s: members are initialised in declaration order, and s is built from
// d.get().
class TreeFit : public ::testing::Test {
  protected:
    // Rows A, B, C, D, S; S is an ignored super individual made of E and F.
    std::unique_ptr<Data> d = [] {
        test::seedGenerator(5);
        auto m =
            test::matrixData(test::blockMatrix({0, 0, 1, 1, 2, 2}, 10, 1), test::letterNames(6));
        // Merging E and F turns the six rows into five, which makes S row 4.
        m->makeSuper("*S(E,F)");
        return m;
    }();
    std::unique_ptr<State> s = test::stateFromText(d.get(), "(A,B)(C,D)(S)", test::runPrior());

    // ((A,B)5,(C,D)6)7 with S's leaf alone: rows 0..4, internal nodes 5..7.
    Forest fitting() { return Forest::pairOfPairs(8); }
    std::string refusal(const Forest& f, const Node* root, const State& partition) {
        return test::thrownBy([&] { checkTreeFitsPartition(f.list, root, partition, *d, "here"); });
    }
};

TEST_F(TreeFit, TreeOverThePartitionWithTheContinentOutsideFits) {
    Forest f = fitting();
    EXPECT_EQ(refusal(f, f.list[7], *s), "");
}

TEST_F(TreeFit, EachWayOfNotFittingHasItsMessage) {
    const std::string head = "here: the tree does not fit its partition: ";
    {
        Forest f = fitting();
        EXPECT_EQ(refusal(f, nullptr, *s), head + "there is no root");
    }
    {
        // Four nodes cannot cover five rows. The root passed is not null, so the missing-root
        // message is not the one expected.
        Forest f(4);
        EXPECT_EQ(refusal(f, f.list[0], *s), head + "it has fewer nodes than the matrix has rows");
    }
    {
        Forest f = fitting();
        // Only the right link is cleared, so node 6 keeps its left child.
        f.list[6]->right = nullptr;
        EXPECT_EQ(refusal(f, f.list[7], *s), head + "Malformed tree: node 6 has a single child");
    }
    {
        Forest f = fitting();
        EXPECT_EQ(refusal(f, f.list[5], *s), head + "the root is not a top node of the node list");
    }
    {
        Forest f = fitting();  // S's leaf inside the tree, in place of D's
        f.list[6]->right = f.list[4];
        f.list[4]->father = f.list[6];
        // The father links are changed along with the child link, so that the node list stays
        // consistent and D's missing leaf is what gets reported.
        f.list[3]->father = nullptr;
        EXPECT_EQ(refusal(f, f.list[7], *s), head + "individual D has no leaf in the tree");
    }
    {
        Forest f(9);  // an extra lone internal node
        f.join(5, 0, 1);
        f.join(6, 2, 3);
        f.join(7, 5, 6);
        // Index 8 lies past rows 0..4, so this is not a leaf. S's leaf, node 4, is outside the
        // tree as well, but that is allowed.
        f.list[8]->left = f.list[8]->right = nullptr;
        EXPECT_EQ(refusal(f, f.list[7], *s), head + "node 8 lies outside the tree");
    }
    {
        Forest f = fitting();
        auto mixed = test::stateFromText(d.get(), "(A,B)(C,D,S)", test::runPrior());
        EXPECT_EQ(refusal(f, f.list[7], *mixed),
                  head + "the ignored super individual S shares its population with other rows");
        // The internal nodes hold {A,B}, {C,D} and {A,B,C,D}, and none of these is {A,C}.
        auto crossed = test::stateFromText(d.get(), "(A,C)(B,D)(S)", test::runPrior());
        EXPECT_EQ(refusal(f, f.list[7], *crossed),
                  head +
                      "the population holding A is not the set of leaves under any node of the "
                      "tree");
    }
    {
        Forest f = fitting();
        // Only the partition comes from this three-row matrix; refusal still passes the five-row
        // d.
        auto other = test::matrixData(test::blockMatrix({0, 0, 1}, 10, 1), test::letterNames(3));
        auto small = test::stateFromText(other.get(), "(A,B)(C)", test::runPrior());
        EXPECT_EQ(refusal(f, f.list[7], *small),
                  head + "the partition covers 3 rows but the copy matrix has 5");
    }
}

}  // namespace
}  // namespace kiv
