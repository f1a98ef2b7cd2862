/*
 * Exercises how kiv::Node writes a tree as bracketed newick text and reads it back. Trees built
 * through HandTree feed the writer, newick(), whose output is compared with literal texts; the
 * Node constructor parses texts into a node list, where the first slots belong to the data rows
 * and internal nodes are appended behind them. Branch lengths are differences of node heights, and
 * a support label is one minus the certainty. Refused and randomly damaged texts, 5000-leaf trees
 * and the static scan helpers are covered as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/node.h"
#include "kiv/support/hand_tree.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::HandTree;
using ::testing::HasSubstr;

const std::string kFourLeaves =
    "((A:1.000000e-05,B:1.000000e-05)0.100:1.000000e+00,"
    "(C:1.000000e-05,D:1.000000e-05)0.200:1.000000e+00):0.000000e+00";
// From the inside out the certainties are 0.5, 0.6 and 0.7. Each inner branch adds 1, so (C,D)
// stands at 0.00001, the node around it at 1.00001 and the root at 2.00001, which is also the
// length of A.
const std::string kNestedRight =
    "(A:2.000010e+00,(B:1.000010e+00,(C:1.000000e-05,D:1.000000e-05)0.500:1.000000e+00)"
    "0.400:1.000000e+00)0.300:0.000000e+00";

// A parse of newick text into a node list sized like the tree file reader sizes it.
struct Parsed {
    Parsed(Data* d, std::string text, size_t slots = 0)
        : list(slots ? slots : static_cast<size_t>(d->getDim()), nullptr) {
        // The parser fills the slot of each row it finds and appends an internal node once both
        // its subtrees are read, so fathers stand behind their children. With four rows and four
        // leaves the root lands in slot 6.
        root = new Node(d, &text, nullptr, &list);
    }
    // The nodes are released through the list alone; root is one of its entries and must not be
    // deleted a second time.
    ~Parsed() { test::deleteNodes(list); }
    // Gives every node its index as id, as the tree file reader does.
    void renumber() {
        // Slots of rows that the text leaves out stay null and are skipped. Leaves already carry
        // their row as id; internal nodes change from -1 to their slot.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]) list[i]->id = static_cast<int>(i);
    }
    std::vector<Node*> list;
    Node* root = nullptr;
};

// Parses a text that must be refused and returns the message for the caller to compare. It also
// checks that the list is as it was before the call. An accepted text records a failure and gives
// an empty string, which then fails the caller's comparison too.
std::string refusal(Data* d, std::string text, std::vector<Node*>& list) {
    const std::vector<Node*> before = list;
    try {
        // The pointer can be dropped: if the constructor throws, the new expression frees the
        // node's memory, and if it succeeds the node is reachable through the list.
        new Node(d, &text, nullptr, &list);
    } catch (const std::string& e) {
        EXPECT_EQ(list, before) << "node list changed by a refused text " << text;
        return e;
    }
    ADD_FAILURE() << "text was accepted: " << text;
    test::deleteNodes(list);
    return "";
}

class Newick : public ::testing::Test {
  protected:
    std::unique_ptr<Data> abcd = test::namedData({"A", "B", "C", "D"});
};

TEST_F(Newick, WritesTheFourLeafTree) {
    HandTree tree;
    Node* ab = tree.join(tree.leaf(0), tree.leaf(1), 0.00001, 4);
    Node* cd = tree.join(tree.leaf(2), tree.leaf(3), 0.00001, 5);
    Node* root = tree.join(ab, cd, 1.00001, 6);
    // The label is the complement, so 1 - 0.9 is written 0.100. The root keeps its default weight
    // of -1 and gets no label.
    ab->weight = 0.9;
    cd->weight = 0.8;
    EXPECT_EQ(root->newick(abcd.get(), 6), kFourLeaves);
}

TEST_F(Newick, WritesTwoLeavesWithoutCertainty) {
    HandTree tree;
    Node* root = tree.join(tree.leaf(0), tree.leaf(1), 0.00001, 4);
    EXPECT_EQ(root->newick(abcd.get(), 6), "(A:1.000000e-05,B:1.000000e-05):0.000000e+00");
    EXPECT_EQ(root->newick(abcd.get(), 2), "(A:1.00e-05,B:1.00e-05):0.00e+00");
}

TEST_F(Newick, WritesCertaintiesAsTheirComplement) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double weight, weight2;
        bool intree;
        std::string written;
    };
    // A label needs intree set and a first certainty that is a number and not negative. The second
    // certainty only follows a first one: 0.5 and 0.25 give 0.500|0.750, while -1 and 0.25 give
    // nothing.
    const Case cases[] = {
        {0, -1, true, "1.000"},
        {1, -1, true, "0.000"},
        {0.9, -1, true, "0.100"},
        {-1, -1, true, ""},
        {0.5, -1, false, ""},
        {nan, -1, true, ""},
        {0.5, 0.25, true, "0.500|0.750"},
        {-1, 0.25, true, ""},
    };
    for (const Case& c : cases) {
        HandTree tree;
        Node* root = tree.join(tree.leaf(0), tree.leaf(1), 0.00001, 4);
        root->weight = c.weight;
        root->weight2 = c.weight2;
        root->intree = c.intree;
        EXPECT_EQ(root->newick(abcd.get(), 6),
                  "(A:1.000000e-05,B:1.000000e-05)" + c.written + ":0.000000e+00")
            << "weight " << c.weight << " weight2 " << c.weight2;
    }
}

TEST_F(Newick, LeafNamesFollowTheRows) {
    HandTree tree;
    Node* outside = tree.leaf(9);  // not a data row
    Node* root = tree.join(tree.leaf(3), outside, 1, 10);
    EXPECT_EQ(root->newick(abcd.get(), 1), "(D:1.0e+00,:1.0e+00):0.0e+00");

    // Without names the row number serves as the name. Row 7 is written before row 0, which shows
    // that the reader picks the slot by name and not by position in the text.
    auto unnamed = test::unnamedData(8);
    HandTree rows;
    Node* pair = rows.join(rows.leaf(7), rows.leaf(0), 0.5, 8);
    const std::string text = pair->newick(unnamed.get(), 6);
    EXPECT_EQ(text, "(7:5.000000e-01,0:5.000000e-01):0.000000e+00");
    Parsed back(unnamed.get(), text);
    EXPECT_EQ(back.list[7], back.root->left);
    EXPECT_EQ(back.list[0], back.root->right);
}

TEST_F(Newick, WriterRefusesNodeWithOneChild) {
    Node leaf;
    Node lopsided;
    lopsided.left = &leaf;
    ::testing::internal::CaptureStderr();
    // The inner handler checks the message and rethrows, so that the outer macro can still check
    // the type thrown.
    EXPECT_THROW(
        {
            try {
                lopsided.newick(abcd.get(), 6);
            } catch (const std::string& e) {
                EXPECT_EQ(e, "Unmatched node!");
                throw;
            }
        },
        std::string);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unmatched node A\n");
    EXPECT_THROW(leaf.newick(nullptr, 6), std::string);
}

TEST_F(Newick, ReadsTheFourLeafTree) {
    Parsed p(abcd.get(), kFourLeaves);
    ASSERT_EQ(p.list.size(), 7u);
    Node* ab = p.list[4];
    Node* cd = p.list[5];
    EXPECT_EQ(p.list[6], p.root);
    EXPECT_EQ(p.root->left, ab);
    EXPECT_EQ(p.root->right, cd);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(p.list[static_cast<size_t>(row)]->id, row);
        EXPECT_EQ(p.list[static_cast<size_t>(row)]->father, row < 2 ? ab : cd);
    }
    EXPECT_DOUBLE_EQ(ab->age, 0.00001);
    EXPECT_DOUBLE_EQ(cd->age, 0.00001);
    // A height is the left child's height plus its branch length, here 0.00001 + 1.
    EXPECT_DOUBLE_EQ(p.root->age, 1.00001);
    EXPECT_DOUBLE_EQ(ab->weight, 0.9);
    EXPECT_DOUBLE_EQ(cd->weight, 0.8);
    EXPECT_EQ(p.root->weight, -1);
    EXPECT_EQ(p.root->father, nullptr);
    for (Node* n : p.list) {
        EXPECT_TRUE(n->intree);
        EXPECT_EQ(n->numchildren, -1);
        EXPECT_EQ(n->weight2, -1);
    }
    // Until renumber() runs the id is -1, the same value as the mark of a node without population,
    // and isPopNode() must not take that for a match.
    for (Node* n : {ab, cd, p.root}) {
        EXPECT_EQ(n->id, -1);
        EXPECT_FALSE(n->isPopNode());
    }
    p.renumber();
    EXPECT_THAT(p.root->internalsUnder(), ::testing::ElementsAre(6, 4, 5));
}

// Before the reader renumbers them, internal nodes have id -1: they must still write the
// same text (no "-1" name that would read back as a certainty).
TEST_F(Newick, RoundTripsBeforeAndAfterRenumbering) {
    for (const std::string& text : {kFourLeaves, kNestedRight}) {
        Parsed p(abcd.get(), text);
        EXPECT_EQ(p.root->newick(abcd.get(), 6), text);
        p.renumber();
        EXPECT_EQ(p.root->newick(abcd.get(), 6), text);
    }
}

TEST_F(Newick, ReadsANestedRightSubtree) {
    Parsed p(abcd.get(), kNestedRight);
    // The innermost bracket closes first, so (C,D) takes slot 4, the node around it slot 5 and the
    // root slot 6.
    Node* cd = p.list[4];
    Node* bcd = p.list[5];
    EXPECT_EQ(p.list[6], p.root);
    EXPECT_EQ(cd->left, p.list[2]);
    EXPECT_EQ(bcd->right, cd);
    EXPECT_DOUBLE_EQ(cd->age, 0.00001);
    EXPECT_DOUBLE_EQ(bcd->age, 1.00001);
    EXPECT_DOUBLE_EQ(p.root->age, 2.00001);
    EXPECT_DOUBLE_EQ(cd->weight, 0.5);
    EXPECT_DOUBLE_EQ(bcd->weight, 0.6);
    EXPECT_DOUBLE_EQ(p.root->weight, 0.7);
    p.renumber();
    EXPECT_THAT(p.root->internalsUnder(), ::testing::ElementsAre(6, 5, 4));
}

TEST_F(Newick, ReadsTextsWithoutSomeParts) {
    {
        Parsed p(abcd.get(), "A");
        EXPECT_EQ(p.list[0], p.root);
        EXPECT_EQ(p.root->tempdist, 0);
        EXPECT_EQ(p.list.size(), 4u);
    }
    {
        Parsed p(abcd.get(), "((A:1,B:1)0.25:2,C:3);");
        // No length follows the outer bracket, so the root's own is 0. The first pair stands at 1
        // and its branch adds 2, which puts the root at 3; the label 0.25 becomes certainty 0.75.
        EXPECT_EQ(p.root->tempdist, 0);
        EXPECT_DOUBLE_EQ(p.root->age, 3);
        EXPECT_DOUBLE_EQ(p.list[4]->weight, 0.75);
        EXPECT_EQ(p.list[3], nullptr);  // D is not in the text
    }
    {
        // A label that holds no number is no certainty; "|" parts are not read.
        Parsed p(abcd.get(), "((A:1,B:1)x:2,(C:1,D:1)0.5|0.2:2):0;");
        EXPECT_EQ(p.list[4]->weight, -1);
        // Reading stops at the bar and weight2 keeps its default, so only the first certainty
        // survives a round trip.
        EXPECT_DOUBLE_EQ(p.list[5]->weight, 0.5);
        EXPECT_EQ(p.list[5]->weight2, -1);
    }
}

TEST(NewickNames, LeafNamesHoldingColonsReadBack) {
    auto d = test::namedData({"A:B", "C"});
    // The first colon belongs to the name A:B and the second starts the length 2. Cutting at the
    // first one would leave the name A, which is no row here.
    Parsed p(d.get(), "(A:B:2,C:2):0;");
    EXPECT_EQ(p.list[0]->father, p.root);
    EXPECT_DOUBLE_EQ(p.list[0]->tempdist, 2);
    EXPECT_DOUBLE_EQ(p.root->age, 2);
}

// A leaf without a colon has no branch length, whatever its name holds.
TEST(NewickNames, UnnamedRowWithoutColonHasNoBranchLength) {
    auto d = test::unnamedData(13);
    // getAge() skips the character it starts on, so reading the name 12 as if it began with a
    // colon would give a length of 2.
    Parsed p(d.get(), "(12,3)");
    EXPECT_EQ(p.list[12]->tempdist, 0);
    EXPECT_EQ(p.list[3]->tempdist, 0);
}

TEST_F(Newick, RefusesTextsThatDoNotFit) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Positions in the messages count from 0: in the fifth text the surplus bracket is character
    // 9. Names must match exactly, so a lower-case a or a leading space makes an unknown leaf. A
    // bracket has to hold two subtrees, neither one nor three.
    const Case cases[] = {
        {"(A:1,E:1):0", "leaf name \"E\" matches no data row"},
        {"((A:1,B:1):1,A:1):0", "leaf \"A\" appears more than once"},
        {"(A:1,B:1", "unbalanced"},
        {"((A:1,B:1)0.1:1,(C:1", "unbalanced"},
        {"(A:1,B:1)):0", "')' at position 9 has no matching '('"},
        {"A:1,B:1", "',' at position 3 lies outside all brackets"},
        {"(A:1,B:1),(C:1,D:1)", "outside all brackets"},
        {"(A,B,C)", "more than two subtrees"},
        {"((A),B)", "one subtree instead of two"},
        {"()", "one subtree instead of two"},
        {"(A,B)(C,D)", "'(' at position 5 does not start a subtree"},
        {"(A,x(B,C))", "does not start a subtree"},
        {"", "the text is empty"},
        {"(A,)", "leaf name \"\" matches no data row"},
        {"(a,B)", "leaf name \"a\" matches no data row"},
        {"( A,B)", "leaf name \" A\" matches no data row"},
    };
    for (const Case& c : cases) {
        std::vector<Node*> list(4, nullptr);
        const std::string e = refusal(abcd.get(), c.text, list);
        EXPECT_THAT(e, HasSubstr("Newick text: ")) << c.text;
        EXPECT_THAT(e, HasSubstr(c.message)) << c.text;
    }
}

// What cannot be a tree of this program: a support label outside 0 to 1 (it would be
// written back changed or dropped), a negative branch length, one too large to read, and
// lengths whose heights add up to an infinity (written back as "inf", which reads as 0).
TEST_F(Newick, RefusesNumbersATreeOfThisProgramCannotHold) {
    // One such length is readable, but two add up to 2e308, beyond the largest double of about
    // 1.8e308.
    const std::string big = "1e308";
    const struct {
        std::string text, message;
    } cases[] = {
        {"(A:1,B:1)1.5:0",
         "Newick text: the support label after the bracket at position 8 \"1.5\" lies outside 0 "
         "to 1"},
        {"((A:1,B:1)-0.2:1,(C:1,D:1)):0",
         "Newick text: the support label after the bracket at position 9 \"-0.2\" lies outside 0 "
         "to 1"},
        {"(A:-1,B:1):0", "Newick text: the branch length of leaf \"A\" \"-1\" is negative"},
        {"(A:1,B:1):-0.5",
         "Newick text: the branch length after the bracket at position 8 "
         "\"-0.5\" is negative"},
        {"(A:1,B:1e400):0",
         "Newick text: the branch length of leaf \"B\" \"1e400\" is too large to be read"},
        {"((A:" + big + ",B:1):" + big + ",C:1):0",
         "Newick text: the branch lengths below the bracket at position 0 add up to more than "
         "the largest number"},
    };
    for (const auto& c : cases) {
        std::vector<Node*> list(4, nullptr);
        EXPECT_EQ(refusal(abcd.get(), c.text, list), c.message) << c.text;
    }
}

// Labels in range, and the smallest and largest lengths, read and write back unchanged.
TEST_F(Newick, NumbersInRangeReadAndWriteBack) {
    // The large length lies just below the largest double, so it still reads as finite. The labels
    // 0.000 and 1.000 are the ends of the allowed range and stand for certainties 1 and 0.
    for (std::string text : {std::string("(A:1.797693e+308,B:1.797693e+308)0.000:0.000000e+00"),
                             std::string("(A:0.000000e+00,B:0.000000e+00)1.000:0.000000e+00")}) {
        std::vector<Node*> list(4, nullptr);
        Node* root = new Node(abcd.get(), &text, nullptr, &list);
        EXPECT_EQ(root->newick(abcd.get(), 6), text);
        test::deleteNodes(list);
    }
}

// The writer puts out only numbers the reader takes back: a right child read standing
// above its father (heights follow the left child) is written at length 0, a length that is
// not finite or a certainty above 1 is refused.
TEST_F(Newick, WriterWritesOnlyNumbersTheReaderTakesBack) {
    // The root's height comes from its left child A alone: 0 + 1 = 1. The right node stands at 3,
    // so its branch would be 1 - 3 = -2, which the reader would refuse as negative; the writer
    // puts 0 there.
    std::string text = "(A:1,(B:3,C:3):1):0";
    std::vector<Node*> list(4, nullptr);
    Node* root = new Node(abcd.get(), &text, nullptr, &list);
    const std::string written = root->newick(abcd.get(), 6);
    EXPECT_EQ(written,
              "(A:1.000000e+00,(B:3.000000e+00,C:3.000000e+00):0.000000e+00):0.000000e+00");
    std::vector<Node*> again(4, nullptr);
    std::string copy = written;
    Node* back = new Node(abcd.get(), &copy, nullptr, &again);
    EXPECT_EQ(back->newick(abcd.get(), 6), written);
    root->age = std::numeric_limits<double>::infinity();
    EXPECT_EQ(test::thrownBy([&] { root->newick(abcd.get(), 6); }),
              "Node::newick: the branch length above node 0 is not finite and cannot be written");
    // The height is made finite again so that the length check passes and the certainty check is
    // the one that answers. The node was not renumbered, hence the -1 in the message.
    root->age = 1;
    root->weight = 1.5;
    EXPECT_EQ(test::thrownBy([&] { root->newick(abcd.get(), 6); }),
              "Node::newick: the certainty 1.5 of node -1 is above 1 and cannot be written");
    test::deleteNodes(list);
    test::deleteNodes(again);
}

TEST_F(Newick, RefusesMissingArgumentsAndShortLists) {
    std::string text = "(A:1,D:1)";
    std::vector<Node*> list(3, nullptr);  // no slot for D (row 3)
    EXPECT_THAT(refusal(abcd.get(), text, list), HasSubstr("node list has only 3 slots"));
    EXPECT_THROW(Node(nullptr, &text, nullptr, &list), std::string);
    EXPECT_THROW(Node(abcd.get(), nullptr, nullptr, &list), std::string);
    EXPECT_THROW(Node(abcd.get(), &text, nullptr, nullptr), std::string);
}

// Every cut and a few thousand small corruptions of good texts either read as a tree
// whose writer gives text again, or are refused with a message; none reads out of range
// (run under the sanitizers).
TEST_F(Newick, SurvivesCutAndCorruptedTexts) {
    const std::string alphabet = "(),:;|.-+eE0159ABCDx ";
    // The seed is fixed and gen() is used without a distribution, so the same texts come up in
    // each run.
    std::mt19937 gen(12345);
    std::vector<std::string> texts;
    for (const std::string& good : {kFourLeaves, kNestedRight, std::string("(A,(B,(C,D)))")}) {
        // Runs from the empty text to the full one, so the three intact texts are among the
        // samples.
        for (size_t cut = 0; cut <= good.size(); ++cut) texts.push_back(good.substr(0, cut));
        for (int k = 0; k < 1000; ++k) {
            std::string bad = good;
            const int changes = 1 + static_cast<int>(gen() % 3);
            // One to three edits, each replacing, deleting or inserting a single character. An
            // insertion goes before an existing character, so it adds nothing behind the last one.
            for (int c = 0; c < changes; ++c) {
                const size_t at = gen() % bad.size();
                switch (gen() % 3) {
                    case 0:
                        bad[at] = alphabet[gen() % alphabet.size()];
                        break;
                    case 1:
                        bad.erase(at, 1);
                        break;
                    default:
                        bad.insert(at, 1, alphabet[gen() % alphabet.size()]);
                }
                if (bad.empty()) bad = "(";
            }
            texts.push_back(bad);
        }
    }
    int accepted = 0;
    for (std::string& text : texts) {
        std::vector<Node*> list(4, nullptr);
        try {
            Node* root = new Node(abcd.get(), &text, nullptr, &list);
            ++accepted;
            EXPECT_NE(std::find(list.begin(), list.end(), root), list.end()) << text;
            EXPECT_NO_THROW(root->newick(abcd.get(), 6)) << text;
            const std::vector<int> tips = root->tipsUnder();
            for (int t : tips) EXPECT_EQ(list[static_cast<size_t>(t)]->id, t) << text;
            test::deleteNodes(list);
        } catch (const std::string& e) {
            EXPECT_THAT(e, HasSubstr("Newick text: ")) << text;
            for (Node* n : list) EXPECT_EQ(n, nullptr) << text;
        }
    }
    // Without this the test would also pass if the reader refused every text.
    EXPECT_GT(accepted, 0);
}

TEST(NewickLarge, DeepLadderAndBalancedTreeRoundTrip) {
    const int leaves = 5000;
    auto d = test::namedData(test::numberedNames(leaves));
    HandTree tree;
    // The ladder nests about as deep as it has leaves while the balanced tree stays shallow, so
    // reader and writer meet both extremes.
    for (Node* root : {tree.caterpillar(leaves), tree.balanced(0, leaves)}) {
        const std::string text = root->newick(d.get(), 6);
        Parsed p(d.get(), text);
        EXPECT_EQ(p.list.size(), static_cast<size_t>(2 * leaves - 1));
        EXPECT_EQ(p.root->tipsUnder(), root->tipsUnder());
        EXPECT_DOUBLE_EQ(p.root->age, root->age);
        EXPECT_EQ(p.root->newick(d.get(), 6), text);
    }
}

TEST(NewickScans, BracketScansAndNumbers) {
    // getStartPt() finds the comma that splits the outermost bracket: in ((A,B),C) that is the one
    // at 6, since the one at 3 lies a level deeper. A text without brackets gives 0.
    EXPECT_EQ(Node::getStartPt("(A:1,B:1):0"), 4);
    EXPECT_EQ(Node::getStartPt("((A,B),C)"), 6);
    EXPECT_EQ(Node::getStartPt("A:1"), 0);
    // getEndPt() looks for the character behind the closing bracket, so the colons at 2 and 6 do
    // not count. If there is none, it gives the bracket itself, 8 in the next call.
    EXPECT_EQ(Node::getEndPt("(A:1,B:1)0.1:2", ':', 0), 12);
    EXPECT_EQ(Node::getEndPt("(A:1,B:1);", ':', 0), 8);
    EXPECT_EQ(Node::getEndPt("A", ':', 0), 0);

    struct Case {
        std::string text;
        double value;
    };
    // The number begins after the character at the start index; blanks before it are skipped and
    // text after it is ignored. An exponent without digits is dropped, so 1e reads as 1. The words
    // inf and nan, and values too large for a double, give 0.
    const Case cases[] = {
        {":1.5e3", 1500}, {": \t0.25xyz", 0.25}, {":-2", -2}, {":+.5", 0.5},
        {":1e", 1},       {":abc", 0},           {":inf", 0}, {":nan", 0},
        {":", 0},         {":1e999", 0},         {":5.", 5},  {":;", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Node::getAge(c.text, 0, static_cast<int>(c.text.size())), c.value) << c.text;
    // The end index itself is not read, and both indices are held to the text: below, -5 acts like
    // 0 and 99 like the length.
    EXPECT_EQ(Node::getAge("x12345", 0, 3), 12);  // characters 1 and 2 only
    EXPECT_EQ(Node::getAge("x1", 0, 0), 0);
    EXPECT_EQ(Node::getAge("x1", -5, 99), 0);  // 'x' is read first: no number
    EXPECT_EQ(Node::getAge("x1", 0, 99), 1);
}

}  // namespace
}  // namespace kiv
