// The pore pressures of a structural step that carries them: the steady part below the
// water level, the excess part of consolidation or of undrained loading, their sum, at
// every element node.
#pragma once

#include <cstdint>

struct Element;
struct ElementNodeTable;
struct PropertySet;

// The steady pore pressure of each element node: in the structural pass of a coupled
// seepage run the element's nodal pore pressures of the seepage pass; else the fluid
// unit weight times the height of the water level above the node where a level is
// defined, else the element's own nodal pore pressures (imported), else 0.
void computeNodalHydrostaticPressures(const Element* element, double* out);
// The excess pore pressure of undrained soil for the normal (principal) stress changes
// s1, s2 (, s3), tension positive: minus the mean of the changes plus a times the root
// of the squared differences, a = (A - 1/3) / sqrt 2 and never below 0, A the set's
// "Excessive pore pressure factor A"; the out-of-plane change weighs by its factor B.
// Plane strain and axisymmetric sets take s3 = nu (s1 + s2) and store it in change[2];
// solids take the given s3; plates, shells and the rest have none (0).
double computeUndrainedPorePressure(const PropertySet* set, double* change);
// After the stress recovery of a consolidation run or a run with a water table: writes
// the total and excess pore pressures of the element nodes (and the totals in mesh
// order); false when a write failed. Does nothing for other runs. The smoothed nodal
// principal stresses give the excess pressures of undrained sets in drained/undrained
// runs.
bool recoverPorePressures(const ElementNodeTable& principalStresses);
