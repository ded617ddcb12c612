// Preparation of the elements for a solution: the one-entry preparation cache is
// forgotten and every element gets its per-node angle weights, the share of the
// space around a node that it occupies, which weight the averaging of nodal results.
#pragma once

#include <cstdint>

struct LibraryElement;
struct Element;

// The recovery method of the stress smoothing; method 12 scales the weights by
// the inverse distance from each node to the nearest integration point.
extern int16_t recoveryMethod;

// Forgets the cached keys of the element preparation and the degenerate-element
// report, and gives every element of the volume and surface meshes, and every
// interface on the curves, its angle weights (Element::elementAngleWeights).
void prepareAllElementsForSolution();
// One element: its weight array sized to its node count and filled by its type.
void prepareElementAngleWeights(Element* element);
// One weight per node into weights (resized by the caller to the node count):
// interior angle (planar), corner volume or edge-pair area (solid), 0.001
// (interfaces); other types leave the array untouched. Nothing for an element
// without a set in the current stage.
void computeElementNodeAngleWeights(const LibraryElement* element, double* weights);
void computeNodeDistanceFactors(const LibraryElement* element, double* factors);
double computeEdgePairArea(const double u1[3], const double u2[3]);
double computeEdgeTripleVolume(const double u1[3], const double u2[3], const double u3[3]);
