// The transverse shear forces of plates and shells, differentiated from the smoothed
// moments: Qx = dMx/dx + dMxy/dy and Qy = dMxy/dx + dMy/dy in the element's local axes.
#pragma once

#include <cstdint>

#include "analysis/recovery/nodal_smoothing.h"

struct LibraryElement;

// Row i, column j: the derivative of node i's shape function along the local x (dx)
// and local y (dy) axis at rule point j of the element's own rule; the point count.
int16_t computeShellPointShapeDerivatives(const LibraryElement* element, double dx[20][27], double dy[20][27]);
// The shear forces at the element nodes, before averaging, from the stress table's
// moments; wrote[e] is 1 for the elements that took values. The count of those.
int32_t differentiateMomentsOverElements(const ElementNodeTable& smoothed, ElementNodeTable* out, uint8_t* wrote);
// Writes the two-component element-node block of the shear forces from the driver's
// smoothed stress table; nothing outside plate and shell analyses (and solids holding
// shells). False when the write stopped for lack of disk space.
bool recoverTransverseShearFromMomentGradients(const ElementNodeTable& smoothed);

// True for the thin 6- and 8-node forms that integrate four sub-elements.
bool isCompositeThinForm(const struct PropertySet* set, int16_t nodes);
// The moments (three components from `first`, stride pointValueStride) of a composite
// thin form's points carried to its nodes through one field fitted over the whole
// element, as the integration tables of the element in hand place the points (the
// triangle's through its sub-triangles' means, at their centroids). The
// display's plain means of the points sit inside the element, and their gradients miss
// the edge shear. False when the rule is not one of four sub-elements.
bool extrapolateCompositeMomentsToNodes(int16_t nodes, const double* rows, int16_t first, double* out[3]);
