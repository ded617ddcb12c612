// Global mass and damping matrices of a dynamic run in the storage of the stiffness
// (skyline columns or sparse rows of the upper triangle), the positions of entries
// in either storage and symmetric products with stored matrices.
#pragma once

#include <cstdint>

// The run's storage: sparse rows (every solver kind but the skyline), else skyline.
extern uint8_t dynamicStorageSparse;
// Damping matrix, one value per stiffness entry; null when the run has no damping.
extern double* dampingMatrixEntries;

// Position of entry (i, j), either order, or -1 outside the profile or pattern.
int64_t findMatrixEntryPosition(int32_t i, int32_t j);
int64_t findDiagonalPosition(int32_t equation);

// Zeroes count values of massMatrixEntries and assembles the elements' and nodes'
// masses (lumped: one value per equation; consistent: the stiffness layout).
// 3 done, 4 stopped by the user.
int16_t assembleSkylineMassMatrix(int64_t count);
int16_t assembleSparseMassMatrix(int64_t count);
// Adds the damping of the options, of the sets and of the nodal dashpots.
void assembleSkylineDampingMatrix();
void assembleSparseDampingMatrix();
void allocateDampingMatrix();
void freeDampingMatrix();
void clearDampingMatrix();

// Supports moved by a motion: the free equations' share of the supports' inertia and
// damping (M_fp and C_fp of the elements at a moved DOF), gathered once the run's mass
// and damping are assembled and taken off the load of every step with the supports'
// acceleration and velocity at that time.
void prepareMovingSupportCoupling();
void applyMovingSupportCoupling(double* load, const double* velocity, const double* acceleration);
void releaseMovingSupportCoupling();

// y = A x over equations, A symmetric in the stiffness layout.
void multiplyStoredSymmetric(const double* entries, const double* x, double* y);
// y = M x with the run's mass (lumped or consistent).
void multiplyMass(const double* x, double* y, bool consistent);
