// Dense symmetric eigensolver. The reduction works on the packed lower triangle
// and leaves each Householder vector in its row with the step's h on the diagonal,
// so that the vectors of the tridiagonal matrix can be turned back afterwards.
#include "analysis/solvers/dense_eigensolver.h"

#include "platform/memory_blocks.h"

#include <cmath>
#include <utility>

// Finds all eigenvalues, and on request the eigenvectors, of a small symmetric matrix.
// reduceToTridiagonal turns the matrix into a diagonal and a subdiagonal, diagonalizeTridiagonalQl
// iterates these to eigenvalues and sorts them, and backTransformEigenvectors carries the vectors
// back to the original axes. The packed matrix passes the reflections from the first step to the
// last, so it must stay untouched in between. computeSymmetricEigensystem runs the three in order,
// and solveSymmetricEigenPacked adds the work array.
FILE* eigenErrorStream = nullptr;

namespace {

inline int32_t packedAt(int32_t i, int32_t j) { return i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i; }

// Square roots of arguments at or below 1e-99 are 0.
inline double guardedRoot(double x) { return x <= 1e-99 ? 0.0 : std::sqrt(x); }

constexpr int16_t qlIterationLimit = 30;
constexpr double qlTolerance = 1e-10;

}  // namespace

// A zero b, negative zero included, counts as positive, unlike std::copysign.
double copySign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

double maxOfTwo(double a, double b) { return a >= b ? a : b; }

void writeEigenErrorReport(int16_t number) {
    FILE* out = eigenErrorStream;
    bool own = out == nullptr;
    if (own) out = fopen("EigenError.txt", "w");
    if (!out) return;
    fprintf(out, "\nError encountered while computing Eigen values.\n Error No=%d\n", number);
    if (own) fclose(out);
    else fflush(out);
}

void reduceToTridiagonal(double* a, double* d, double* e, double* e2, int16_t n) {
    double p[denseEigenMaxOrder];
    for (int32_t i = n - 1; i >= 1; --i) {
        int32_t l = i - 1;
        double scale = 0.0, h = 0.0;
        // Scaling by the sum of magnitudes keeps the squares below from overflowing or vanishing.
        // A zero sum means nothing to eliminate: h stays 0, which backTransformEigenvectors takes
        // as a step to skip.
        for (int32_t k = 0; k < i; ++k) scale += std::fabs(a[packedAt(i, k)]);
        if (scale == 0.0) {
            e[i] = 0.0;
            e2[i] = 0.0;
        } else {
            double sigma = 0.0;
            for (int32_t k = 0; k < i; ++k) {
                a[packedAt(i, k)] /= scale;
                sigma += a[packedAt(i, k)] * a[packedAt(i, k)];
            }
            // The square goes in before e[i] because computeSymmetricEigensystem passes one array
            // for both, and the later write of e[i] must win.
            e2[i] = scale * scale * sigma;
            double f = a[packedAt(i, l)];
            // g takes the sign opposite to f, so h = sigma - f g adds two non-negative terms and
            // loses no digits. A row (3, 4) has scale 7 and gives e = -5; after rescaling it is
            // stored as u = (3, 9) with h = 45, half of u'u = 90.
            double g = -copySign(std::sqrt(sigma), f);
            e[i] = scale * g;
            h = sigma - f * g;
            a[packedAt(i, l)] = f - g;
            // A <- P A P with P = I - u u'/h on rows and columns 0..l.
            double uTp = 0.0;
            for (int32_t j = 0; j <= l; ++j) {
                double sum = 0.0;
                for (int32_t k = 0; k <= l; ++k) sum += a[packedAt(j, k)] * a[packedAt(i, k)];
                p[j] = sum / h;
                uTp += p[j] * a[packedAt(i, j)];
            }
            double K = uTp / (h + h);
            for (int32_t j = 0; j <= l; ++j) p[j] -= K * a[packedAt(i, j)];
            for (int32_t j = 0; j <= l; ++j) {
                double uj = a[packedAt(i, j)];
                for (int32_t k = 0; k <= j; ++k) a[packedAt(j, k)] -= uj * p[k] + p[j] * a[packedAt(i, k)];
            }
            for (int32_t k = 0; k < i; ++k) a[packedAt(i, k)] *= scale;
        }
        d[i] = a[packedAt(i, i)];
        // The diagonal is saved in d[i] first, since its place is reused for h; the factor scale
        // squared matches the row rescaled above.
        a[packedAt(i, i)] = h * scale * scale;
    }
    if (n > 0) {
        d[0] = a[0];
        a[0] = 0.0;
        e[0] = e2[0] = 0.0;
    }
}

bool diagonalizeTridiagonalQl(double* d, double* e, double** z, int16_t n, int16_t vectorRows) {
    if (n <= 1) return true;
    bool vectors = vectorRows >= n && z;
    // Moved down one place so that e[i] couples d[i] and d[i + 1].
    for (int32_t i = 1; i < n; ++i) e[i - 1] = e[i];
    e[n - 1] = 0.0;
    double f = 0.0, tolerance = 0.0;
    for (int32_t l = 0; l < n; ++l) {
        tolerance = maxOfTwo(tolerance, (std::fabs(d[l]) + std::fabs(e[l])) * qlTolerance);
        // m is the first position from l on whose coupling is negligible; rows l to m form a
        // separate block. m = l means that d[l] is already an eigenvalue, apart from the shift f.
        int32_t m = l;
        while (m < n - 1 && std::fabs(e[m]) > tolerance) ++m;
        int16_t iteration = 0;
        while (m > l && std::fabs(e[l]) > tolerance) {
            if (++iteration > qlIterationLimit) {
                writeEigenErrorReport(5);
                return false;
            }
            double g = d[l];
            // The shift is an eigenvalue of the leading 2 by 2 block, and f sums the shifts taken
            // off the remaining diagonal. For d = (2, 2), e = 1: p = 0, r = 1, both entries become
            // 1 and f = 1; one sweep gives 0 and 2, and adding f gives 1 and 3.
            double p = (d[l + 1] - g) / (2.0 * e[l]);
            double r = guardedRoot(p * p + 1.0);
            d[l] = e[l] / (p + copySign(r, p));
            d[l + 1] = e[l] * (p + copySign(r, p));
            double dl1 = d[l + 1];
            double h = g - d[l];
            for (int32_t i = l + 2; i < n; ++i) d[i] -= h;
            f += h;
            p = d[m];
            double c = 1.0, c2 = 1.0, c3 = 1.0, s = 0.0, s2 = 0.0;
            double el1 = e[l + 1];
            for (int32_t i = m - 1; i >= l; --i) {
                c3 = c2;
                c2 = c;
                s2 = s;
                g = c * e[i];
                h = c * p;
                r = std::hypot(p, e[i]);
                e[i + 1] = s * r;
                s = e[i] / r;
                c = p / r;
                p = c * d[i] - s * g;
                d[i + 1] = h + s * (c * g + s * d[i]);
                if (vectors)
                    for (int32_t k = 0; k < n; ++k) {
                        double old = z[i + 1][k];
                        z[i + 1][k] = s * z[i][k] + c * old;
                        z[i][k] = c * z[i][k] - s * old;
                    }
            }
            p = -s * s2 * c3 * el1 * e[l] / dl1;
            e[l] = s * p;
            d[l] = c * p;
        }
        // f is not reset: the later diagonal entries still carry the same shifts.
        d[l] += f;
    }
    // Ascending by selection; equal values keep their order.
    for (int32_t i = 0; i < n - 1; ++i) {
        int32_t k = i;
        for (int32_t j = i + 1; j < n; ++j)
            if (d[j] < d[k]) k = j;
        if (k == i) continue;
        double t = d[i];
        d[i] = d[k];
        d[k] = t;
        if (vectors)
            for (int32_t c = 0; c < n; ++c) std::swap(z[i][c], z[k][c]);
    }
    return true;
}

void backTransformEigenvectors(const double* a, double** z, int16_t n, int16_t firstVector, int16_t endVector) {
    // Reflections are applied in the reverse of the reduction's order, which ran from n - 1 down
    // to 1. Step i changes components 0 to i - 1 only.
    for (int32_t i = 1; i < n; ++i) {
        double h = a[packedAt(i, i)];
        if (std::fabs(h) <= 1e-50) continue;
        for (int32_t v = firstVector; v < endVector; ++v) {
            double* row = z[v];
            double s = 0.0;
            for (int32_t k = 0; k < i; ++k) s += a[packedAt(i, k)] * row[k];
            s /= h;
            for (int32_t k = 0; k < i; ++k) row[k] -= s * a[packedAt(i, k)];
        }
    }
}

void computeSymmetricEigensystem(double* matrix, double* eigenvalues, double** eigenvectors, double* work, int16_t n,
                                 int16_t job, int16_t vectorRows) {
    if (n <= 0) return;
    if (job < 0 || job > 3) job = 1;
    if (job != 0 && vectorRows < n) job = 0;
    int32_t packed = (int32_t)n * (n + 1) / 2;
    if (job == 2)
        for (int32_t k = 0; k < packed; ++k) work[k] = matrix[k];
    // Lies behind the room for the matrix copy: for n = 3 the copy takes work[0..5] and the
    // subdiagonal work[6..8].
    double* subdiagonal = work + packed;
    reduceToTridiagonal(matrix, eigenvalues, subdiagonal, subdiagonal, n);
    if (job == 0) {
        diagonalizeTridiagonalQl(eigenvalues, subdiagonal, nullptr, n, 1);
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        for (int32_t k = 0; k < n; ++k) eigenvectors[i][k] = i == k ? 1.0 : 0.0;
    // Rows were exchanged by the sort: the back transformation works on each row alike.
    if (!diagonalizeTridiagonalQl(eigenvalues, subdiagonal, eigenvectors, n, vectorRows)) return;
    backTransformEigenvectors(matrix, eigenvectors, n, 0, n);
}

void solveSymmetricEigenPacked(double* matrix, double* eigenvalues, double** eigenvectors, int16_t n) {
    // Orders out of range return with the outputs untouched; the upper limit is the fixed length
    // of p in reduceToTridiagonal.
    if (n <= 0 || n > denseEigenMaxOrder) return;
    int32_t count = (int32_t)n * (n + 1) / 2 + n;
    auto* work = static_cast<double*>(allocateZeroedBlock(count, sizeof(double)));
    computeSymmetricEigensystem(matrix, eigenvalues, eigenvectors, work, n, 2, n);
    freeBlock(work);
}
