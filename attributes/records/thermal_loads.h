// Nodal forces of restrained thermal expansion: the temperatures averaged at the
// nodes by the load conversion become equivalent forces of each element.
#pragma once

struct Element;

// Adds the forces of the element's nodal temperatures to its nodes' load slots.
void computeElementThermalLoads(Element* element);
