// Node vectors in global axes: u = T'u' for translations and rotations, T the rows of
// the node's skew axes under static condensation.
#include "analysis/recovery/node_vectors.h"

#include "analysis/elements/skew_supports.h"
#include "analysis/solvers/solution_storage.h"
#include "geometry/geometry_kernel.h"
#include "model/model_records.h"

// Reads a node's solved values from the current solution or one stored load case and turns them
// from its skew axes to global ones. Both readers fill the output with zeros when there is nothing
// to read; otherwise they pass the address of the node's first DOF to the turning. Output and
// source must not overlap, since source is reread for each turned component.
void turnNodeValuesToGlobalAxes(const Node* node, const double* source, int16_t count, double* out) {
    double triad[3][3];
    if (!computeNodeSkewTriad(node, constraintStaticCondensation, triad)) {
        for (int16_t k = 0; k < count; ++k) out[k] = source[k];
        return;
    }
    int16_t m = count < analysisSetup.CoordinateCount ? count : analysisSetup.CoordinateCount;
    for (int16_t j = 0; j < m; ++j) {
        out[j] = 0.0;
        for (int16_t i = 0; i < m; ++i) out[j] += source[i] * triad[i][j];
    }
    // With two coordinates and count 3, the first two values are turned and the third is copied.
    if (count < 6) {
        for (int16_t k = m; k < count; ++k) out[k] = source[k];
        return;
    }
    // Rotations sit three slots after the translations and turn by the same triad.
    for (int16_t j = 3; j < 6; ++j) {
        out[j] = 0.0;
        for (int16_t i = 0; i < analysisSetup.CoordinateCount; ++i) out[j] += source[3 + i] * triad[i][j - 3];
    }
    for (int16_t k = 6; k < count; ++k) out[k] = source[k];
}

void getNodeVectorInGlobalAxes(const Node* node, int16_t count, double* out) {
    if (!solveState.loadVector || !solveState.nodeFirstDofPositions || node->dofCount <= 0) {
        for (int16_t k = 0; k < count; ++k) out[k] = 0.0;
        return;
    }
    turnNodeValuesToGlobalAxes(node, solveState.loadVector + solveState.nodeFirstDofPositions[node->index], count, out);
}

void getNodeLoadCaseVectorInGlobalAxes(const Node* node, int32_t loadCase, int16_t count, double* out) {
    // The load case is zero-based and range-checked before it indexes the stored vectors.
    if (!solveState.loadCaseVectors || loadCase < 0 || loadCase >= solveState.multiLoadCaseCount || !solveState.nodeFirstDofPositions ||
        node->dofCount <= 0) {
        for (int16_t k = 0; k < count; ++k) out[k] = 0.0;
        return;
    }
    turnNodeValuesToGlobalAxes(node, solveState.loadCaseVectors[loadCase] + solveState.nodeFirstDofPositions[node->index], count, out);
}
