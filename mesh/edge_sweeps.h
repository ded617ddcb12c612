// "Surf & Edge": a volume swept from a seed surface mesh along sweep edges, curves that
// leave the seed at the end nodes of its boundary curves and run to the far side. The
// edges give the layers; their far ends and the curves joining them bound the far cap
// (meshGeneratorCode 34).
#pragma once

#include <cstdint>

struct Curve;
struct Node;
struct SurfaceMesh;

// The first picked surface mesh along the picked curves; false, with the notice, when the
// edges do not fit the seed.
bool sweepSurfaceAlongEdges();

// For the layered volume builder while code 34 runs: the far cap, the four curves of the
// side surface over seed boundary curve i (seed curve, edge at its last node, far curve,
// edge at its first node), and the node of layer s over seed node k.
bool buildSweepTargetSurface(SurfaceMesh* seed);
bool sideSurfaceCurves(int16_t i, Curve* out[4]);
void recordSideSurface(int16_t i, SurfaceMesh* side);
Node* edgeSweepLayerNode(int32_t layer, int32_t seedNodeIndex);
bool edgeSweepHasFarNode(const Node* node);
// A cap point over seed point p (node: the seed node there, or null).
void placeEdgeSweepCapPoint(const double* p, const Node* node, double* out);
