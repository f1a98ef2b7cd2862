#include "kiv/pcasolver.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <string>
#include <vector>

#include "kiv/pcadata.h"
#include "tools/simdata.h"

namespace {

using Matrix = std::vector<std::vector<double>>;

// Planted groups of equal size give leading eigenvalues within a fraction of a percent of
// each other: the case where single precision loses the components.
Matrix plantedMatrix(int n, int groups) {
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = groups;
    opts.seed = static_cast<unsigned long>(n);
    return kivsim::simulate(opts).matrix;
}

std::vector<const std::vector<double>*> rowsOf(const Matrix& m) {
    std::vector<const std::vector<double>*> rows;
    for (const auto& r : m) rows.push_back(&r);
    return rows;
}

// Eigen's symmetric solver in double on G = A A^T, A built from its definition here.
struct Reference {
    Eigen::VectorXd values;   // descending
    Eigen::MatrixXd vectors;  // column k = component k, sign not fixed
};

Reference reference(const Matrix& m) {
    const int n = static_cast<int>(m.size());
    Eigen::MatrixXd a(n, n);
    for (int i = 0; i < n; ++i) {
        double s = 0;
        for (double v : m[i]) s += v;
        const double diagonal = s / (n - 1.0);
        double mean = s - m[i][i] + diagonal;
        mean /= diagonal > 0 ? n : n - 1.0;
        for (int j = 0; j < n; ++j) {
            const double v = i == j ? diagonal : m[i][j];
            a(i, j) = v > 0 ? v - mean : v;
        }
    }
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(a * a.transpose());
    Reference r;
    r.values = solver.eigenvalues().reverse();
    r.vectors = solver.eigenvectors().rowwise().reverse();
    return r;
}

// Largest difference of component k from the reference's, relative to its largest entry,
// the reference taken with the sign that fits best.
double componentError(const std::vector<double>& ours, const Reference& ref, int k) {
    const Eigen::VectorXd r = ref.vectors.col(k);
    const Eigen::Map<const Eigen::VectorXd> v(ours.data(), static_cast<Eigen::Index>(ours.size()));
    const double sign = r.dot(v) < 0 ? -1.0 : 1.0;
    return (v - sign * r).cwiseAbs().maxCoeff() / r.cwiseAbs().maxCoeff();
}

void expectLargestEntryPositive(const std::vector<double>& v) {
    std::size_t largest = 0;
    for (std::size_t j = 0; j < v.size(); ++j)
        if (std::fabs(v[j]) > std::fabs(v[largest])) largest = j;
    EXPECT_GT(v[largest], 0);
}

TEST(PcaSolver, LeadingComponentsMatchTheDoubleReferenceWithClusteredEigenvalues) {
    const Matrix m = plantedMatrix(400, 10);
    const Reference ref = reference(m);
    // The nine group components lie within a few percent of each other.
    ASSERT_LT((ref.values(0) - ref.values(8)) / ref.values(0), 0.15);
    const kiv::PcaSolver solver(rowsOf(m));
    for (int count : {2, 10, 12}) {
        const kiv::PcaComponents top = solver.top(count);
        ASSERT_EQ(top.values.size(), static_cast<std::size_t>(count));
        ASSERT_EQ(top.vectors.size(), static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            EXPECT_NEAR(top.values[k], ref.values(k), 1e-9 * ref.values(0)) << count << "/" << k;
            EXPECT_LT(componentError(top.vectors[k], ref, k), 1e-6) << count << "/" << k;
            expectLargestEntryPositive(top.vectors[k]);
        }
    }
}

TEST(PcaSolver, AllComponentsMatchTheReferenceAndTheLeadingOnes) {
    const Matrix m = plantedMatrix(150, 6);
    const Reference ref = reference(m);
    const kiv::PcaSolver solver(rowsOf(m));
    const kiv::PcaComponents all = solver.all();
    ASSERT_EQ(all.values.size(), 150u);
    for (int k = 0; k < 150; ++k) {
        EXPECT_NEAR(all.values[k], ref.values(k), 1e-9 * ref.values(0)) << k;
        expectLargestEntryPositive(all.vectors[k]);
    }
    for (int k = 0; k < 5; ++k) EXPECT_LT(componentError(all.vectors[k], ref, k), 1e-6) << k;
    // The Krylov path and the full one give the same leading components, sign included.
    const kiv::PcaComponents top = solver.top(5);
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 150; ++j)
            EXPECT_NEAR(top.vectors[k][j], all.vectors[k][j], 1e-8) << k << "," << j;
}

// The window's analysis goes through PcaData on the same matrix: it must meet the same
// bound.
TEST(PcaSolver, PcaDataMeetsTheDoubleReference) {
    const Matrix m = plantedMatrix(300, 10);
    const Reference ref = reference(m);
    const kiv::PcaData pca(&m, true, false);
    const Matrix components = pca.getMraw();
    for (int k = 0; k < 9; ++k) EXPECT_LT(componentError(components[k], ref, k), 1e-6) << k;
}

TEST(PcaSolver, ProgressMovesUpAndAStopLeavesByPcaStopped) {
    const Matrix m = plantedMatrix(300, 5);
    const kiv::PcaSolver solver(rowsOf(m));
    struct Case {
        const char* what;
        bool all;
    } cases[] = {{"leading components", false}, {"all components", true}};
    for (const Case& c : cases) {
        std::vector<int> seen;
        const kiv::PcaProgress record = [&](int p) {
            seen.push_back(p);
            return true;
        };
        if (c.all)
            solver.all(record);
        else
            solver.top(4, record);
        ASSERT_GE(seen.size(), 2u) << c.what;
        for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << c.what;
        EXPECT_EQ(seen.back(), 100) << c.what;

        int calls = 0;
        const kiv::PcaProgress stopSecond = [&](int) { return ++calls < 2; };
        EXPECT_THROW(c.all ? solver.all(stopSecond) : solver.top(4, stopSecond), kiv::PcaStopped)
            << c.what;
        EXPECT_EQ(calls, 2) << c.what;
    }
}

// A progress that fails while the solver runs on its worker: the failure reaches the
// caller, and the worker is let go instead of ending the program.
TEST(PcaSolver, AFailingProgressDuringTheSolverReachesTheCaller) {
    const Matrix m = plantedMatrix(1000, 5);
    const kiv::PcaSolver solver(rowsOf(m));
    int late = 0;
    const kiv::PcaProgress failLate = [&](int p) {
        if (p <= 5) return true;
        ++late;
        throw std::string("the dialog went away");
    };
    EXPECT_THROW(solver.all(failLate), std::string);
    EXPECT_EQ(late, 1);
}

TEST(PcaSolver, RefusesRaggedAndNonFiniteMatrices) {
    const Matrix ragged = {{0, 1, 2}, {1, 0}, {2, 1, 0}};
    const Matrix notFinite = {{0, 1}, {NAN, 0}};
    const Matrix infinite = {{0, INFINITY}, {1, 0}};
    struct Case {
        const Matrix* m;
        const char* message;
    } cases[] = {{&ragged, "Error creating SVD: Data is not square"},
                 {&notFinite, "Error creating SVD: Data holds values that are not finite numbers"},
                 {&infinite, "Error creating SVD: Data holds values that are not finite numbers"}};
    for (const Case& c : cases) {
        try {
            kiv::PcaSolver solver(rowsOf(*c.m));
            ADD_FAILURE() << c.message;
        } catch (const std::string& e) {
            EXPECT_EQ(e, c.message);
        }
    }
}

TEST(PcaSolver, CountsAreClippedToTheMatrix) {
    const Matrix m = {{0, 5, 1}, {3, 0, 2}, {1, 1, 0}};
    const kiv::PcaSolver solver(rowsOf(m));
    EXPECT_EQ(solver.top(10).values.size(), 3u);
    EXPECT_TRUE(solver.top(0).values.empty());
    EXPECT_TRUE(solver.top(-2).vectors.empty());
}

TEST(PcaSolver, SignRule) {
    struct Case {
        std::vector<double> in, out;
    } cases[] = {{{0.1, -0.9, 0.3}, {-0.1, 0.9, -0.3}},
                 {{0.1, 0.9, -0.3}, {0.1, 0.9, -0.3}},
                 {{-0.5, 0.5}, {0.5, -0.5}},  // a tie: the first entry decides
                 {{}, {}}};
    for (Case& c : cases) {
        kiv::fixComponentSign(&c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

}  // namespace
