// Small dense linear algebra: Gauss-Jordan solves and inverses, determinants by
// expansion, and the tensor component transform. A pivot counts as zero when it is
// below singularPivotRatio times the largest magnitude of its column in the input,
// so exactly and numerically singular systems are both caught.
#include "geometry/dense_linear_algebra.h"

#include "model/analysis_kind.h"
#include "platform/reporting.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

static constexpr double singularPivotRatio = 1e-13;
static constexpr double smallPivot = 1e-10;   // "Too small pivot" and the row-matrix refusal

static bool isZeroPivot(double pivot, double columnScale) {
    return !(std::fabs(pivot) > singularPivotRatio * columnScale) || !std::isfinite(pivot);
}

// Gauss-Jordan with implicit unit diagonal over an augmented n x (n + 1) system whose
// rows are `width` doubles apart.
static bool solveAugmented(double* s, int n, int width) {
    double scale[4] = {0, 0, 0, 0};
    for (int c = 0; c < n; c++)
        for (int r = 0; r < n; r++) scale[c] = std::fmax(scale[c], std::fabs(s[r * width + c]));
    for (int c = 0; c < n; c++) {
        // The largest entry below row c is taken only when it beats row c's own:
        // exchanging in a smaller pivot would only lose accuracy.
        int best = -1;
        double bestMagnitude = 0;
        for (int r = c + 1; r < n; r++) {
            double magnitude = std::fabs(s[r * width + c]);
            if (magnitude > bestMagnitude) {
                bestMagnitude = magnitude;
                best = r;
            }
        }
        if (best >= 0 && bestMagnitude > std::fabs(s[c * width + c])) {
            for (int k = c; k <= n; k++) {
                double kept = s[c * width + k];
                s[c * width + k] = s[best * width + k];
                s[best * width + k] = kept;
            }
        }
        double pivot = s[c * width + c];
        if (isZeroPivot(pivot, scale[c])) {
            for (int r = 0; r < n; r++) s[r * width + n] = 0;
            return false;
        }
        for (int k = c + 1; k <= n; k++) s[c * width + k] /= pivot;
        for (int r = 0; r < n; r++) {
            if (r == c) continue;
            double factor = s[r * width + c];
            for (int k = c + 1; k <= n; k++) s[r * width + k] -= factor * s[c * width + k];
        }
    }
    return true;
}

bool solveLinearSystem3(double system[3][4]) {
    return solveAugmented(&system[0][0], 3, 4);
}

bool solveLinearSystem4(double system[4][5]) {
    return solveAugmented(&system[0][0], 4, 5);
}

// Gauss-Jordan inversion over row pointers. smallPivotRule: 0 none, 1 notice and go
// on, 2 refuse. Returns false for a singular matrix.
static bool invertRows(double** a, double** inverse, int32_t n, int smallPivotRule) {
    std::vector<double> scale(n > 0 ? n : 1, 0.0);
    for (int32_t d = 0; d < n; d++)
        for (int32_t j = 0; j < n; j++) scale[d] = std::fmax(scale[d], std::fabs(a[j][d]));
    for (int32_t i = 0; i < n; i++)
        for (int32_t j = 0; j < n; j++) inverse[i][j] = i == j ? 1 : 0;
    bool sound = true;
    for (int32_t d = 0; d < n && sound; d++) {
        int32_t pivotRow = d;
        for (int32_t j = d + 1; j < n; j++) {
            if (std::fabs(a[j][d]) > std::fabs(a[pivotRow][d])) pivotRow = j;
        }
        double magnitude = std::fabs(a[pivotRow][d]);
        if (magnitude < smallPivot) {
            if (smallPivotRule == 2) {
                sound = false;
                break;
            }
            if (smallPivotRule == 1) reportNotice("Too small pivot");
        }
        if (isZeroPivot(a[pivotRow][d], scale[d])) {
            sound = false;
            break;
        }
        if (pivotRow != d) {
            for (int32_t k = d; k < n; k++) std::swap(a[d][k], a[pivotRow][k]);
            for (int32_t k = 0; k < n; k++) std::swap(inverse[d][k], inverse[pivotRow][k]);
        }
        double pivot = a[d][d];
        for (int32_t k = d; k < n; k++) a[d][k] /= pivot;
        for (int32_t k = 0; k < n; k++) inverse[d][k] /= pivot;
        for (int32_t j = 0; j < n; j++) {
            if (j == d) continue;
            double factor = a[j][d];
            if (factor == 0) continue;
            for (int32_t k = d; k < n; k++) a[j][k] -= factor * a[d][k];
            for (int32_t k = 0; k < n; k++) inverse[j][k] -= factor * inverse[d][k];
        }
    }
    return sound;
}

static bool invertStrided(double* a, double* inverse, int32_t n, int32_t stride, int smallPivotRule) {
    double* rows[matrixStride30];
    double* inverseRows[matrixStride30];
    if (n < 0 || n > stride) return false;
    for (int32_t i = 0; i < n; i++) {
        rows[i] = a + i * stride;
        inverseRows[i] = inverse + i * stride;
    }
    if (invertRows(rows, inverseRows, n, smallPivotRule)) return true;
    for (int32_t i = 0; i < n; i++) std::memset(inverseRows[i], 0, n * sizeof(double));
    return false;
}

bool invertMatrix15(double* a, double* inverse, int32_t n) {
    return invertStrided(a, inverse, n, matrixStride15, 0);
}

bool invertMatrix30(double* a, double* inverse, int32_t n) {
    return invertStrided(a, inverse, n, matrixStride30, 1);
}

bool invertRowMatrix(double** rows, double** inverseRows, int32_t n) {
    return invertRows(rows, inverseRows, n, 2);
}

double computeDeterminant(const double* a, int32_t n) {
    auto at = [a](int i, int j) { return a[i * matrixStride15 + j]; };
    if (n == 2) return at(0, 0) * at(1, 1) - at(0, 1) * at(1, 0);
    if (n == 3)
        return at(0, 2) * at(1, 0) * at(2, 1) + at(0, 0) * at(1, 1) * at(2, 2) + at(0, 1) * at(1, 2) * at(2, 0) -
               at(0, 2) * at(1, 1) * at(2, 0) - at(0, 0) * at(1, 2) * at(2, 1) - at(0, 1) * at(1, 0) * at(2, 2);
    if (n == 4) {
        // The expansion below, on minors of their own size: the same sums in the same order.
        double sum = 0;
        for (int32_t s = 0; s < 4; s++) {
            double m[3][3];
            int32_t row = 0;
            for (int32_t i = 0; i < 4; i++) {
                if (i == s) continue;
                for (int32_t j = 1; j < 4; j++) m[row][j - 1] = at(i, j);
                row++;
            }
            double minor = m[0][2] * m[1][0] * m[2][1] + m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] -
                           m[0][2] * m[1][1] * m[2][0] - m[0][0] * m[1][2] * m[2][1] - m[0][1] * m[1][0] * m[2][2];
            double sign = s % 2 == 0 ? 1 : -1;
            sum += sign * at(s, 0) * minor;
        }
        return sum;
    }
    if (n < 2 || n > matrixStride15) return 0;
    double minor[matrixStride15 * matrixStride15];
    double sum = 0;
    for (int32_t s = 0; s < n; s++) {
        int32_t row = 0;
        for (int32_t i = 0; i < n; i++) {
            if (i == s) continue;
            for (int32_t j = 1; j < n; j++) minor[row * matrixStride15 + j - 1] = at(i, j);
            row++;
        }
        double sign = s % 2 == 0 ? 1 : -1;
        sum += sign * at(s, 0) * computeDeterminant(minor, n - 1);
    }
    return sum;
}

double transformTensorComponent(const double* components, const double directions[3][3], int32_t k) {
    int32_t d = analysisSettings.analysisDimension == 2 ? 2 : 3;
    double t[3][3] = {};
    if (d == 2) {
        t[0][0] = components[0];
        t[1][1] = components[1];
        t[0][1] = t[1][0] = components[2];
    } else {
        t[0][0] = components[0];
        t[1][1] = components[1];
        t[2][2] = components[2];
        t[0][1] = t[1][0] = components[3];
        t[1][2] = t[2][1] = components[4];
        t[2][0] = t[0][2] = components[5];
    }
    static const int32_t shearPairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    int32_t i, j;
    if (k < d) {
        i = j = k;
    } else {
        int32_t shear = k - d;
        if (shear < 0 || shear > 2) return 0;
        i = shearPairs[shear][0];
        j = shearPairs[shear][1];
    }
    double tv[3] = {0, 0, 0};
    for (int32_t r = 0; r < d; r++)
        for (int32_t c = 0; c < d; c++) tv[r] += t[r][c] * directions[j][c];
    double result = 0;
    for (int32_t r = 0; r < d; r++) result += directions[i][r] * tv[r];
    return result;
}
