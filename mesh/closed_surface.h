// The closed surface the volume meshers start from: face, edge and vertex records
// built from surface elements, the checks that they enclose one volume, outward
// orientation, exterior angles at the edges, and the drawing of what is wrong.
#pragma once

#include <cstdint>

struct Node;
struct Element;
struct ClosedSurfaceEdge;
struct SurfaceFace;

struct SurfaceVertex {
    ClosedSurfaceEdge** ring;           // edges that meet at the vertex
    Node* node;
    int32_t mark;
    int32_t serial;
    uint8_t levelMark;
    uint8_t ringCount;
};

// Not the model's edge record of a surface mesh: this one knows its faces.
struct ClosedSurfaceEdge {
    SurfaceVertex* ends[2];
    SurfaceFace* faces[4];              // two on a closed surface
    ClosedSurfaceEdge* loopPrevious;
    ClosedSurfaceEdge* loopNext;
    double length;
    double exteriorAngle;               // outside the solid, 0 to 2 pi: pi flat, above pi convex
    int32_t mark;
    int32_t serial;
    int16_t faceCount;
    uint8_t levelMark;
    uint8_t enclosing;                  // 1 on the edges of the surface the model was built from
};

struct SurfaceFace {
    SurfaceVertex* corners[4];          // in the source element's corner order
    ClosedSurfaceEdge* edges[4];        // not necessarily in corner order
    double area;
    double normal[3];
    int32_t visited;
    int32_t serial;
    uint8_t settled;
};

struct ClosedSurfaceModel {
    SurfaceFace** faces;
    int32_t faceCount, faceCapacity;
    ClosedSurfaceEdge** edges;
    int32_t edgeCount, edgeCapacity;
    SurfaceVertex** vertices;
    int32_t vertexCount, vertexCapacity;
    ClosedSurfaceEdge** activeEdges;
    int32_t activeEdgeCount, activeEdgeCapacity;
    SurfaceVertex** activeVertices;
    int32_t activeVertexCount, activeVertexCapacity;
    int16_t surfaceCornerCount;         // 3 or 4
    uint8_t surfaceIsLinear;
    int32_t faceSerial, edgeSerial, vertexSerial;
};
extern ClosedSurfaceModel closedSurfaceModel;
// "Unbalanced edge face" is shown once per meshing run; each mesher entry clears it.
extern uint8_t unbalancedEdgeReported;

// Element checks of the picked surface meshes (no message of their own, except the order check).
bool classifySelectedSurfaceElements();
bool checkUniformElementOrder();

// Builds; the model's lists must be empty.
void buildClosedSurfaceFromSelection();
void buildClosedSurfaceFromElementLists(Element** const* lists, const int32_t* counts, int32_t listCount);
void orientClosedSurface();

// Checks, run in this order by the mesher entries.
bool checkEdgeFaceCounts();
bool checkFaceConnectivity();
bool checkFaceDirections();
// Straight into the main view, without clearing it.
void drawUnbalancedEdges();
void drawUnconnectedFaces();

void freeClosedSurfaceRecords();
void releaseClosedSurface();

// Record helpers.
SurfaceFace* createSurfaceFace();
ClosedSurfaceEdge* createSurfaceEdge();
SurfaceVertex* createSurfaceVertex();
void ensureFaceCapacity();
void ensureEdgeCapacity();
void ensureVertexCapacity();
void ensureActiveEdgeCapacity();
void ensureActiveVertexCapacity();
void resizeVertexRing(SurfaceVertex* vertex, int32_t n);

// Geometry helpers.
void computeFaceNormal(SurfaceFace* face);
void computeFaceArea(SurfaceFace* face);
void computeEdgeLength(ClosedSurfaceEdge* edge);
void flipFace(SurfaceFace* face);
SurfaceFace* getFaceAcrossEdge(const SurfaceFace* face, int32_t k);
bool isOrientationConsistent(const SurfaceFace* a, const SurfaceFace* b);
double computeEdgeDihedralAngle(ClosedSurfaceEdge* edge, SurfaceFace* a, SurfaceFace* b);
void computeDihedralAngles(ClosedSurfaceEdge** edges, int32_t n);
