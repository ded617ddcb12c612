// Lowest eigenpairs of K x = lambda M x by subspace iteration with a generalized
// Jacobi solution of the projected pair, on skyline or sparse storage, with the
// Sturm sequence check of the eigenvalues found; the modal analysis drivers.
#pragma once

#include <cstdint>

constexpr int16_t subspaceIterationLimit = 16;
constexpr int16_t jacobiSweepLimit = 12;

extern int32_t subspaceSize;
extern uint8_t eigenWarningShown;
extern uint8_t bucklingAnalysisActive;   // a buckling run of a line model is on (its panel sets it)
// The passes of the last extraction and whether it converged. An extraction that
// stops at the pass limit keeps its modes and tells which of them fell short.
extern int16_t subspacePassCount;
extern uint8_t subspaceConverged;
// The negative pivots the last Sturm check counted and the count it expected.
extern int32_t sturmNegativePivots, sturmExpectedCount;

// In-place LDL(T) of a skyline matrix (diagonal positions, n + 1 of them). 3 done,
// 4 stopped, 5 a pivot <= 0 (normal mode). Verification mode replaces tiny pivots
// and goes on.
// Factorizes a matrix of the run's storage layout (dynamicStorageSparse) in place or
// with the kit, which then holds the factor until its release stage.
int16_t factorizeStoredMatrix(double* entries, bool verification);
int16_t factorizeSkylineForEigen(double* K, const int32_t* diagonalPositions, int32_t n, bool verification);
void solveSkylineFactored(const double* K, double* x, const int32_t* diagonalPositions, int32_t n);
int32_t countNegativeSkylinePivots(const double* K, const int32_t* diagonalPositions, int32_t n);

// A and B packed upper triangles by rows ((j, k), j <= k, at j q - j(j+1)/2 + k), X q
// rows of q. False when the pair is not positive definite (after its notice).
bool solveGeneralizedJacobi(double* A, double* B, double** X, double* eigenvalues, double* previous, int32_t q,
                            int32_t packedCount, int16_t maxSweeps);
double raiseToIntegerPower(double x, int32_t k);
// The shift of the Sturm check and the number of eigenvalues expected below it;
// false when no eigenvalue converged.
bool findSturmShift(const double* eigenvalues, const double* errorBounds, int32_t q, int32_t* expectedCount,
                    double* shift);

// The extraction on the storage of the run (dynamicStorageSparse): K in matrixEntries
// (consumed), M in massMatrixEntries, into modeValues and modeVectors. False when it
// could not run (too few masses, factorization failed). An indefinite second matrix
// (the geometric stiffness of a buckling run) gives the smallest positive eigenvalues
// first in ascending order, then the negative ones.
bool solveSubspaceIteration(int32_t n, int32_t q, bool consistent, int32_t p, bool indefinite = false);
// With K restored: shifts it past the converged eigenvalues, counts the negative
// pivots and tells of missing eigenvalues.
void runSturmSequenceCheck(const double* eigenvalues, const double* errorBounds, int32_t q, bool consistent);

bool assembleAndExtractModesSkyline();
bool assembleAndExtractModesSparse();
void runModalAnalysisSkyline(int16_t dofCountArgument);
void runModalAnalysisSparse(int16_t dofCountArgument);

// The storage of an eigen or dynamic run: numbering and the index arrays of the
// run's storage; false when they could not be made.
bool prepareDynamicStorage();
void releaseDynamicStorage();
