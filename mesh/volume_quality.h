// Judging a generated volume mesh: the fixed node order of tetrahedra, the shape
// ratio of volume elements, the quality report in the log file and the check that
// every bounding surface element is a face of a generated element.
#pragma once

#include <cstdint>

struct Node;
struct Element;
struct VolumeMesh;

// Below this shape ratio an element is listed as wrong.
constexpr double poorShapeRatio = 1e-4;

// Swaps nodes 1 and 2 when node 3 lies on the normal side of nodes 0, 1, 2: the order of a
// positive Jacobian, the one every committed volume mesh has.
void orientTetrahedron(Element* element);
// The hand of volume elements: with sense 1 the far side of every element (a tetrahedron's
// apex, the opposite face of a wedge or brick) lies on the side its first face's normal
// points to, with sense 0 on the other; an element the other way has its first face read
// backwards. Node counts 4, 6, 8, 10, 15 and 20; others, and a far side in the face's
// plane, stay. True when an element was turned.
bool orientVolumeElementHand(Element* element, int16_t sense);
// Every element of the mesh, or of every volume mesh; the number turned.
int32_t orientVolumeMeshHands(VolumeMesh* volume, int16_t sense);
int32_t orientAllVolumeMeshHands(int16_t sense);
constexpr int16_t rightHandSense = 1, leftHandSense = 0;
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
