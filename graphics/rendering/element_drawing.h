// Drawing of elements and surfaces: the projection of the nodes in use, the edges of
// the displayed surface meshes, one element by its type (outline, centroid mark or
// fill), the edge lists of elements, and the passes other renderers call afterwards.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct OffscreenImage;
struct SurfacePrimitive;

struct NodePair {
    Node* first;
    Node* second;
};
constexpr int32_t elementEdgeLimit = 24;

// Counts node use by the displayed objects and projects the used nodes (x, y, depth).
void projectVisibleNodesToScreen();
void drawSurfacesByAssignedPropertySet();
// mode 0 outline, 1 centroid mark, 2 filled.
constexpr int16_t elementOutline = 0, elementCentroid = 1, elementFilled = 2;
void drawElement(Element* element, int16_t mode, bool reproject);
void drawPlanarElementOutline(Element* element);
void fillPlanarElement(Element* element);
void drawSolidElementEdges(Element* element, bool reproject);
// typeCode 100: the type of the element's property set in the current stage.
constexpr int16_t elementTypeInCurrentStage = 100;
void getElementEdges(const Element* element, int16_t typeCode, NodePair* edges, int16_t* count);
void getSolidElementEdges(const Element* element, NodePair* edges, int16_t* count);
void getPolygonEdges(const Element* element, NodePair* edges, int16_t* count);
void getPolylineEdges(const Element* element, NodePair* edges, int16_t* count);
void getAnchorEdge(const Element* element, NodePair* edges, int16_t* count);
void redrawSurfacesPass(OffscreenImage* image);
void drawCurvesAndPrimitivesPass(OffscreenImage* image);
void drawCurveNodeMarkersToBuffer();
void drawPickedPointHighlights();
// Every surface primitive of the table, after the pen colour is given to OpenGL.
void drawSurfacePrimitive(const SurfacePrimitive* primitive);
void drawAllSurfacePrimitives();
