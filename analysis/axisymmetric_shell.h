// The axisymmetric shell: a conical frustum whose straight two-node meridian lies in
// the r-z plane (model x the radius, y the axis), with membrane and bending stiffness,
// three DOFs per node (x, y, rotation) and one internal meridional DOF.
#pragma once

#include <cstdint>

struct LibraryElement;

// Membrane (meridional, hoop) and bending (meridional, hoop curvature) rows over the local
// DOFs (u0, w0, beta0, u1, w1, beta1, internal) at xi in [-1, 1] and radius r.
void computeAxisymmetricShellStrainRows(double xi, double r, double L, double c, double s, double membrane[2][7],
                                        double bending[2][7]);
// Returns 6, or 0 when no matrix was formed (a meridian of no length, a rule point on
// the axis, which is reported).
int16_t computeAxisymmetricShellStiffness(LibraryElement* element, int16_t mode);
