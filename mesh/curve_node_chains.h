// The node chains the structured meshers build along curves: the nodes in order, each
// joint once, the finer run of chain points (seed points) on which the facet grids lie,
// and the chain's end tangents oriented along it. ElementOrder chain-point intervals lie
// between two nodes; 0 means no chain points.
#pragma once

#include <cstdint>

struct Node;
struct Curve;
struct Element;
struct SeedPoint;

struct CurveNodeChain {
    Node** nodes;
    SeedPoint** points;        // a chain from curves shares the curves' own seed points
    double startTangent[3];
    double endTangent[3];
    int32_t pointCount;
    int32_t nodeCount;
    int16_t used;              // free for the users
};

// Chain points along n nodes; 0 while ElementOrder is 0 or less.
int32_t countEdgeNodes(int32_t n);
int32_t countNodesFromChainPoints(int32_t p);
bool isNodePosition(int32_t j);
int32_t countCurveChainLineElements(const Curve* curve);

CurveNodeChain* allocateCurveNodeChain(int32_t nodeCount);
// The same with a new point record in every point slot (the caller owns them).
CurveNodeChain* createCurveNodeChainWithPoints(int32_t nodeCount);
// The curves in order, each joint node and chain point once; tangents from the first curve.
CurveNodeChain* buildCurveNodeChain(Curve* const* curves, int32_t count);
void appendCurveToChain(CurveNodeChain* chain, const Curve* curve);
// Frees both arrays and the record, never the point records.
void destroyCurveNodeChain(CurveNodeChain* chain);
void copyChainPoint(const SeedPoint* from, SeedPoint* to);
// A new segmented curve (not yet in the table) through the chain's points, which it
// adopts, with the nodes they carry; null when they carry no node but the first's.
Curve* createCurveFromChain(const CurveNodeChain* chain);
void reverseCurveNodeChain(CurveNodeChain* chain);

// Copies of a chain on new point records (the caller owns them) and new or found nodes.
// Every point moved by extrusionHeight times its reference vector; tangents kept.
CurveNodeChain* offsetChainAlongReference(const CurveNodeChain* chain);
// Every point replaced by a copy of the cap point at its place (within 1e-6), else of the
// nearest; a chain point on a node takes only cap points on nodes. capPoints holds count
// positions (3 each) of the records in capPointRecords.
CurveNodeChain* matchChainToCapPoints(const CurveNodeChain* chain, const double* capPoints,
                                      SeedPoint* const* capPointRecords, int32_t count);
// Every point turned by angle (radians) about the axis of axisFrame and moved along it.
CurveNodeChain* revolveChain(const CurveNodeChain* chain, double angle, double axialOffset);
// The arc about the axis from one node to the other at the sweep tables' positions, with
// divisionCount + 1 nodes; null, after a notice, when divisionCount is 0 or less, and
// null when the last prepareSweepTables was made for another division.
CurveNodeChain* buildRevolvedArcChain(Node* from, Node* to);

// Facet triangles of a generated element over a grid of facet points: n facet intervals
// per element side (ElementOrder, twice it for the quadratic shapes). Corners are indices
// into points.
void buildGridTriangleFacets(Element* element, SeedPoint* const* points, int32_t corner, int32_t start,
                             int32_t end, int32_t n);
// The same over a triangular lattice numbered row by row, row r holding r + 1 points, for
// corners a, b, c in the element's node order: the apex is the corner whose other two lie
// in one row n apart. False, after a notice, when no corner is such an apex.
bool buildGridTriangleFacetsByBase(Element* element, SeedPoint* const* points, int32_t pointCount, int32_t a,
                                   int32_t b, int32_t c, int32_t n);
void buildGridQuadFacets(Element* element, SeedPoint* const* points, int32_t corner, int32_t start, int32_t end,
                         int32_t n);
// The first facet point of the elements' facet triangles with the two grid indices; null,
// after a notice, when there is none (the caller fails its run).
SeedPoint* findFacetPointByGridIndex(const int16_t indices[2], Element* const* elements, int32_t count);

// The facet grids of generated plane-region elements (Tria 3, Quad 4, Tria 6, Quad 8):
// ElementOrder intervals per side, twice it for the quadratic shapes (an order of 0 or
// less counts as 1), each point placed by the element's shape functions. A point at a
// node or along a side two elements share is one record for both. The points are new
// records; collectSurfaceMeshElementTriples gathers them into the surface.
void buildGeneratedElementFacets(Element* const* elements, int32_t count);
// Generated elements over an older surface: every point but the nodes moved by place onto
// it (null: left where the shape puts it), and the points of a side running along one of
// the curves copied from the curve's own chain points (not moved), either way round.
struct FacetSurface {
    void (*place)(double* point, const void* context);
    const void* context;
    Curve* const* curves;
    int32_t curveCount;
};
void buildGeneratedElementFacets(Element* const* elements, int32_t count, const FacetSurface& surface);
