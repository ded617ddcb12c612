// The integration-point side of the geometric-nonlinear runs of the continua: a
// total-Lagrangian point. The deformation gradient F comes from the displacement and the
// shape-function derivatives of the initial geometry, the Green strain E = (F'F - I) / 2
// and the second Piola-Kirchhoff stress S = D E are unchanged by a rigid rotation, so
// stresses follow large rotations without spurious change; the nodal forces are those of
// the first Piola-Kirchhoff stress F S.
#pragma once

#include <cstdint>

// B: the point's strain-displacement rows of the initial geometry (row stride
// columnStride, the continuum's stress order: x, y, xy[, hoop] or x, y, z, xy, yz, zx);
// u: the element's nodal displacements (dimension per node); D: the n-component elastic
// matrix (row stride 6). forces receives, per unit weight, the nodal internal forces
// (nodeCount x dimension); cauchy the Cauchy stress in the stress order (plane strain:
// the out-of-plane stress fourth).
struct LargeDisplacementPoint {
    int16_t elementType;
    int16_t nodeCount;
    const double* B;
    int32_t columnStride;
    const double* D;
    int16_t n;
    // The free strain (a thermal expansion) as Green strain in the stress order, taken
    // off the point's strain before its stress; null for none.
    const double* freeStrain = nullptr;
};
void computeLargeDisplacementPointForces(const LargeDisplacementPoint& point, const double* u, double* forces,
                                         double* cauchy);
