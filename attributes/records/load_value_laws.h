// The intensity laws of distributed loads: parabolic along a chain, hydrostatic
// between two levels, bilinear over three or four corners, and the factors of loads
// given per unit projected length or area.
#pragma once

#include <cstdint>

struct LoadSet;
struct Node;
struct Element;
struct Curve;

// The quadratic through value 1 at ratio 0, value 2 at 0.5 and value 3 at 1.
double evaluateParabolicLoad(const LoadSet* set, double ratio);
// Simpson's rule of the parabola over [ratio1, ratio2] of a piece of that length.
double integrateParabolicLoad(const LoadSet* set, double length, double ratio1, double ratio2);
// The same laws on a bare triple held as start value, end value, middle value.
double evaluateParabolicValues(const double values[3], double ratio);
double integrateParabolicValues(const double values[3], double length, double ratio1, double ratio2);
// Linear from value 1 at level 1 (value 3) to value 2 at level 2 (value 4); 0 outside
// the two levels and when they coincide.
double evaluateHydrostaticLoad(const LoadSet* set, double coordinate);
// The plane (three corners) or bilinear surface (four) through the corner values.
double evaluateBilinearLoad(const LoadSet* set, const double point[3]);
// Length per unit length of the segment a-b projected on the plane normal to the
// global axis of the direction code; 1 for other directions.
double computeSegmentProjectionFactor(const Node* a, const Node* b, int16_t direction);
// |component of the element's unit normal along the axis of the direction code|; 1 for others.
double computeFaceProjectionFactor(const Element* element, int16_t direction);
// Arc length along the chain's mesh nodes from its first node to the node; 0 when the
// node is not on the chain.
double computeChainDistanceToNode(const Curve* chain, const Node* node);
// Intensities at nodes: of a curve load at a node of its chain, of a load on a line
// element at one of its end nodes, and of an area load at every node of an element.
double getChainLoadValueAtNode(const LoadSet* set, const Curve* chain, const Node* node);
double getElementLoadValueAtNode(const LoadSet* set, const Element* element, const Node* node);
void getFaceLoadValuesAtNodes(const LoadSet* set, const Element* element, double* values);
