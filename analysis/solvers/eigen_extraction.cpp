// Subspace iteration. K is factorized once; each pass solves K for the q vectors,
// projects K and M onto them, solves the projected pair by generalized Jacobi
// rotations and recombines the vectors. The vectors hold M X between passes, and X
// itself in the pass after convergence, which therefore yields the eigenvectors.
#include "analysis/solvers/eigen_extraction.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/dense_eigensolver.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/mass_damping_assembly.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_solver.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Extracts the lowest eigenvalues and vectors of the stiffness and mass matrices in solveState, or
// buckling factors when the second matrix is indefinite. solveSubspaceIteration drives the run: it
// builds start vectors, has the stiffness factorized, repeats solve, projection and small
// eigenproblem, then writes modeValues and modeVectors. dynamicStorageSparse selects between the
// skyline routines here and the staged sparse solver. Skyline factorization works in place in
// solveState.matrixEntries, so the optional Sturm check first needs the saved stiffness put back.
// The counters below describe the latest run.
int32_t subspaceSize = 0;
uint8_t eigenWarningShown = 0;
uint8_t bucklingAnalysisActive = 0;
int16_t subspacePassCount = 0;
uint8_t subspaceConverged = 0;
int32_t sturmNegativePivots = 0, sturmExpectedCount = 0;

namespace {

constexpr double subspaceTolerance = 1e-6;
constexpr double jacobiTolerance = 1e-6;
constexpr double acceptedEigenvalue = 1e29;

// Upper triangle by rows, valid for j <= k only: with q = 4, (1, 2) is at 4 - 1 + 2 = 5. The dense
// solver packs the lower triangle instead, so data passed to it is repacked.
inline int32_t packedUpper(int32_t j, int32_t k, int32_t q) { return j * q - j * (j + 1) / 2 + k; }

void warnNonPositive(const char* text) {
    if (eigenWarningShown) return;
    eigenWarningShown = 1;
    reportNotice(text);
}

// The factor of K on the run's storage.
int16_t factorizeStiffness(bool verification) {
    return factorizeStoredMatrix(solveState.matrixEntries, verification);
}

// Solves K y = x for count vectors laid one after the other (n values each).
void solveWithFactor(double* vectors, int32_t count) {
    int32_t n = solveState.equationCount;
    // Skyline storage solves the vectors one at a time, each replaced by its solution; the sparse
    // solver gets all of them in one call. The 64-bit product keeps v * n from overflowing.
    if (!dynamicStorageSparse) {
        for (int32_t v = 0; v < count; ++v) solveSkylineFactored(solveState.matrixEntries, vectors + (int64_t)v * n, solveState.skylineColumnPointers, n);
        return;
    }
    callSparseSolverStage(solveState.matrixEntries, vectors, solveState.skylineColumnPointers, sparseColumnIndices, n, count, 2);
}

void releaseFactor() {
    if (!dynamicStorageSparse) return;
    double dummy = 0.0;
    callSparseSolverStage(solveState.matrixEntries, &dummy, solveState.skylineColumnPointers, sparseColumnIndices, solveState.equationCount, 1, 3);
}

double stiffnessDiagonal(int32_t i) { return solveState.matrixEntries[findDiagonalPosition(i)]; }

double massDiagonal(int32_t i, bool consistent) {
    // A consistent mass matrix shares the stiffness's positions; a lumped one has one value per
    // equation.
    return consistent ? solveState.massMatrixEntries[findDiagonalPosition(i)] : solveState.massMatrixEntries[i];
}

}  // namespace

int16_t factorizeStoredMatrix(double* entries, bool verification) {
    int32_t n = solveState.equationCount;
    if (!dynamicStorageSparse) return factorizeSkylineForEigen(entries, solveState.skylineColumnPointers, n, verification);
    double dummy = 0.0;
    // Stage 1 runs only if stage 0 succeeded, so the status returned is that of the first failure.
    // dummy fills the right-hand-side argument, for which there is no vector yet.
    int16_t status = callSparseSolverStage(entries, &dummy, solveState.skylineColumnPointers, sparseColumnIndices, n, 1, 0);
    if (status == statusSolved)
        status = callSparseSolverStage(entries, &dummy, solveState.skylineColumnPointers, sparseColumnIndices, n, 1, 1);
    return status;
}

double raiseToIntegerPower(double x, int32_t k) {
    double r = 1.0;
    for (int32_t i = 0; i < k; ++i) r *= x;
    return r;
}

int16_t factorizeSkylineForEigen(double* a, const int32_t* pointer, int32_t n, bool verification) {
    reportProgressText(verification ? "Decomposition verification."
                                    : bucklingAnalysisActive ? "Buckling mode extraction." : "Dynamic mode extraction.");
    for (int32_t k = 0; k < n; ++k) {
        reduceSkylineColumn(a, pointer, k);
        int64_t d = pointer[k];
        // For mode extraction a non-positive pivot ends the run. In verification negative pivots
        // are expected and counted later; one close to zero becomes -1e-16, so that nothing
        // divides by zero and it counts as negative.
        if (a[d] <= 0.0) {
            if (!verification) return statusIllConditioned;
            if (std::fabs(a[d]) < 1e-15) a[d] = -1e-16;
        }
        if (isStopRequested()) return statusStopped;
    }
    return statusSolved;
}

// Solves with L D L' in place. Each column stores its diagonal first and then the entries upwards,
// so a[d + t] belongs to row c - t, and pointer needs n + 1 entries. Entries {4, 2, 0.5} with
// pointers {0, 1, 3} and x = (8, 8): the forward pass gives (8, 4), the division (2, 2), the
// backward pass (1, 2).
void solveSkylineFactored(const double* a, double* x, const int32_t* pointer, int32_t n) {
    for (int32_t c = 0; c < n; ++c) {
        int64_t d = pointer[c], height = (int64_t)pointer[c + 1] - d;
        double sum = 0.0;
        for (int64_t t = 1; t < height; ++t) sum += a[d + t] * x[c - t];
        x[c] -= sum;
    }
    for (int32_t c = 0; c < n; ++c) x[c] /= a[pointer[c]];
    for (int32_t c = n - 1; c >= 0; --c) {
        int64_t d = pointer[c], height = (int64_t)pointer[c + 1] - d;
        for (int64_t t = 1; t < height; ++t) x[c - t] -= a[d + t] * x[c];
    }
}

// By Sylvester's law of inertia, the number of negative pivots of K - shift M is the number of
// eigenvalues below the shift.
int32_t countNegativeSkylinePivots(const double* a, const int32_t* pointer, int32_t n) {
    int32_t count = 0;
    for (int32_t c = 0; c < n; ++c)
        if (a[pointer[c]] < 0.0) ++count;
    return count;
}

// The projected pair of a buckling run: A = Xᵀ K X positive definite, B = Xᵀ K_G X of
// either sign. B q = mu A q through the Cholesky factor of A and the dense solver;
// lambda = 1/mu, the modes of positive factors first in ascending order, then those of
// tension (negative factors). Vectors scaled to qᵀ A q = 1.
bool solveIndefiniteProjectedPair(const double* A, const double* B, double** X, double* lambda, int32_t q) {
    if (q > denseEigenMaxOrder) return false;
    auto a = [&](int32_t j, int32_t k) { return A[j <= k ? packedUpper(j, k, q) : packedUpper(k, j, q)]; };
    auto b = [&](int32_t j, int32_t k) { return B[j <= k ? packedUpper(j, k, q) : packedUpper(k, j, q)]; };
    std::vector<double> L((size_t)q * q, 0.0);
    auto l = [&](int32_t i, int32_t j) -> double& { return L[(size_t)i * q + j]; };
    // Vectors that the geometric stiffness does not reach come back null or dependent
    // (a pivot of A at rounding level): such a direction is left out, with mu = 0.
    std::vector<uint8_t> dropped(q, 0);
    double largest = 0.0;
    for (int32_t j = 0; j < q; ++j) largest = std::max(largest, std::fabs(a(j, j)));
    for (int32_t j = 0; j < q; ++j) {
        double d = a(j, j);
        for (int32_t k = 0; k < j; ++k) d -= l(j, k) * l(j, k);
        // Three cases by size against the largest diagonal: clearly negative fails, anything else
        // up to 1e-12 of it is taken as rounding and dropped, and a larger value is a true pivot.
        // With largest = 100, d = -1e-9 is dropped and d = -1e-7 fails.
        if (d < -1e-10 * largest) {
            reportNotice("Non-positive definite matrix for eigenvalue. Check the boundary conditions");
            return false;
        }
        if (d <= 1e-12 * largest) {
            dropped[j] = 1;
            // A unit diagonal with zeros below it keeps the later divisions defined and the
            // dropped direction out of the other rows.
            l(j, j) = 1.0;
            continue;
        }
        l(j, j) = std::sqrt(d);
        for (int32_t i = j + 1; i < q; ++i) {
            double sum = a(i, j);
            for (int32_t k = 0; k < j; ++k) sum -= l(i, k) * l(j, k);
            l(i, j) = sum / l(j, j);
        }
    }
    // C = L⁻¹ B L⁻ᵀ: W = L⁻¹ B by columns, then C = L⁻¹ Wᵀ.
    std::vector<double> W((size_t)q * q), C((size_t)q * q);
    auto solveLower = [&](const std::vector<double>& in, std::vector<double>& out) {
        for (int32_t c = 0; c < q; ++c)
            for (int32_t i = 0; i < q; ++i) {
                double sum = in[(size_t)c * q + i];
                for (int32_t k = 0; k < i; ++k) sum -= l(i, k) * out[(size_t)c * q + k];
                out[(size_t)c * q + i] = sum / l(i, i);
            }
    };
    std::vector<double> columns((size_t)q * q);
    for (int32_t c = 0; c < q; ++c)
        for (int32_t i = 0; i < q; ++i) columns[(size_t)c * q + i] = b(i, c);
    solveLower(columns, W);   // column c of L⁻¹ B
    // (L⁻¹ B)ᵀ = B L⁻ᵀ, B being symmetric: its columns are the rows of W.
    for (int32_t c = 0; c < q; ++c)
        for (int32_t i = 0; i < q; ++i) columns[(size_t)c * q + i] = W[(size_t)i * q + c];
    solveLower(columns, C);
    std::vector<double> packed((size_t)q * (q + 1) / 2), mu(q), vectorStore((size_t)q * q);
    std::vector<double*> vectors(q);
    for (int32_t i = 0; i < q; ++i) {
        vectors[i] = vectorStore.data() + (size_t)i * q;
        // Averaging the mirrored entries evens out rounding differences, since only the lower
        // triangle is passed on. Zero rows and columns are what give dropped directions their zero
        // mu.
        for (int32_t j = 0; j <= i; ++j)
            packed[(size_t)i * (i + 1) / 2 + j] =
                dropped[i] || dropped[j] ? 0.0 : 0.5 * (C[(size_t)j * q + i] + C[(size_t)i * q + j]);
    }
    solveSymmetricEigenPacked(packed.data(), mu.data(), vectors.data(), (int16_t)q);
    // Largest mu first: the smallest positive factors, then the tension modes.
    for (int32_t k = 0; k < q; ++k) {
        // The dense solver returns mu ascending, so it is read from the end: mu = (-0.5, 0.2, 0.5)
        // gives lambda = (2, 5, -2). A mu of exactly 0 has no finite factor and becomes 1e30.
        int32_t from = q - 1 - k;
        double m = mu[from];
        lambda[k] = m != 0.0 ? 1.0 / m : 1e30;
        // x = L⁻ᵀ y.
        const double* y = vectors[from];
        for (int32_t i = q - 1; i >= 0; --i) {
            double sum = y[i];
            for (int32_t t = i + 1; t < q; ++t) sum -= l(t, i) * X[t][k];
            X[i][k] = sum / l(i, i);
        }
    }
    return true;
}

// Rotates index pairs until A and B are both diagonal; the same rotations build the vectors as
// columns of X, scaled to unit B. A and B are overwritten, and lambda comes back unsorted, so
// solveSubspaceIteration sorts afterwards. Running out of sweeps still returns true; false means a
// non-positive diagonal or a negative discriminant.
bool solveGeneralizedJacobi(double* A, double* B, double** X, double* lambda, double* previous, int32_t q,
                            int32_t, int16_t maxSweeps) {
    auto a = [&](int32_t j, int32_t k) -> double& { return A[j <= k ? packedUpper(j, k, q) : packedUpper(k, j, q)]; };
    auto b = [&](int32_t j, int32_t k) -> double& { return B[j <= k ? packedUpper(j, k, q) : packedUpper(k, j, q)]; };
    for (int32_t i = 0; i < q; ++i) {
        if (a(i, i) <= 0.0 || b(i, i) <= 0.0) {
            warnNonPositive("Non-positive definite matrix for eigenvalue. Check the boundary conditions");
            return false;
        }
        lambda[i] = previous[i] = a(i, i) / b(i, i);
    }
    for (int32_t i = 0; i < q; ++i)
        for (int32_t k = 0; k < q; ++k) X[i][k] = i == k ? 1.0 : 0.0;
    // One vector: nothing to rotate, but it is still scaled to unit mass.
    if (q == 1) {
        X[0][0] = 1.0 / std::sqrt(b(0, 0));
        return true;
    }
    for (int16_t sweep = 1; sweep <= maxSweeps; ++sweep) {
        // The threshold tightens per sweep: 1e-4, then 1e-8, then 1e-12, so early sweeps spend
        // rotations on the stronger couplings.
        double threshold = raiseToIntegerPower(0.01, 2 * sweep);
        for (int32_t j = 0; j < q - 1; ++j)
            for (int32_t k = j + 1; k < q; ++k) {
                // Squared coupling relative to the diagonals, formed as two quotients to keep the
                // products in range. A pair is skipped only when it is weak in both matrices.
                double epsA = (a(j, k) / a(j, j)) * (a(j, k) / a(k, k));
                double epsB = (b(j, k) / b(j, j)) * (b(j, k) / b(k, k));
                if (epsA < threshold && epsB < threshold) continue;
                double akk = a(k, k) * b(j, k) - b(k, k) * a(j, k);
                double ajj = a(j, j) * b(j, k) - b(j, j) * a(j, k);
                double ab = a(j, j) * b(k, k) - a(k, k) * b(j, j);
                double scale = a(k, k) * b(k, k);
                double check = ((ab / scale) * (ab / scale) + 4.0 * (akk / scale) * (ajj / scale)) / 4.0;
                if (check < 0.0) {
                    reportNotice("Non-positive definite matrix for eigenvalue detected. 2");
                    return false;
                }
                double sq = scale * std::sqrt(check);
                double d1 = ab / 2.0 + sq, d2 = ab / 2.0 - sq;
                // The root of larger magnitude avoids cancellation. For A = ((2, 1), (1, 2)) and B
                // = I: akk = ajj = -1, ab = 0, den = 1, so ca = -1 and cg = 1; the diagonals
                // become 6 and 2 in A, 2 and 2 in B, giving lambda 3 and 1.
                double den = std::fabs(d2) > std::fabs(d1) ? d2 : d1;
                double ca, cg;
                // den vanishes when the two 2 by 2 blocks are proportional; one elimination then
                // clears the coupling in both.
                if (std::fabs(den) < 1e-99) {
                    ca = 0.0;
                    cg = -a(j, k) / a(k, k);
                } else {
                    ca = akk / den;
                    cg = -ajj / den;
                }
                for (int32_t i = 0; i < q; ++i) {
                    if (i == j || i == k) continue;
                    double aj = a(i, j), ak = a(i, k), bj = b(i, j), bk = b(i, k);
                    a(i, j) = aj + cg * ak;
                    a(i, k) = ak + ca * aj;
                    b(i, j) = bj + cg * bk;
                    b(i, k) = bk + ca * bj;
                }
                // Diagonal k is updated first and overwrites values that the formulas for diagonal
                // j still need, hence the saved copies. The coupling is set to exact zero after
                // its last use.
                double akOld = a(k, k), bkOld = b(k, k);
                a(k, k) = akOld + 2.0 * ca * a(j, k) + ca * ca * a(j, j);
                b(k, k) = bkOld + 2.0 * ca * b(j, k) + ca * ca * b(j, j);
                a(j, j) = a(j, j) + 2.0 * cg * a(j, k) + cg * cg * akOld;
                b(j, j) = b(j, j) + 2.0 * cg * b(j, k) + cg * cg * bkOld;
                a(j, k) = 0.0;
                b(j, k) = 0.0;
                for (int32_t i = 0; i < q; ++i) {
                    double xj = X[i][j], xk = X[i][k];
                    X[i][j] = xj + cg * xk;
                    X[i][k] = xk + ca * xj;
                }
            }
        for (int32_t i = 0; i < q; ++i) {
            if (a(i, i) <= 0.0 || b(i, i) <= 0.0) {
                reportNotice("Non-positive definite matrix for eigenvalue detected. 3");
                return false;
            }
            lambda[i] = a(i, i) / b(i, i);
        }
        // Convergence needs both: eigenvalues within 1e-6 of the previous sweep in relative terms,
        // and squared couplings below 1e-12, because steady values alone do not prove that the
        // matrices are diagonal.
        bool converged = true;
        for (int32_t i = 0; i < q && converged; ++i)
            converged = std::fabs(lambda[i] - previous[i]) <= jacobiTolerance * previous[i];
        for (int32_t j = 0; j < q - 1 && converged; ++j)
            for (int32_t k = j + 1; k < q && converged; ++k) {
                double epsA = (a(j, k) / a(j, j)) * (a(j, k) / a(k, k));
                double epsB = (b(j, k) / b(j, j)) * (b(j, k) / b(k, k));
                converged = epsA < jacobiTolerance * jacobiTolerance && epsB < jacobiTolerance * jacobiTolerance;
            }
        if (converged) break;
        for (int32_t i = 0; i < q; ++i) previous[i] = lambda[i];
    }
    for (int32_t i = 0; i < q; ++i) {
        double s = 1.0 / std::sqrt(b(i, i));
        for (int32_t k = 0; k < q; ++k) X[k][i] *= s;
    }
    return true;
}

bool findSturmShift(const double* lambda, const double* bound, int32_t q, int32_t* expectedCount, double* shift) {
    std::vector<double> upper(q), lower(q);
    // Bands of one percent either side: 100 and 101.5 overlap (101 > 100.485) and share a cluster,
    // while 120 starts its own at 118.8. With all three converged the shift is 121.2 and the
    // expected count 3.
    for (int32_t i = 0; i < q; ++i) upper[i] = 1.01 * lambda[i], lower[i] = 0.99 * lambda[i];
    int32_t r = 0;
    for (int32_t i = 0; i < q; ++i)
        if (bound[i] < subspaceTolerance) ++r;
    if (r == 0) {
        reportNotice("No eigenvalues found");
        return false;
    }
    // Clusters of close eigenvalues count together; the shift lies above the last one.
    std::vector<double> clusterUpper;
    std::vector<int32_t> clusterCount;
    for (int32_t i = 0; i < r; ++i) {
        if (i > 0 && upper[i - 1] > lower[i]) {
            clusterUpper.back() = upper[i];
            ++clusterCount.back();
        } else {
            clusterUpper.push_back(upper[i]);
            clusterCount.push_back(1);
        }
    }
    // Converged values just past r that overlap the last cluster join it, so that the shift does
    // not fall inside a group of close eigenvalues.
    while (r < q && upper[r - 1] > lower[r] && bound[r] <= subspaceTolerance) {
        clusterUpper.back() = upper[r];
        ++clusterCount.back();
        ++r;
    }
    int32_t sum = 0;
    for (size_t c = 0; c < clusterCount.size(); ++c) {
        sum += clusterCount[c];
        if (sum >= r) {
            *shift = clusterUpper[c];
            *expectedCount = sum;
            return true;
        }
    }
    return false;
}

// Needs the unfactored stiffness in matrixEntries on entry and does not restore it: the shift, and
// in skyline storage the factor, replace it.
void runSturmSequenceCheck(const double* lambda, const double* bound, int32_t q, bool consistent) {
    int32_t expected = 0;
    double shift = 0.0;
    sturmNegativePivots = sturmExpectedCount = 0;
    if (!findSturmShift(lambda, bound, q, &expected, &shift)) return;
    int32_t n = solveState.equationCount;
    if (consistent)
        for (int64_t k = 0; k < solveState.matrixEntryCount; ++k) solveState.matrixEntries[k] -= shift * solveState.massMatrixEntries[k];
    else
        for (int32_t i = 0; i < n; ++i) solveState.matrixEntries[findDiagonalPosition(i)] -= shift * solveState.massMatrixEntries[i];
    int32_t count;
    if (!dynamicStorageSparse) {
        factorizeSkylineForEigen(solveState.matrixEntries, solveState.skylineColumnPointers, n, true);
        count = countNegativeSkylinePivots(solveState.matrixEntries, solveState.skylineColumnPointers, n);
    } else {
        factorizeStiffness(true);
        // Read before releaseFactor; the sparse solver leaves its count of negative pivots in this
        // parameter.
        count = sparseSolverParameters[22];
        releaseFactor();
    }
    sturmNegativePivots = count;
    sturmExpectedCount = expected;
    // A larger count means that eigenvalues below the shift were not found: 5 negative pivots
    // against 4 expected is 1 missing mode.
    if (count != expected) {
        char text[80];
        snprintf(text, sizeof text, "There are %d missing eigenvalues.", count - expected);
        reportNotice(text);
    }
}

namespace {

// The modes kept after the pass limit are still the best estimates the run has, so
// they stand; the user is told which of them are short of the tolerance and by how
// much they still moved in the last pass. False when none is.
bool tellUnconvergedModes(const double* bound, int32_t p) {
    constexpr int32_t listedInNotice = 8;
    std::vector<int32_t> modes;
    // The test is written as a negation so that a bound that is not a number counts as
    // unconverged.
    for (int32_t i = 0; i < p; ++i)
        if (!(bound[i] <= subspaceTolerance)) modes.push_back(i);
    if (modes.empty()) return false;
    char line[120];
    snprintf(line, sizeof line, "The eigenvalues did not converge within %d iterations (tolerance %.0e).",
             (int)subspaceIterationLimit, subspaceTolerance);
    std::string notice = line;
    reportLog("%s\n", line);
    // The log takes every mode, a line at a time; the notice the first few.
    for (size_t k = 0; k < modes.size(); ++k) {
        snprintf(line, sizeof line, "Mode %d: last relative change %.2e", (int)(modes[k] + 1), bound[modes[k]]);
        reportLog("%s\n", line);
        if (k < (size_t)listedInNotice) notice += std::string("\n") + line;
    }
    if (modes.size() > (size_t)listedInNotice) {
        snprintf(line, sizeof line, "\nand %d more.", (int)(modes.size() - listedInNotice));
        notice += line;
    }
    reportNotice(notice.c_str());
    return true;
}

}  // namespace

// Works on n equations with q iteration vectors, of which the first p must converge. False means
// that the run could not be carried out; reaching the pass limit still returns true, and
// subspaceConverged tells the difference.
bool solveSubspaceIteration(int32_t n, int32_t q, bool consistent, int32_t p, bool indefinite) {
    eigenWarningShown = 0;
    subspacePassCount = 0;
    subspaceConverged = 0;
    if (n <= 0 || q <= 0) return false;
    std::vector<double> savedStiffness;
    if (dynamicSettings.sturmSequenceCheck) savedStiffness.assign(solveState.matrixEntries, solveState.matrixEntries + solveState.matrixEntryCount);
    // Vectors one after another, n values each.
    std::vector<double> R((size_t)n * q, 0.0), weight(n), work(n);
    auto vec = [&](int32_t j) { return R.data() + (size_t)j * n; };
    int32_t massive = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Start vector 0 is the mass diagonal. The weight m/k ranks equations for the unit
        // vectors: heavy and flexible ones take the largest part in low modes.
        double m = massDiagonal(i, consistent), k = stiffnessDiagonal(i);
        vec(0)[i] = m;
        weight[i] = k != 0.0 ? m / k : 0.0;
        if (m > 0.0) ++massive;
    }
    // A lumped mass matrix has the rank of its massive equations, so it cannot support more
    // independent vectors than that.
    if (!consistent && massive < q) {
        reportNotice("NC is larger than the number of mass d.o.f.");
        return false;
    }
    // The search window l shrinks by nd for each vector and >= takes the last of equal weights,
    // which spreads the unit vectors over the model. With n = 12, q = 4 and equal weights: nd = 3,
    // l = 9, 6, 3, positions 8, 5, 2. An equation beyond the window wins only if its weight is
    // strictly larger.
    int32_t nd = n / q, l = n - nd;
    for (int32_t j = 1; j < q; ++j) {
        double best = 0.0;
        int32_t at = 0;
        for (int32_t i = 0; i < l; ++i)
            if (weight[i] >= best) best = weight[i], at = i;
        for (int32_t i = std::max(l - 1, 0); i < n; ++i)
            if (weight[i] > best) best = weight[i], at = i;
        vec(j)[at] = 1.0;
        weight[at] = 0.0;
        l -= nd;
    }
    // On a uniform mesh the unit vectors can sit where some low modes have no motion,
    // and a random part in the last vector alone brings those modes in only slowly
    // (twice the passes on a square grid): every unit vector gets a random part.
    double x = 0.5;
    for (int32_t j = 1; j < q; ++j)
        for (int32_t i = 0; i < n; ++i) {
            // The fractional part of (x + pi)^5 from a fixed start gives the same sequence in each
            // run, so results are repeatable.
            x = std::pow(x + M_PI, 5);
            x -= std::trunc(x);
            vec(j)[i] += x;
        }
    if (factorizeStiffness(false) != statusSolved) {
        releaseFactor();
        return false;
    }
    int32_t packed = q * (q + 1) / 2;
    // With lastLambda at 0 the first pass shows a relative change of 1, so it cannot count as
    // converged.
    std::vector<double> A(packed), B(packed), lambda(q, 0.0), previous(q, 0.0), bound(q, 1.0), lastLambda(q, 0.0);
    std::vector<double> Xstore((size_t)q * q);
    std::vector<double*> X(q);
    for (int32_t i = 0; i < q; ++i) X[i] = Xstore.data() + (size_t)i * q;
    std::vector<double> Xbar((size_t)n * q), row(q);
    // 0 while iterating, 1 converged, 2 pass limit reached. Either end value lets one more pass
    // run, which leaves X instead of M X in R.
    int16_t state = 0;
    bool sound = true;
    while (sound) {
        ++subspacePassCount;
        // R is kept beside the solution because K Xbar = R: the products of Xbar and R give Xbar'
        // K Xbar without multiplying by K.
        Xbar = R;
        solveWithFactor(Xbar.data(), q);
        for (int32_t j = 0; j < q; ++j)
            for (int32_t k = j; k < q; ++k) {
                double sum = 0.0;
                const double* xj = Xbar.data() + (size_t)j * n;
                for (int32_t i = 0; i < n; ++i) sum += xj[i] * vec(k)[i];
                A[packedUpper(j, k, q)] = sum;
            }
        R = Xbar;
        for (int32_t j = 0; j < q; ++j) {
            multiplyMass(vec(j), work.data(), consistent);
            for (int32_t k = j; k < q; ++k) {
                double sum = 0.0;
                for (int32_t i = 0; i < n; ++i) sum += work[i] * vec(k)[i];
                B[packedUpper(j, k, q)] = sum;
            }
            // Overwriting vector j here does no harm because the remaining rows read only vectors
            // j + 1 and up.
            if (state == 0) std::copy(work.begin(), work.end(), vec(j));
        }
        sound = indefinite ? solveIndefiniteProjectedPair(A.data(), B.data(), X.data(), lambda.data(), q)
                           : solveGeneralizedJacobi(A.data(), B.data(), X.data(), lambda.data(), previous.data(), q,
                                                    packed, jacobiSweepLimit);
        if (!sound) break;
        // Exchange sort into ascending order, moving columns of X along with the values. The
        // indefinite solver's order, positive factors first, must stay as it is.
        for (bool exchanged = !indefinite; exchanged;) {
            exchanged = false;
            for (int32_t i = 0; i + 1 < q; ++i)
                if (lambda[i + 1] < lambda[i]) {
                    std::swap(lambda[i], lambda[i + 1]);
                    for (int32_t k = 0; k < q; ++k) std::swap(X[k][i], X[k][i + 1]);
                    exchanged = true;
                }
        }
        for (int32_t i = 0; i < n; ++i) {
            for (int32_t k = 0; k < q; ++k) {
                double sum = 0.0;
                for (int32_t m = 0; m < q; ++m) sum += vec(m)[i] * X[m][k];
                row[k] = sum;
            }
            for (int32_t k = 0; k < q; ++k) vec(k)[i] = row[k];
        }
        // The bound of an eigenvalue: its relative change over the pass.
        for (int32_t i = 0; i < q; ++i) {
            double change = lambda[i] != 0.0 ? std::fabs(lambda[i] - lastLambda[i]) / std::fabs(lambda[i]) : 1.0;
            bound[i] = std::max(change, 1e-24);
            lastLambda[i] = lambda[i];
        }
        if (state != 0) break;
        bool converged = true;
        // Only the first p values are tested; the other vectors are there to speed convergence.
        for (int32_t i = 0; i < p && i < q; ++i) converged = converged && bound[i] <= subspaceTolerance;
        if (converged) state = 1;
        else if (subspacePassCount >= subspaceIterationLimit) state = 2;
    }
    subspaceConverged = state == 1 ? 1 : 0;
    // The extra pass can bring the last modes within the tolerance; then nothing is told and the
    // run counts as converged.
    if (sound && state == 2) subspaceConverged = tellUnconvergedModes(bound.data(), std::min(p, q)) ? 0 : 1;
    releaseFactor();
    for (int32_t k = 0; k < q && k < solveState.modeVectorCount; ++k) {
        solveState.modeValues[k] = lambda[k];
        std::copy(vec(k), vec(k) + n, solveState.modeVectors[k]);
    }
    // The check's shift follows eigenvalues in ascending order, which the buckling order
    // (positive factors first) is not.
    if (sound && dynamicSettings.sturmSequenceCheck && !indefinite) {
        // In skyline storage matrixEntries now holds the factor, so the saved copy must go back
        // before the shift is applied.
        std::copy(savedStiffness.begin(), savedStiffness.end(), solveState.matrixEntries);
        runSturmSequenceCheck(lambda.data(), bound.data(), q, consistent);
    }
    return sound;
}
