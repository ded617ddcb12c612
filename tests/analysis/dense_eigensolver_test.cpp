// The dense symmetric eigensolver against the reference symmetric routine of LAPACK
// on random matrices of every size up to the largest order, and against closed forms.
#include <gtest/gtest.h>

#include "analysis/solvers/dense_eigensolver.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#ifdef QUADRIVEL_HAVE_LAPACK
// Fortran takes its arguments by address, so the option letters, the sizes and the status all go
// in as pointers.
extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                       double* work, const int* lwork, int* info);
#endif

namespace {

// values[k] belongs to vectors[k], and vectors[k][i] is component i of that eigenvector: the outer
// index picks the pair, not the matrix row.
struct Solved {
    std::vector<double> values;
    std::vector<std::vector<double>> vectors;
};

// Packed lower triangle of the full symmetric matrix.
std::vector<double> pack(const std::vector<double>& full, int n) {
    // Rows of the triangle follow one another, so entry (i, j) with j <= i lands at i (i + 1) / 2
    // + j. For n = 3 that makes six entries, with (2, 1) at index 4.
    std::vector<double> packed;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) packed.push_back(full[(size_t)i * n + j]);
    return packed;
}

Solved solve(const std::vector<double>& full, int n) {
    // The solver works on this packed copy, which leaves the caller's full matrix intact for the
    // residual check afterwards.
    std::vector<double> packed = pack(full, n);
    Solved s{std::vector<double>(n), std::vector<std::vector<double>>(n, std::vector<double>(n))};
    // The solver writes each eigenvector through a row pointer, straight into the storage of s.
    // The inner vectors must therefore keep their size between here and the call.
    std::vector<double*> rows(n);
    for (int i = 0; i < n; ++i) rows[i] = s.vectors[i].data();
    solveSymmetricEigenPacked(packed.data(), s.values.data(), rows.data(), (int16_t)n);
    return s;
}

std::vector<double> randomSymmetric(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> a((size_t)n * n);
    // Each draw goes to (i, j) and (j, i) at once, so the matrix is symmetric to the last bit. The
    // fixed seed makes a failing size repeatable.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) a[(size_t)i * n + j] = a[(size_t)j * n + i] = value(random);
    return a;
}

// Largest |A x - lambda x| and |x_i . x_j - delta_ij| over the pairs.
void expectEigenpairs(const std::vector<double>& a, int n, const Solved& s, double tolerance) {
    double residual = 0.0, orthogonality = 0.0;
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int j = 0; j < n; ++j) sum += a[(size_t)i * n + j] * s.vectors[k][j];
            residual = std::fmax(residual, std::fabs(sum - s.values[k] * s.vectors[k][i]));
        }
        // The dot product is symmetric, so l <= k meets each pair once; l = k checks unit length.
        for (int l = 0; l <= k; ++l) {
            double dot = 0.0;
            for (int i = 0; i < n; ++i) dot += s.vectors[k][i] * s.vectors[l][i];
            orthogonality = std::fmax(orthogonality, std::fabs(dot - (k == l ? 1.0 : 0.0)));
        }
    }
    EXPECT_LT(residual, tolerance) << "n = " << n;
    EXPECT_LT(orthogonality, tolerance) << "n = " << n;
    // The values must ascend. Equality is allowed because repeated eigenvalues are legitimate.
    for (int k = 1; k < n; ++k) EXPECT_LE(s.values[k - 1], s.values[k]);
}

#ifdef QUADRIVEL_HAVE_LAPACK
TEST(DenseEigensolver, MatchesLapackOnRandomMatricesUpToTheLargestOrder) {
    for (int n : {2, 3, 5, 17, 64, 131, 200, 254}) {
        std::vector<double> a = randomSymmetric(n, 1000u + n);
        Solved s = solve(a, n);
        std::vector<double> copy = a, w(n);
        // With lwork = -1 the first dsyev_ call only returns the best workspace size in query; the
        // second does the work. "N" asks for values alone and "L" reads one triangle, where row or
        // column storage makes no difference to a symmetric matrix.
        int lwork = -1, info = 0;
        double query = 0.0;
        dsyev_("N", "L", &n, copy.data(), &n, w.data(), &query, &lwork, &info);
        lwork = (int)query;
        std::vector<double> work(lwork);
        dsyev_("N", "L", &n, copy.data(), &n, w.data(), work.data(), &lwork, &info);
        ASSERT_EQ(info, 0);
        // Both routines return ascending values, so they pair up by index. The bound is absolute
        // near zero and relative for large values: 1e-9 at 0, 1e-8 at 9.
        for (int k = 0; k < n; ++k) EXPECT_NEAR(s.values[k], w[k], 1e-9 * (1.0 + std::fabs(w[k]))) << n << " " << k;
        expectEigenpairs(a, n, s, 1e-8);
    }
}
#endif

TEST(DenseEigensolver, ClosedFormSpectra) {
    // Tridiagonal (-1, 2, -1): 2 - 2 cos(k pi / (n + 1)).
    int n = 40;
    std::vector<double> t((size_t)n * n, 0.0);
    for (int i = 0; i < n; ++i) {
        t[(size_t)i * n + i] = 2.0;
        if (i + 1 < n) t[(size_t)i * n + i + 1] = t[(size_t)(i + 1) * n + i] = -1.0;
    }
    Solved s = solve(t, n);
    // The cosine falls as k grows, so the formula already ascends like the solver's output. The
    // smallest value, at k = 1, is about 0.0059.
    for (int k = 1; k <= n; ++k) EXPECT_NEAR(s.values[k - 1], 2.0 - 2.0 * std::cos(k * M_PI / (n + 1)), 1e-12);
    expectEigenpairs(t, n, s, 1e-9);

    // Repeated eigenvalues: Q diag(1, 1, 1, 3, 3) Q' through a Householder reflection.
    int m = 5;
    double u[5] = {1, 2, -1, 0.5, 3}, uu = 0.0;
    for (double v : u) uu += v * v;
    // The threes and ones are deliberately mixed, so the expected 1, 1, 1, 3, 3 also depends on
    // sorting.
    double d[5] = {3, 1, 3, 1, 1};
    std::vector<double> r((size_t)m * m, 0.0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < m; ++k) {
                // Entries of Q = I - 2 u u' / (u' u), with uu = 15.25 here; Q(0, 0) is 1 - 2 /
                // 15.25 = 0.869. Q is orthogonal, so r keeps the spectrum of d.
                double qik = (i == k) - 2 * u[i] * u[k] / uu, qjk = (j == k) - 2 * u[j] * u[k] / uu;
                r[(size_t)i * m + j] += qik * d[k] * qjk;
            }
    Solved rs = solve(r, m);
    double expected[5] = {1, 1, 1, 3, 3};
    for (int k = 0; k < m; ++k) EXPECT_NEAR(rs.values[k], expected[k], 1e-12);
    // Within a repeated eigenvalue any orthonormal basis is right, so the vectors are judged by
    // residual and orthogonality, not by components.
    expectEigenpairs(r, m, rs, 1e-12);

    // A diagonal matrix comes back sorted with its unit vectors.
    Solved diagonal = solve({4, 0, 0, 0, -2, 0, 0, 0, 1}, 3);
    EXPECT_EQ(diagonal.values, (std::vector<double>{-2, 1, 4}));
    // The sign of an eigenvector is free, hence fabs. The value -2 sits at index 1 of the
    // diagonal, so the first vector is the second unit vector.
    EXPECT_DOUBLE_EQ(std::fabs(diagonal.vectors[0][1]), 1.0);
    EXPECT_DOUBLE_EQ(std::fabs(diagonal.vectors[2][0]), 1.0);

    // n = 1.
    Solved one = solve({7.5}, 1);
    EXPECT_DOUBLE_EQ(one.values[0], 7.5);
    EXPECT_DOUBLE_EQ(one.vectors[0][0], 1.0);
}

TEST(DenseEigensolver, PrincipalStressesOfATensor) {
    // sx = 50, sy = -20, sz = 30, txy = 30, tyz = -10, tzx = 15 (invariants checked).
    std::vector<double> s = {50, 30, 15, 30, -20, -10, 15, -10, 30};
    Solved p = solve(s, 3);
    // The invariants are the symmetric sums of the eigenvalues, so they hold in whatever order the
    // values come. Here I2 = -1325 and I3, the determinant, is -66500; the tolerances widen with
    // the degree of the product.
    double I1 = 60, I2 = 50 * -20 + -20 * 30 + 30 * 50 - 30 * 30 - 10 * 10 - 15 * 15;
    double I3 = 50 * (-20 * 30 - 100) - 30 * (30 * 30 + 10 * 15) + 15 * (30 * -10 + 20 * 15);
    EXPECT_NEAR(p.values[0] + p.values[1] + p.values[2], I1, 1e-10);
    EXPECT_NEAR(p.values[0] * p.values[1] + p.values[1] * p.values[2] + p.values[2] * p.values[0], I2, 1e-9);
    EXPECT_NEAR(p.values[0] * p.values[1] * p.values[2], I3, 1e-7);
    expectEigenpairs(s, 3, p, 1e-10);
}

TEST(DenseEigensolver, ANonConvergingIterationIsReportedInItsOwnStream) {
    // The report goes to the stream given, never into another program file.
    std::string path = testing::TempDir() + "eigen-error.txt";
    FILE* stream = fopen(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    eigenErrorStream = stream;
    writeEigenErrorReport(5);
    // The global pointer is cleared before the stream closes, so no later report can reach a
    // closed file. Closing also flushes the text that is read back below.
    eigenErrorStream = nullptr;
    fclose(stream);
    FILE* in = fopen(path.c_str(), "r");
    // At most 199 of the 200 zeroed bytes are read, so the text stays terminated.
    char text[200] = {};
    size_t read = fread(text, 1, sizeof text - 1, in);
    fclose(in);
    EXPECT_GT(read, 0u);
    EXPECT_NE(std::string(text).find("Error No=5"), std::string::npos);
}

}  // namespace
