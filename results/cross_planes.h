// The cross planes: three section planes through one common point, plane k normal to
// axis k, and the "Orthogonal planes" tool that places them. The views cut away the
// octant of the model nearest the viewer, so that the three cut faces are seen.
// LEAST: the planes are not tilted, and their outlines are drawn on the window only while
// one is dragged.
#pragma once

#include <cstdint>

struct PlatformMenu;

struct CrossPlaneState {
    double crossPlanePositions[3];   // the common point P
    double crossPlaneRatios[3];      // (P_k - min_k) / (max_k - min_k)
    uint8_t crossPlaneInputByCoordinates;
    double crossPlaneSavedExtents[2][3];
    double savedCrossPlanePositions[3], savedCrossPlaneRatios[3];
    uint8_t crossPlanesDisplayed;    // the tool has shown the planes since the model was cleared
};
extern CrossPlaneState CrossPlanes;
// "Instant Update" of the section tools' options.
extern uint8_t sectionInstantUpdate;

// Whether plane k (DisplayFlags items 0 to 2) is shown.
bool isCrossPlaneShown(int16_t k);
// +1 when the positive side of axis k faces the viewer, else -1.
int16_t crossPlaneViewerSide(int16_t k);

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
// A press in the view with the tool current: on an edge of a shown plane's outline, the
// drag moves that plane along its axis by the pointer's step along the axis on the
// screen, its outline drawn on the window; the cut is redrawn at every step with
// "Instant Update", else at the release.
void trackCrossPlaneMouse();
// The view's repaint shows its image afresh: the dragged plane's outline is put back over it.
void redrawCrossPlaneDragOutline();
// The typed point (coordinates or ratios, as chosen) moves the three planes.
void applyCrossPlaneInput(const double values[3]);
