// Walks along the mesh nodes of curve chains (a curve and the segments joined to it
// through its next links) and the axes of a line element on such a chain.
#pragma once

#include <cstdint>

struct Curve;
struct Node;

// The mesh node after the node at index of the segment: the next in its list, else
// the first node of the following segments that differs from it; null at the end.
Node* getNextNodeOnCurveChain(const Curve* segment, int32_t index);
// Polyline length through the mesh nodes of the chain; a node repeated at a joint adds nothing.
double computeCurveChainNodeLength(const Curve* chain);

// Axis kinds of computeLineElementAxis.
enum LineAxisKind : int16_t { lineAxisX = 0, lineAxisY, lineAxisZ, lineAxisInPlaneNormal, lineAxisTangent };

// One unit axis at a node of a chain, given its neighbours along the chain (either
// may be the node itself): kinds 0-2 the global axis, 4 the tangent from the previous
// to the next node, 3 the in-plane normal, pointing out of the surface mesh whose
// element edge runs along the chain there (the left normal of the tangent when no
// element is found). Other kinds leave out untouched.
void computeLineElementAxis(const Curve* segment, const Node* previous, const Node* next, const Node* node,
                            int16_t axisKind, double out[3]);
