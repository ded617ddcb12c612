// The cross planes: three section planes through one common point, plane k normal to
// axis k, and the "Orthogonal planes" tool that places them. The views cut away the
// octant of the model nearest the viewer, so that the three cut faces are seen.
// A plane is tilted by dragging its handle, the corner where its outline meets the box edge
// nearest the viewer, along that edge; the three planes stay mutually perpendicular.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct PlatformMenu;

struct CrossPlaneState {
    double crossPlanePositions[3];   // the common point P
    double crossPlaneRatios[3];      // (P_k - min_k) / (max_k - min_k)
    uint8_t crossPlaneInputByCoordinates;
    double crossPlaneSavedExtents[2][3];
    double savedCrossPlanePositions[3], savedCrossPlaneRatios[3];
    uint8_t crossPlanesDisplayed;    // the tool has shown the planes since the model was cleared
    double crossPlaneNormals[3][3];  // row k: plane k's unit normal, the axes when untilted
    double savedCrossPlaneNormals[3][3];
    // Per plane: corner 0 = P, corners 1 and 3 on box faces, corner 2 on the box edge
    // through the near corner; the display copy is stretched over hidden planes.
    double crossPlaneFaces[3][4][3];
    double crossPlaneDisplayFaces[3][4][3];
    int16_t crossPlaneNearCorner;    // box corner index: bit k set = maximum along axis k
    int32_t crossPlaneHandleMarker[2];   // window point of the drawn marker, -10000 when none
};
extern CrossPlaneState CrossPlanes;
// "Instant Update" of the section tools' options.
extern uint8_t sectionInstantUpdate;

// Whether plane k (DisplayFlags items 0 to 2) is shown.
bool isCrossPlaneShown(int16_t k);
// +1 when the positive side of plane k's normal faces the viewer, else -1.
int16_t crossPlaneViewerSide(int16_t k);
// n_k . (point - P).
double crossPlaneDistance(int16_t k, const double point[3]);
// Whether plane k's normal is still axis k.
bool isCrossPlaneUntilted(int16_t k);
// The normals back to the three axes.
void resetCrossPlaneNormals();

// Corner c of the box round the model: bit k of c set takes the maximum along axis k.
void crossPlaneBoxCorner(int16_t c, double point[3]);
// Box edge 4k + m runs along axis k from the corner with bit k clear (m's bits 0 and 1 the
// bits of axes k+1 and k+2) to the one with it set.
void crossPlaneBoxEdge(int16_t edge, double start[3], double end[3]);
// The near corner and the four corners of each plane's face (and its display copy).
void computeCrossPlaneFaces();
// Tilts plane edge/4 so that its corner 2 sits where the pointer lies along box edge
// `edge` (its middle with `reset`); false, nothing changed, when the pointer is off the edge
// (more than 5 pixels aside or beyond an end).
bool tiltCrossPlaneAlongBoxEdge(PixelPoint pointer, int16_t edge, bool reset);
// Tilts plane handle/2 about its face edge (handle odd: corners 2-3, even: corners 1-2),
// the edge's corners shifted along axis k by the pointer's offset from the press.
void tiltCrossPlaneByEdge(PixelPoint press, PixelPoint pointer, const double pressCorners[4][3], int16_t handle);
// With OpenGL: the outer face edge of a shown plane within 5 pixels (corners 1-2 of plane k
// as 2k, corners 2-3 as 2k + 1), or -1.
int16_t pickCrossPlaneEdge(PixelPoint pointer);
// With OpenGL: the shown plane whose face lies under the pointer, the nearest to the viewer
// where faces overlap; -1 when none.
int16_t pickCrossPlaneFace(PixelPoint pointer);
// Moves the common point from pressP along plane k's normal by the pointer's offset from the
// press along the normal's screen image.
void moveCrossPlaneOpenGl(PixelPoint press, PixelPoint pointer, const double pressP[3], int16_t k);
// Inside an OpenGL frame: each shown plane's face as a red line loop over the picture.
void crossPlaneOutlinesGl();
// The marker on plane k's handle in exclusive-or (the previous one erased); k < 0 forgets it.
void drawCrossPlaneHandleMarker(int16_t k);

void setCrossPlaneFromRatio(int16_t k);
void setCrossPlaneFromCoordinate(int16_t k);
// Every ratio 0.5 and all three planes shown.
void resetCrossPlanePlaces();

void startCrossPlaneTool();
void exitCrossPlaneTool();
// Items of the tool's options: 1-3 "XY Plane", "YZ Plane", "ZX Plane" (the planes normal
// to x, y and z), 5 "By Coordinates", 6 "By Ratio", 7 "Reset Planes", 9 "Instant Update".
void handleCrossPlaneMenu(int16_t position);
// The marks of the options menu from the current settings.
void checkCrossPlaneMenuItems(PlatformMenu* menu);
// A press in the view with the tool current: with OpenGL on a plane's handle, an outer edge
// of its face or the face, the drag tilts or moves it (above); elsewhere on an edge of a
// shown plane's outline, the drag moves that plane along its axis by the pointer's step
// along the axis on the screen, its outline drawn on the window; the cut is redrawn at
// every step with "Instant Update", else at the release.
void trackCrossPlaneMouse();
// The view's repaint shows its image afresh: the dragged plane's outline is put back over it,
// or at rest every shown plane's outline.
void redrawCrossPlaneDragOutline();
// After every redraw with the tool current, without OpenGL: the shown planes' outlines in
// red over the view window, redrawn plainly (no exclusive-or).
void redrawCrossPlaneOverlay();
// The typed point (coordinates or ratios, as chosen) moves the three planes.
void applyCrossPlaneInput(const double values[3]);
