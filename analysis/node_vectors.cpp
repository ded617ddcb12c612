// Node vectors in global axes: u = T'u' for translations and rotations, T the rows of
// the node's skew axes under static condensation.
#include "analysis/node_vectors.h"

#include "analysis/skew_supports.h"
#include "analysis/solution_storage.h"
#include "geometry/geometry_kernel.h"
#include "model/model_records.h"

// Source and out must not overlap, because out is written while source is still being read. With
// triad rows (0,1,0), (-1,0,0), (0,0,1), a source of (5,0,0) becomes (0,5,0).
void turnNodeValuesToGlobalAxes(const Node* node, const double* source, int16_t count, double* out) {
    double triad[3][3];
    if (!computeNodeSkewTriad(node, constraintStaticCondensation, triad)) {
        for (int16_t k = 0; k < count; ++k) out[k] = source[k];
        return;
    }
    int16_t m = count < CoordinateCount ? count : CoordinateCount;
    for (int16_t j = 0; j < m; ++j) {
        out[j] = 0.0;
        for (int16_t i = 0; i < m; ++i) out[j] += source[i] * triad[i][j];
    }
    // Below six values there is no complete rotation triple, so whatever follows the translations
    // is copied unturned.
    if (count < 6) {
        for (int16_t k = m; k < count; ++k) out[k] = source[k];
        return;
    }
    // Rotations turn by the same triad as the translations, but never mix with them.
    for (int16_t j = 3; j < 6; ++j) {
        out[j] = 0.0;
        for (int16_t i = 0; i < CoordinateCount; ++i) out[j] += source[3 + i] * triad[i][j - 3];
    }
    for (int16_t k = 6; k < count; ++k) out[k] = source[k];
}

// Reads count consecutive values from the node's first DOF; out is zeroed when there is no vector
// or the node has no DOFs.
void getNodeVectorInGlobalAxes(const Node* node, int16_t count, double* out) {
    if (!loadVector || !nodeFirstDofPositions || node->dofCount <= 0) {
        for (int16_t k = 0; k < count; ++k) out[k] = 0.0;
        return;
    }
    turnNodeValuesToGlobalAxes(node, loadVector + nodeFirstDofPositions[node->index], count, out);
}

void getNodeLoadCaseVectorInGlobalAxes(const Node* node, int32_t loadCase, int16_t count, double* out) {
    // The case number is checked before it indexes the vectors; a number out of range gives zeros.
    if (!loadCaseVectors || loadCase < 0 || loadCase >= multiLoadCaseCount || !nodeFirstDofPositions ||
        node->dofCount <= 0) {
        for (int16_t k = 0; k < count; ++k) out[k] = 0.0;
        return;
    }
    turnNodeValuesToGlobalAxes(node, loadCaseVectors[loadCase] + nodeFirstDofPositions[node->index], count, out);
}
