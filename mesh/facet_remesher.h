// The surface remesher: part of a surface mesh filled anew with triangles by an advancing
// front over the old mesh's facets (projection patches), so that the new mesh keeps the
// old surface's shape. Its caller (the cut of surface meshes along their intersection)
// hands it a RemeshRequest: the old elements, their facets and the curves that bound and
// cross the region. Nothing of the model changes until the new mesh is complete.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

struct Curve;
struct Element;
struct Node;
struct SurfaceMesh;

// One facet triangle of the old surface, with its frame: rows two in-plane axes, then the unit normal.
struct ProjectionPatch {
    double vertices[3][3];
    Element* owner;
    double boxMin[3], boxMax[3];
    double rotation[3][3];
    double local[3][3];          // the vertices in the frame; the third the plane's height
};
// The patch of the triangle, its normal by the right-hand rule over the vertices' order.
ProjectionPatch makeProjectionPatch(const double* a, const double* b, const double* c, Element* owner);

struct RemeshRequest {
    std::vector<Element*> regionElements;   // the old elements to replace
    std::vector<ProjectionPatch> patches;
    // Curves that cross or enter the region: fronts on both sides, on one side when they
    // follow the outline or belong to the cut with another surface (their twin's).
    std::vector<Curve*> innerCurves;
    std::vector<Curve*> boundaryCurves;     // the region's outline: fronts on one side
    std::vector<Curve*> edgeCurves;         // along old facet sides: fronts on both sides
    uint8_t isFlat = 0;                     // no projection: the surface lies in a plane
};

// A node of the remesher's front: an old node (model) or a new place (no model node yet).
struct RemeshNode {
    double coordinates[3];
    double density;
    Node* model;
};
struct RemeshEdge {
    RemeshNode* a;
    RemeshNode* b;
    RemeshNode* middle;                     // quadratic elements: the side's mid node
    double normal[3];                       // the surface's unit normal at its middle
};

// A distinct vertex of the facets with the element size wanted there.
struct PatchVertex {
    double coordinates[3];
    double density;
    uint8_t fixed;                          // takes a curve node's density
};

// The state of one run, reset at its start.
struct SurfaceRemeshRun {
    std::vector<PatchVertex> patchVertices; // kept until the next run
    std::vector<RemeshNode*> nodes;         // every front node, the new ones after the old
    std::vector<RemeshEdge> front;
    std::vector<std::array<RemeshNode*, 3>> triangles;
    std::vector<std::array<RemeshNode*, 4>> quads;     // pairs of the triangles, when asked for
    double patchSearchRadius = 0;
    uint8_t skipPatchProjection = 0;
    int32_t steps = 0, stepLimit = 0;
    int32_t newNodeCount = 0;               // nodes the last successful run added to the model
};
SurfaceRemeshRun& surfaceRemeshRun();

// Replaces the request's elements of the surface by the new triangles (Tria 3 or, with
// autoMeshElementOrder 2, Tria 6), paired into quadrilaterals (Quad 4, Quad 8) where
// autoMeshElementShape asks for them; true when done, or when there is nothing to do. False,
// with the surface and the model as they were, when the front cannot close ("Compatible
// front node cannot be determined." or a front that stops shrinking).
bool remeshSurfaceRegion(SurfaceMesh* surface, const RemeshRequest& request);

// Swaps the diagonal of each pair of triangles sharing a side that is no curve's (the
// pair's key, smaller node first) where the other diagonal gives the worse of the two a
// better shape, sweep after sweep until none does; true when one was swapped.
bool swapRemeshDiagonals(std::vector<std::array<RemeshNode*, 3>>& triangles,
                         const std::set<std::pair<const RemeshNode*, const RemeshNode*>>& fixedSides);

// The last resort for a front edge (taken off the front) when no node near it qualified:
// of the front nodes in front of it, best shaped first, the first whose triangle keeps
// clear of the front and whose measure (shape times clearance times the ratio of its
// distance from the edge's middle to the density, the smaller over the larger) beats
// bestMeasure, which it then takes; null when none does.
RemeshNode* chooseFallbackNode(const RemeshEdge& e, double density, double* bestMeasure);

// Pairs of the triangles across sides that are no curve's joined into quadrilaterals
// (counter-clockwise like them), best right-angled first, where the four corners lie
// between 30 and 150 degrees; the paired triangles leave the list.
std::vector<std::array<RemeshNode*, 4>> combineRemeshTriangles(std::vector<std::array<RemeshNode*, 3>>& triangles,
                                                               const std::set<std::pair<const RemeshNode*, const RemeshNode*>>& fixedSides);

// The follow-up of the pairing on the run's triangles and quadrilaterals: the
// quadrilateral clean-up by node valence of the automatic 2-D mesher, the given boundary
// nodes kept. A node of two quadrilaterals goes with one of them, one of three where two
// quadrilaterals shape its hexagon better, two opposite corners of three quadrilaterals
// each meet at their midpoint; the nodes removed leave the run (and are freed).
void adjustQuadBoundaryNodes(const std::vector<RemeshNode*>& boundaryNodes);

// The point on the facets nearest above or below it (the point itself while projection
// is off); false when no facet lies under it.
bool projectPointOntoPatches(const double* point, double* result, const std::vector<ProjectionPatch>& patches);
// The density of a boundary node: the mean length of the element sides at it (a
// quadratic side spans two segments).
double boundaryNodeDensity(double segmentBefore, double segmentAfter, int16_t order);
// Twice the signed area over the sum of squared sides, seen from the normal: sqrt(3)/6
// for an equilateral triangle, 0 when flat, negative behind.
double computeTriangleQuality(const double* a, const double* b, const double* p, const double* normal);
// (longest / shortest side) times the sum of the angles' departures from 60 degrees: 0
// for an equilateral triangle.
double computeTriangleDistortion(const double* p1, const double* p2, const double* p3);
