// Linearised buckling of truss and frame models: the assigned loads are the reference
// load, their static solution gives the members' axial forces, and the lowest
// eigenpairs of K phi = lambda K_G phi are the load factors and buckling modes.
#pragma once

#include <cstdint>

struct Element;

// The results of the last run: the load factors of its modes (ascending), the count
// (0 when the run found no positive factor), the critical factor, and whether modes exist.
extern int16_t bucklingModeCount;
extern double bucklingLoadFactor;
extern uint8_t bucklingModesAvailable;
extern double* bucklingLoadFactors;
// Called when a run ends, whatever its outcome (the buckling panel sets it while open).
extern void (*bucklingRunFinishedHook)();

// The geometric stiffness of a truss or frame member under its end-1 axial force P
// (positive in compression), in global axes as a packed lower triangle
// (packedSymmetricIndex), or its local diagonal unrotated when full is false. Returns
// the DOF count of the member (2 nodes x global DOFs per node), 0 for other elements.
int16_t computeMemberGeometricStiffness(int16_t elementType, double P, double length, const double axes[3][3],
                                        double A, double Iy, double Iz, bool full, double* out);

// Mode index of the stored blocks in the model file as the nodes' displacements of the
// member results (the arrays sized for the model), so that the deformed-shape diagram
// draws it; false when the file holds no such mode.
bool loadBucklingModeIntoMemberResults(const char* path, int16_t index);
// The same from the last run's modes kept in memory (a run that stored nothing).
bool loadKeptBucklingMode(int16_t index);

// The solve command's buckling driver: the status it ends with goes to solutionState.
void runBucklingAnalysis();
void resetBucklingResults();
