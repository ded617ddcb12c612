// Small dense systems in caller-owned arrays: 3 and 4 unknowns, Gauss-Jordan inverses
// of up to 15 or 30 variables, determinants and the rotation of symmetric tensor
// components into other axes. A singular system is reported, never answered with
// infinities or values that are not numbers.
#pragma once

#include <cstdint>

constexpr int32_t matrixStride15 = 15;
constexpr int32_t matrixStride30 = 30;

// Augmented systems solved in place: on success the last column holds the solution.
// False for a singular system, whose last column is then set to 0.
bool solveLinearSystem3(double system[3][4]);
bool solveLinearSystem4(double system[4][5]);

// Inverse of the n x n matrix a (rows 15 doubles apart); a is reduced to the identity.
// False for a singular matrix, whose inverse is then all zeros.
bool invertMatrix15(double* a, double* inverse, int32_t n);
// The same with rows 30 apart; a pivot below 1e-10 shows "Too small pivot" once per
// column and the inversion goes on, unless the pivot is zero for the matrix's scale.
bool invertMatrix30(double* a, double* inverse, int32_t n);
// Row-pointer matrices; false as soon as a pivot is below 1e-10 (both arrays are then
// partly reduced and must not be used).
bool invertRowMatrix(double** rows, double** inverseRows, int32_t n);

// Determinant of an n x n matrix with rows 15 doubles apart, n from 2 to 15.
double computeDeterminant(const double* a, int32_t n);

// Component k of a symmetric tensor in the frame whose unit axes are the rows of
// directions. Components: (xx, yy, xy) in plane analyses, (xx, yy, zz, xy, yz, zx)
// in spatial ones.
double transformTensorComponent(const double* components, const double directions[3][3], int32_t k);
