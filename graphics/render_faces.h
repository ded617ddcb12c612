// The render face list: the triangles of the displayed surface elements with their
// normals, smoothed corner normals, neighbours inside the element and edge flags, the
// edge list across elements, and the colours and overlays of the faces in OpenGL.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct SurfaceMesh;

struct RenderFace {
    Node* corners[3];
    Element* element;
    SurfaceMesh* surface;
    RenderFace* neighbours[3];     // across edge k (corner k to corner k + 1), inside the element
    double normal[3];              // unit normal in model coordinates, corner order
    double viewNormal[3];          // in view coordinates; z below 0: turned away
    double cornerNormals[3][3];    // unit normals smoothed over the face's smoothing group
    uint8_t edgeVisible[3];        // the edge is drawn by the overlay passes
};

struct FaceEdge {
    Node* nodes[2];
    RenderFace* faces[2];          // the second null on a boundary
    int8_t sides[2];               // the edge's number in each face
};

struct RenderFaceListRecord {
    RenderFace* faces;
    int32_t count, capacity;
    Node** centreNodes;            // centre nodes of 8-node faces, owned by the list
    int32_t centreNodeCount, centreNodeCapacity;
    FaceEdge* edges;
    int32_t edgeCount;
};
extern RenderFaceListRecord renderFaceList;
// 1: faces take their element's property-set colour.
extern int16_t faceColorMode;

// The triangles of an element's face by node count (3, 4, 6, 8; index 8 is the centre);
// 0 for any other count. A quadrilateral is split at its largest corner angle.
int16_t getElementFaceTriangles(const Element* element, int8_t triangles[8][3]);
// Marks the surfaces whose faces are rendered: every displayed surface mesh.
void markExteriorVolumeSurfaces();
// Builds the list from the marked surfaces with normals and smoothed corner normals.
int32_t buildRenderFaceList(uint8_t withHiddenLineData);
void releaseRenderFaceList();
void clearFaceListGlobals();
void buildFaceEdgeList();
void computeFaceAndVertexNormals();
void assignSurfaceShadingCodes(int16_t code, uint8_t all);
void assignPropertyColorsToElements();
void transformFaceNormalsToView();
// Edge flags: the element's own edges and the edges between faces turned toward and away.
void markSilhouetteEdges();
// Edge flags: edges that bound a surface or part faces turned toward and away.
void markOutlineEdges();
void applyFaceColorToGl(const RenderFace* face, uint8_t edges);
void drawFaceOverlayGl(const RenderFace* face, int16_t overlayKind);
