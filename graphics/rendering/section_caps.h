// What lies on a cutting plane of a volume model: the crossing points of element edges,
// the slices of tetrahedra, each cut element's closed cut polygon, the cut faces of the
// software views and, in OpenGL frames, the caps filled through the stencil buffer and
// the cut elements' faces.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct Element;
struct Node;
struct RenderFace;

// A point of a cut: coordinates, the displayed value and the signed distance from the plane.
struct SectionPoint {
    double coordinates[3];
    double value;
    double distance;
};

constexpr int sectionCutLimit = 12;   // face triangles, crossing points and polygon corners of one element

// The point of the edge p-q at distance x; an edge whose ends lie within 1e-6 is cut at its middle.
void interpolateEdgeAtLevel(const SectionPoint& p, const SectionPoint& q, SectionPoint* r, double x);
// The 1 or 2 triangles where the level cuts a tetrahedron (a corner at the level counts as below).
int16_t sliceTetrahedronAtLevel(const SectionPoint tetrahedron[4], double level, SectionPoint out[2][3]);
bool isNonDegenerateTriangle(const SectionPoint triangle[3]);
// The closed polygon where the level cuts an element, its nodes' distances in their
// workValue and, when given, their values in the element's node order; 0 when the element
// is not cut or its crossings do not close into one loop.
int16_t buildElementCutPolygon(const Element* element, double level, SectionPoint polygon[sectionCutLimit],
                               const double* nodeValues = nullptr);
// Room for a cut polygon after two half-space clips.
constexpr int sectionPolygonRoom = sectionCutLimit + 4;
// The part of a convex polygon (as every cut of an element with flat sides is) where
// coordinate k lies on the side `side` (+1 or -1) of the value, at most sectionPolygonRoom
// corners; 0 when less than a triangle is left.
int16_t clipPolygonToHalfSpace(SectionPoint* polygon, int16_t count, int16_t k, double value, double side);
// The same for the side `side` of cross plane k, tilted or not.
int16_t clipPolygonByCrossPlane(SectionPoint* polygon, int16_t count, int16_t k, double side);

// Every node's workValue := its distance from the clipping plane.
void measureNodeDistancesFromClipPlane();
// The kept volume meshes' elements the level cuts, as in the views: shown meshes when any
// is shown, never interface volumes.
bool isElementCutAtLevel(const Element* element, double level);

// Set while a view has taken volumes off by their shown marks: the cuts then take only
// shown volumes, none when none is shown.
extern uint8_t cutShownVolumesOnly;

// In a staged model the cut pictures (the cut views and the contour's cuts) show the
// current stage's volumes only: while the guard lives the others, their elements' contour
// marks and the surfaces no volume of the stage holds are taken off, and given back after.
// Does nothing unstaged, without a current stage, or when not `active`.
class CurrentStageOnly {
public:
    explicit CurrentStageOnly(bool active = true);
    ~CurrentStageOnly();
    CurrentStageOnly(const CurrentStageOnly&) = delete;
    CurrentStageOnly& operator=(const CurrentStageOnly&) = delete;

private:
    void takeOff(uint8_t* mark);
    std::vector<std::pair<uint8_t*, uint8_t>> taken;
    uint8_t keptCutRule;
};

// The cut faces of the software views: fan triangles of every cut polygon, facing the
// viewer, distance 0; freed by releaseClipCutFaces.
RenderFace** buildClipCutFaces(int32_t* count);
// The same for each cross plane shown, their faces in one list.
RenderFace** buildCrossPlaneCutFaces(int32_t* count);
void releaseClipCutFaces();

// OpenGL (inside a frame): clip plane 0 keeps the side of ToolState word 11.
void setGlClipPlanesEnabled(int16_t on);
// OpenGL clip plane `index` keeping the far side of cross plane k, or with `nearSide` its near side.
void enableCrossClipPlane(int index, int16_t k, bool nearSide);
// The clipping plane made cross plane k, its side away from the viewer kept.
void takeCrossPlaneAsClippingPlane(int16_t k);
// By clipDisplayMode: 0 the caps, 1 and 2 the cut elements' faces (unlit, lit); others nothing.
void drawClippingPlaneSection();
void drawStencilCaps();
// Draws the faces of the elements the plane cuts (clip state 0) through the stencil.
void drawClippedVolume();
// Of the last drawClippedVolume: an element's clip state (1 no node strictly on the kept
// side, -1 all of them, 0 cut; 1 for elements not classified) and, by node table position,
// a node's count of uses by elements of states 1 and 0 and whether a surface of a taken
// volume holds it.
int16_t clippedElementState(const Element* element);
int16_t clippedNodeUseCount(const Node* node);
bool isClippedNodeOnSurface(const Node* node);
// The slices of every cut element at each shown cross plane, as drawSectionPlaneSlices
// draws them (shadeLevels: one a plane), or with `openPartsOnly` only where the other
// shown planes lay the plane open.
void drawCrossPlaneSections(const double* nodeValues = nullptr, int16_t bandLineStyle = 0,
                            const double* shadeLevels = nullptr, bool openPartsOnly = false);
// The open part of each plane's section (its cap, or the faces of the elements it cuts).
void drawCrossPlaneCaps();
// The slices of all cut elements at the clipping plane, the faces of the section mesh cut
// from the elements' section tetrahedra (so quadratic shapes are cut too): in
// contour bands of the values (one per node, by table position) where the element's
// contour mark is 1, plain in the face pen otherwise or without values; the band lines in
// their style (0 none); with a shade level of 0 or more the bands are lit by it.
void drawSectionPlaneSlices(const double* nodeValues = nullptr, int16_t bandLineStyle = 0, double shadeLevel = -1.0);
// One slice triangle (its values in vertexValues), skipped when two corners coincide.
void emitSliceTriangleColoured(RenderFace* triangle);
void emitSliceTrianglePlain(RenderFace* triangle);
// The element's closed cut polygon through the stencil polygon drawer.
void drawElementCutPolygon(const Element* element, double level);
// The element's side triangles, lit (clipDisplayMode 2) or unlit, through the stencil face drawers.
void drawCutElementFaces(const Element* element);
// The stencil drawers: the state (test, mask, operation) is the caller's.
void drawCutPolygonWithStencil(const SectionPoint* polygon, int16_t count);
void drawCutFaceWithStencil(Node* const triangle[3]);
void drawCutFaceUnlitWithStencil(Node* const triangle[3]);
