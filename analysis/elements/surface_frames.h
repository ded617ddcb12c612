// Local frames of surface elements (two in-plane axes and the unit normal) from
// the tangents of the surface, honouring the element's local axis set and its
// quarter turns; area Jacobians of faces.
#pragma once

#include <cstdint>

#include "analysis/elements/shape_functions.h"

struct LibraryElement;
struct LibraryNode;
struct LocalAxisSet;

// Frames are row-major 3 x 3 with the axes in the columns: e1, e2, n.
void buildSurfaceFrame(const LibraryElement* element, const double tangents[2][3], double frame[3][3],
                       const double point[3]);
// At a table entry; a negative entry asks for the element centre.
void computeSurfaceFrameAtPoint(const LibraryElement* element, double frame[3][3], int16_t entry);
void computeSurfaceFrameAtNaturalPoint(const LibraryElement* element, const double natural[3], double frame[3][3]);
void computeSurfaceFrameFromRecord(const LibraryElement* element, const ShapeFunctionRecord* record,
                                   double frame[3][3]);
// At one of the element's nodes (node entries behind the rule points of the table).
void computeSurfaceFrameAtNode(const LibraryElement* element, int16_t node, double frame[3][3]);
// In-plane axes of a radial set at a point, given the normal n.
void computeRadialSurfaceAxes(const LocalAxisSet* set, const double point[3], double e1[3], double e2[3],
                              const double n[3]);
// |g1 x g2| at a table entry over the given nodes.
void computeSurfaceAreaJacobian(int16_t nodeCount, const LibraryNode* nodes, int16_t entry, double* result);
// The point -1/4 (x1 + x3 + x5 + x7) + 1/2 (x2 + x4 + x6 + x8) of an 8-node element.
void computeQuad8CentrePoint(const LibraryElement* element, double point[3]);
