// The sparse direct solver kit: one entry point over a 64-word handle and 64 control
// parameters, for real unsymmetric (type 11), real symmetric indefinite (type -2) and real
// symmetric positive definite (type 2) matrices in compressed rows (symmetric: the upper
// triangle, diagonal first in each row), with the phases analyse 11, factorise 22, solve 33
// and release -1.
#pragma once

#include <cstdint>

constexpr int32_t kitRealUnsymmetric = 11;
constexpr int32_t kitRealSymmetricIndefinite = -2;
// Factorised by supernodal Cholesky; a matrix the Cholesky finds not positive definite
// (or cannot hold) is factorised again as symmetric indefinite, so the answer is the same.
constexpr int32_t kitRealSymmetricPositiveDefinite = 2;

constexpr int32_t kitPhaseAnalysis = 11;
constexpr int32_t kitPhaseFactorization = 22;
constexpr int32_t kitPhaseSolve = 33;
constexpr int32_t kitPhaseRelease = -1;

// The positive definite type's control parameter and output (see below).
constexpr int32_t kitParameterPivotingPositiveDefinite = 27;
constexpr int32_t kitOutputCholeskyFactor = 28;

// Orderings the kit computes (control parameter 1).
enum KitOrdering : int32_t {
    kitOrderingMinimumDegree = 0, kitOrderingNestedDissection = 2, kitOrderingPord = 3, kitOrderingMinimumFill = 5,
    kitOrderingQuasiDenseMinimumDegree = 6
};

// Error numbers: 0 none; -1 inconsistent input, -2 insufficient memory, -3 reordering
// problem, -4 zero or tiny pivot (ill-conditioning), -5 internal error.
//
// Control parameters (index from 0): [0] 0 fills the defaults in, 1 uses the values given;
// [1] ordering (kitOrdering below); [2] threads of the numeric kernels; [4] 1 the analysis
// takes the caller's ordering from the permutation argument (the 1-based pivot position of
// every equation) instead of computing one;
// [5] 1 the solution overwrites the right-hand sides, 0 it goes to x; [7] most iterative
// refinement steps; [9] pivots below 10^-value of the largest entry are null (ill-conditioning);
// [10] scaling on; [11] 2 solves the transposed system; [12] weighted matching for
// the pivot order; [27] 1 keeps a positive definite matrix with the pivoting factorisation,
// in its positive definite mode, instead of the Cholesky (the mode is also taken when the
// Cholesky cannot hold the matrix); [34] 0 1-based indices, else 0-based.
// Outputs: [6] refinement steps done, [13] delayed pivots, [14] estimated analysis memory (kB),
// [15] factorization memory (kB), [17] entries of the factor, [18] MFLOP of the factorization,
// [21] and [22] positive and negative pivots of a symmetric matrix, [28] 1 when the last
// factorisation of a positive definite matrix was the Cholesky, 0 when the pivoting one.
//
// The entries, row pointers and column indices must stay valid from the analysis to the
// release: the solve refines its solution with the original matrix.
void callSparseDirectKit(void* handle[64], int32_t maxFactors, int32_t matrixNumber, int32_t matrixType,
                         int32_t phase, int32_t equations, double* entries, const int32_t* rowPointers,
                         const int32_t* columnIndices, int32_t* permutation, int32_t rightHandSides,
                         int32_t parameters[64], int32_t messageLevel, double* b, double* x, int32_t* error);

// The thread count of the numeric kernels: the runtime's, capped at the processors this
// process may use and, unless the user set it (OPENBLAS_NUM_THREADS, GOTO_NUM_THREADS,
// OMP_NUM_THREADS), at the count past which the factorisation of large models gets no
// faster on a shared machine.
int32_t getSparseKitMaxThreads();
constexpr int32_t sparseKitBestThreads = 8;
int32_t sparseKitThreadsFor(int32_t runtimeThreads, int32_t usableProcessors, bool setByUser);
bool isKitThreadCountSetByUser();
// Whether the handle holds a factorization of its matrix.
bool isSparseKitFactorized(void* handle[64]);
