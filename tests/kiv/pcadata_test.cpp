/*
 * Tests the principal component step of kiv::PcaData against an independent calculation.
 * referenceInnerProducts() builds the matrix G in plain double arithmetic, and expectDecomposes()
 * checks that the components and eigenvalues from getMraw() and getEraw() belong to it. Small
 * matrices worked out by hand, random ones and refused input go through the same class. Distances
 * between rows are derived from the components, so they exist only after a decomposition and only
 * when asked for.
 */
#include "kiv/pcadata.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "kiv/data.h"

namespace {

using Matrix = kiv::PcaData::Matrix;

// The matrix that is decomposed, worked out in double precision straight from its
// definition: diagonal imputed, positive entries centred on the row mean, G = A A^T.
Matrix referenceInnerProducts(const Matrix& m) {
    const std::size_t n = m.size();
    Matrix a = m;
    for (std::size_t i = 0; i < n; ++i) {
        double s = 0;
        for (double v : a[i]) s += v;
        // The old diagonal counts in the row sum before it is overwritten: {9, 1, 2} gives 12 / 2
        // = 6, and {5, 1} gives 6 / 1 = 6.
        a[i][i] = s / (n - 1.0);
    }
    for (std::size_t i = 0; i < n; ++i) {
        double mean = 0;
        for (double v : a[i]) mean += v;
        // The mean is taken over the row with its new diagonal. A diagonal that is not positive
        // lowers the divisor by one: {6, 1} is divided by 2, but {-1, 0} by 1.
        mean /= a[i][i] > 0 ? n : n - 1.0;
        // Zeros and negative values stay as they are. {6, 1} with mean 3.5 becomes {2.5, -2.5},
        // and {3, 3} becomes {0, 0}.
        for (double& v : a[i])
            if (v > 0) v -= mean;
    }
    Matrix g(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t j = 0; j < n; ++j) g[i][k] += a[i][j] * a[k][j];
    return g;
}

double frobenius(const Matrix& g) {
    double s = 0;
    for (const auto& row : g)
        for (double v : row) s += v * v;
    return std::sqrt(s);
}

Matrix randomCopyMatrix(int n, unsigned seed, bool symmetric) {
    std::mt19937 gen(seed);
    // The standard fixes the distribution but not the exact draws, so the same seed may give other
    // matrices with another standard library. Tests on them must hold for whatever values come up.
    std::gamma_distribution<double> counts(2.0, 5.0);
    std::bernoulli_distribution zero(0.15);
    Matrix m(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = symmetric ? i + 1 : 0; j < n; ++j) {
            if (i == j) continue;
            double v = zero(gen) ? 0.0 : counts(gen);
            m[i][j] = v;
            if (symmetric) m[j][i] = v;
        }
    return m;
}

// Checks what every decomposition must satisfy: N components of N values, eigenvalues
// non-increasing summing to the trace, G v = lambda v, orthonormal vectors, and the
// components rebuilding G.
void expectDecomposes(const Matrix& input, const kiv::PcaData& pca) {
    const Matrix g = referenceInnerProducts(input);
    const std::size_t n = input.size();
    const Matrix comps = pca.getMraw();
    const std::vector<double> ev = pca.getEraw();
    // The loops below index up to n, so the sizes are asserted first. A failed assertion leaves
    // this helper but not the test that called it.
    ASSERT_EQ(comps.size(), n);
    ASSERT_EQ(ev.size(), n);
    for (const auto& c : comps) ASSERT_EQ(c.size(), n);

    const double scale = frobenius(g);
    // The tolerance grows with the size of G; the constant part keeps it above zero when G is all
    // zeros.
    const double tol = 1e-4 * scale + 1e-6;
    double trace = 0, sum = 0;
    for (std::size_t k = 0; k < n; ++k) {
        trace += g[k][k];
        sum += ev[k];
        if (k > 0) {
            EXPECT_LE(ev[k], ev[k - 1]) << "component " << k;
        }
    }
    EXPECT_NEAR(sum, trace, tol);

    for (std::size_t k = 0; k < n; ++k) {
        double norm = 0;
        for (std::size_t i = 0; i < n; ++i) {
            double gv = 0;
            for (std::size_t j = 0; j < n; ++j) gv += g[i][j] * comps[k][j];
            EXPECT_NEAR(gv, ev[k] * comps[k][i], tol) << "component " << k << " row " << i;
            norm += comps[k][i] * comps[k][i];
        }
        EXPECT_NEAR(norm, 1.0, 1e-4) << "component " << k;
        for (std::size_t l = 0; l < k; ++l) {
            double dot = 0;
            for (std::size_t i = 0; i < n; ++i) dot += comps[k][i] * comps[l][i];
            EXPECT_NEAR(dot, 0.0, 1e-3) << k << " against " << l;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            double rebuilt = 0;
            // A component may come out with either sign, but the sign cancels in this product, so
            // the rebuilt matrix does not depend on it.
            for (std::size_t k = 0; k < n; ++k) rebuilt += ev[k] * comps[k][i] * comps[k][j];
            EXPECT_NEAR(rebuilt, g[i][j], tol) << i << "," << j;
        }
}

TEST(PcaData, WorkedTwoByTwoExample) {
    // Diagonals 6 and 3, means 3.5 and 3, A = [[2.5, -2.5], [0, 0]], G = [[12.5, 0], [0, 0]].
    const Matrix m = {{5, 1}, {3, 0}};
    // The second argument asks for the decomposition at once, the third for the distances as well.
    kiv::PcaData pca(&m, true, false);
    const std::vector<double> ev = pca.getEraw();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_NEAR(ev[0], 12.5, 1e-5);
    EXPECT_NEAR(ev[1], 0.0, 1e-5);
    const Matrix comps = pca.getMraw();
    // An eigenvector is fixed only up to its sign, so the absolute value is compared. The other
    // entries are zero either way.
    EXPECT_NEAR(std::fabs(comps[0][0]), 1.0, 1e-6);
    EXPECT_NEAR(comps[0][1], 0.0, 1e-6);
    EXPECT_NEAR(comps[1][0], 0.0, 1e-6);
    EXPECT_NEAR(std::fabs(comps[1][1]), 1.0, 1e-6);
    EXPECT_TRUE(pca.distances.empty()) << "distances only on request";
}

TEST(PcaData, NonPositiveRowUsesTheSmallerDivisorAndIsNotCentred) {
    // Row 0 sums to -1, so its diagonal is -1 and its mean divides by N - 1; nothing in it
    // is positive. Row 1 gets diagonal 4 and mean 3: A = [[-1, 0], [-1, 1]], G = [[1, 1],
    // [1, 2]] with eigenvalues (3 +- sqrt 5) / 2.
    const Matrix negative = {{-1, 0}, {2, 2}};
    kiv::PcaData pca(&negative, true, true);
    const std::vector<double> ev = pca.getEraw();
    // G has trace 3 and determinant 1, so the eigenvalues solve x * x - 3x + 1 = 0, about 2.618
    // and 0.382.
    EXPECT_NEAR(ev[0], (3 + std::sqrt(5.0)) / 2, 1e-5);
    EXPECT_NEAR(ev[1], (3 - std::sqrt(5.0)) / 2, 1e-5);
    const Matrix comps = pca.getMraw();
    // (1, (1 + sqrt 5) / 2) up to its sign and length.
    EXPECT_NEAR(comps[0][1] / comps[0][0], (1 + std::sqrt(5.0)) / 2, 1e-4);
    // Only the first component has an eigenvalue above 1.
    EXPECT_NEAR(pca.getDist(0, 1), std::sqrt(ev[0]) * std::fabs(comps[0][0] - comps[0][1]), 1e-6);
}

struct DecompositionCase {
    const char* name;
    Matrix matrix;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the matrix.
void PrintTo(const DecompositionCase& c, std::ostream* os) {
    *os << c.name;
}

class PcaDataDecomposition : public ::testing::TestWithParam<DecompositionCase> {};

TEST_P(PcaDataDecomposition, ComponentsAreTheEigenvectorsOfTheCentredInnerProducts) {
    const Matrix& m = GetParam().matrix;
    kiv::PcaData pca(&m, true, false);
    expectDecomposes(m, pca);
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, PcaDataDecomposition,
    ::testing::Values(DecompositionCase{"ZeroRow", {{0, 0, 0}, {1, 0, 3}, {2, 5, 0}}},
                      DecompositionCase{"NegativeRow", {{0, -1, -2}, {1, 0, 3}, {2, 5, 0}}},
                      DecompositionCase{"ZerosAmongPositives",
                                        {{0, 4, 0, 1}, {3, 0, 0, 2}, {0, 0, 0, 5}, {1, 1, 1, 0}}},
                      DecompositionCase{"NonZeroDiagonalIsReplaced",
                                        {{9, 1, 2}, {1, 9, 3}, {2, 3, 9}}},
                      DecompositionCase{"RandomSymmetric", randomCopyMatrix(30, 7, true)},
                      DecompositionCase{"RandomAsymmetric", randomCopyMatrix(25, 11, false)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PcaData, RowOfZerosGivesAComponentOfItsOwnWithEigenvalueZero) {
    const Matrix m = {{0, 0, 0}, {1, 0, 3}, {2, 5, 0}};
    // Row 0 stays zero after imputing and centring, so row and column 0 of G are zero too. The
    // other rows become {-1, 0, 1} and {-1.5, 1.5, 0}, whose block of G, [[2, 1.5], [1.5, 4.5]],
    // has two positive eigenvalues. The zero one therefore comes last, and its vector points along
    // row 0.
    kiv::PcaData pca(&m, true, false);
    const Matrix comps = pca.getMraw();
    const std::vector<double> ev = pca.getEraw();
    EXPECT_NEAR(ev[2], 0.0, 1e-4);
    EXPECT_NEAR(std::fabs(comps[2][0]), 1.0, 1e-5);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(comps[k][0], 0.0, 1e-5);
}

TEST(PcaData, NonSquareMatrixIsRefusedAndKeepsEarlierResults) {
    const Matrix tall = {{0, 1}, {1, 0}, {2, 2}};
    try {
        kiv::PcaData pca(&tall, true, true);
        FAIL() << "no exception";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Error creating SVD: Data is not square");
    }
    Matrix m = {{5, 1}, {3, 0}};
    kiv::PcaData pca(&m, true, false);
    const Matrix before = pca.getMraw();
    // The object refers to the caller's matrix and does not copy it, so this change reaches
    // svdOfData(), and the matrix must outlive the object. The shape has to be checked before any
    // result is replaced.
    m[1].push_back(4);
    EXPECT_THROW(pca.svdOfData(), std::string);
    EXPECT_EQ(pca.getMraw(), before);
    EXPECT_EQ(pca.getEraw().size(), 2u);
}

TEST(PcaData, NonFiniteEntriesAreRefused) {
    const Matrix m = {{0, std::numeric_limits<double>::quiet_NaN()}, {1, 0}};
    EXPECT_THROW(kiv::PcaData(&m, true, false), std::string);
    const Matrix inf = {{0, 1}, {std::numeric_limits<double>::infinity(), 0}};
    EXPECT_THROW(kiv::PcaData(&inf, true, false), std::string);
}

TEST(PcaData, NothingIsComputedUnlessAsked) {
    const Matrix m = {{5, 1}, {3, 0}};
    kiv::PcaData pca(&m, false, true);
    EXPECT_TRUE(pca.getMraw().empty());
    EXPECT_TRUE(pca.getEraw().empty());
    // There are no components yet, so the table stays empty instead of raising an error. The
    // decomposition can still be run later, as the next call shows.
    pca.calcDistances();
    EXPECT_TRUE(pca.distances.empty());
    pca.svdOfData();
    EXPECT_EQ(pca.getEraw().size(), 2u);
}

TEST(PcaData, MissingMatrixIsRefused) {
    // A typed pointer is needed: the constructor also accepts a kiv::Data pointer, and a bare
    // nullptr would fit both.
    const Matrix* none = nullptr;
    EXPECT_THROW(kiv::PcaData(none, true, false), std::string);
}

TEST(PcaData, TinyMatrices) {
    const Matrix empty;
    kiv::PcaData nothing(&empty, true, true);
    EXPECT_TRUE(nothing.getEraw().empty());
    EXPECT_TRUE(nothing.distances.empty());
    const Matrix one = {{4}};
    kiv::PcaData single(&one, true, true);
    ASSERT_EQ(single.getEraw().size(), 1u);
    EXPECT_EQ(single.getEraw()[0], 0.0);
    EXPECT_NEAR(std::fabs(single.getMraw()[0][0]), 1.0, 1e-6);
    EXPECT_EQ(single.getDist(0, 0), 0.0);
}

TEST(PcaData, DataSetMatrixGivesTheSameResultsAsTheRawMatrix) {
    const Matrix m = randomCopyMatrix(12, 3, false);
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("ind" + std::to_string(i));
    kiv::Data data(&m, names);
    kiv::PcaData fromData(&data, true, true);
    kiv::PcaData fromMatrix(&m, true, true);
    // Compared without a tolerance, so both routes have to feed the same numbers through the same
    // arithmetic.
    EXPECT_EQ(fromData.getEraw(), fromMatrix.getEraw());
    EXPECT_EQ(fromData.getMraw(), fromMatrix.getMraw());
    EXPECT_EQ(fromData.distances, fromMatrix.distances);
}

TEST(PcaDataDistances, WeightComponentsAboveOneByTheirEigenvalues) {
    const Matrix m = randomCopyMatrix(15, 5, true);
    kiv::PcaData pca(&m, true, true);
    const Matrix comps = pca.getMraw();
    const std::vector<double> ev = pca.getEraw();
    ASSERT_GT(ev[0], 1.0);
    // Only eigenvalues above 1 count towards a distance. Having some on each side of that limit
    // ensures that the sum below really leaves components out.
    ASSERT_LT(ev.back(), 1.0) << "the case must have components that do not count";
    ASSERT_EQ(pca.distances.size(), 15u);
    for (long i = 0; i < 15; ++i) {
        EXPECT_EQ(pca.getDist(i, i), 0.0);
        for (long j = 0; j < 15; ++j) {
            double s = 0;
            for (std::size_t k = 0; k < ev.size(); ++k)
                if (ev[k] > 1.0) s += ev[k] * std::pow(comps[k][i] - comps[k][j], 2);
            EXPECT_NEAR(pca.getDist(i, j), std::sqrt(s), 1e-9);
            EXPECT_EQ(pca.getDist(i, j), pca.getDist(j, i));
        }
    }
}

TEST(PcaDataDistances, WorkedExampleDistanceIsTheRootOfTheLargestEigenvalue) {
    const Matrix m = {{5, 1}, {3, 0}};
    kiv::PcaData pca(&m, true, true);
    // Only the eigenvalue 12.5 is above 1, and its component is 1 for row 0 and 0 for row 1 up to
    // sign, so the distance is sqrt(12.5) * 1, about 3.54.
    EXPECT_NEAR(pca.getDist(0, 1), std::sqrt(12.5), 1e-5);
    EXPECT_NEAR(pca.getDist(1, 0), std::sqrt(12.5), 1e-5);
}

struct BadIndex {
    long i, j;
    const char* message;
};

void PrintTo(const BadIndex& c, std::ostream* os) {
    *os << "(" << c.i << ", " << c.j << ")";
}

class PcaDataGetDist : public ::testing::TestWithParam<BadIndex> {};

TEST_P(PcaDataGetDist, RefusesIndicesOutsideTheTable) {
    const Matrix m = {{5, 1}, {3, 0}};
    kiv::PcaData pca(&m, true, true);
    const Matrix before = pca.distances;
    try {
        pca.getDist(GetParam().i, GetParam().j);
        FAIL() << "no exception";
    } catch (const std::string& e) {
        EXPECT_EQ(e, GetParam().message);
    }
    EXPECT_EQ(pca.distances, before);
}

const char* const kBadI = "Error: attempting to get illegal i element of distances matrix";
const char* const kBadJ = "Error: attempting to get illegal j element of distances matrix";

// The pair (2, -1) is wrong in both places and expects the message for i, which fixes the order of
// the two checks.
INSTANTIATE_TEST_SUITE_P(Bounds, PcaDataGetDist,
                         ::testing::Values(BadIndex{2, 0, kBadI}, BadIndex{-1, 0, kBadI},
                                           BadIndex{2, -1, kBadI}, BadIndex{0, -1, kBadJ},
                                           BadIndex{0, 2, kBadJ}, BadIndex{1, 7, kBadJ}));

TEST(PcaDataGetDist, RaggedTableChecksTheLengthOfRowI) {
    kiv::PcaData pca;
    // The table is filled by hand, without a decomposition. Column 1 exists in row 0 but not in
    // row 1, so the limit for j must come from the row asked for and not from the first.
    pca.distances = {{0.0, 1.0, 2.0}, {1.0}};
    EXPECT_EQ(pca.getDist(0, 2), 2.0);
    EXPECT_THROW(pca.getDist(1, 1), std::string);
    EXPECT_THROW(pca.getDist(2, 0), std::string);
}

}  // namespace
