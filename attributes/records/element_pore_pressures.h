// Pore pressures of an element for its property values: the element average that
// picks a property set's value set, and the pressure at an integration point.
#pragma once

#include <cstdint>

struct LibraryElement;

// Writes the average of the element's nodal pore pressures; 1 when the set's second
// (dry) value set applies by it, else 0 (also without a set or pore pressures).
int16_t computeElementAveragePorePressure(const LibraryElement* element, double* average);
// The pressure at integration table entry p, interpolated from the nodal pore
// pressures of a coupled consolidation run: 1 when it is 0 or above, 0 when it is
// negative or the element has none.
int16_t computeIntegrationPointPorePressure(const LibraryElement* element, int16_t p, double* pressure);
