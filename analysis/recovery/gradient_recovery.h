// Gradients and fluxes of a heat or seepage solution: at the integration points,
// carried to the element nodes, averaged between elements and written as the blocks
// the output items ask for, with one block of element-average gradients.
#pragma once

#include <cstdint>

struct LibraryElement;

void recoverAndSmoothGradients();
// The gradient of the solved field at point p of the element (spatial components).
void computePointGradient(const LibraryElement* element, int16_t p, double* out);
