// Skewed supports: element matrices turned into the skew axes of nodes whose
// supports act in local directions (static condensation), and the triads of such
// nodes from the curve or surface their boundary set follows.
#pragma once

#include <cstdint>

struct LibraryElement;
struct Node;

// "Method of Enforcing Nodal Constraint": 1 static condensation, 2 penalty function.
enum NodalConstraintMethod : int16_t { constraintStaticCondensation = 1, constraintPenalty = 2 };
extern int16_t nodalConstraintMethod;

// Turns the packed element matrix in place: T K T' with each skewed node's triad
// on its block. Nothing under the penalty method or without a skewed node.
void applyNodeSkewAxesToElement(const LibraryElement* element);
// Frees this thread's work matrices of the rotation.
void releaseSkewWorkMatrices();
// Copies a node's triad into its diagonal block of the transformation T (row
// stride n * node count); shells, 3-D frames and axisymmetric shells turn their
// rotations too.
void placeNodeTriadInTransform(double* T, int32_t stride, const double triad[3][3], int32_t firstRow,
                               int16_t elementType, int16_t dofPerNode);

// What a node's boundary set links for its local directions.
struct NodeSkewSource {
    int16_t link;              // 0 none, 1 curve, 2 surface
    uint8_t straightLine;      // curve: a single straight line
    double lineStart[3], lineEnd[3];
    uint8_t hasPrevious, hasNext;
    double previous[3], next[3], node[3];   // neighbours along the curve chain and the node
    double surfaceNormal[3];   // surface: the unit normal at the node
    int16_t edgeOrientation;   // fluid runs: +1, -1, or 0, of the edge in the bounded surface mesh
};

// Rows X, Y, Z of the node's skew axes; a source without a link leaves the triad untouched.
void computeNodeSkewAxes(const NodeSkewSource* source, double triad[3][3]);
void computeFluidNodeSkewAxes(const NodeSkewSource* source, double triad[3][3]);

// The triad of a node whose boundary set acts in local directions, when that is in
// effect for the mode (0 any method, else the constraint method that must be chosen);
// false for other nodes.
bool computeNodeSkewTriad(const Node* node, int16_t mode, double triad[3][3]);
