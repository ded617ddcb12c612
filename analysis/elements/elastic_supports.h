// Elastic supports at nodes: the support's stiffness in global axes with springs
// and penalty terms in the support axes, the springs alone for force recovery,
// and whether a directional spring acts.
#pragma once

#include <cstdint>

// What a node's boundary set gives for its supports.
struct NodeSupport {
    int16_t dofCount;              // the node's DOF count (at most 7)
    uint8_t restrained[7];         // "Check Restraint" of each DOF
    double values[7];              // spring constants; the sign matters for directional springs
    uint8_t localDirectionsInEffect;   // local directions on under the penalty method
    uint8_t directionalSpring;
    double supportAxes[3][3];      // rotation from global to support directions
    double transform[7][7];        // the 7 x 7 DOF transformation of the axes
    const double* currentDisplacements;   // the node's current displacements, null when none
};

// Matrices are 7 x 7 (row stride 7); the leading n x n block is used.
// K += R' D R with D the springs, or the penalty where a DOF is not restrained.
// Nothing for a null support or one whose local directions are not in effect.
void computeElasticSupportStiffness(const NodeSupport* support, double penalty, double K[7][7]);
// K = R' D R with the springs alone, directional springs judged on the given displacements.
void computeSupportSpringMatrix(const NodeSupport* support, const double* displacement, double K[7][7]);
bool isDofSpringActive(const NodeSupport* support, int16_t dof);
bool isDofSpringActiveAt(const NodeSupport* support, double displacement, int16_t dof);
// The 7 x 7 DOF transformation of 3 x 3 support axes by the active analysis kind.
void expandSupportAxesToDofs(const double axes[3][3], double transform[7][7]);
