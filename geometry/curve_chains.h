// Walks along the mesh nodes of curve chains (a curve and the segments joined to it
// through its next links), the curve of a line element, the marks set along a chain,
// the ordering of picked curves into end-to-end chains, and the axes of a line element
// on a chain as the edge loads use them.
#pragma once

#include <cstdint>
#include <vector>

struct Curve;
struct Element;
struct ModelPoint;
struct Node;

// Walks; none changes anything. Null when there is no such node or element.
ModelPoint* getCurveChainEndPoint(const Curve* curve);
Node* getCurveChainLastNode(const Curve* curve);
Node* getCurveChainSecondNode(const Curve* curve);
// The node before the last, a node repeated at a joint counted once.
Node* getCurveChainPenultimateNode(const Curve* curve);
Element* getCurveChainLastElement(const Curve* curve);
// The chain's nodes in order, the node two segments share at their joint once.
std::vector<Node*> collectCurveChainNodes(const Curve* curve);
// The live curve whose chain holds the element: the segment holding it, or its head.
Curve* findCurveOfLineElement(const Element* element, bool wantSegment);

// The other half of a quadratic element edge split into two line elements: when the
// element lies along two consecutive nodes of a 6- or 8-node surface element, the next
// element of its chain at an even place along the chain, the previous at an odd one.
Element* findNextLineElement(const Element* element);

// Marks. The end-point marks are the points' mark words.
void markCurveChainEndPoints(Curve* curve);
// A non-zero value only on nodes whose boundary mark is set; zero on all.
void setCurveChainNodeMark(Curve* curve, uint8_t value);
void setCurveChainEndPointMarks(Curve* curve, int32_t value);
void setCurveChainNodeUseCounts(Curve* curve, int16_t value);
// The use counts of the chain's first and last node (nothing when the head has no nodes).
void setCurveChainEndNodeUseCounts(Curve* curve, int16_t value);
void incrementCurveChainEndNodeUseCounts(Curve* curve);
void decrementCurveChainEndNodeUseCounts(Curve* curve);

// Orders the picked curves into end-to-end chains running one way, allowing extraChains
// chains beyond the first, reversing the curves that run the other way. Every curve must
// be divided; the list of reverse marks grows with the picked list.
bool chainSelectedCurves(int16_t extraChains);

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
