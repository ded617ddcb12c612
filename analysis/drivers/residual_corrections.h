// Error-reduction cycles of a linear static solve: the residual between the applied
// loads and the nodal forces of the smoothed stress field, solved with the factor kept
// from the first solve and added to the solution as a correction, a given number of times.
#pragma once

#include <cstdint>

// The cycles go with this solve: a structural linear static run with cycles asked for.
bool isErrorReductionSolve();
// 1 allocates the arrays and copies the load vectors as the residual's start; 0 frees them.
void manageErrorReductionArrays(int16_t flag);
// Before the solve: the factor is kept for the cycles. After it: the switches come back.
void keepFactorForErrorReduction(bool keep);
// After the cycles: the kit's kept factor and its matrix go, unless a silent solve keeps them.
void releaseErrorReductionFactor();
// Subtracts the nodal forces of the smoothed stresses of the displacements in loadVector
// (with thermal strains when withThermal) and the support springs' forces from residual.
void computeErrorReductionResidual(double* residual, bool withThermal);
// The cycles after a solve with status 3; the solve's or a cycle's failing status.
int16_t runErrorReductionCycles(int16_t (*solve)(uint8_t withPrescribed));
