// Eigenvalues and eigenvectors of small dense symmetric matrices in packed storage:
// Householder reduction to tridiagonal form, QL with implicit shifts, and back
// transformation of the vectors. Orders up to 254.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int16_t denseEigenMaxOrder = 254;

// matrix: lower triangle by rows, (i, j) with j <= i at i(i+1)/2 + j; overwritten.
// eigenvalues: n, ascending on return; eigenvectors: n rows of n, row j eigenvector j.
void solveSymmetricEigenPacked(double* matrix, double* eigenvalues, double** eigenvectors, int16_t n);
// job 0 eigenvalues only, 1 and 2 with vectors (2 keeps a copy of the matrix at the
// start of work); outside 0..3 it is 1; with vectors and vectorRows < n it is 0.
// work: n(n+1)/2 + n doubles.
void computeSymmetricEigensystem(double* matrix, double* eigenvalues, double** eigenvectors, double* work, int16_t n,
                                 int16_t job, int16_t vectorRows);
void reduceToTridiagonal(double* matrix, double* diagonal, double* subdiagonal, double* subdiagonalSquares, int16_t n);
// false when an eigenvalue did not converge within 30 iterations.
bool diagonalizeTridiagonalQl(double* diagonal, double* subdiagonal, double** eigenvectors, int16_t n,
                              int16_t vectorRows);
void backTransformEigenvectors(const double* matrix, double** eigenvectors, int16_t n, int16_t firstVector,
                               int16_t endVector);
double copySign(double a, double b);
double maxOfTwo(double a, double b);

// Where a failure of the QL iteration is reported. Null: a file of its own,
// "EigenError.txt" in the current folder, so that a report being written meanwhile
// (the stiffness-matrix listing) is never overwritten.
extern FILE* eigenErrorStream;
void writeEigenErrorReport(int16_t number);
