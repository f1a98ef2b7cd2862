/*
 * Builds State objects from small count matrices and checks the partition, the shared parameters
 * and the stored sums that result, or the message thrown when the arguments are refused. A State
 * keeps a pointer to its Data, so in these tests the Data is made first and held while the State
 * is in use. Construction can draw from the global random generator, so the tests set a seed
 * first, and those that compare draws set it again right before each side of the comparison.
 * Copying, merging, printing and swapping the data are then checked on finished states.
 */
#include "kiv/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/rng.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::Groups;
using test::Matrix;

using test::thrownBy;

class StateConstruction : public ::testing::Test {
  protected:
    // Runs before each test of the fixture, so what a constructor draws does not depend on the
    // tests that ran earlier. Suites that do not derive from this class have to seed for
    // themselves.
    void SetUp() override { test::seedGenerator(101); }
};

TEST_F(StateConstruction, OnePopulationPerRowGivesRowIItsOwnPopulation) {
    Matrix m = test::countMatrix(5, 1);
    auto d = test::matrixData(m, test::letterNames(5));
    // The second argument chooses the start: -1 puts each row in its own population, -2 groups
    // rows by label, a positive number is a population count and 0 is refused. After the prior
    // come a factor, the beta model (4) and the factor c; nullptr stands where a chunk-length
    // matrix would go, and the -1 behind it is the inference mode that uses counts alone.
    State s(d.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    ASSERT_EQ(s.getP(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.getPop(i), i);
        EXPECT_EQ(s.getIndInPop(i), std::vector<int>{i});
        EXPECT_EQ(s.getPsize(i), 1);
        EXPECT_EQ(s.getPlength(i), 1);
    }
    EXPECT_EQ(s.getDim(), 5);
    // No merge has happened yet, and -1 can't be mistaken for a population index.
    EXPECT_EQ(s.getMergePrevA(), -1);
    EXPECT_EQ(s.getMergePrevB(), -1);
    EXPECT_EQ(s.getMergeNewAB(), -1);
    EXPECT_TRUE(test::cachesCurrent(s));
}

TEST_F(StateConstruction, SuperIndividualCountsWithItsIndividuals) {
    Matrix m = test::countMatrix(4, 2);
    auto d = test::matrixData(m, test::letterNames(4));
    // Joins A and C into one row, so four names leave three rows. Population 0 then holds a single
    // row that stands for two individuals: getPsize counts individuals and gives 2, getPlength
    // counts rows and gives 1.
    d->makeSuper("Cont(A,C)");
    State s(d.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    ASSERT_EQ(s.getP(), 3);
    EXPECT_EQ(s.getPsize(0), 2);
    EXPECT_EQ(s.getPlength(0), 1);
    EXPECT_EQ(s.getPsize(1), 1);
    EXPECT_TRUE(test::cachesCurrent(s));
}

// names[i] is the label of row i. expected lists row indices by population, and both the order of
// the populations and the order inside them count in the comparison.
struct LabelCase {
    std::vector<std::string> names;
    Groups expected;
};

// GoogleTest finds this through the parameter's type when it describes a case; without it the
// struct would be shown as raw bytes.
void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.names.size() << " names";
}

class StateFromRowLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(StateFromRowLabels, GroupsRowsByNameWithoutDigits) {
    test::seedGenerator(102);
    const LabelCase& c = GetParam();
    const int n = static_cast<int>(c.names.size());
    Matrix m = test::countMatrix(n, 3, 0.0);
    auto d = test::matrixData(m, c.names);
    // With -2 the digits are taken out of each label and rows with equal remainders share a
    // population.
    State s(d.get(), -2, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    EXPECT_EQ(test::groupsOf(s), c.expected);
}

// A1, B2, A3 reduce to A, B, A, hence {0, 2} and {1}. The last case shows that populations follow
// the sorted remainders and not first appearance: rows 0 and 2 become popb, rows 1 and 3 become
// popa, and popa comes first although row 0 is a popb. Digits inside a label go as well, not just
// those at its end.
INSTANTIATE_TEST_SUITE_P(Labels, StateFromRowLabels,
                         ::testing::Values(LabelCase{{"A1", "B2", "A3"}, {{0, 2}, {1}}},
                                           LabelCase{{"x1", "y1", "z1"}, {{0}, {1}, {2}}},
                                           LabelCase{{"pop12b", "pop3a", "pop7b", "pop10a"},
                                                     {{1, 3}, {0, 2}}}),
                         [](const ::testing::TestParamInfo<LabelCase>& info) {
                             std::string names;
                             for (const std::string& n : info.param.names) names += n;
                             // Names within a suite must be unique, so the index goes in beside
                             // the joined labels.
                             return test::paramName(info.index, names);
                         });

// Rows without names have no label to tell them apart, so grouping by label puts all four
// together.
TEST_F(StateConstruction, UnnamedRowsByLabelFormOnePopulation) {
    Matrix m = test::countMatrix(4, 4);
    auto d = test::matrixData(m);
    State s(d.get(), -2, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    EXPECT_EQ(test::groupsOf(s), (Groups{{0, 1, 2, 3}}));
}

TEST_F(StateConstruction, RefusesAnEmptyStart) {
    Matrix m = test::countMatrix(3, 5);
    auto d = test::matrixData(m);
    EXPECT_EQ(thrownBy([&] { State(d.get(), 0, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1); }),
              "Bad initial population!");
    // With no rows, one population per row also means no populations, so -1 ends in the same
    // refusal as an explicit 0.
    Matrix empty;
    auto none = test::matrixData(empty);
    EXPECT_EQ(
        thrownBy([&] { State(none.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1); }),
        "Bad initial population!");
}

TEST_F(StateConstruction, RandomStartDrawsOneIntegerPerRowAndDropsEmptyPopulations) {
    const int rows = 12;
    const int npop = 40;
    Matrix m = test::countMatrix(rows, 6);
    auto d = test::matrixData(m);

    // The same seed is set twice: here to predict the draws, and below for the constructor. The
    // partitions agree only if the constructor draws its row numbers first, in row order, before
    // anything runPrior makes it draw.
    test::seedGenerator(77);
    std::vector<int> drawn;
    // Twelve rows can hit at most 12 of the 40 numbers, so at least 28 populations stay empty and
    // must be dropped.
    for (int i = 0; i < rows; ++i) drawn.push_back(RandomInteger(0, npop - 1));
    // The populations that drew a row, in the order of their numbers.
    std::map<int, std::vector<int>> byPop;
    for (int i = 0; i < rows; ++i) byPop[drawn[i]].push_back(i);
    Groups expected;
    // The map iterates by ascending key, which gives the renumbering expected of the constructor.
    // If rows 0, 1 and 2 drew 31, 4 and 31, the groups would be {1} and {0, 2}.
    for (auto& [pop, members] : byPop) expected.push_back(members);

    test::seedGenerator(77);
    State s(d.get(), npop, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    EXPECT_EQ(test::groupsOf(s), expected);
    EXPECT_LE(s.getP(), rows);
    for (int a = 0; a < s.getP(); ++a) EXPECT_GT(s.getPsize(a), 0);
    EXPECT_TRUE(test::cachesCurrent(s));
}

TEST_F(StateConstruction, NpopEqualToRowCountAssignsRowsInOrderWithoutDraws) {
    Matrix m = test::countMatrix(4, 7);
    auto d = test::matrixData(m);
    test::seedGenerator(5);
    // These are the first three values after the seed. Had the constructor used even one draw, the
    // values read after it would be shifted against them.
    const std::vector<double> expected = test::nextDraws(3);
    test::seedGenerator(5);
    // The prior must be a fixed one here: runPrior would draw F and delta, and the generator would
    // move on even though the rows needed no draws.
    State s(d.get(), 4, test::fixedPrior(0.2, 1.0), 1.0, 4, 1.0, nullptr, -1, 1);
    EXPECT_EQ(test::groupsOf(s), (Groups{{0}, {1}, {2}, {3}}));
    EXPECT_EQ(test::nextDraws(3), expected);
}

TEST_F(StateConstruction, RunPriorDrawsOneSharedFAndDelta) {
    Matrix m = test::countMatrix(6, 8);
    auto d = test::matrixData(m);
    State s(d.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    const double f = s.getBetaF(0);
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
    EXPECT_GT(s.getDelta(0), 0.0);
    // One shared value whatever population is asked for.
    EXPECT_EQ(s.getBetaF(5), f);
    EXPECT_EQ(s.getDelta(3), s.getDelta(0));
    // One stored value answers for all six populations, which is why the indices 5 and 3 above
    // give the same numbers as index 0.
    EXPECT_EQ(s.getHyperParamLength(), 1);
    std::ostringstream fs, ds;
    s.printBetaF(&fs);
    s.printDelta(&ds);
    // Printed values are separated by commas, so a text without one holds a single value.
    EXPECT_EQ(fs.str().find(','), std::string::npos);
    EXPECT_EQ(ds.str().find(','), std::string::npos);
}

TEST_F(StateConstruction, NegativeHyperparametersFixFAndDeltaWithoutDrawing) {
    Matrix m = test::countMatrix(4, 9);
    auto d = test::matrixData(m);
    test::seedGenerator(11);
    const std::vector<double> expected = test::nextDraws(4);
    test::seedGenerator(11);
    // A negative first or second entry fixes that parameter at its absolute value: -0.25 gives F =
    // 0.25 and -3 gives delta = 3. Nothing is left to draw, so the generator must stand where the
    // seed put it.
    State s(d.get(), -1, {-0.25, -3, 1, 1}, 1.0, 4, 1.0, nullptr, -1, 1);
    EXPECT_EQ(s.getBetaF(0), 0.25);
    EXPECT_EQ(s.getDelta(0), 3.0);
    EXPECT_EQ(test::nextDraws(4), expected);

    // The sign counts for each parameter by itself: F is fixed at 0.5 although the second entry is
    // positive.
    State half(d.get(), -1, {-0.5, 2, 1, 0.01}, 1.0, 4, 1.0, nullptr, -1, 1);
    EXPECT_EQ(half.getBetaF(0), 0.5);
}

// The prior and the model are judged together, because the number of entries a prior needs depends
// on the model: model 1 takes the single entry {-3} in a later test, while model 4 refuses three.
struct BadPriorCase {
    std::vector<double> prior;
    int betamodel;
    std::string message;
};

void PrintTo(const BadPriorCase& c, std::ostream* os) {
    *os << "model " << c.betamodel;
}

class StateRefusesPrior : public ::testing::TestWithParam<BadPriorCase> {};

TEST_P(StateRefusesPrior, WithItsMessage) {
    test::seedGenerator(3);
    Matrix m = test::countMatrix(3, 10);
    auto d = test::matrixData(m);
    const BadPriorCase& c = GetParam();
    EXPECT_EQ(thrownBy([&] { State(d.get(), -1, c.prior, 1.0, c.betamodel, 1.0, nullptr, -1, 1); }),
              c.message);
}

// A fixed F must lie strictly inside 0 to 1, so -1, which would fix it at exactly 1, is refused
// just as -1.5 is. A minus sign has this fixing meaning in the first two entries only; in the
// third or fourth it is an error. Model 5 reports a wrong prior with a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Priors, StateRefusesPrior,
    ::testing::Values(
        BadPriorCase{{2, 2, 0.01}, 4, "Param creation error: beta has wrong size for model!"},
        BadPriorCase{
            {-1, 2, 0.01, 0.01}, 4, "Param creation error: fixed beta must be in the (0,1) range!"},
        BadPriorCase{{-1.5, 2, 0.01, 0.01},
                     3,
                     "Param creation error: fixed beta must be in the (0,1) range!"},
        BadPriorCase{{2, 2, -0.01, 0.01},
                     4,
                     "Param creation error: hyperpriors for beta must all be positive."},
        BadPriorCase{{2, 2, 0.01, -0.01},
                     6,
                     "Param creation error: hyperpriors for beta must all be positive."},
        BadPriorCase{{}, 1, "Param creation error: beta has wrong size for model!"},
        BadPriorCase{{1, 2, 3}, 5, "Invalid beta matrix"}),
    [](const ::testing::TestParamInfo<BadPriorCase>& info) {
        // Model 4 occurs three times, so the model number alone would give duplicate names.
        return test::paramName(info.index, "model" + std::to_string(info.param.betamodel));
    });

TEST_F(StateConstruction, RefusesAFactorCThatIsNotAboveZero) {
    Matrix m = test::countMatrix(3, 12);
    auto d = test::matrixData(m);
    // NaN compares false with everything, so a test for "c at or below 0" would let it through;
    // the check has to demand that c is above 0.
    for (double c : {0.0, -0.5, std::nan("")}) {
        const std::string message =
            thrownBy([&] { State(d.get(), -1, test::runPrior(), 1.0, 4, c, nullptr, -1, 1); });
        EXPECT_NE(message.find("factor c must be above 0"), std::string::npos) << c;
    }
    // The constructor that takes text has one more argument, a bool in front of c. With false the
    // string is the partition itself, with true it is a file path. The 0.0 after it is therefore
    // c.
    EXPECT_NE(thrownBy([&] {
                  State(d.get(), "(0,1,2)", test::runPrior(), 1.0, 4, false, 0.0, nullptr, -1, 1);
              }).find("factor c"),
              std::string::npos);
}

// An infinite c leaves every scaled value 0; one so small that the copy total divided by it
// grows beyond what the log-gamma terms take makes them overflow.
TEST_F(StateConstruction, RefusesAFactorCThatLeavesNoFiniteCopyTotal) {
    auto d = test::matrixData({{0, 1e300}, {1e300, 0}});
    EXPECT_EQ(
        thrownBy([&] { State(d.get(), -1, test::runPrior(), 1.0, 4, HUGE_VAL, nullptr, -1, 1); }),
        "State creation error: the factor c must be finite, got inf!");
    // The copy total is 2e300, and dividing it by 1e-10 would give 2e310, beyond the largest
    // double of about 1.8e308.
    EXPECT_EQ(
        thrownBy([&] { State(d.get(), -1, test::runPrior(), 1.0, 4, 1e-10, nullptr, -1, 1); }),
        "State creation error: the copy total divided by the factor c = 1e-10 is too large for "
        "the model!");
}

TEST_F(StateConstruction, RefusesANonSquareMatrix) {
    Matrix m = {{0, 1, 2}, {1, 0, 2}};
    auto d = test::matrixData(m);
    EXPECT_EQ(thrownBy([&] { State(d.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1); }),
              "State creation error: the copy matrix is not square!");
}

TEST_F(StateConstruction, ChunkLengthsNeedAMatrixOfTheSameShape) {
    Matrix m = test::countMatrix(3, 13);
    auto d = test::matrixData(m);
    std::vector<double> prior = {1, 2, 2, 2, 2, 1, 1, 1, 1};
    const std::string expected =
        "Param creation error: the chunk-length matrix is missing or not the shape of the copy "
        "matrix!";
    // Inference mode 1 scores lengths, so the null matrix that mode -1 accepts is refused here.
    EXPECT_EQ(thrownBy([&] { State(d.get(), -1, prior, 1.0, 1, 1.0, nullptr, 1, 1); }), expected);
    // A 2 by 2 length matrix against 3 by 3 counts gets the same message as a missing one.
    Matrix small = test::countMatrix(2, 14);
    auto l = test::matrixData(small);
    EXPECT_EQ(thrownBy([&] { State(d.get(), -1, prior, 1.0, 1, 1.0, l.get(), 1, 1); }), expected);
}

TEST_F(StateConstruction, DataInferenceSetsTheThreeSwitches) {
    struct Case {
        int datainference;
        bool counts, lengths, sums;
    };
    Matrix m = test::countMatrix(3, 15, 0.0);
    auto d = test::matrixData(m);
    Matrix lm(3, std::vector<double>(3, 2.0));
    auto l = test::matrixData(lm);
    // One prior with enough entries for counts, lengths and sums serves every mode in the loop, so
    // the mode is all that changes between cases.
    const std::vector<double> prior = {1, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1};
    // Modes 0 and 7 select nothing: they leave all three switches off and do not throw.
    for (const Case& c :
         {Case{-1, true, false, false}, Case{1, false, true, false}, Case{2, true, true, true},
          Case{3, false, false, true}, Case{4, true, false, true}, Case{0, false, false, false},
          Case{7, false, false, false}}) {
        // Keeps whatever the constructor prints out of the test output; the captured text is
        // dropped unchecked.
        testing::internal::CaptureStdout();
        State s(d.get(), -1, prior, 1.0, 1, 1.0, l.get(), c.datainference, 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(s.getUseCounts(), c.counts) << c.datainference;
        EXPECT_EQ(s.getUseLengths(), c.lengths) << c.datainference;
        EXPECT_EQ(s.getUseSums(), c.sums) << c.datainference;
    }
}

TEST_F(StateConstruction, PerPopulationBetaInModelsOneAndTwo) {
    Matrix m = test::countMatrix(4, 16);
    auto d = test::matrixData(m);
    State one(d.get(), -1, {-3}, 1.0, 1, 1.0, nullptr, -1, 1);
    // With four populations, model 1 gives each a share of 1/4 and the shares sum to 1. Model 2
    // keeps the fixed value 3 itself, so its sum is 4 * 3 = 12.
    EXPECT_DOUBLE_EQ(one.getBeta(0, 1), 0.25);
    EXPECT_EQ(one.getSumBeta(2), 1.0);
    State two(d.get(), -1, {-3}, 1.0, 2, 1.0, nullptr, -1, 1);
    EXPECT_DOUBLE_EQ(two.getBeta(1, 2), 3.0);
    EXPECT_DOUBLE_EQ(two.getSumBeta(-1), 12.0);
    EXPECT_EQ(two.getHyperParamLength(), 0);
    // Model 2 has no F and delta to store, and getDelta answers -1 instead of failing.
    EXPECT_EQ(two.getDelta(0), -1);
}

TEST_F(StateConstruction, CopyIsDeepAndOutlivesTheOriginal) {
    Matrix m = test::countMatrix(6, 17);
    auto d = test::matrixData(m, test::letterNames(6));
    auto original = test::stateFromText(d.get(), "(A,B)(C,D,E)(F)", test::runPrior());
    // Taken before the original changes, as the reference for every copy below.
    const double before = original->posteriorProb(nullptr);
    State copy(original.get());
    State assigned = *original;
    // Either change would show in the copies if they shared the partition or the parameters with
    // the original.
    original->merge(0, 2);
    original->setBetaF(0, 0.5);
    EXPECT_EQ(test::groupsOf(copy), (Groups{{0, 1}, {2, 3, 4}, {5}}));
    EXPECT_DOUBLE_EQ(copy.posteriorProb(nullptr), before);
    // Destroying the original shows that the copies own what they score with. The Data is the
    // exception: it is shared by pointer and has to outlive them all.
    original.reset();
    EXPECT_EQ(copy.getData(), d.get());
    EXPECT_DOUBLE_EQ(copy.posteriorProb(nullptr), before);
    EXPECT_DOUBLE_EQ(assigned.posteriorProb(nullptr), before);
    EXPECT_TRUE(test::cachesCurrent(copy));

    // The target starts with another partition and another alpha, so copyState has to replace
    // existing contents, not just fill a new object.
    State target(d.get(), -1, test::runPrior(), 2.0, 4, 1.0, nullptr, -1, 1);
    target.copyState(&copy);
    EXPECT_EQ(test::groupsOf(target), test::groupsOf(copy));
    EXPECT_EQ(target.getAlpha(), copy.getAlpha());
    EXPECT_EQ(target.getBetaF(0), copy.getBetaF(0));
    EXPECT_DOUBLE_EQ(target.posteriorProb(nullptr), before);
}

TEST_F(StateConstruction, CopyOfAStateWithManyFreedPopulationsIsCompact) {
    Matrix m = test::countMatrix(120, 18);
    auto d = test::matrixData(m);
    // Each merge removes one population, so 116 merges take the 120 down to 4 and leave many freed
    // places behind.
    State s(d.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    while (s.getP() > 4) s.merge(s.getP() - 2, s.getP() - 1);
    State copy(&s);
    EXPECT_EQ(test::groupsOf(copy), test::groupsOf(s));
    EXPECT_TRUE(test::cachesCurrent(copy));
    EXPECT_DOUBLE_EQ(copy.posteriorProb(nullptr), s.posteriorProb(nullptr));
    // The new populations get the indices 4, 5 and 6. Index 6 is valid for the move only because
    // the copy counts 4 populations and not the 120 the source began with.
    copy.addEmptyPop();
    copy.addEmptyPop();
    copy.addEmptyPop();
    copy.moveInd(0, 6);
    EXPECT_TRUE(test::cachesCurrent(copy));
}

TEST_F(StateConstruction, GetPopRefusesRowsOutsideTheMatrix) {
    Matrix m = test::countMatrix(3, 19);
    auto d = test::matrixData(m);
    State s(d.get(), -1, test::runPrior(), 1.0, 4, 1.0, nullptr, -1, 1);
    // The nearest indices on either side of the valid range 0 to 2.
    for (int i : {-1, 3}) {
        // Capturing ends when the text is fetched, so it is started again for each index and each
        // message is compared alone.
        testing::internal::CaptureStderr();
        EXPECT_EQ(thrownBy([&] { s.getPop(i); }), "Invalid individual requested in getPop");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Individual " + std::to_string(i) + " not recognised in getPop!\n");
    }
}

TEST_F(StateConstruction, AllIndInOrderFollowsPopulationsAndMemberLists) {
    Matrix m = test::countMatrix(5, 20);
    auto d = test::matrixData(m, test::letterNames(5));
    auto s = test::stateFromText(d.get(), "(E,B)(A)(D,C)", test::runPrior());
    // Rows come in the order they are listed, not sorted: E, B, A, D, C are 4, 1, 0, 3, 2.
    EXPECT_EQ(s->allIndInOrder(), (std::vector<int>{4, 1, 0, 3, 2}));
}

TEST_F(StateConstruction, IterPrintWrapsThePopulationLine) {
    Matrix m = test::countMatrix(3, 21);
    auto d = test::matrixData(m, test::letterNames(3));
    auto s = test::stateFromText(d.get(), "(A,C)(B)", test::runPrior());
    std::ostringstream out;
    s->iterPrint(&out);
    EXPECT_EQ(out.str(), "<Iteration>\n<Pop>(A,C)(B)</Pop>\n</Iteration>\n");
}

TEST_F(StateConstruction, SetDataTakesTheRowSumsOfTheNewMatrix) {
    Matrix m = test::countMatrix(4, 22);
    auto d = test::matrixData(m);
    auto s = test::stateFromText(d.get(), "(0,1)(2,3)", test::fixedPrior(0.2, 1));
    Data copy(d.get());
    s->setData(&copy);
    EXPECT_EQ(s->getData(), &copy);
    // sumXa returns the stored sum and calcSumXa computes it afresh, so they agree only if setData
    // left the stored sums right for the new matrix.
    EXPECT_DOUBLE_EQ(s->sumXa(0), s->calcSumXa(0));
    Matrix other = test::countMatrix(3, 23);
    auto wrong = test::matrixData(other);
    EXPECT_EQ(thrownBy([&] { s->setData(wrong.get()); }),
              "State error: setData was given a matrix of another size!");
    // The size check comes before the switch, so a refused matrix leaves the earlier data in
    // place.
    EXPECT_EQ(s->getData(), &copy);
}

}  // namespace
}  // namespace kiv
