// The pore pressures of a structural step that carries them: the steady part below the
// water level, the excess part of consolidation, their sum, at every element node.
#pragma once

#include <cstdint>

struct Element;

// The steady pore pressure of each element node: in the structural pass of a coupled
// seepage run the element's nodal pore pressures of the seepage pass; else the fluid
// unit weight times the height of the water level above the node where a level is
// defined, else the element's own nodal pore pressures (imported), else 0.
void computeNodalHydrostaticPressures(const Element* element, double* out);
// After the stress recovery of a consolidation run or a run with a water table: writes
// the total and excess pore pressures of the element nodes (and the totals in mesh
// order); false when a write failed. Does nothing for other runs.
bool recoverPorePressures();
