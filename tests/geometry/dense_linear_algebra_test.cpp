/*
 * Checks the small fixed-size solvers, the matrix inversions, the determinant and the tensor
 * rotation against values worked out by hand or by a direct product. The 15-wide and 30-wide
 * routines take an order n smaller than their storage, so entry (i, j) sits at i * 15 + j or i *
 * 30 + j whatever n is. Where an inversion or solve gets a working copy, the untouched original
 * serves to judge the result. The tensor tests also depend on the global analysis dimension, which
 * must be set before the call.
 */
#include <gtest/gtest.h>

#include "geometry/dense_linear_algebra.h"
#include "model/analysis_kind.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <vector>

namespace {

// A well-conditioned test matrix: diagonally dominant with mixed-sign entries.
double testEntry(int i, int j, int n) {
    // The sines off the diagonal add up to at most n - 1 in size per row, below the diagonal's n +
    // 2 or more, so the matrix is invertible for every n. With n = 4 that is at most 3 against at
    // least 6.
    return i == j ? n + 2.0 + i : std::sin(1.0 + 3 * i + 7 * j);
}

// Needs the matrix as it was before inversion. The stride is separate from n because an n x n
// block may sit in the corner of wider storage.
void expectProductIsIdentity(const double* a, const double* inverse, int n, int stride) {
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            double sum = 0;
            for (int k = 0; k < n; k++) sum += a[i * stride + k] * inverse[k * stride + j];
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
}

TEST(DenseLinearAlgebra, SmallSystemsGiveTheirExactSolutions) {
    double identity[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
    ASSERT_TRUE(solveLinearSystem3(identity));
    for (int i = 0; i < 3; i++) EXPECT_DOUBLE_EQ(identity[i][3], i + 1);

    // First column (1, 5, 0): row 1 becomes the pivot row. Solution (1, -2, 3).
    double s3[3][4] = {{1, 2, 3, 6}, {5, 1, -1, 0}, {0, 4, 1, -5}};
    ASSERT_TRUE(solveLinearSystem3(s3));
    EXPECT_NEAR(s3[0][3], 1, 1e-14);
    EXPECT_NEAR(s3[1][3], -2, 1e-14);
    EXPECT_NEAR(s3[2][3], 3, 1e-14);

    // A zero leading entry needs the exchange; solution (1, 2, -1, 0.5).
    const double x[4] = {1, 2, -1, 0.5};
    double a[4][4] = {{0, 2, 1, 4}, {3, -1, 2, 0}, {1, 1, 1, 1}, {2, 0, -3, 5}};
    double s4[4][5];
    for (int i = 0; i < 4; i++) {
        s4[i][4] = 0;
        for (int j = 0; j < 4; j++) {
            s4[i][j] = a[i][j];
            // The right side is built from the chosen x, so the solver must give x back in column
            // 4. Row 0: 0 * 1 + 2 * 2 + 1 * -1 + 4 * 0.5 = 5.
            s4[i][4] += a[i][j] * x[j];
        }
    }
    ASSERT_TRUE(solveLinearSystem4(s4));
    for (int i = 0; i < 4; i++) EXPECT_NEAR(s4[i][4], x[i], 1e-13);
}

TEST(DenseLinearAlgebra, SingularSmallSystemsAreReportedNotDividedByZero) {
    // Equal left sides with right sides 1 and 2 contradict each other, so there is no solution;
    // the refusal is expected to leave zeros in the last column.
    double equalRows[3][4] = {{1, 2, 3, 1}, {1, 2, 3, 2}, {0, 1, 4, 3}};
    EXPECT_FALSE(solveLinearSystem3(equalRows));
    for (auto& row : equalRows) EXPECT_EQ(row[3], 0.0);
    // Singular only up to rounding: the third row is 0.1 times the first plus 0.3 times the second.
    double rounded[3][4] = {{0.7, 0.1, 0.3, 1}, {0.2, 0.9, 0.4, 1}, {0.13, 0.28, 0.15, 1}};
    // Rounding can leave a tiny remainder where the last pivot should vanish, so a test for
    // exactly zero would not be enough. The results need only be finite here, not zero.
    EXPECT_FALSE(solveLinearSystem3(rounded));
    for (auto& row : rounded) EXPECT_TRUE(std::isfinite(row[3]));
    double zeroColumn[4][5] = {{1, 0, 2, 3, 1}, {2, 0, 1, 1, 1}, {3, 0, 5, 2, 1}, {1, 0, 1, 1, 1}};
    EXPECT_FALSE(solveLinearSystem4(zeroColumn));
    for (auto& row : zeroColumn) EXPECT_EQ(row[4], 0.0);

    double a[15 * 15] = {}, inverse[15 * 15];
    // Entries 15 and 16 begin the second row, which makes the 2 x 2 matrix (1, 2), (2, 4) with
    // determinant 4 - 4 = 0.
    a[0] = 1;
    a[1] = 2;
    a[15] = 2;
    a[16] = 4;
    EXPECT_FALSE(invertMatrix15(a, inverse, 2));
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) EXPECT_EQ(inverse[i * 15 + j], 0.0);
}

TEST(DenseLinearAlgebra, InversesMultiplyBackToTheIdentity) {
    double diagonal[15 * 15] = {}, inverse[15 * 15];
    // Diagonal entries of 15-wide storage lie 16 apart: 0, 16, 32.
    diagonal[0] = 2;
    diagonal[16] = 4;
    diagonal[32] = 8;
    ASSERT_TRUE(invertMatrix15(diagonal, inverse, 3));
    EXPECT_DOUBLE_EQ(inverse[0], 0.5);
    EXPECT_DOUBLE_EQ(inverse[16], 0.25);
    EXPECT_DOUBLE_EQ(inverse[32], 0.125);
    EXPECT_EQ(inverse[1], 0.0);

    for (int n : {4, 15}) {
        std::vector<double> a(15 * 15), work(15 * 15), inv(15 * 15);
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) a[i * 15 + j] = work[i * 15 + j] = testEntry(i, j, n);
        ASSERT_TRUE(invertMatrix15(work.data(), inv.data(), n));
        expectProductIsIdentity(a.data(), inv.data(), n, 15);
    }
    std::vector<double> a(30 * 30), work(30 * 30), inv(30 * 30);
    for (int i = 0; i < 30; i++)
        for (int j = 0; j < 30; j++) a[i * 30 + j] = work[i * 30 + j] = testEntry(i, j, 30);
    ReportRecorder reports;
    ASSERT_TRUE(invertMatrix30(work.data(), inv.data(), 30));
    expectProductIsIdentity(a.data(), inv.data(), 30, 30);
    // An ordinary matrix must not raise the small pivot notice.
    EXPECT_TRUE(reports.reports().empty());

    double r0[2] = {4, 7}, r1[2] = {2, 6}, i0[2], i1[2];
    double* rows[2] = {r0, r1};
    double* inverseRows[2] = {i0, i1};
    // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is (6, -7), (-2, 4) divided by 10.
    ASSERT_TRUE(invertRowMatrix(rows, inverseRows, 2));
    EXPECT_NEAR(i0[0], 0.6, 1e-15);
    EXPECT_NEAR(i0[1], -0.7, 1e-15);
    EXPECT_NEAR(i1[0], -0.2, 1e-15);
    EXPECT_NEAR(i1[1], 0.4, 1e-15);
}

TEST(DenseLinearAlgebra, TinyPivotsAreNoticedOnceAndZeroPivotsRefused) {
    ReportRecorder reports;
    double a[30 * 30] = {}, inverse[30 * 30];
    // Small but not zero: the inversion must still succeed, with a single notice. Index 31 is the
    // second diagonal entry of 30-wide storage.
    a[0] = 1e-12;
    a[31] = 1;
    ASSERT_TRUE(invertMatrix30(a, inverse, 2));
    ASSERT_EQ(reports.reports().size(), 1u);
    EXPECT_EQ(reports.reports()[0].kind, RecordedReport::notice);
    EXPECT_EQ(reports.reports()[0].text, "Too small pivot");
    EXPECT_NEAR(inverse[0], 1e12, 1);
    EXPECT_EQ(inverse[31], 1.0);

    double singular[30 * 30] = {};
    singular[0] = 1;
    singular[1] = 1;   // second column is the first: no pivot for column 1
    singular[30] = 1;
    singular[31] = 1;
    // Taking row 0 from row 1 leaves exactly 1 - 1 = 0, so this is a refusal and not just a
    // notice.
    EXPECT_FALSE(invertMatrix30(singular, inverse, 2));
    EXPECT_EQ(inverse[0], 0.0);
    EXPECT_EQ(inverse[31], 0.0);

    // The middle column is all zero, so no row exchange can supply its pivot.
    double z0[3] = {1, 0, 2}, z1[3] = {3, 0, 1}, z2[3] = {0, 0, 5}, w0[3], w1[3], w2[3];
    double* rows[3] = {z0, z1, z2};
    double* inverseRows[3] = {w0, w1, w2};
    EXPECT_FALSE(invertRowMatrix(rows, inverseRows, 3));
}

TEST(DenseLinearAlgebra, DeterminantsAgainstKnownValues) {
    double a[15 * 15] = {};
    for (int i = 0; i < 4; i++) a[i * 16] = 1;
    EXPECT_DOUBLE_EQ(computeDeterminant(a, 4), 1.0);
    const double m3[3][3] = {{6, 1, 1}, {4, -2, 5}, {2, 8, 7}};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) a[i * 15 + j] = m3[i][j];
    // Along the first row: 6 * (-14 - 40) - 1 * (28 - 10) + 1 * (32 + 4) = -306.
    EXPECT_DOUBLE_EQ(computeDeterminant(a, 3), -306.0);
    // The order selects the leading block only, here (6, 1), (4, -2).
    EXPECT_DOUBLE_EQ(computeDeterminant(a, 2), 6 * -2 - 1 * 4.0);
    // Upper triangular 5 x 5 with its rows 0 and 3 exchanged: minus the diagonal product.
    double u[5][5] = {{2, 1, 3, 1, 7}, {0, 3, 1, 4, 1}, {0, 0, -1, 2, 2}, {0, 0, 0, 5, 1}, {0, 0, 0, 0, 0.5}};
    // The exchange puts a zero in the leading position, so the determinant must swap rows and
    // count the sign: the diagonal product -15 becomes 15.
    std::swap(u[0], u[3]);
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++) a[i * 15 + j] = u[i][j];
    EXPECT_NEAR(computeDeterminant(a, 5), -(2 * 3 * -1 * 5 * 0.5), 1e-12);
    // Two equal rows.
    for (int j = 0; j < 5; j++) a[2 * 15 + j] = a[4 * 15 + j];
    EXPECT_NEAR(computeDeterminant(a, 5), 0.0, 1e-12);
}

// Sets the global dimension for a block and puts it to 2 on leaving, even when a fatal assertion
// returns early. It does not restore the earlier value, so an inner scope would end an outer
// setting of 3.
struct DimensionScope {
    explicit DimensionScope(int16_t d) { analysisSettings.analysisDimension = d; }
    ~DimensionScope() { analysisSettings.analysisDimension = 2; }
};

TEST(DenseLinearAlgebra, TensorComponentsInRotatedAxes) {
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double spatial[6] = {10, 20, 30, 4, 5, 6};   // xx, yy, zz, xy, yz, zx
    {
        DimensionScope three(3);
        for (int k = 0; k < 6; k++) EXPECT_DOUBLE_EQ(transformTensorComponent(spatial, identity, k), spatial[k]);
        // Axes turned 90 degrees about z: x' = y, y' = -x.
        const double quarter[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
        // For example x'y' = y * -x gives -xy = -4, y'z' = -zx = -6 and z'x' = yz = 5.
        const double expected[6] = {20, 10, 30, -4, -6, 5};
        for (int k = 0; k < 6; k++) EXPECT_DOUBLE_EQ(transformTensorComponent(spatial, quarter, k), expected[k]) << k;
        // A general rotation keeps the trace and matches R T R^T.
        const double c = std::cos(0.3), s = std::sin(0.3), c2 = std::cos(1.1), s2 = std::sin(1.1);
        const double rz[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
        const double rx[3][3] = {{1, 0, 0}, {0, c2, s2}, {0, -s2, c2}};
        double r[3][3] = {};
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                for (int k = 0; k < 3; k++) r[i][j] += rx[i][k] * rz[k][j];
        const double t[3][3] = {{10, 4, 6}, {4, 20, 5}, {6, 5, 30}};
        double trace = 0;
        for (int k = 0; k < 3; k++) trace += transformTensorComponent(spatial, r, k);
        EXPECT_NEAR(trace, 60, 1e-12);
        // Maps each component number to its row and column in the full tensor, in the order of
        // spatial.
        const int pairs[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};
        for (int k = 0; k < 6; k++) {
            double rtr = 0;
            for (int a = 0; a < 3; a++)
                for (int b = 0; b < 3; b++) rtr += r[pairs[k][0]][a] * t[a][b] * r[pairs[k][1]][b];
            EXPECT_NEAR(transformTensorComponent(spatial, r, k), rtr, 1e-12) << k;
        }
    }
    DimensionScope two(2);
    // In two dimensions the components are xx, yy, xy, so index 2 is the shear here but zz in the
    // block above.
    const double plane[3] = {10, 20, 4};
    for (int k = 0; k < 3; k++) EXPECT_DOUBLE_EQ(transformTensorComponent(plane, identity, k), plane[k]);
    const double quarter[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    EXPECT_DOUBLE_EQ(transformTensorComponent(plane, quarter, 0), 20);
    EXPECT_DOUBLE_EQ(transformTensorComponent(plane, quarter, 1), 10);
    EXPECT_DOUBLE_EQ(transformTensorComponent(plane, quarter, 2), -4);
}

}  // namespace
