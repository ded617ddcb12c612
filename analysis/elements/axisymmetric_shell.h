// The axisymmetric shell: a conical frustum whose straight two-node meridian lies in
// the r-z plane (model x the radius, y the axis), with membrane and bending stiffness,
// three DOFs per node (x, y, rotation) and one internal meridional DOF.
#pragma once

#include <cstdint>

struct Element;
struct LibraryElement;

// Membrane (meridional, hoop) and bending (meridional, hoop curvature) rows over the local
// DOFs (u0, w0, beta0, u1, w1, beta1, internal) at xi in [-1, 1] and radius r.
void computeAxisymmetricShellStrainRows(double xi, double r, double L, double c, double s, double membrane[2][7],
                                        double bending[2][7]);
// Returns 6, or 0 when no matrix was formed (a meridian of no length, a rule point on
// the axis, which is reported).
int16_t computeAxisymmetricShellStiffness(LibraryElement* element, int16_t mode);
// Forces and moments per unit length of the meridian at the start (node 0) and the end
// (node 1) of a solved shell element from its global nodal displacements (x, y,
// rotation per node), the internal DOF condensed as the stiffness does: pairs of
// meridional force, hoop force, meridional moment, hoop moment, each start then end.
// False without a property set or for a meridian of no length.
bool computeAxisymmetricShellResults(const Element* element, const double displacements[6], double results[8]);
