// Judging a generated volume mesh: the fixed node order of tetrahedra, the shape
// ratio of volume elements, the quality report in the log file and the check that
// every bounding surface element is a face of a generated element.
#pragma once

#include <cstdint>
#include <vector>

struct Node;
struct Element;
struct VolumeMesh;

// Below this shape ratio an element is listed as wrong.
constexpr double poorShapeRatio = 1e-4;

// Swaps nodes 1 and 2 when node 3 lies on the normal side of nodes 0, 1, 2: the order of a
// positive Jacobian, the one every committed volume mesh has.
void orientTetrahedron(Element* element);
// Volume / (multiple x L^3), L the largest node distance; the volume is signed for
// tetrahedra (positive in the order orientTetrahedron gives), so an inverted one rates
// below zero. -1 for nodes within 1e-5 of each other (volume not written).
double computeShapeRatioOfNodes(Node* const* nodes, int32_t nodeCount, double* volume);
double computeElementShapeRatio(const Element* element);
// Writes the report of the newest volume mesh to the log; false when an element is
// inverted, degenerate or below poorShapeRatio.
bool reportVolumeMeshQuality();
bool checkBoundaryFacesFormed(const VolumeMesh* volume);
bool isFaceExcused(const Element* surfaceElement, const VolumeMesh* volume);

// Laplacian smoothing of the corner nodes the meshers made inside the volume: each goes to
// the mean of the nodes it shares a tetrahedron edge with, the sweep's targets taken from
// the positions before it, as many sweeps as the tetrahedra have nodes or until none moves.
// The nodes of faces only one tetrahedron holds (the enclosing surface) stay. A move that
// would leave the worst of its tetrahedra worse shaped (or turned over) is not made. The
// number of moves made.
int32_t smoothInteriorNodes(const std::vector<Element*>& tetrahedra);
