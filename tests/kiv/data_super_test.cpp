/*
 * Tests the merging of matrix rows into super individuals, mostly on one 4 by 4 matrix whose
 * results can be worked by hand. Groups arrive as a stream, a file, a string or a list of row
 * numbers, and the tests then look at names, cells, counts of individuals and ignore flags. A
 * merge adds cells together without losing any, so the matrix total and the number of individuals
 * must come out unchanged. A text that is refused must leave the matrix as it stood before, even
 * if its earlier groups were good.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/support/damage.h"
#include "kiv/support/data_views.h"
#include "tools/simdata.h"

namespace {

using Matrix = std::vector<std::vector<double>>;
using Names = std::vector<std::string>;
using test::matrixOf;
using test::namesOf;

// Rows A, B, C, D; every diagonal cell is non-zero, so a merge that drops a member's
// diagonal cell shows in the super individual's own cell.
//        A   B   C   D
//   A    1   2   3   4
//   B    5   6   7   8
//   C    9  10  11  12
//   D   13  14  15  16
const Matrix kAbcd{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};

// Gives a new Data on each call, so a test can merge freely. kAbcd is const and also serves as the
// expected matrix where nothing may change.
kiv::Data abcd() {
    return kiv::Data(&kAbcd, {"A", "B", "C", "D"});
}

// One entry per row left: 1 for a row as it was read, more once rows have been merged into it.
std::vector<int> countsOf(const kiv::Data& d) {
    std::vector<int> counts;
    for (int i = 0; i < d.getDim(); ++i) counts.push_back(d.nindiv(i));
    return counts;
}

std::vector<bool> ignoredOf(const kiv::Data& d) {
    std::vector<bool> flags;
    for (int i = 0; i < d.getDim(); ++i) flags.push_back(d.getIgnore(i));
    return flags;
}

// Row sums and the total must be the sums of the matrix as it now stands.
void expectSumsMatchMatrix(const kiv::Data& d) {
    double total = 0;
    for (int i = 0; i < d.getDim(); ++i) {
        // The start value 0.0 makes accumulate add in double; with a plain 0 each partial sum
        // would be cut to an int.
        const double sum = std::accumulate(d.row(i).begin(), d.row(i).end(), 0.0);
        EXPECT_DOUBLE_EQ(d.rowsum(i), sum) << "row " << i;
        total += sum;
    }
    EXPECT_DOUBLE_EQ(d.allsum(), total);
}

void applyFixedText(kiv::Data& d, const std::string& text) {
    // The text comes from the stream; the name given beside it turns up in messages such as
    // "fixed.txt:1: ...".
    std::istringstream in(text);
    d.makeSuperFromStream(in, "fixed.txt");
}

// The message a refused fixed text throws, with standard error swallowed.
std::string refusal(kiv::Data& d, const std::string& text) {
    testing::internal::CaptureStderr();
    std::string message;
    // The throw is caught here so that the capture is closed on both paths; googletest allows one
    // capture of a stream at a time. An empty result means that the text was accepted, or that it
    // threw an empty string.
    try {
        applyFixedText(d, text);
    } catch (const std::string& e) {
        message = e;
    }
    testing::internal::GetCapturedStderr();
    return message;
}

// ---------------------------------------------------------------------------------------
// Merges worked by hand

struct MergeCase {
    // Also becomes the name of the generated test, so it has to be unique within the suite and
    // made of letters, digits and underscores.
    const char* label;
    std::string text;
    Names names;
    Matrix matrix;
    // Individuals per row after the merge, in the new row order; they add up to 4.
    std::vector<int> counts;
    std::vector<bool> ignored;
    // Has to agree with the number of true flags in ignored.
    int numIgnore;
};
// googletest finds this overload through the argument's namespace and prints the label where it
// would otherwise dump the bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.label;
}

class MergesGroups : public testing::TestWithParam<MergeCase> {};

TEST_P(MergesGroups, AsWorkedByHand) {
    const MergeCase& c = GetParam();
    kiv::Data d = abcd();
    applyFixedText(d, c.text);
    EXPECT_EQ(namesOf(d), c.names);
    EXPECT_EQ(matrixOf(d), c.matrix);
    EXPECT_EQ(countsOf(d), c.counts);
    EXPECT_EQ(ignoredOf(d), c.ignored);
    EXPECT_EQ(d.numIgnore(), c.numIgnore);
    // getN goes on counting the four individuals, however few rows are left. The total 1 + 2 + ...
    // + 16 = 136 stays as well, because merging only adds cells together.
    EXPECT_EQ(d.getN(), 4u);
    EXPECT_DOUBLE_EQ(d.allsum(), 136);
    expectSumsMatchMatrix(d);
}

// Cont(A,C): row Cont = A + C = (10, 12, 14, 16), columns A and C added: (24, 12, 16);
// its own cell 24 = 1 + 3 + 9 + 11, the whole block. B = (5+7, 6, 8), D = (13+15, 14, 16).
const Matrix kContAC{{24, 12, 16}, {12, 6, 8}, {28, 14, 16}};
// A, B and C together: the block 1+2+3+5+6+7+9+10+11 = 54; D = (13+14+15, 16).
const Matrix kAllABC{{54, 24}, {42, 16}};

// The merged row stands where the lowest of its members stood, whatever order they are listed in:
// Cont(C,A) gives the same matrix as Cont(A,C). A star before a group marks the new row as
// ignored, and the mark goes when a later group without a star takes that row in. Groups without a
// name are numbered by themselves, so the one after Cont(A,C) is still Group0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergesGroups,
    testing::Values(MergeCase{"NamedGroup",
                              "Cont(A,C)\n",
                              {"Cont", "B", "D"},
                              kContAC,
                              {2, 1, 1},
                              {false, false, false},
                              0},
                    MergeCase{"IgnoredGroup",
                              "*Cont(A,C)\n",
                              {"Cont", "B", "D"},
                              kContAC,
                              {2, 1, 1},
                              {true, false, false},
                              1},
                    MergeCase{"IgnoredSingleMemberIsRenamed",
                              "*Solo(B)\n",
                              {"A", "Solo", "C", "D"},
                              kAbcd,
                              {1, 1, 1, 1},
                              {false, true, false, false},
                              1},
                    MergeCase{"MembersInAnyOrder",
                              "Cont(C,A)\n",
                              {"Cont", "B", "D"},
                              kContAC,
                              {2, 1, 1},
                              {false, false, false},
                              0},
                    MergeCase{"ThreeMembersKeepCellsBetweenThem",
                              "All(C,A,B)\n",
                              {"All", "D"},
                              kAllABC,
                              {3, 1},
                              {false, false},
                              0},
                    MergeCase{"LaterGroupTakesInEarlierOne",
                              "Cont(A,C)All(Cont,B)\n",
                              {"All", "D"},
                              kAllABC,
                              {3, 1},
                              {false, false},
                              0},
                    MergeCase{"AbsorbedIgnoredGroupIsNoLongerCounted",
                              "*Cont(A,C)\nAll(Cont,B)\n",
                              {"All", "D"},
                              kAllABC,
                              {3, 1},
                              {false, false},
                              0},
                    // Group0 = A+B: (14, 10, 12) then C, D; Group1 = C+D: G0 (14, 22), G1 (46, 54).
                    MergeCase{"UnnamedGroupsAreNumbered",
                              "(A,B)(C,D)\n",
                              {"Group0", "Group1"},
                              {{14, 22}, {46, 54}},
                              {2, 2},
                              {false, false},
                              0},
                    MergeCase{"UnnamedIgnoredGroup",
                              "Cont(A,C)*(B,D)\n",
                              {"Cont", "Group0"},
                              {{24, 28}, {40, 44}},
                              {2, 2},
                              {false, true},
                              1},
                    MergeCase{"GroupOverTwoLines",
                              "Cont(A,\nC)\n",
                              {"Cont", "B", "D"},
                              kContAC,
                              {2, 1, 1},
                              {false, false, false},
                              0},
                    MergeCase{"BlanksTabsQuotesAndCarriageReturnsIgnored",
                              " Cont \t( \"A\" ,\r\n \"C\" ) \r\n",
                              {"Cont", "B", "D"},
                              kContAC,
                              {2, 1, 1},
                              {false, false, false},
                              0},
                    MergeCase{"CarriageReturnDoesNotStartTheNextName",
                              "Cont(A,C)\r\nX(B,D)\r\n",
                              {"Cont", "X"},
                              {{24, 28}, {40, 44}},
                              {2, 2},
                              {false, false},
                              0},
                    MergeCase{"CommentsAndEmptyLinesSkipped",
                              "# groups\n\nCont(A,C)\n#(B,D)\n",
                              {"Cont", "B", "D"},
                              kContAC,
                              {2, 1, 1},
                              {false, false, false},
                              0},
                    MergeCase{"SeparatorAfterGroupAppliesItOnce",
                              "Cont(A,C),\n",
                              {"Cont", "B", "D"},
                              kContAC,
                              {2, 1, 1},
                              {false, false, false},
                              0},
                    MergeCase{"CommaBetweenGroups",
                              "Cont(A,C), X(B,D)\n",
                              {"Cont", "X"},
                              {{24, 28}, {40, 44}},
                              {2, 2},
                              {false, false},
                              0},
                    MergeCase{"TextAfterLastGroupUnused",
                              "Cont(A,C) trailing words\n",
                              {"Cont", "B", "D"},
                              kContAC,
                              {2, 1, 1},
                              {false, false, false},
                              0},
                    MergeCase{"OnlyComments",
                              "# nothing here\n",
                              {"A", "B", "C", "D"},
                              kAbcd,
                              {1, 1, 1, 1},
                              {false, false, false, false},
                              0}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.label); });

TEST(SuperIndividuals, RowsWithoutNamesAreGivenByIndex) {
    kiv::Data d(&kAbcd, {});
    applyFixedText(d, "(0,2)\n");
    // Rows outside the group keep the number they began with: the last row is still "3", although
    // it now stands at index 2.
    EXPECT_EQ(namesOf(d), (Names{"Group0", "1", "3"}));
    EXPECT_EQ(matrixOf(d), kContAC);
}

TEST(SuperIndividuals, OnlyCommentsStillNamesEveryRow) {
    kiv::Data d(&kAbcd, {});
    applyFixedText(d, "# nothing\n");
    // A text without any group has already given the rows their numbers as names, so the second
    // text can refer to them.
    EXPECT_EQ(d.getIndex("2"), 2);
    applyFixedText(d, "(3,1)");
    // The group takes the place of row 1, the lower of its two rows, although 3 is listed first.
    EXPECT_EQ(namesOf(d), (Names{"0", "Group0", "2"}));
}

TEST(SuperIndividuals, FactorLineSetsC) {
    kiv::Data d = abcd();
    // Lines that start with # are skipped as comments, but #Cfactor with a separator and a number
    // is read. The groups after it are merged as usual.
    applyFixedText(d, "#Cfactor 0.25\nCont(A,C)\n");
    EXPECT_DOUBLE_EQ(d.getCfactor(), 0.25);
    kiv::Data e = abcd();
    testing::internal::CaptureStderr();
    applyFixedText(e, "#Cfactor\n#Cfactor0.5\n");  // neither holds a value after a separator
    testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(e.getCfactor(), -1);
}

TEST(SuperIndividuals, GroupTextGivenDirectly) {
    kiv::Data d = abcd();
    // The string form takes the same notation as a file: blanks are dropped, the carriage return
    // does not become part of the name X, and a group may run over a line end.
    d.makeSuper("Cont ( A , C )\r\nX(B,\nD)");
    EXPECT_EQ(namesOf(d), (Names{"Cont", "X"}));
    // The four cells are sums of four: 1 + 3 + 9 + 11 = 24, 2 + 4 + 10 + 12 = 28, 5 + 7 + 13 + 15
    // = 40 and 6 + 8 + 14 + 16 = 44.
    EXPECT_EQ(matrixOf(d), (Matrix{{24, 28}, {40, 44}}));
}

TEST(SuperIndividuals, ReadsFixtureFiles) {
    const std::string dir = KIV_TEST_DATA_DIR;
    kiv::Data d(dir + "/copy_abcd.csv", 0, true, true);
    d.makeSuperFromFile(dir + "/fixed_abcd.txt");
    EXPECT_EQ(namesOf(d), (Names{"Cont", "Out"}));
    EXPECT_EQ(ignoredOf(d), (std::vector<bool>{false, true}));
    EXPECT_EQ(countsOf(d), (std::vector<int>{2, 2}));
    EXPECT_DOUBLE_EQ(d.getCfactor(), 0.31);
    expectSumsMatchMatrix(d);
}

TEST(SuperIndividuals, MissingFileOrDirectoryIsInvalid) {
    kiv::Data d = abcd();
    // A directory is tried beside a missing file because on some platforms opening one succeeds
    // and only reading from it fails.
    for (const std::string& path :
         {testing::TempDir() + "no_such_fixed_file.txt", testing::TempDir()}) {
        try {
            d.makeSuperFromFile(path);
            FAIL() << "read " << path;
        } catch (const std::string& e) {
            EXPECT_EQ(e, "Invalid super individual file!");
        }
    }
    EXPECT_EQ(matrixOf(d), kAbcd);
}

// Many groups of a larger matrix, ignored ones and nested ones among them: every row sum
// stays the sum of its row and every individual is still counted once.
TEST(SuperIndividuals, SumsMatchMatrixAfterManyMerges) {
    kivsim::SimOptions opts;
    opts.n = 40;
    opts.k = 4;
    opts.seed = 7;
    kivsim::SimData sim = kivsim::simulate(opts);
    for (int i = 0; i < opts.n; ++i) sim.matrix[i][i] = i + 1;  // non-zero diagonal
    kiv::Data d(&sim.matrix, sim.names);
    // Taken before the merges, as the sum that they must preserve.
    const double total = d.allsum();
    applyFixedText(d,
                   "P1(IND1,IND5,IND3)\n*P2(IND11,IND12)\n(IND20,IND39,IND40)\n"
                   "Big(P1,IND2,Group0)\n*Solo(IND30)\n");
    // A group of m rows removes m - 1 of them. P1 has three (2 fewer), P2 two (1), the unnamed
    // group three (2), and Big joins P1, IND2 and Group0 (2). Solo renames a single row and
    // removes none, so 33 rows are left.
    EXPECT_EQ(d.getDim(), 40 - 2 - 1 - 2 - 2);
    EXPECT_DOUBLE_EQ(d.allsum(), total);
    expectSumsMatchMatrix(d);
    int counted = 0;
    for (int i = 0; i < d.getDim(); ++i) counted += d.nindiv(i);
    EXPECT_EQ(counted, 40);
    // P1 brings 3 individuals, IND2 brings 1 and Group0 brings 3.
    EXPECT_EQ(d.nindiv(d.getIndex("Big")), 7);
    // P2 and Solo carry the star. Big took in only groups without one.
    EXPECT_EQ(d.numIgnore(), 2);
    EXPECT_TRUE(d.getIgnore(d.getIndex("P2")));
    EXPECT_TRUE(d.getIgnore(d.getIndex("Solo")));
}

// ---------------------------------------------------------------------------------------
// Refused groups

// The options name the rows as the groups before the failing one left them; the matrix
// itself is left as it was before the file.
TEST(SuperIndividuals, UnknownMemberListsOptionsAndLeavesTheMatrixAsItWas) {
    kiv::Data d = abcd();
    testing::internal::CaptureStderr();
    std::string message;
    try {
        applyFixedText(d, "Cont(A,C)\n\n# next\nX(B,Z)\n");
    } catch (const std::string& e) {
        message = e;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "State creation error: name not found!");
    EXPECT_EQ(err,
              "fixed.txt:4: unknown individual \"Z\"\n"
              "Individual Z not recognised!\n"
              "Options are: Cont B D \n");
    // Cont was merged when the options were listed, yet the four first names are back once the
    // error has been thrown.
    EXPECT_EQ(namesOf(d), (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(matrixOf(d), kAbcd);
}

TEST(SuperIndividuals, EmptyMemberIsUnknown) {
    kiv::Data d = abcd();
    // A missing name is looked up like any other and not skipped, so empty brackets are an error
    // in a text. applySuper, given an empty list of rows, accepts it and does nothing.
    EXPECT_EQ(refusal(d, "Cont()\n"), "State creation error: name not found!");
    EXPECT_EQ(refusal(d, "Cont(A,,C)\n"), "State creation error: name not found!");
}

struct RefusedGroupCase {
    const char* label;
    std::string text;
    // The whole thrown text, with the place in front, so a change of wording or of line counting
    // shows up here.
    std::string message;
    int dimAfter;  // rows left: a refused text leaves all four
};
void PrintTo(const RefusedGroupCase& c, std::ostream* os) {
    *os << c.label;
}

class RefusesGroupText : public testing::TestWithParam<RefusedGroupCase> {};

TEST_P(RefusesGroupText, WithItsMessage) {
    const RefusedGroupCase& c = GetParam();
    kiv::Data d = abcd();
    EXPECT_EQ(refusal(d, c.text), c.message);
    EXPECT_EQ(d.getDim(), c.dimAfter);
    // Catches a refusal that kept the number of rows but had already altered cells or sums.
    expectSumsMatchMatrix(d);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesGroupText,
    testing::Values(
        RefusedGroupCase{"RepeatedMember", "Cont(A,C,A)\n",
                         "fixed.txt:1: individual \"A\" is listed twice in group \"Cont\"", 4},
        RefusedGroupCase{"RepeatedMemberOnLaterLine", "X(B,D)\n\nCont(A,\nC,\nA)\n",
                         "fixed.txt:5: individual \"A\" is listed twice in group \"Cont\"", 4},
        RefusedGroupCase{"UnclosedGroup", "X(B,D)\nCont(A,C\n",
                         "fixed.txt:2: group \"Cont\" has no closing \")\"", 4},
        RefusedGroupCase{"NestedGroup", "Cont(A,(B,C))\n",
                         "fixed.txt:1: unexpected \"(\" inside group \"Cont\"", 4},
        RefusedGroupCase{"NoGroupAtAll", "some other file\n",
                         "fixed.txt: the file holds no group (a group is NAME(MEMBER,...))", 4},
        RefusedGroupCase{"MembersWithoutBrackets", "A,B\n",
                         "fixed.txt:1: unexpected \",\" outside a group", 4},
        RefusedGroupCase{"StrayClosingBracket", "Cont(A,C))\n",
                         "fixed.txt:1: unexpected \")\" outside a group", 4},
        RefusedGroupCase{"GroupNamedAfterAnotherIndividual", "B(A,C)\n",
                         "fixed.txt:1: super individual \"B\" would have the name of an "
                         "individual outside its group",
                         4},
        RefusedGroupCase{"GroupNameWithColon", "X(B,D)\nCo:nt(A,C)\n",
                         "fixed.txt:2: name \"Co:nt\" contains \":\"; names may not contain ( ) "
                         ", : or ;",
                         4}),
    [](const testing::TestParamInfo<RefusedGroupCase>& info) {
        return std::string(info.param.label);
    });

// Whatever the group text, the matrix is left consistent: sums match, every individual is
// counted once, names stay unique and the ignored rows are counted.
TEST(SuperIndividuals, DamagedGroupTextsLeaveAConsistentMatrix) {
    const std::string base = "Cont(A,C)\n*X(B,\nD)\n(Cont,X)\n";
    const std::string alphabet = "ABCD0123GX(),*:\n\r\" #";
    // The seed is constant, so the generator gives the same numbers on each run and a failure can
    // be repeated.
    std::mt19937 gen(9);
    int merged = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = test::damaged(base, alphabet, 3, gen);
        // Each round starts from an unmerged matrix, so the damage of one text cannot carry over
        // into the next.
        kiv::Data d = abcd();
        testing::internal::CaptureStderr();
        try {
            // A refusal is as good as a merge here. The checks below hold for both, so the message
            // is dropped.
            applyFixedText(d, text);
        } catch (const std::string&) {
        }
        testing::internal::GetCapturedStderr();
        // Fewer than four rows means that at least one group was merged. The count is checked
        // after the loop, since the test would prove little if nearly all texts were refused.
        if (d.getDim() < 4) ++merged;
        expectSumsMatchMatrix(d);
        EXPECT_DOUBLE_EQ(d.allsum(), 136) << text;
        int counted = 0;
        int ignored = 0;
        for (int i = 0; i < d.getDim(); ++i) {
            // A row longer than the number of rows would mean that a merge took out a row but left
            // its column.
            ASSERT_EQ(static_cast<int>(d.row(i).size()), d.getDim()) << text;
            counted += d.nindiv(i);
            ignored += d.getIgnore(i) ? 1 : 0;
            // If two rows shared a name, the lookup could give just one index for both, and the
            // other row would fail here.
            EXPECT_EQ(d.getIndex(d.getnames(i)), i) << "names not unique after\n" << text;
        }
        EXPECT_EQ(counted, 4) << text;
        EXPECT_EQ(d.numIgnore(), ignored) << text;
    }
    EXPECT_GT(merged, 50);
}

TEST(SuperIndividuals, GroupMayTakeTheNameOfItsOwnMember) {
    kiv::Data d = abcd();
    // Row C goes into the group, so its name is free for the result. B(A,C) is refused in the
    // cases above because B stays outside and two rows would then be called B.
    applyFixedText(d, "C(A,C)\n");
    EXPECT_EQ(namesOf(d), (Names{"C", "B", "D"}));
}

TEST(SuperIndividuals, DirectTextMessagesHaveNoPlace) {
    kiv::Data d = abcd();
    try {
        d.makeSuper("Cont(A,A)");
        FAIL() << "accepted a repeated member";
    } catch (const std::string& e) {
        // The same wording as for a stream, without the "fixed.txt:1: " in front, because a string
        // has no file or line to name.
        EXPECT_EQ(e, "individual \"A\" is listed twice in group \"Cont\"");
    }
}

// ---------------------------------------------------------------------------------------
// Merging one group directly

TEST(ApplySuper, NoMembersChangesNothing) {
    kiv::Data d = abcd();
    // The star would mark a new row as ignored, but without members no row is made, so the number
    // of ignored rows has to stay 0.
    d.applySuper("*Empty", {});
    EXPECT_EQ(matrixOf(d), kAbcd);
    EXPECT_EQ(d.numIgnore(), 0);
}

TEST(ApplySuper, RefusesBadRowsAndLeavesMatrixAsItWas) {
    // A row past the end (the valid ones are 0 to 3), a negative row, and one row given twice.
    const std::vector<std::vector<int>> bad{{0, 4}, {-1, 2}, {1, 1}};
    for (const std::vector<int>& ind : bad) {
        kiv::Data d = abcd();
        EXPECT_THROW(d.applySuper("*X", ind), std::string);
        EXPECT_EQ(matrixOf(d), kAbcd);
        EXPECT_EQ(namesOf(d), (Names{"A", "B", "C", "D"}));
        // The name starts with a star, so this would be 1 if the mark were counted before the rows
        // had been checked.
        EXPECT_EQ(d.numIgnore(), 0);
    }
}

TEST(ApplySuper, RefusesRaggedMatrix) {
    // The middle row has two cells where the others have three. The constructor still accepts it;
    // the refusal comes from the merge.
    const Matrix ragged{{0, 1, 2}, {1, 0}, {2, 1, 0}};
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    kiv::Data d(&ragged, {});
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_THROW(d.applySuper("X", {0, 2}), std::string);
    // Rows 0 and 2 are both complete, but the merge would also have to add up columns in the short
    // row. It has to stop before any row is removed.
    EXPECT_EQ(d.getDim(), 3);
}

TEST(ApplySuper, UnnamedRowsKeepTheirIndexNames) {
    kiv::Data d(&kAbcd, {});
    d.applySuper("X", {2, 3});
    // Rows 0 and 1 were given no names by the caller, yet they go by their numbers beside the
    // named row.
    EXPECT_EQ(namesOf(d), (Names{"0", "1", "X"}));
    EXPECT_EQ(d.getIndex("1"), 1);
}

// A file that fails half way leaves no group merged, and no factor c of it applied.
TEST(ApplySuper, AFileThatFailsHalfWayLeavesTheMatrixWhole) {
    kiv::Data d = abcd();
    const double c = d.getCfactor();
    // The factor line and the first group are good by themselves. A reader that applied things as
    // it met them would have changed c and merged Cont before it came to the unknown Z.
    EXPECT_FALSE(refusal(d, "#Cfactor 0.75\nCont(A,C)\nX(B,Z)\n").empty());
    EXPECT_EQ(d.getDim(), 4);
    EXPECT_EQ(matrixOf(d), kAbcd);
    EXPECT_EQ(d.getCfactor(), c);
    // An infinite value is refused with a message of its own and is not passed over like a
    // comment, and the good group after it is not merged either.
    EXPECT_EQ(refusal(d, "#Cfactor inf\nCont(A,C)\n"),
              "fixed.txt:1: the factor c of the #Cfactor line is not finite");
    EXPECT_EQ(d.getDim(), 4);
}

}  // namespace

// Name lookups are answered from a table made on first use; merging renames and removes
// rows behind it, and every later lookup must still see the matrix as it is.
TEST(ApplySuper, NameLookupsFollowRenamedAndRemovedRows) {
    kiv::Data d = abcd();
    // These two lookups have to come before the merge: they make the table exist. Without them the
    // later ones would build it from the merged rows, and an outdated entry could not show.
    ASSERT_EQ(d.getIndex("C"), 2);
    ASSERT_EQ(d.getIndex("D"), 3);
    d.applySuper("Cont", {0, 2});
    EXPECT_EQ(d.getIndex("Cont"), 0);
    // A and C are now part of Cont, and -1 means that no row has the name.
    EXPECT_EQ(d.getIndex("A"), -1);
    EXPECT_EQ(d.getIndex("C"), -1);
    EXPECT_EQ(d.getIndex("B"), 1);
    // D moved from index 3 to 2 when row C was taken out, so an entry left over from before the
    // merge would give 3.
    EXPECT_EQ(d.getIndex("D"), 2);
    // Copied after lookups have been made, so the copy has to go on answering for its own rows
    // when d is merged again.
    const kiv::Data copy = d;
    // The row numbers are those of the merged matrix: 0 is Cont and 1 is B, which leaves D at
    // index 1.
    d.applySuper("All", {0, 1});
    EXPECT_EQ(d.getIndex("All"), 0);
    EXPECT_EQ(d.getIndex("D"), 1);
    EXPECT_EQ(copy.getIndex("Cont"), 0);
    EXPECT_EQ(copy.getIndex("All"), -1);
}
