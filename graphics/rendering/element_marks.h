// What the Element Info window draws over the view: an element's node
// numbers and its in-plane axis arrows.
#pragma once

#include <cstdint>

struct Element;

// Each node's number + 1 in blue at its projected point, as the node numbers are drawn.
void drawElementNodeNumbers(const Element* element);
// The element's screen centre and the unit screen directions (y down) of its x and y
// arrows: kind 2 from the surface tangents at its centre, kinds 1 and 3 from its local
// axes. False when the element has none or an axis points at the viewer.
bool computeElementAxisArrows(const Element* element, int16_t kind, double centre[2], double directions[2][2]);
constexpr int32_t axisArrowLength = 40, axisArrowHead = 7, axisArrowLabelDistance = 46;
// Two red arrows from the centre with "x" and "y" in blue beyond their tips.
void drawElementAxisArrows(const Element* element, int16_t kind);

// The in-plane tangents along the element's first side (x) and toward its last node (y),
// taken at its centre from its corner nodes, and the unit normal x cross y (the side the
// node order turns counter-clockwise about). False for fewer than three nodes or a flat
// or folded element.
bool computeSurfaceElementDirections(const Element* element, double tangentX[3], double tangentY[3], double normal[3]);
// Edit > "Element Orientation" > "Surface Normal", "Tangent: Local x" and "Tangent: Local
// y" (positions 1 to 3) with the surface mesh and surface element pick tools: one arrow on
// every element of the selected surface meshes, or a notice when none is selected. False
// for the other items and tools, which the menu's own handler takes.
bool showSurfaceOrientationByMenu(int16_t position);
// What the arrows last showed: 0 tangent x, 1 tangent y, 2 normal (2 at start-up); and
// the number of arrows drawn by the last showing.
struct SurfaceOrientationShown {
    int16_t lastSurfaceDirection = 2;
    int16_t lastTangent = 0;   // 0 none, 1 x, 2 y
    int32_t arrowsDrawn = 0;
    int16_t axisTool = 0;      // the pick tool the line or volume element axes were shown with
};
SurfaceOrientationShown& surfaceOrientationShown();
// Overlay kinds of the arrows (elementOrientationDisplay): line element axes x, y, z; the
// surface normals and tangents x and y; volume element axes x, y, z.
constexpr int16_t overlayLineAxisX = 1, overlayLineAxisZ = 3;
constexpr int16_t overlaySurfaceNormals = 4, overlaySurfaceTangentX = 5, overlaySurfaceTangentY = 6;
constexpr int16_t overlayVolumeAxisX = 7, overlayVolumeAxisZ = 9;
// The arrows of the overlay kind shown last (elementOrientationDisplay 4 normals, 5 and 6
// tangents x and y), drawn again over the view's picture; the number drawn.
int32_t redrawOrientationOverlay();
// The element edges marked for Edit > "Element Edge to Curve", with the highlight pen.
void drawMarkedElementEdges();
// After "Reverse Normal" (position 5) with the surface pick tools and a surface selected,
// the direction shown last is shown again over the turned elements; after "Local x to y"
// or "Local y to x" (8, 9) with any tool, the tangent shown last.
void showSurfaceDirectionAfterReverse(int16_t position);
// The tangents turned by an in-plane axis code: each quarter turn takes x to y and y to -x.
void turnTangentsByAxisCode(int8_t code, double tangentX[3], double tangentY[3]);
// The element's local triad (rows x, y, z), as the analysis takes it.
bool computeElementTriad(const Element* element, double triad[3][3]);
// "Surface Normal", "Tangent: Local x", "Tangent: Local y" (positions 1 to 3, there "Local
// x", "Local y", "Local z") with the curve and line element tools: an arrow along that
// local axis at the middle of every line element of the selected curves or elements (all
// when none is), and at the middle of a curve without elements; with the volume mesh and
// volume element tools, at the middle of the first two nodes of every element. Red x,
// green y, blue z. False for other items and tools.
bool showElementAxesByMenu(int16_t position);
