// Spring elements: a curve whose first line element carries a spring property acts on
// the curve's first node with a stiffness k along one direction. The assemblies add
// the spring matrix into that node's translational DOFs; nothing is assembled per
// element.
#pragma once

#include <cstdint>

struct Curve;
struct Node;

// The spring matrix k d d' (the spatial-dimension corner of S, row stride 3) of an
// active spring curve. With the assembly flag the curve's active flag is set, and in
// a material-nonlinear static run a compression or tension spring whose node moves
// the wrong way (judged on the node's displacements, null when it has none) is
// switched off; without it, a spring switched off in the last assembly gives false.
bool computeSpringCurveStiffness(Curve* curve, double S[3][3], bool assembly, const double* displacement);
// The spring's node: the first node of the curve's first line element; null for none.
Node* getSpringNode(const Curve* curve);
// The unit direction of the spring (reversed when its "Length" is not positive).
bool getSpringDirection(const Curve* curve, double d[3]);
// Clears the n x n corner of a node block (row stride 7) and adds every active spring of the node.
void addNodeSpringStiffness(const Node* node, int16_t n, double block[7][7]);
// Adds k d d'(u - u0) of every spring active in the last assembly into the internal
// forces of its node's translations; total, start and internal run over the solution
// positions (start may be null).
void addSpringNodalForces(const double* total, const double* start, double* internal);
// The active flags of the spring curves are kept by curve index; a fresh model has none.
void resetSpringStates();
