#include "kiv/treeindex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kiv/node.h"
#include "kiv/support/forest.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using ::testing::HasSubstr;

using test::Forest;

// ((0,1)4,(2,3)5)6
Forest fourLeaves() {
    return Forest::pairOfPairs(7);
}

TEST(TreeIndex, FindsTheNodeHoldingExactlyTheRows) {
    Forest f = fourLeaves();
    TreeIndex index(f.list);
    EXPECT_EQ(index.nodeOfRows({1, 0}), 4);
    EXPECT_EQ(index.nodeOfRows({3, 2}), 5);
    EXPECT_EQ(index.nodeOfRows({2, 0, 3, 1}), 6);
    EXPECT_EQ(index.nodeOfRows({2}), 2);
    EXPECT_EQ(index.nodeOfRows({0, 2}), -1);     // no node holds just these
    EXPECT_EQ(index.nodeOfRows({0, 1, 2}), -1);  // the next node up holds one more
    EXPECT_EQ(index.nodeOfRows({4}), -1);        // not a leaf
    EXPECT_EQ(index.nodeOfRows({}), -1);
    EXPECT_EQ(index.leafCount(6), 4);
    EXPECT_TRUE(index.isUnder(3, 6));
    EXPECT_FALSE(index.isUnder(3, 4));
}

TEST(TreeIndex, RefusesAMalformedNodeList) {
    {
        Forest f = fourLeaves();
        f.list[5]->right = nullptr;  // a single child
        EXPECT_THAT(test::thrownBy([&] { TreeIndex index(f.list); }), HasSubstr("single child"));
    }
    {
        Forest f = fourLeaves();
        f.list[2]->id = 9;
        EXPECT_THROW(TreeIndex index(f.list), std::string);
    }
    {
        Forest f = fourLeaves();
        f.list[3]->father = f.list[4];  // a child that names another father
        EXPECT_THROW(TreeIndex index(f.list), std::string);
    }
    {
        Forest f(3);  // two nodes that are each other's father, unreachable from a top
        f.list[1]->father = f.list[2];
        f.list[2]->father = f.list[1];
        EXPECT_THROW(TreeIndex index(f.list), std::string);
    }
}

}  // namespace
}  // namespace kiv
