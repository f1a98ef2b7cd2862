/*
 * Changes the partition of a State by merges, row moves, added and removed populations and
 * rewritten member lists, and checks what is left behind. Tests of refused changes take a Snapshot
 * first and compare it with one taken afterwards; tests of accepted changes look at the groups,
 * the three merge anchors and, through cachesCurrent, the sums the state carries along. The super
 * individual rule is tested on small matrices because it alters the Data object as well. Near the
 * end, long random sequences mix the operations, and a larger matrix makes the tables grow and
 * shrink.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/rng.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {

// Breaks the partition bookkeeping of a state on purpose.
struct StateTestPeer {
    // Hands out the state's own lists by reference, so an assignment changes them without touching
    // anything else the state keeps, such as the population recorded for a row.
    static std::vector<std::vector<int>>& memberLists(State& s) { return s.indinp; }
};

namespace {

using test::Groups;
using test::Matrix;

using test::thrownBy;

// Everything a failed move must leave as it was.
struct Snapshot {
    // Walks the populations in index order: sizes gets P entries and x gets P x P, with the sum
    // for (a, b) at a * P + b. States with a different number of populations therefore give
    // snapshots of different length, which cannot compare equal.
    explicit Snapshot(const State& s)
        : groups(test::groupsOf(s)),
          sizes(),
          anchors{s.getMergePrevA(), s.getMergePrevB(), s.getMergeNewAB()} {
        for (int a = 0; a < s.getP(); ++a) {
            sizes.push_back(s.getPsize(a));
            for (int b = 0; b < s.getP(); ++b) x.push_back(s.sumXab(a, b, true));
        }
    }
    // The doubles are compared exactly. A refused move may not even subtract a value and add it
    // back, since that could leave a rounding difference.
    bool operator==(const Snapshot& o) const {
        return groups == o.groups && sizes == o.sizes && x == o.x && anchors == o.anchors;
    }
    // Order inside a list counts too: a row taken out and appended again shows up as a change.
    Groups groups;
    std::vector<int> sizes;
    std::vector<double> x;
    std::vector<int> anchors;
};

class StateMoves : public ::testing::Test {
  protected:
    // Runs after the members below are initialised, so this seed governs the draws made from here
    // on, not the making of m and d.
    void SetUp() override { test::seedGenerator(404); }
    Matrix m = test::countMatrix(6, 61, 0.15);
    // Has to stay below m: members are initialised in declaration order and this one reads m.
    std::unique_ptr<Data> d = test::matrixData(m, test::letterNames(6));
    // The state gets a raw pointer to the fixture's Data, so d must outlive it. A state held in a
    // test body does not outlive the fixture. With runPrior, F and delta are drawn, so building a
    // state also uses up random numbers.
    std::unique_ptr<State> make(const std::string& pops) {
        return test::stateFromText(d.get(), pops, test::runPrior());
    }
};

TEST_F(StateMoves, MergeKeepsTheLowerIndexAndAppendsTheOtherList) {
    // Populations 0: [5, 1], 1: [2], 2: [3, 4], 3: [0].
    auto s = make("(F,B)(C)(D,E)(A)");
    // The higher index is passed first, yet 0 is the one that stays. Population 2 disappears, old
    // population 3 becomes 2, and so row 0 must now report 2.
    s->merge(2, 0);
    EXPECT_EQ(test::groupsOf(*s), (Groups{{5, 1, 3, 4}, {2}, {0}}));
    EXPECT_EQ(s->getPop(3), 0);
    EXPECT_EQ(s->getPop(4), 0);
    EXPECT_EQ(s->getPop(0), 2);
    EXPECT_EQ(s->getPsize(0), 4);
    // The first two anchors are the rows that headed the two lists before the merge, 5 for
    // population 0 and 3 for population 2. The joined list still starts with 5, hence the third
    // value.
    EXPECT_EQ(s->getMergePrevA(), 5);
    EXPECT_EQ(s->getMergePrevB(), 3);
    EXPECT_EQ(s->getMergeNewAB(), 5);
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(StateMoves, MergeOfAPopulationWithItselfIsRefusedAndChangesNothing) {
    auto s = make("(F,B)(C)(D,E)(A)");
    const Snapshot before(*s);
    // gtest allows one stderr capture at a time, so this one has to be closed by GetCapturedStderr
    // before another can start.
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrownBy([&] { s->merge(1, 1); }), "Merging identical populations!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error in state:merge - merging identical populations!\n");
    EXPECT_TRUE(Snapshot(*s) == before);
}

TEST_F(StateMoves, MergeWithABadIndexChangesNothing) {
    auto s = make("(F,B)(C)(D,E)(A)");
    const Snapshot before(*s);
    // Four populations make 0 to 3 valid. The pairs try one past the end as second argument, then
    // a negative and a far too large index as first. The message comes from the list lookup, which
    // must run before anything is altered.
    for (auto [a, b] : {std::pair{0, 4}, std::pair{-1, 2}, std::pair{7, 1}}) {
        EXPECT_EQ(thrownBy([&] { s->merge(a, b); }), "Error in getindinp: invalid index!");
        EXPECT_TRUE(Snapshot(*s) == before);
    }
}

TEST_F(StateMoves, MovingTheOnlyRowLeavesAnEmptyPopulation) {
    auto s = make("(A,B)(C)(D,E,F)");
    // Row 2 is C, the sole member of population 1. Moving it does not delete the emptied
    // population, so P stays 3 and the indices keep their meaning; deleting takes a separate
    // removePop.
    s->moveInd(2, 2);
    EXPECT_EQ(s->getP(), 3);
    EXPECT_EQ(s->getPsize(1), 0);
    EXPECT_TRUE(s->getIndInPop(1).empty());
    EXPECT_EQ(s->getIndInPop(2), (std::vector<int>{3, 4, 5, 2}));
    EXPECT_EQ(s->getPop(2), 2);
    // Sums over no rows must be exactly 0 in both directions, with no residue from taking out the
    // counts of row 2.
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(s->sumXab(1, b, true), 0.0);
        EXPECT_EQ(s->sumXab(b, 1, true), 0.0);
    }
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(StateMoves, MovingARowToItsOwnPopulationPutsItLast) {
    auto s = make("(A,B,C)(D,E,F)");
    const Snapshot before(*s);
    // The row is taken out and appended, turning [0, 1, 2] into [1, 2, 0]. The groups no longer
    // match, so sums and sizes are compared one by one instead of as whole snapshots.
    s->moveInd(0, 0);
    EXPECT_EQ(s->getIndInPop(0), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Snapshot(*s).x, before.x);
    EXPECT_EQ(Snapshot(*s).sizes, before.sizes);
}

TEST_F(StateMoves, MoveToAMissingPopulationIsRefusedBeforeAnyChange) {
    auto s = make("(A,B,C)(D,E,F)");
    const Snapshot before(*s);
    // With two populations, 2 is the first index past the end. Moving there does not open a new
    // population; addEmptyPop has to be called first.
    for (int popto : {-1, 2, 10}) {
        EXPECT_NE(thrownBy([&] { s->moveInd(0, popto); }).find("invalid population"),
                  std::string::npos);
        EXPECT_TRUE(Snapshot(*s) == before);
    }
    testing::internal::CaptureStderr();
    // The matrix has six rows, so 6 is one too many. It is caught while looking up the population
    // the row is in now.
    EXPECT_EQ(thrownBy([&] { s->moveInd(6, 0); }), "Invalid individual requested in getPop");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Snapshot(*s) == before);
}

TEST_F(StateMoves, RowMissingFromItsListIsReportedBeforeAnyChange) {
    auto s = make("(A,B,C)(D,E,F)");
    // The recorded population of row 1 is still 0, so the move searches list 0 and finds no such
    // row there.
    StateTestPeer::memberLists(*s)[0] = {0, 2};  // row 1 lost from its list
    const Snapshot before(*s);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(thrownBy([&] { s->moveInd(1, 1); }), "Individual not found in its population!");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: population missing its individual!\n");
    // The text names rows by letter and the lists by number. Row 1, which is B, is absent from
    // both, so the printed partition follows the lists and not the recorded population.
    EXPECT_EQ(out, "<Pop>(A,C)(D,E,F)</Pop>\nPop 0: 0,2,\nPop 1: 3,4,5,\n");
    EXPECT_TRUE(Snapshot(*s) == before);
    // Snapshot has no field for the recorded population of a row, so it is checked on its own.
    EXPECT_EQ(s->getPop(1), 0);
}

TEST_F(StateMoves, AddEmptyPopInModelFourChangesNoParameter) {
    auto s = make("(A,B,C)(D,E,F)");
    const double f = s->getBetaF(0), delta = s->getDelta(0);
    // Notes the two draws that follow seed 8, then seeds again and adds the population. If the
    // same two draws still come next, addEmptyPop took nothing from the generator; model 4 shares
    // one F and one delta, so there is nothing to draw.
    test::seedGenerator(8);
    const std::vector<double> expected = test::nextDraws(2);
    test::seedGenerator(8);
    EXPECT_EQ(s->addEmptyPop(), 2);
    EXPECT_EQ(test::nextDraws(2), expected);
    EXPECT_EQ(s->getP(), 3);
    EXPECT_EQ(s->getPsize(2), 0);
    EXPECT_EQ(s->getBetaF(2), f);
    EXPECT_EQ(s->getDelta(2), delta);
    // While the super individual rule is off this list is empty, and adding a population must not
    // start it.
    EXPECT_TRUE(s->getDiagMod().empty());
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(StateMoves, AddEmptyPopInModelTwoAppendsTheMeanBeta) {
    auto s = test::stateFromText(d.get(), "(A,B,C)(D,E,F)", {5}, 2);
    s->setBetaFromString("<beta>2,4</beta>");
    EXPECT_EQ(s->getSumBeta(0), 10.0);
    // The newcomer brings the mean of 2 and 4, so the sum rises by 3, from 10 to 13. getBeta(0, 0)
    // is then that sum over three populations, 13 / 3, and removing the population takes the same
    // 3 off again.
    s->addEmptyPop();
    EXPECT_EQ(s->getSumBeta(0), 13.0);
    EXPECT_DOUBLE_EQ(s->getBeta(0, 0), 13.0 / 3);
    s->removePop(2, -1);
    EXPECT_EQ(s->getSumBeta(0), 10.0);
}

TEST_F(StateMoves, AddEmptyPopInModelThreeDrawsFThenDelta) {
    auto s = test::stateFromText(d.get(), "(A,B,C)(D,E,F)", test::runPrior(), 3);
    // The copy has the same hyperprior, so after the same seed it yields the values that
    // addEmptyPop must draw: F first, then delta. Swapping the two calls would give other numbers.
    State twin(s.get());
    test::seedGenerator(21);
    const double f = twin.sampleBetaP(0, 0);
    const double delta = twin.sampleBetaP(1, 0);
    test::seedGenerator(21);
    EXPECT_EQ(s->addEmptyPop(), 2);
    EXPECT_EQ(s->getBetaF(2), f);
    EXPECT_EQ(s->getDelta(2), delta);
    EXPECT_EQ(s->getHyperParamLength(), 3);
    const double kept = s->getBetaF(1);
    // The higher population goes, and its F and delta go with it. Population 1 keeps its own
    // values; they are neither averaged nor drawn again.
    s->merge(1, 2);
    EXPECT_EQ(s->getHyperParamLength(), 2);
    EXPECT_EQ(s->getBetaF(1), kept);
}

TEST_F(StateMoves, RemovingAPopulationThatStillHasRowsNeedsAReplacement) {
    auto s = make("(A,B,C)(D,E,F)");
    const Snapshot before(*s);
    // -1 means that no replacement is named, which is accepted only if the population to remove is
    // empty.
    EXPECT_EQ(thrownBy([&] { s->removePop(1, -1); }), "No replacement population supplied!");
    EXPECT_TRUE(Snapshot(*s) == before);
    // In turn: a population that does not exist, a population replacing itself, and a replacement
    // that does not exist. That something is thrown is checked, not the text.
    EXPECT_NE(thrownBy([&] { s->removePop(2, 0); }), "");
    EXPECT_NE(thrownBy([&] { s->removePop(0, 0); }), "");
    EXPECT_NE(thrownBy([&] { s->removePop(0, 5); }), "");
    EXPECT_TRUE(Snapshot(*s) == before);
}

TEST_F(StateMoves, RemovePopIntoAHigherPopulationGivesTheMergedBlockSums) {
    auto s = make("(A,B)(C)(D,E)(F)");
    // The replacement is named by its index before the removal. Looked up after the shift, index 2
    // would mean the population of F and the rows would land there.
    s->removePop(0, 2);
    // Population 2 moved down to 1 and took in the rows of population 0.
    EXPECT_EQ(test::groupsOf(*s), (Groups{{2}, {3, 4, 0, 1}, {5}}));
    EXPECT_EQ(s->getPop(0), 1);
    EXPECT_EQ(s->getPsize(1), 4);
    EXPECT_TRUE(test::cachesCurrent(*s));
}

TEST_F(StateMoves, CoincidenceCountsEveryOrderedPairOfOnePopulation) {
    Matrix big = test::countMatrix(9, 62);
    auto bd = test::matrixData(big);
    auto s = test::stateFromText(bd.get(), "(0,1,2,4,5,6,8)(3,7)", test::runPrior());
    // Only the second population is looked at here.
    std::vector<std::vector<double>> counts(9, std::vector<double>(9, 0.0));
    s->addCoincidence(&counts);
    EXPECT_EQ(counts[3][3], 1);
    EXPECT_EQ(counts[3][7], 1);
    EXPECT_EQ(counts[7][3], 1);
    EXPECT_EQ(counts[7][7], 1);
    EXPECT_EQ(counts[3][0], 0);
    EXPECT_EQ(counts[0][3], 0);
    double total = 0;
    for (const auto& row : counts)
        for (double v : row) total += v;
    // Seven rows give 49 ordered pairs and two rows give 4, self pairs included, so the 81 cells
    // add up to 53.
    EXPECT_EQ(total, 7 * 7 + 2 * 2);

    // Five columns are too few for nine rows, and below five rows are too few. Both must throw
    // instead of writing past the end of a vector.
    std::vector<std::vector<double>> narrow(9, std::vector<double>(5, 0.0));
    EXPECT_THROW(s->addCoincidence(&narrow), std::out_of_range);
    std::vector<std::vector<double>> shortrows(5, std::vector<double>(9, 0.0));
    EXPECT_THROW(s->addCoincidence(&shortrows), std::out_of_range);
}

TEST_F(StateMoves, SetIndInPopWritesTheListReversed) {
    Matrix big = test::countMatrix(10, 63);
    auto bd = test::matrixData(big);
    auto s = test::stateFromText(bd.get(), "(0,1,2,3,5,6,7,8)(9,4)", test::runPrior());
    s->setIndInPop({4, 9}, 1);
    EXPECT_EQ(s->getIndInPop(1), (std::vector<int>{9, 4}));
    s->setIndInPop({9, 4}, 1);
    EXPECT_EQ(s->getIndInPop(1), (std::vector<int>{4, 9}));
    // Row 7 belongs to population 0. It is tried as the second entry and then as the first, so a
    // list partly overwritten before the refusal would show.
    EXPECT_EQ(thrownBy([&] {
                  s->setIndInPop({4, 7}, 1);
              }),
              "Invalid individual set in setindinpop!");
    EXPECT_EQ(s->getIndInPop(1), (std::vector<int>{4, 9}));
    EXPECT_EQ(thrownBy([&] {
                  s->setIndInPop({7, 4}, 1);
              }),
              "Invalid individual set in setindinpop!");
    EXPECT_EQ(s->getIndInPop(1), (std::vector<int>{4, 9}));
    // The length is right and 4 is a member, but accepting the list would lose row 9.
    EXPECT_EQ(thrownBy([&] {
                  s->setIndInPop({4, 4}, 1);
              }),
              "Repeated individual set in setindinpop!");
    EXPECT_EQ(s->getIndInPop(1), (std::vector<int>{4, 9}));
    // The call can reorder a population but not resize it: one row for a population of two is
    // refused.
    EXPECT_EQ(thrownBy([&] { s->setIndInPop({4}, 1); }), "Setting population to invalid value!");
    EXPECT_EQ(thrownBy([&] { s->setIndInPop({4, 9}, 2); }), "Error in getindinp: invalid index!");
    EXPECT_EQ(thrownBy([&] { s->getIndInPop(-1); }), "Error in getindinp: invalid index!");
}

TEST_F(StateMoves, SetIntendedSplitSetsTheAnchors) {
    auto s = make("(A,B,C)(D,E,F)");
    // The first row goes into two anchors, A and the joint one. This is the same pattern that a
    // merge leaves, such as 5, 3, 5 above.
    s->setIntendedSplit(4, 1);
    EXPECT_EQ(s->getMergePrevA(), 4);
    EXPECT_EQ(s->getMergeNewAB(), 4);
    EXPECT_EQ(s->getMergePrevB(), 1);
}

TEST_F(StateMoves, SuperIndividualRuleOnOnePopulationEmptiesTheMatrix) {
    Matrix local = test::countMatrix(4, 64, 0.0);
    auto ld = test::matrixData(local);
    auto s = test::stateFromText(ld.get(), "(0,1,2,3)", test::runPrior());
    // The rule caps copying inside a population by its copying with others. A single population
    // has no others, so the cap is 0 and the whole matrix goes to zero, along with its row sums
    // and total.
    s->setSuperIndivRule(true);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(ld->get(i, j), 0.0);
        EXPECT_EQ(ld->rowsum(i), 0.0);
    }
    EXPECT_EQ(ld->allsum(), 0.0);
    EXPECT_EQ(s->sumXab(0, 0, true), 0.0);
    EXPECT_EQ(s->getDiagMod(), std::vector<double>{0.0});
    EXPECT_EQ(s->getEpopSize(), std::vector<double>{0.0});
    s->setSuperIndivRule(false);
    EXPECT_TRUE(s->getDiagMod().empty());
    EXPECT_TRUE(s->getEpopSize().empty());
}

TEST_F(StateMoves, SuperIndividualRuleCapsCopyingInsideAPopulation) {
    Matrix local = {{0, 9, 1, 2}, {8, 0, 3, 1}, {1, 1, 0, 6}, {2, 1, 5, 0}};
    auto ld = test::matrixData(local);
    // Rows are joined before the state is built, because the population text refers to S by name.
    ld->makeSuper("S(2,3)");  // rows 0, 1 and S = {2, 3}: (0 9 3), (8 0 4), (3 2 11)
    auto s = test::stateFromText(ld.get(), "(0,1)(S)", test::runPrior());
    s->setSuperIndivRule(true);
    // Rows 0 and 1 copy at most 4 from the two individuals of S: a rate of 2 per pair.
    EXPECT_EQ(ld->get(0, 1), 2.0);
    EXPECT_EQ(ld->get(1, 0), 2.0);
    // S copies at most 3 from row 0, a rate of 1.5 per pair, so its own cell of 11 over
    // four pairs is capped at 1.5 x 4.
    EXPECT_EQ(ld->get(2, 2), 6.0);
    EXPECT_EQ(ld->get(2, 0), 3.0);
    // Cell by cell, the rows now sum to 5, 6 and 11, which makes 22 where the matrix held 40
    // before the rule.
    EXPECT_DOUBLE_EQ(ld->allsum(), 0 + 2 + 3 + 2 + 0 + 4 + 3 + 2 + 6);
    EXPECT_DOUBLE_EQ(ld->rowsum(2), 11.0);
    EXPECT_TRUE(test::cachesCurrent(*s));
    EXPECT_EQ(s->getDiagMod().size(), 2u);
}

TEST_F(StateMoves, RuleValuesFollowThePopulations) {
    auto s = make("(A,B)(C)(D,E)(F)");
    s->setSuperIndivRule(true);
    EXPECT_EQ(s->getEpopSize().size(), 4u);
    // Both lists follow the number of populations, an empty one included: 4, then 5, then 4 again
    // after the removal, and 3 after the merge.
    const int added = s->addEmptyPop();
    EXPECT_EQ(s->getDiagMod().size(), 5u);
    EXPECT_EQ(s->getEpopSize().size(), 5u);
    s->removePop(added, -1);
    EXPECT_EQ(s->getDiagMod().size(), 4u);
    s->merge(0, 2);
    ASSERT_EQ(s->getEpopSize().size(), 3u);
    // Two populations of two rows each give 2 x 2 x 2 / 4 = 2 for the merged one, not its row
    // count of 4.
    EXPECT_DOUBLE_EQ(s->getEpopSize()[0], 2.0 * 2 * 2 / 4);
    EXPECT_EQ(s->getDiagMod().size(), 3u);
}

// ---- long random sequences keep every cached sum equal to its value from scratch -----

struct SequenceCase {
    int datainference;
    int betamodel;
    // Seeds the generator and also the count matrix, so one number reproduces a whole case.
    unsigned seed;
    std::vector<double> prior;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << "datainference " << c.datainference << ", beta model " << c.betamodel;
}

// F and delta drawn; chunk-length shapes fixed, their scales 1.
const std::vector<double> kLengthPrior = {2, 2, 0.01, 0.01, -2, -3, -0.5, -0.25, 1, 1, 1, 1};
// The same with the chunk-count parameters behind: with chunk counts on, the length
// values end four places before the end.
const std::vector<double> kAllTermsPrior = {2, 2, 0.01, 0.01, -2,   -3, -0.5, -0.25,
                                            1, 1, 1,    1,    -0.5, 1,  1,    1};

class StateMoveSequences : public ::testing::TestWithParam<SequenceCase> {};

// Applies 400 random steps and checks the kept sums after each, so a failure names the step and
// kind that broke them. Kinds 0 to 4 move a row, 5 and 6 merge, 7 splits, 8 asks for a split
// probability and 9 copies the state. If one population is left, kinds 5 and 6 fall through to the
// copy.
TEST_P(StateMoveSequences, KeepEveryCachedSumCurrent) {
    const SequenceCase& c = GetParam();
    test::seedGenerator(c.seed);
    const int rows = 14;
    // A full diagonal, so that every move has a self term to correct.
    const Matrix m = test::countMatrix(rows, c.seed, 0.2, true);
    Matrix lm(rows, std::vector<double>(rows));
    // Values run from 1 to 1 + 0.37 x 6 = 3.22. They stay above 0, as the length terms take
    // logarithms.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < rows; ++j) lm[i][j] = 1 + 0.37 * ((3 * i + 5 * j) % 7);
    auto d = test::matrixData(m);
    auto l = test::matrixData(lm);
    const std::vector<double>& prior = c.prior;
    testing::internal::CaptureStdout();
    State s(d.get(), 4, prior, 1.0, c.betamodel, 0.7, l.get(), c.datainference, 1);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(test::cachesCurrent(s));

    for (int step = 0; step < 400; ++step) {
        const int kind = RandomInteger(0, 9);
        const int i = RandomInteger(0, rows - 1);
        if (kind <= 4) {
            // Both ends of the range can come up, so P itself is a possible result and stands for
            // a new population.
            int to = RandomInteger(0, s.getP());
            if (to == s.getP()) to = s.addEmptyPop();
            const int from = s.getPop(i);
            s.moveInd(i, to);
            // If the row was alone, its old population is now empty and is removed at once; the
            // loop at the end of the step asserts that none is left empty.
            if (s.getPlength(from) == 0) s.removePop(from, -1);
        } else if (kind <= 6 && s.getP() > 1) {
            // Drawing b from one value fewer and stepping over a keeps the two apart, as merge
            // refuses equal indices. With P = 3 and a = 1, draws 0 and 1 become 0 and 2.
            const int a = RandomInteger(0, s.getP() - 1);
            int b = RandomInteger(0, s.getP() - 2);
            if (b >= a) ++b;
            s.merge(a, b);
        } else if (kind == 7) {
            const int j = RandomInteger(0, rows - 1);
            if (s.getPop(i) == s.getPop(j) && i != j) s.splitSAMS(i, j, false, nullptr, nullptr);
        } else if (kind == 8) {
            const int j = RandomInteger(0, rows - 1);
            if (s.getPop(i) != s.getPop(j)) s.probOfSplitSAMS(i, j, nullptr, nullptr);
        } else {
            // Exercises the copy and the assignment. The copy is destroyed at the end of this
            // block, so a table still shared with it would be gone before the check below.
            State copy(&s);
            s = copy;
        }
        ASSERT_TRUE(test::cachesCurrent(s, 1e-9)) << "after step " << step << " kind " << kind;
        for (int a = 0; a < s.getP(); ++a) ASSERT_GT(s.getPlength(a), 0) << step;
    }
    // The incrementally kept state scores like one built from its partition.
    std::ostringstream text;
    s.setprint(&text);
    testing::internal::CaptureStdout();
    State rebuilt(d.get(), text.str(), prior, 1.0, c.betamodel, false, 0.7, l.get(),
                  c.datainference, 1);
    testing::internal::GetCapturedStdout();
    // The rebuilt state drew its own F and delta. In model 4 one value of each, taken over from s,
    // is enough to make the scores comparable.
    if (c.betamodel == 4 && c.datainference == -1) {
        rebuilt.setBetaF(0, s.getBetaF(0));
        rebuilt.setDelta(0, s.getDelta(0));
        const double expected = rebuilt.posteriorProb(nullptr);
        EXPECT_NEAR(s.posteriorProb(nullptr), expected, 1e-8 * std::fabs(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, StateMoveSequences,
    ::testing::Values(SequenceCase{-1, 4, 1, kLengthPrior}, SequenceCase{-1, 4, 2, kLengthPrior},
                      SequenceCase{1, 1, 3, kLengthPrior}, SequenceCase{2, 4, 4, kAllTermsPrior},
                      SequenceCase{-1, 3, 5, kLengthPrior}, SequenceCase{-1, 2, 6, kLengthPrior}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) {
        const SequenceCase& c = info.param;
        // Test names may hold only letters, digits and underscores, so 1 is added to turn -1 into
        // 0.
        return "inference" + std::to_string(c.datainference + 1) + "_model" +
               std::to_string(c.betamodel) + "_seed" + std::to_string(c.seed);
    });

TEST(StateManyPopulations, GrowingAndShrinkingTheTablesKeepsTheSums) {
    test::seedGenerator(17);
    const int rows = 150;
    const Matrix m = test::countMatrix(rows, 65, 0.3);
    auto d = test::matrixData(m);
    // With -1 the state starts with one population per row, here 150, so the 40 added below get
    // the indices from rows on.
    State s(d.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    // More populations than the tables were made for.
    for (int k = 0; k < 40; ++k) s.addEmptyPop();
    // Rows 0 to 39 leave their own populations for the new ones, which empties populations 0 to
    // 39.
    for (int k = 0; k < 40; ++k) s.moveInd(k, rows + k);
    // Later populations shift down at each removal, so the next empty one is again at index 0.
    for (int k = 0; k < 40; ++k) s.removePop(0, -1);
    ASSERT_TRUE(test::cachesCurrent(s));
    // Down to a handful: the tables shrink on the way.
    while (s.getP() > 3) s.merge(RandomInteger(0, s.getP() - 2), s.getP() - 1);
    // Reached after 147 merges. Each folds the last population into a lower one, so the two
    // indices cannot be equal.
    EXPECT_TRUE(test::cachesCurrent(s));
    EXPECT_EQ(s.getP(), 3);
}

}  // namespace
}  // namespace kiv
