/*
 * Checks that a merge tree and its partition survive being written as XML and read back, and that
 * unusable input or output ends in a thrown message. Tests build a tree with newBuilder, join its
 * populations with mergeHillClimb and write it through exportTreeFile or writeTreeFile; readTree
 * then loads the text against a Data whose row names tie leaves to rows. The partition is handed
 * to the writer separately from the tree, so tests keep their own State for it. Several tests
 * compare whole text with one golden file, so a change of number format or line layout shows up in
 * all of those.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/node.h"
#include "kiv/state.h"
#include "kiv/support/files.h"
#include "kiv/support/inf1_fixture.h"
#include "tools/simdata.h"

namespace kiv {
namespace {

using test::Groups;
using ::testing::HasSubstr;

const std::string kGolden = KIV_TEST_DATA_DIR "/tree_abcd.xml";
// The label after a pair's bracket is one minus its certainty: 0.9 is written as 0.100 and 0.8 as
// 0.200. The number after each colon is the branch length up to the father, so the root ends in
// zero.
const std::string kAbcdTree =
    "((A:1.000000e-05,B:1.000000e-05)0.100:1.000000e+00,"
    "(C:1.000000e-05,D:1.000000e-05)0.200:1.000000e+00):0.000000e+00";

std::unique_ptr<Inf1> readTree(const std::string& path, Data* d) {
    return GlobalReadTree(path, d, 1.0, 1.0, 4.0, test::runPrior(), -1, 1, false);
}

// The semicolon that ends the tree is added here, so callers pass the tree text without it.
std::string fileText(const std::string& pop, const std::string& tree) {
    return "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<Iteration>\n<Pop>" + pop +
           "</Pop>\n</Iteration>\n<Tree>" + tree + ";</Tree>\n</outputFile>\n";
}

// A stream buffer that takes only the first `room` characters, like a full disk.
class FullDisk : public std::streambuf {
  public:
    // No put area is set up, so each character written to the stream goes through overflow and the
    // limit holds to the exact character.
    explicit FullDisk(size_t room) : room(room) {}
    std::string written;

  protected:
    int_type overflow(int_type c) override {
        // A call with eof carries no character to store; not_eof returns a value that counts as
        // success, so such a call is not mistaken for a full disk.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        // Returning eof is how a buffer refuses a character; the ostream on top then sets its
        // badbit, which is what the writer has to notice.
        if (written.size() >= room) return traits_type::eof();
        written += traits_type::to_char_type(c);
        return c;
    }

  private:
    size_t room;
};

class TreeFile : public ::testing::Test {
  protected:
    void SetUp() override { test::seedGenerator(41); }

    // Rows A B | C D merged as the newick example: pair nodes with certainties 0.9, 0.8.
    std::unique_ptr<Inf1> mergedAbcd() {
        // Leaves take nodes 0 to 3, the pairs A B and C D become nodes 4 and 5, and the climb
        // joins these under node 6. The certainties can be assigned only after that, by these
        // positions.
        auto tree = test::newBuilder(abcd.get(), {{0, 1}, {2, 3}});
        test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
        tree->getNodes()[4]->assignCertainty(0.9, true);
        tree->getNodes()[5]->assignCertainty(0.8, true);
        return tree;
    }

    // Must stay declared above partition: the State is built from this Data, and members are
    // destroyed in reverse order, so the State goes first.
    std::unique_ptr<Data> abcd =
        test::matrixData(test::blockMatrix({0, 0, 1, 1}, 10, 1), test::letterNames(4));
    std::unique_ptr<State> partition{test::newState(abcd.get(), {{0, 1}, {2, 3}})};
};

TEST_F(TreeFile, WritesTheGoldenText) {
    auto tree = mergedAbcd();
    std::ostringstream out;
    tree->exportTreeFile(&out, partition.get());
    EXPECT_EQ(out.str(), test::readFile(kGolden));

    // The same text written part by part, as the data set's writer does.
    std::ostringstream parts;
    // The order matters: head, the partition inside its Iteration element, tree, tail. The
    // Iteration tags are written by the caller, not by setprint.
    tree->exportXmlHead(&parts);
    parts << "<Iteration>\n";
    partition->setprint(&parts);
    parts << "</Iteration>\n";
    tree->printTree(&parts, true);
    tree->exportXmlTail(&parts);
    EXPECT_EQ(parts.str(), out.str());

    // With false, printTree leaves out the Tree tags and gives just the tree text, a semicolon and
    // a newline.
    std::ostringstream bare;
    tree->printTree(&bare, false);
    EXPECT_EQ(bare.str(), kAbcdTree + ";\n");
}

// Leaves keep their rows; the internal nodes follow in post-order of the text.
TEST_F(TreeFile, ReadsTheGoldenFile) {
    auto tree = readTree(kGolden, abcd.get());
    const std::vector<Node*> nodes = tree->getNodes();
    ASSERT_EQ(nodes.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(nodes[i]->id, i);
    EXPECT_EQ(tree->getRoot(), nodes[6]);
    EXPECT_EQ(nodes[4]->tipsUnder(), (std::vector<int>{0, 1}));
    EXPECT_EQ(nodes[5]->tipsUnder(), (std::vector<int>{2, 3}));
    // Ages are rebuilt by adding branch lengths upwards from the leaves: 0.00001 for the pair,
    // then 0.00001 + 1 = 1.00001 for the root.
    EXPECT_DOUBLE_EQ(nodes[4]->age, 0.00001);
    EXPECT_DOUBLE_EQ(nodes[6]->age, 1.00001);
    // Read back as one minus the label, so 0.100 gives 0.9. The root has no label in the text and
    // gets -1, the mark for no certainty.
    EXPECT_DOUBLE_EQ(nodes[4]->weight, 0.9);
    EXPECT_DOUBLE_EQ(nodes[5]->weight, 0.8);
    EXPECT_DOUBLE_EQ(nodes[6]->weight, -1);
    EXPECT_EQ(test::groupsOf(*tree->getState()), (Groups{{0, 1}, {2, 3}}));
    EXPECT_TRUE(tree->getPopNodes().empty());
    EXPECT_EQ(tree->getTestMax(), 0);
    EXPECT_EQ(tree->getAssignedNodes(), 0);

    std::ostringstream again;
    tree->exportTreeFile(&again, tree->getState());
    EXPECT_EQ(again.str(), test::readFile(kGolden));
}

TEST_F(TreeFile, LineOrderDoesNotMatter) {
    // Here the tree comes before the partition it has to be checked against, so the reader cannot
    // rely on having seen the populations first.
    test::TempFile swapped("<outputFile>\n<Tree>" + kAbcdTree +
                           ";</Tree>\n<Iteration>\n<Pop>(A,B)(C,D)</Pop>\n</Iteration>\n");
    auto tree = readTree(swapped.path(), abcd.get());
    std::ostringstream out;
    tree->exportTreeFile(&out, tree->getState());
    EXPECT_EQ(out.str(), test::readFile(kGolden));
}

// A generated tree read back: same partition, same heights to 7 significant digits,
// same certainties to 3 decimals; writing it again gives the same file.
TEST_F(TreeFile, GeneratedTreeSurvivesWriteAndRead) {
    kivsim::SimOptions opts;
    opts.n = 30;
    opts.k = 3;
    opts.seed = 8;
    const kivsim::SimData sim = kivsim::simulate(opts);
    Data d(&sim.matrix, sim.names);
    Groups g(9);
    // Since 4 and 9 share no factor, the rows cycle through all nine groups: row 0 goes to group
    // 0, row 1 to group 4, row 2 to group 8, row 3 to group 3. No group stays empty, and each
    // holds three or four rows.
    for (int i = 0; i < 30; ++i) g[(i * 4) % 9].push_back(i);
    auto tree = test::newBuilder(&d, g, 10000, 2);
    // Copied before the climb, so that the file is written with the nine starting groups whatever
    // the merging does to the tree's own State.
    std::unique_ptr<State> built(new State(*tree->getState()));
    test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
    test::Matrix certainty = test::countMatrix(30, 6);
    tree->setcertainty(&certainty);

    test::TempFile file("");
    writeTreeFile(file.path(), *tree, built.get());
    auto back = readTree(file.path(), &d);

    EXPECT_EQ(test::groupsOf(*back->getState()), test::groupsOf(*built));
    // Internal nodes are matched by the set of rows under them, because reading numbers them in
    // the order of the text and their ids need not agree with the built tree.
    std::map<std::vector<int>, const Node*> bytips;
    for (const Node* n : back->getNodes())
        if (n->left) bytips[n->tipsUnder()] = n;
    int internal = 0;
    for (const Node* n : tree->getNodes()) {
        if (!n->left) continue;
        ++internal;
        const auto found = bytips.find(n->tipsUnder());
        ASSERT_NE(found, bytips.end()) << "node " << n->id << " lost";
        // Seven significant digits leave a rounding error of at most half a unit in the last one,
        // for example 5e-7 on a height near 1, hence the relative bound.
        EXPECT_NEAR(found->second->age, n->age, 5e-7 * n->age) << n->id;
        // Certainties are written for the merge nodes only, not inside the populations.
        if (n->intree && n->weight >= 0) {
            // Three decimals round to within half of 0.001.
            EXPECT_NEAR(found->second->weight, n->weight, 5e-4) << n->id;
        } else {
            EXPECT_EQ(found->second->weight, -1) << n->id;
        }
    }
    // A tree that joins 30 leaves two at a time has 29 internal nodes. The size of bytips shows
    // that the file read back has no extra ones and no two with the same rows.
    EXPECT_EQ(internal, 29);
    EXPECT_EQ(bytips.size(), 29u);

    test::TempFile again("");
    writeTreeFile(again.path(), *back, back->getState());
    EXPECT_EQ(test::readFile(again.path()), test::readFile(file.path()));
}

// Five rows, row 0 an ignored super individual: it has no leaf in the text and comes back
// as a lone node at its row.
TEST_F(TreeFile, IgnoredSuperIndividualStaysOutsideTheTree) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1, 1, 2, 2}, 10, 1), test::letterNames(6));
    // Rows A and B collapse into S at row 0, so C, D, E and F move to rows 1 to 4; the groups
    // below use these new numbers.
    d->makeSuper("*S(A,B)");
    auto tree = test::newBuilder(d.get(), {{0}, {1, 2}, {3, 4}});
    std::unique_ptr<State> built(new State(*tree->getState()));
    test::stdoutOf([&] { tree->mergeHillClimb(nullptr, false, 0); });
    std::ostringstream out;
    tree->exportTreeFile(&out, built.get());
    EXPECT_THAT(out.str(), HasSubstr("<Pop>(S)(C,D)(E,F)</Pop>"));
    // A leaf is written as its name, a colon and its branch length, so this text would appear if S
    // had been given a leaf.
    EXPECT_THAT(out.str(), ::testing::Not(HasSubstr("S:")));

    test::TempFile file(out.str());
    auto back = readTree(file.path(), d.get());
    const std::vector<Node*> nodes = back->getNodes();
    // Five rows plus the three internal nodes that join the four leaves C to F. With S inside the
    // tree there would be nine. The root is still the last node.
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_EQ(nodes[0]->father, nullptr);
    EXPECT_EQ(nodes[0]->left, nullptr);
    EXPECT_EQ(nodes[0]->id, 0);
    EXPECT_NE(back->getRoot(), nodes[0]);
    EXPECT_EQ(back->getRoot(), nodes[7]);
}

TEST_F(TreeFile, MissingPartsAreReported) {
    test::TempFile notree("<outputFile>\n<Iteration>\n<Pop>(A,B)(C,D)</Pop>\n</Iteration>\n");
    test::TempFile nopop("<outputFile>\n<Tree>" + kAbcdTree + ";</Tree>\n");
    std::string thrown;
    // Whatever the reader prints is captured to keep it out of the test log; thrown lives outside
    // both lambdas so that the message survives them.
    test::stdoutOf([&] { thrown = test::thrownBy([&] { readTree(notree.path(), abcd.get()); }); });
    EXPECT_EQ(thrown, "Tag not found in file!");
    test::stdoutOf([&] { thrown = test::thrownBy([&] { readTree(nopop.path(), abcd.get()); }); });
    EXPECT_EQ(thrown, "Tag not found in file!");
    test::stderrOf(
        [&] { thrown = test::thrownBy([&] { readTree("/nonexistent/tree.xml", abcd.get()); }); });
    EXPECT_EQ(thrown, "Unable to open file");
}

// The tree must stand on the partition it is stored with.
TEST_F(TreeFile, TreeThatDoesNotFitThePartitionIsRefused) {
    struct Case {
        const char* pop;
        const char* tree;
        const char* error;
    };
    // Each error is a part of the expected message. In the second case the tree has nodes over A
    // B, over C D and over all four rows, but none over exactly A C, so that population has no
    // node to stand on.
    const std::vector<Case> cases = {
        {"(A,B)(C,D)", "((A:1,B:1):1,C:2):0",
         ": the tree does not fit its partition: individual D has no leaf in the tree"},
        {"(A,C)(B,D)", "((A:1,B:1):1,(C:1,D:1):1):0",
         ": the tree does not fit its partition: the population holding A is not the set of "
         "leaves under any node of the tree"},
        {"(A,B,C)(D)", "((A:1,B:1):1,(C:1,D:1):1):0",
         ": the tree does not fit its partition: the population holding A is not the set of "
         "leaves under any node of the tree"},
        {"(A,B)(C,D)", "((A:1,B:1):1,(C:1,X:1):1):0", "leaf name"},
        {"(A,B)(C,D)", "((A:1,B:1):1,(C:1,A:1):1):0", "appears more than once"},
        {"(A,B)(C,D)", "((A:1,B:1):1,(C:1,D:1):1", "unbalanced"},
        {"(A,B)(C,E)", "((A:1,B:1):1,(C:1,D:1):1):0", "State creation error: name not found!"},
    };
    for (const Case& c : cases) {
        test::TempFile file(fileText(c.pop, c.tree));
        std::string thrown;
        test::stderrOf(
            [&] { thrown = test::thrownBy([&] { readTree(file.path(), abcd.get()); }); });
        EXPECT_THAT(thrown, HasSubstr(c.error)) << c.pop << " " << c.tree;
    }
    // A population of single rows is always fine: every leaf is its own node.
    test::TempFile singles(fileText("(A)(B)(C)(D)", "((A:1,B:1):1,(C:1,D:1):1):0"));
    EXPECT_EQ(readTree(singles.path(), abcd.get())->getNodes().size(), 7u);
}

TEST_F(TreeFile, IgnoredSuperIndividualAsALeafIsRefused) {
    auto d = test::matrixData(test::blockMatrix({0, 0, 1, 1, 2, 2}, 10, 1), test::letterNames(6));
    d->makeSuper("*S(A,B)");
    test::TempFile file(fileText("(S)(C,D)(E,F)", "(S:2,((C:1,D:1):1,(E:1,F:1):1):0):0"));
    // The whole message is compared, with the path in front, so the user can tell which file was
    // refused.
    EXPECT_EQ(test::thrownBy([&] { readTree(file.path(), d.get()); }),
              file.path() +
                  ": the tree does not fit its partition: the ignored super individual S is a "
                  "leaf of the tree; it must stay outside the tree");
    // Outside the tree, but in a population with other rows: the display keeps continents
    // alone.
    test::TempFile shared(fileText("(S,C,D)(E,F)", "((C:1,D:1):1,(E:1,F:1):1):0"));
    EXPECT_EQ(test::thrownBy([&] { readTree(shared.path(), d.get()); }),
              shared.path() +
                  ": the tree does not fit its partition: the ignored super individual S shares "
                  "its population with other rows");
}

TEST_F(TreeFile, FailingStreamIsReportedNotTakenAsWritten) {
    auto tree = mergedAbcd();
    const std::string whole = test::readFile(kGolden);
    // The limits fail the write at the first character, near the start, close to the end, and on
    // the very last character. The last one is caught only if the writer checks the stream after
    // its final output.
    for (size_t room : {size_t{0}, size_t{30}, whole.size() - 20, whole.size() - 1}) {
        FullDisk disk(room);
        std::ostream out(&disk);
        EXPECT_EQ(test::thrownBy([&] { tree->exportTreeFile(&out, partition.get()); }),
                  "Tree file: the output stream failed, the file is incomplete!")
            << room;
    }
    // Room for exactly the whole text must succeed: overflow refuses a character only once the
    // limit is already reached, so this is the boundary next to the last failing case.
    FullDisk roomy(whole.size());
    std::ostream out(&roomy);
    tree->exportTreeFile(&out, partition.get());
    EXPECT_EQ(roomy.written, whole);

    std::ostringstream bad;
    bad.setstate(std::ios::badbit);
    EXPECT_THAT(test::thrownBy([&] { tree->printTree(&bad, true); }), HasSubstr("failed"));
    EXPECT_THAT(test::thrownBy([&] { tree->exportXmlHead(nullptr); }), HasSubstr("no output"));
    // The stream has already failed too, so this also fixes the order of the checks: a null
    // partition is reported before the state of the stream.
    EXPECT_EQ(test::thrownBy([&] { tree->exportTreeFile(&bad, nullptr); }), "No state to print!");
}

TEST_F(TreeFile, FailedWriteLeavesTheEarlierFile) {
    auto tree = mergedAbcd();
    test::TempDir dir;
    const std::string path = dir.file("tree.xml");
    test::writeWhole(path, "earlier contents\n");
    // Without a partition the file cannot be completed.
    EXPECT_THAT(test::thrownBy([&] { writeTreeFile(path, *tree, nullptr); }),
                HasSubstr("Unable to write tree file " + path));
    EXPECT_EQ(test::readFile(path), "earlier contents\n");
    // The folder is counted after the failed write, so the one entry is the earlier file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file is left behind
    test::TempFile target("earlier contents\n");

    writeTreeFile(target.path(), *tree, partition.get());
    EXPECT_EQ(test::readFile(target.path()), test::readFile(kGolden));
    EXPECT_THAT(
        test::thrownBy([&] { writeTreeFile("/nonexistent/t.xml", *tree, partition.get()); }),
        HasSubstr("Cannot write /nonexistent/t.xml: the folder /nonexistent: No such file or "
                  "directory"));
}

}  // namespace
}  // namespace kiv
