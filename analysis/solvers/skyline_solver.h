// The skyline (profile) solver: equation numbering, the profile, assembly of element
// matrices, springs and supports, in-place LDL(T) decomposition, back substitution,
// imposed displacements and the complete solve with its frontal fallback question.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/solvers/solver_status.h"

int16_t solveBySkyline(uint8_t withPrescribed);
// Fills the DOF table (equation, -2 prescribed, -1 none) and sets equationCount, the
// nodes taken in the given order (null: the model's).
void numberEquations(const std::vector<int32_t>* nodeOrder = nullptr);
// The nodes in a reverse Cuthill-McKee order of the assembled elements, or the model's
// own order where that gives no wider envelope.
std::vector<int32_t> profileReducingNodeOrder();
// equationCount as the numbering would give it for the free DOFs, without numbering.
void countFreeEquations();
// Column pointers, matrixEntryCount (64-bit, beyond 32 bits when the profile cannot be
// stored) and equationToDofMap.
void computeSkylineProfile();
int16_t assembleSkylineStiffness(uint8_t withPrescribed);
int16_t decomposeSkylineMatrix();
// One column k of the in-place LDL(T) of a profile (diagonal positions in pointer):
// the entries above the diagonal become L's and the diagonal D's.
void reduceSkylineColumn(double* a, const int32_t* pointer, int32_t k);
// Solves in place for loadVector or, in multi-load mode, for every load-case vector.
void backSubstituteSkyline();
// Adds springs and supports of the nodes to an assembled matrix; shared with the sparse solver
// through the position finder it is given.
typedef int64_t (*MatrixPositionProc)(int32_t row, int32_t column);   // -1 when not stored
void assembleSupportsAndSprings(MatrixPositionProc positionOf);
// The same for one spring curve or one node, into the given entries (the frontal
// solver adds them to its front).
void assembleCurveSpring(int32_t curve, MatrixPositionProc positionOf, double* entries);
void assembleNodeSupport(int32_t node, MatrixPositionProc positionOf, double* entries);

void applyPrescribedDisplacements(double factor);
void applyPrescribedDisplacementLoads();
void writePrescribedValuesIntoSolution(uint8_t withPrescribed);
void getNodePrescribedValuesInGlobalAxes(int32_t node, double* out);
void transformNodeDofVector(const double axes[3][3], const double* in, double* out);
