// The render face list: the triangles cut from the displayed surface elements, turned
// out of their volumes, with face and smoothed vertex normals, screen bounds, outline
// flags, the edge table across elements, the ten face-list slots, and the colours and
// overlays of the faces in OpenGL.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct SurfaceMesh;
struct FaceEdge;

// One smoothed vertex of a surface (or a centre node).
struct AuxiliaryVertex {
    int16_t useCount;
    double normal[3];        // smoothed, model space
    double viewNormal[3];
    double work;
    double intensity;        // light intensity at the vertex
};

struct RenderFace {
    Node* vertices[3];                     // the order fixes the orientation
    Element* element;
    SurfaceMesh* surface;
    RenderFace* neighbours[3];             // across edge j (vertex j to j + 1), inside the element
    FaceEdge* edges[3];                    // the edge table's record of edge j, once it is built
    AuxiliaryVertex* auxiliaryVertices[3];
    double pixelDepth, pixelLevel, intensity;
    double pixelValue;                     // colour position at the pixel being shaded
    double normal[3];                      // unit, model space
    double viewNormal[3];                  // third component: above 0 turned toward the viewer
    double shadingNormal[3];
    double screenMin[3], screenMax[3];
    double vertexValues[3], secondVertexValues[3];
    double vertexLevels[3];                // shade level or colour position of each vertex
    int32_t surfaceNumber;                 // the surface's table position at build time
    // The property-layer region of the face: its first node's layer mark, or the layer
    // boundary code where another node's mark differs; 0 outside every region.
    int32_t layerCode;
    int16_t splitCode;
    uint8_t inVolume, cullable;
    uint8_t silhouette[3];                 // 1: edge j is drawn as an outline
    uint8_t keepMark;                      // scratch of the subdivision and the hidden-line test
};

struct FaceEdge {
    Node* endNodes[2];
    RenderFace* firstFace;
    RenderFace* secondFace;
    int16_t outline;
};

// A set of face lists: the current one, each of the ten slots, and the kept list of the
// last full shaded or contour render.
struct RenderFaceListRecord {
    RenderFace** faces;
    int32_t faceCount;
    RenderFace* records;                   // the block the build's faces live in
    Node** centreNodes;
    int32_t centreNodeCount;
    AuxiliaryVertex** auxiliaryVertices;
    int32_t auxiliaryVertexCount, auxiliaryVertexCapacity;
    SurfaceMesh** splitSurfaces;
    int32_t splitSurfaceCount;
};
extern RenderFaceListRecord renderFaceList;
extern RenderFaceListRecord sectionFaceList;
// The faces of the selected surface meshes with their own centre nodes, apart from the
// current list; the next build or its release frees them.
extern RenderFaceListRecord selectedSurfaceFaceList;
// The faces of the shown surface plot, source plane first, then the lifted surface; the
// plot owns them and empties the list when it lets them go.
struct SurfacePlotFaceList {
    RenderFace** faces;
    int32_t faceCount;
};
extern SurfacePlotFaceList surfacePlotFaceList;
// Who built the kept list: 0 the shaded or contour render, sectionFacesOfCutViews the cut
// views (their bare faces); back to 0 when the list is released.
constexpr int16_t sectionFacesOfCutViews = 1;
extern int16_t sectionFaceListBuilder;
// Counts the builds of the current list, so that a kept build can be recognised.
extern uint32_t renderFaceListBuildCount;
extern FaceEdge* faceEdgeTable;
extern int32_t faceEdgeCount, faceEdgeCapacity;
// 1: faces take their element's property-set colour.
extern int16_t faceColorMode;
// How the OpenGL edge passes colour face edges: the face colour, the highlight pen while
// the selection is drawn into a frame, or the surface reservation's colouring.
constexpr int16_t glEdgeNormal = 1, glEdgeHighlight = 2, glEdgeReservation = 3;
extern int16_t glEdgeMode;
extern uint8_t keepBackFaces;
// The result target of the contour displays: 4 plates and shells, 5 continua.
extern int16_t resultTarget;
extern uint8_t hideDestroyedElements;
// The camera view drops faces nearer than this.
extern double cameraNearDistance;
// The node coordinates hold a deformed shape: surfaces are sampled away from their boundary.
extern uint8_t nodesDeformed;
// "No matching volume for surface rendering." is not shown again.
extern uint8_t noMatchingVolumeSuppressed;

// Triangulation of one element's face by node count (3, 4, 6, 8; index 8 is the centre);
// 0 for any other count. A quadrilateral is split at its largest corner angle.
int16_t selectElementTriangulation(const Element* element, int8_t triangles[8][3]);
int16_t getElementFaceTriangles(const Element* element, int8_t triangles[8][3]);
// The serendipity centre of an eight-node element.
// An element's face cut into triangles written from first on (count of them); with
// linkNeighbours the triangles of one element know each other; 8-node faces take centre.
void triangulateElementFaces(SurfaceMesh* surface, Element* element, RenderFace* first, int16_t* count,
                             bool linkNeighbours, Node* centre);
void interpolateCentreCoordinates(const Element* element, double out[3]);
void interpolateCentreScreenPosition(const Element* element, double out[3]);
void refreshCentreNodes(RenderFace** faces, int32_t count);

// The layer code a face of these nodes takes (centre nodes, which carry no mark, are passed over).
int32_t faceLayerCode(const Node* const vertices[3], const Node* centre);

// Render flags and element marks before a build: displayed surfaces, less the shared and
// coincident ones inside a solid when the solid exterior is on.
void markExteriorVolumeSurfaces();
// The clipping display's variant: also drops duplicated surfaces.
void markUnsharedSurfaces();
// Positive: the surface's elements face out of their volume; negative: reversed.
double computeSurfaceOutwardness(SurfaceMesh* surface);
Element* selectInnermostSurfaceElement(SurfaceMesh* surface);

RenderFace** buildRenderFaceList(uint8_t bareFaces);
RenderFace** buildSelectedSurfaceFaceList(int32_t* count);
void releaseSelectedSurfaceFaceList();
void reserveAuxiliaryVertexList(int32_t n);
// One more smoothing record at the end of the current list's vertex records.
AuxiliaryVertex* appendRenderAuxiliaryVertex();
// Frees the current faces and centre nodes (the auxiliary vertices stay).
void freeRenderFacesAndCentres();
void releaseRenderFaceList();
void releaseFaceList(RenderFaceListRecord* list);
// The list kept from the last render, before a new build replaces the current one; a
// list that is also the current one is left to it.
void releaseSectionFaceList();
void clearFaceListGlobals();

int32_t computeFaceAndVertexNormals(RenderFace** faces, int32_t count, uint8_t averageVertices,
                                    uint8_t useModelCoordinates);
// Faces grouped by surface in table order. With facesTurnedAlike the faces of every
// surface are known to turn one way (the surface plot's, all toward its lifted side), so
// no comparison of the surfaces' element orders is needed; the vertices shared are those
// the faces share.
void mergeVertexNormalsAcrossSurfaces(RenderFace** faces, int32_t count, bool facesTurnedAlike = false);
int16_t compareSurfaceEdgeOrientation(const SurfaceMesh* a, const SurfaceMesh* b);
void computeFaceVertexShadeLevels(RenderFace** faces, int32_t count);
void computeFacePointNaturalCoordinates(const RenderFace* face, double area[3], double natural[2]);

void computeFaceScreenBounds(RenderFace** faces, int32_t count);
void computeFaceModelBounds(RenderFace* face);
bool isFaceRenderable(const RenderFace* face);
RenderFace** collectRenderableFaces(RenderFace** faces, int32_t count, int32_t* newCount);
void shellSortFacesByDepth(RenderFace** faces, int32_t count);
bool isFaceDepthOrdered(const RenderFace* a, const RenderFace* b);

// Outline flags from the links inside elements, or from the edge table across the list.
void markSilhouetteEdges(RenderFace** faces, int32_t count);
void buildFaceEdgeTable();
void markEdgeTableSilhouettes(RenderFace** faces, int32_t count);
void reserveFaceEdgeTable(int32_t n);
void forgetFaceEdgeTable();

// Slots 0 to 9; operations 0 clear, 1 save, 2 make current, 3 push, 4 test, 5 clear all.
int32_t manageFaceListSlots(int16_t slot, int16_t operation);
const RenderFaceListRecord& faceListSlot(int16_t slot);

// A new list of the first list's faces followed by the second's; firstCount grows by
// secondCount. Neither input is released.
RenderFace** concatenateFaceLists(RenderFace** first, RenderFace** second, int32_t* firstCount, int32_t secondCount);
// The same, the first list released when it held faces.
RenderFace** joinFaceListsReleasingFirst(RenderFace** first, RenderFace** second, int32_t* firstCount,
                                         int32_t secondCount);

void setSurfaceShadingCodeAndStyle(SurfaceMesh* surface, int16_t style, int16_t code);
void assignSurfaceShadingCodes(int16_t code, uint8_t allSurfaces);
void assignElementColourIndices();
void assignPropertyColorsToElements();

void applyFaceColorToGl(const RenderFace* face, uint8_t edges);
void drawFaceOverlayGl(const RenderFace* face, int16_t overlayKind);
