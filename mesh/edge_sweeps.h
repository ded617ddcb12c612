// "Surf & Edge": a volume swept from a seed surface mesh along sweep edges, curves that
// leave the seed at the end nodes of its boundary curves and run to the far side. The
// edges give the layers; their far ends and the curves joining them bound the far cap
// (meshGeneratorCode 34).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Curve;
struct Node;
struct SurfaceMesh;

// The first picked surface mesh along the picked curves; false, with the notice, when the
// edges do not fit the seed.
bool sweepSurfaceAlongEdges();

// The sweep's lookups over the seed's boundary chains and the given edges, until the end
// (sweepSurfaceAlongEdges begins and ends its own).
void beginEdgeSweep(SurfaceMesh* seed, Curve* const* edges, int32_t edgeCount);
void endEdgeSweep();
// For the layered volume builder while code 34 runs: the far cap, the four curves of the
// side surface over seed boundary curve i (seed curve, edge at its last node, far curve,
// edge at its first node), and the node of layer s over seed node k (none, with a notice and the side
// nodes written to the log, for a boundary node no side surface holds).
bool buildSweepTargetSurface(SurfaceMesh* seed);
bool sideSurfaceCurves(int16_t i, Curve* out[4]);
void recordSideSurface(int16_t i, SurfaceMesh* side);
Node* edgeSweepLayerNode(int32_t layer, int32_t seedNodeIndex);
bool edgeSweepHasFarNode(const Node* node);
// A cap point over seed point p (node: the seed node there, or null).
void placeEdgeSweepCapPoint(const double* p, const Node* node, double* out);

// The far cap's free nodes (off its boundary and not mid-side) are moved by passes of a
// ring smoothing: each to the centre of the ring of element sides around it, or, where the
// ring is pinched (its narrowest chord shorter than capChordPinch times the shorter ring
// length between the chord's ends), to the middle of that chord.
constexpr double capChordPinch = 0.6, capChordNone = 1e29;
struct RingPlacement {
    std::array<double, 3> centre, position;
    double chordRatio;               // of the narrowest chord; capChordNone for rings of fewer than 4 nodes
};
RingPlacement placeNodeByRing(const std::vector<std::array<double, 3>>& ring);
// The largest |corner angle - ideal| of the polygon (60 degrees ideal for 3 corners, else 90).
double computeCornerAngleDeviation(const std::array<double, 3>* corners, int32_t count);
// True unless the target curves of the sweep join into one connected set.
bool isTargetBoundaryDisconnected();
// With a convergence test (a hundredth of the shortest edge, itself at least a hundredth of
// the longest) and the mid-side nodes put back between their ends after every pass; the
// passes run.
int32_t smoothCapSurfaceByPasses(SurfaceMesh* cap);
// As many passes as the cap has nodes; each free node goes to its new place unless its
// elements' corner angles deviate less with it at its ring centre. The passes run.
int32_t smoothCapSurfaceGuarded(SurfaceMesh* cap);
// How the last sweep smoothed its far cap.
struct CapSmoothingRecord {
    uint8_t guarded = 0;             // the target curves formed one connected set
    int32_t passes = 0;
};
const CapSmoothingRecord& lastCapSmoothing();
