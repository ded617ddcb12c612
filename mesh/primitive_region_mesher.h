// The region mesher on a surface primitive: the boundary in the primitive's parameter
// plane, the periodic parameters of cylinders and tori (loops that wrap around them,
// bands cut open along a seam and closed again), and the meshes it commits.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct BoundaryChain;
struct MeshEdge;
struct RegionElement;
struct RegionNode;
struct RegionPolygon;
struct SurfacePrimitive;

// While value - reference > 0.5 take 1 off, then while it is below -0.5 add 1.
double unwrapPeriodicCoordinate(double reference, double value);
// The unwrapped range of coordinate axis over the polygon, from the node nearest 0.5;
// with writeBack the nodes take their unwrapped values.
std::pair<double, double> computePeriodicLoopRange(RegionPolygon* polygon, int axis, bool writeBack);
// -1 left of every crossing of the line v = point.v (or none), 0 inside, 1 right of all.
int locatePointAgainstLoop(const RegionPolygon* polygon, const double* point);
// The widest interval of coordinate axis that no loop covers, joined across the seam;
// (0, 0) when none is left.
std::pair<double, double> findWidestFreeParameterGap(const std::vector<BoundaryChain*>& loops, int axis);

// One committed piece of work: the elements, their sides and the nodes they use.
struct PrimitiveMeshBatch {
    std::vector<RegionElement*> elements;
    std::vector<MeshEdge*> edges;
    std::vector<RegionNode*> usedNodes;
};
// What the last run committed, one surface mesh each, nodes in model coordinates.
extern std::vector<PrimitiveMeshBatch> primitiveMeshBatches;

// Meshes the chains as plane regions: their polygons subdivided until a region fails.
void meshPatchRegion(std::vector<BoundaryChain*>& chains);
// Meshes the chains in the parameter plane by the kind of currentSurfacePrimitive; the
// boundary nodes get their parameters back whatever happened.
void meshLoopsByPrimitiveKind(std::vector<BoundaryChain*>& chains);
void meshCylinderRegion(const SurfacePrimitive* primitive, std::vector<BoundaryChain*>& chains);
void meshTorusRegion(std::vector<BoundaryChain*>& chains);
// The loops classified; false for three or more wrapping loops or a failed torus band.
bool meshRegionWithWrappingLoops(std::vector<BoundaryChain*>& loops);
// The band between two wrapping loops, with the other loops in it, cut open along a seam
// of constant u and closed again on its nodes.
void meshBandBetweenWrappingLoops(RegionPolygon* a, RegionPolygon* b, const std::vector<BoundaryChain*>& others);
// The bottom (v = 0) and top (v = 1) rims of a cylinder as closed polygons through the
// open paths' ends there and the quarter marks more than 0.1 from them; a closed loop of
// rimLoops (bottom, top; either may be null) is taken as its rim when no path ends there.
std::pair<RegionPolygon*, RegionPolygon*> buildCylinderRimLoops(const std::vector<BoundaryChain*>& openPaths,
                                                                double spacing, BoundaryChain* const* rimLoops = nullptr);
// The tube outside the loops, cut into bands at the loops that wrap round it, each band
// committed as a mesh of its own; the rims are freed.
void meshCylinderBands(const std::vector<BoundaryChain*>& openPaths, const std::vector<BoundaryChain*>& loops,
                       std::pair<RegionPolygon*, RegionPolygon*> rims);
// A closed loop of constant v at the middle of the widest v interval the entries leave
// free, round u from 0 to 1 in four sides, classified.
BoundaryChain* makeTorusSeamLoop(const std::vector<BoundaryChain*>& entries);
// The rest of a torus: a seam loop of constant v around the main axis when no loop wraps.
void meshTorusOutside(std::vector<BoundaryChain*>& chains);
// The used nodes and sides of the elements made, kept as one batch; fresh lists follow.
void commitPrimitiveRegionMesh();

// The primitive's size by kind: patches the distance of their first and last control
// points, spheres and tori the larger radius, cylinders the larger of radii and height,
// flat planes the distance of their second and third corners.
double primitiveSize(const SurfacePrimitive* primitive);

// Meshes the region of regionCurves on currentSurfacePrimitive: part code 1 the area the
// curves enclose, 2 the rest of the primitive. The batches come back in model
// coordinates; false when nothing could be meshed.
bool meshPrimitiveRegion(int16_t partCode);
// "Inside" 1, "Outside" 2, "All" 3: the part the user chose in the panel.
constexpr int16_t primitivePartInside = 1, primitivePartOutside = 2, primitivePartAll = 3;
extern int16_t primitivePartToMesh;
// The panel's "Selection of Mesh Objects": 0 "Region on primitive surface", 1 "Primitive
// surface + boundary curves".
extern uint8_t primitiveObjectMode;
// 0 when the user clicked the region on the primitive, 1 when the primitive and its
// boundary curves were picked; the clicked point's parameters for mode 0.
extern uint8_t primitiveMeshSelectionMode;
extern double pickedPrimitiveParameter[2];
// 1 when an element of the newest batch covers the clicked point, found in the
// parameter plane about it; 2 when none does.
int testClickedPointOnNewMesh();
// meshPrimitiveRegion; on a clicked sphere or torus region, unless "All", a mesh that
// covers the clicked point against the choice (or misses it for "Inside") is dropped and
// the other part meshed instead, once.
bool meshPrimitiveRegionOnClickedSide(int16_t partCode);
// Releases the chains the run made and forgets the batches.
void finishPrimitiveRegionRun();
