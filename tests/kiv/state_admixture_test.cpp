#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/state.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::Matrix;

using test::thrownBy;

// A decimal comma, to show that numbers never follow the stream's own locale.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Three rows A, B, C in populations (A,B)(C), factor c = 2. Divided by c the matrix is
//   0   2   1
//   1.5 0   0.5
//   1   3   0
// so popX = [[3.5, 1.5], [4, 0]] and the row-sum totals are 5 and 4.
class StateAdmixture : public ::testing::Test {
  protected:
    void SetUp() override {
        test::seedGenerator(1141);
        s = test::stateFromText(d.get(), "(A,B)(C)", test::runPrior(), 4, 2.0);
    }
    Matrix m = {{0, 4, 2}, {3, 0, 1}, {2, 6, 0}};
    std::unique_ptr<Data> d = test::matrixData(m, test::letterNames(3));
    std::unique_ptr<State> s;
    // Row 0 all population 0, row 1 half and half, row 2 all population 1.
    Matrix Q = {{1, 0}, {0.5, 0.5}, {0, 1}};
    Matrix P = {{0.6, 0.4}, {0.2, 0.8}};
    std::vector<double> qColSums = {1.5, 1.5};
};

// ---- admixture likelihoods -----------------------------------------------------------

// The mixture of recipient a and donor b is w_a . Q[b] with
// w_a[l] = sum_k Q[a][k] P[k][l] / (qColSums[l] - Q[a][l]):
//   w_0 = (1.2, 4/15), w_1 = (0.4, 0.6), w_2 = (2/15, 1.6).
TEST_F(StateAdmixture, SetLogLikelihoodOfHandWorkedPairs) {
    EXPECT_NEAR(s->admixtureSetLogLikelihood(0, 1, &Q, &P, &qColSums), 2 * std::log(11.0 / 15),
                1e-12);
    EXPECT_NEAR(s->admixtureSetLogLikelihood(2, 1, &Q, &P, &qColSums), 3 * std::log(13.0 / 15),
                1e-12);
    EXPECT_NEAR(s->admixtureSetLogLikelihood(1, 2, &Q, &P, &qColSums), 0.5 * std::log(0.6), 1e-12);
    // No copying of row 0 from itself.
    EXPECT_EQ(s->admixtureSetLogLikelihood(0, 0, &Q, &P, &qColSums), 0);
}

TEST_F(StateAdmixture, SumsOverDonorsAndRecipients) {
    EXPECT_NEAR(s->admixtureLogLikelihoodIndiv(0, &Q, &P, &qColSums),
                2 * std::log(11.0 / 15) + std::log(4.0 / 15), 1e-12);
    const double total = 2 * std::log(11.0 / 15) + std::log(4.0 / 15) + 1.5 * std::log(0.4) +
                         0.5 * std::log(0.6) + std::log(2.0 / 15) + 3 * std::log(13.0 / 15);
    EXPECT_NEAR(s->admixtureLogLikelihood(&Q, &P, &qColSums), total, 1e-12);
    const Matrix none;
    EXPECT_EQ(s->admixtureLogLikelihood(&none, &P, &qColSums), 0);
}

TEST_F(StateAdmixture, SetLogLikelihoodSkipsZeroDenominatorsAndNonPositiveMixtures) {
    // Population 0 without row 0 has no share left: only l = 1 counts, 0.4 x 0.5 / 1.5.
    const std::vector<double> sums = {1, 1.5};
    EXPECT_NEAR(s->admixtureSetLogLikelihood(0, 1, &Q, &P, &sums), 2 * std::log(2.0 / 15), 1e-12);
    const Matrix zero = {{0, 0}, {0, 0}};
    const Matrix negative = {{-0.6, -0.4}, {-0.2, -0.8}};
    EXPECT_EQ(s->admixtureSetLogLikelihood(0, 1, &Q, &zero, &qColSums), 0);
    EXPECT_EQ(s->admixtureSetLogLikelihood(0, 1, &Q, &negative, &qColSums), 0);
}

TEST_F(StateAdmixture, LikelihoodsRefuseShortTables) {
    const Matrix shortQ = {{1, 0}, {0.5}};
    const std::vector<double> shortSums = {1.5};
    const Matrix shortP = {{0.6, 0.4}};
    EXPECT_THROW(s->admixtureSetLogLikelihood(0, 3, &Q, &P, &qColSums), std::out_of_range);
    EXPECT_THROW(s->admixtureSetLogLikelihood(0, 1, &shortQ, &P, &qColSums), std::out_of_range);
    EXPECT_THROW(s->admixtureSetLogLikelihood(0, 1, &Q, &P, &shortSums), std::out_of_range);
    EXPECT_THROW(s->admixtureSetLogLikelihood(0, 1, &Q, &shortP, &qColSums), std::out_of_range);
    EXPECT_THROW(s->admixtureApproxIndSetLogLikelihood(0, 1, &Q, &shortP), std::out_of_range);
    // A table with more rows than the data.
    const Matrix tallQ = {{1, 0}, {0.5, 0.5}, {0, 1}, {0.5, 0.5}};
    const std::vector<double> tallSums = {2, 2};
    EXPECT_FALSE(thrownBy([&] { s->admixtureLogLikelihood(&tallQ, &P, &tallSums); }).empty());
    EXPECT_FALSE(thrownBy([&] { s->admixtureLogLikelihood(nullptr, &P, &qColSums); }).empty());
}

// psize = (2, 1); sumX(0, .) = (2, 1), sumX(1, .) = (1.5, 0.5).
TEST_F(StateAdmixture, ApproximateTermsOfHandWorkedRows) {
    EXPECT_NEAR(s->admixtureApproxIndSetLogLikelihood(0, 0, &Q, &P), 2 * std::log(0.3), 1e-12);
    EXPECT_NEAR(s->admixtureApproxIndSetLogLikelihood(0, 1, &Q, &P), std::log(0.4), 1e-12);
    // Population 1 is no bigger than row 2's share of it.
    EXPECT_EQ(s->admixtureApproxIndSetLogLikelihood(2, 1, &Q, &P), -1e7);
    const Matrix zero = {{0, 0}, {0, 0}};
    EXPECT_EQ(s->admixtureApproxIndSetLogLikelihood(0, 0, &Q, &zero), -1e7);

    EXPECT_NEAR(s->admixtureApproxIndLogLikelihood(0, &Q, &P), 2 * std::log(0.3) + std::log(0.4),
                1e-12);
    EXPECT_NEAR(s->admixtureApproxSetLogLikelihood(0, &Q, &P),
                2 * std::log(0.3) + std::log(0.4) + 1.5 * std::log(0.2) + 0.5 * std::log(0.6),
                1e-12);
    EXPECT_FALSE(thrownBy([&] { s->admixtureApproxIndSetLogLikelihood(0, 2, &Q, &P); }).empty());
}

// ---- plug-in approximation -----------------------------------------------------------

TEST_F(StateAdmixture, ApproxLogLikelihoodOfHandWorkedPopulations) {
    testing::internal::CaptureStdout();
    const double lp1 = s->getApproxLogLikelihood(1);
    const std::string out = testing::internal::GetCapturedStdout();
    // Population 1 copies all of its 4 from population 0 (P = 1, over 2 members); it has
    // a single member, so its own pair adds nothing, yet has its line.
    EXPECT_NEAR(lp1, 4 * std::log(0.5), 1e-12);
    EXPECT_EQ(out,
              "Approx LL for pop 1,0 = -2.77259 (P_{ab}=1)\n"
              "Approx LL for pop 1,1 = 0 (P_{ab}=0)\n"
              "Approx LL for pop 1 = -2.77259\n");

    testing::internal::CaptureStdout();
    const double lp0 = s->getApproxLogLikelihood(0);
    testing::internal::GetCapturedStdout();
    // Its own pairs: 3.5 log(0.7 / 1); population 1: 1.5 log(0.3 / 1).
    EXPECT_NEAR(lp0, 3.5 * std::log(0.7) + 1.5 * std::log(0.3), 1e-12);

    testing::internal::CaptureStdout();
    EXPECT_NEAR(s->getApproxLogLikelihood(), lp0 + lp1, 1e-12);
    testing::internal::GetCapturedStdout();
}

TEST_F(StateAdmixture, ApproxLogLikelihoodIsNeverNaN) {
    // A and C never copy from each other, and an empty population stands beside them.
    const Matrix apart = {{0, 4, 0}, {3, 0, 1}, {0, 6, 0}};
    auto da = test::matrixData(apart, test::letterNames(3));
    auto t = test::stateFromText(da.get(), "(A,C)(B)", test::runPrior(), 4, 2.0);
    const int empty = t->addEmptyPop();
    testing::internal::CaptureStdout();
    const double lp0 = t->getApproxLogLikelihood(0);
    const double lpempty = t->getApproxLogLikelihood(empty);
    const double all = t->getApproxLogLikelihood();
    const std::string out = testing::internal::GetCapturedStdout();
    // Population 0 copies 2 + 3 from B: P = 1, B has one member.
    EXPECT_NEAR(lp0, 5 * std::log(1.0), 1e-12);
    EXPECT_EQ(lpempty, 0);
    EXPECT_FALSE(std::isnan(all));
    EXPECT_EQ(out.find("nan"), std::string::npos) << out;
    EXPECT_NE(out.find("Approx LL for pop 2 = 0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Approx LL for pop 2,"), std::string::npos) << out;
}

// ---- text dumps ----------------------------------------------------------------------

TEST_F(StateAdmixture, PrintXWritesTheMatrixAndItsPerIndividualRates) {
    std::ostringstream plain, rel;
    s->printX(&plain, false);
    s->printX(&rel, true);
    EXPECT_EQ(plain.str(), "Xmat,0, 1\n0, 3.5,1.5\n1, 4,0\n");
    // Row 1 against itself: one member, no pairs.
    EXPECT_EQ(rel.str(), "relXmat,0, 1\n0, 0.7,0.3\n1, 0.5,0.0\n");
}

TEST_F(StateAdmixture, DumpsKeepTheCLocaleAndTheStreamsPrecision) {
    auto thirds = test::stateFromText(d.get(), "(A,B)(C)", test::runPrior(), 4, 3.0);
    std::ostringstream out;
    out.imbue(std::locale(std::locale::classic(), new CommaDecimal));
    out.precision(2);
    thirds->printX(&out, false);
    // popX = [[7/3, 1], [8/3, 0]].
    EXPECT_EQ(out.str(), "Xmat,0, 1\n0, 2.3,1\n1, 2.7,0\n");
}

TEST_F(StateAdmixture, PrintBetaWritesThePriorMatrix) {
    auto b1 = test::stateFromText(d.get(), "(A,B)(C)", {1}, 1, 2.0);
    std::ostringstream out;
    b1->printBeta(&out);
    EXPECT_EQ(out.str(), "beta,0, 1\n0, 0.5,0.5\n1, 0.5,0.5\n");
}

TEST_F(StateAdmixture, PrintWithoutChatHasTheAssignmentsAndThePopulations) {
    std::ostringstream out;
    s->print(&out, false);
    EXPECT_EQ(out.str(), "0, 0, 1\npop 0 size=2: A,B\npop 1 size=1: C\n");
}

TEST_F(StateAdmixture, PrintWithChatAddsTheRowToPopulationSums) {
    std::ostringstream out;
    s->print(&out, true);
    EXPECT_EQ(out.str(),
              "Printing State\n"
              "IND:, 0, 0, 1\n"
              "POP:\n"
              "pop 0 size=2: A,B\n"
              "pop 1 size=1: C\n"
              "XMAT (to)\n"
              "A, 2, 1\n"
              "B, 1.5, 0.5\n"
              "C, 4, 0\n"
              "YMAT (from)\n"
              "A, 1.5, 1\n"
              "B, 2, 3\n"
              "C, 1.5, 0\n");
}

TEST_F(StateAdmixture, DumpsOfAnEmptyPopulationAndOfNoStream) {
    s->addEmptyPop();
    std::ostringstream out;
    s->print(&out, false);
    s->printX(&out, true);
    EXPECT_EQ(out.str(),
              "0, 0, 1\npop 0 size=2: A,B\npop 1 size=1: C\npop 2 size=0: \n"
              "relXmat,0, 1, 2\n0, 0.7,0.3,0.0\n1, 0.5,0.0,0.0\n2, 0.0,0.0,0.0\n");
    EXPECT_FALSE(thrownBy([&] { s->print(nullptr, false); }).empty());
    EXPECT_FALSE(thrownBy([&] { s->printX(nullptr, false); }).empty());
    EXPECT_FALSE(thrownBy([&] { s->printBeta(nullptr); }).empty());
}

}  // namespace
}  // namespace kiv
