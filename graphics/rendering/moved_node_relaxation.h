// The display points around a node that moved: the facet points of the surface elements
// that hold the node follow it smoothly, the rim of those elements and every point of a
// mesh node staying put, and facet points on a changed curve following that curve.
#pragma once

#include <cstdint>
#include <vector>

struct Node;
struct Curve;
struct SeedPoint;

// The division points of the curves where they were before the curves were reshaped.
struct CurvePointPlace {
    SeedPoint* point;
    double before[3];
};
std::vector<CurvePointPlace> keepCurvePointPlaces(Curve* const* curves, int32_t count);

// Of the triangles (count triples of corners), the fixed corners: those of mesh nodes and
// both ends of every edge no other triangle of the list has, either way round; each once.
std::vector<const SeedPoint*> markFixedTriangleVertices(SeedPoint* const* corners, int32_t count);

// Relaxes the facet points of every surface element that holds the node, over 3 x the
// element order passes, each free point taking the mean of its triangles' other corners.
// A free point that lay on a curve point within ElementOrder places of the node (where
// `before` says it was) takes that point's new place and stays there.
void relaxGeometryAroundMovedNode(const Node* node, const std::vector<CurvePointPlace>& before);
