// The tool state words shared by the whole program: the current tool, the
// current command and their companions; the tool codes and their predicates; the
// entry points that change the tool, which run the routines the shell registers at
// start-up (the tools themselves stay with their owners).
#pragma once

#include <cstdint>

constexpr int toolStateWordCount = 64;
extern int16_t toolState[toolStateWordCount];

// Named words of toolState.
enum ToolStateWord : int {
    wordClipPlaneValueShown = 4,
    wordContourDisplayObject = 6,
    wordRenderKind = 7,
    wordPreviewOption = 12,
    wordValueSearchMode = 13,  // the search of displayed diagram values, 0 none
    wordCurrentTool = 14,
    wordCurrentCommand = 15,
    wordLastCommand = 16,      // the tool or command that was current before the present one
    wordLastAction = 17,       // the last-action codes below
    wordModelResetMark = 26,
    wordScreenWidth = 27,
    wordScreenHeight = 28,
    wordFrameWidth = 29,
    wordFrameHeight = 30,
    wordGreenhouseViewState = 31   // the greenhouse view's state, houseViewAfterReset once a house is made
};

// The greenhouse view's state (word wordGreenhouseViewState) once a house is reset.
constexpr int16_t houseViewAfterReset = 10;

// Last-action codes (word wordLastAction).
constexpr int16_t stageDeletedAction = -275, objectsIncludedAction = -276, objectsExcludedAction = -277;

// Tool codes (word wordCurrentTool); the tool-bar button number is the tool code for
// buttons 1 to 39.
constexpr int16_t toolNone = 0;
constexpr int16_t toolStraightLine = 1, toolCircle = 2, toolEllipse = 3, toolCurve = 4, toolRectangle = 5;
constexpr int16_t toolPlanePointPick = -51;       // the working-plane points of "Construct Plane"
constexpr int16_t toolSurface = 6, toolSphere = 7, toolCylinder = 8, toolTorus = 9;
constexpr int16_t toolSelectNode = 10, toolSelectCurve = 11, toolSelectSurface = 12, toolSelectRegionBoundary = 13,
                  toolSelectSurfaceMesh = 14, toolSelectVolumeMesh = 15, toolSelectLineElement = 16,
                  toolSelectSurfaceElement = 17, toolSelectVolumeElement = 18;
constexpr int16_t toolBaseCurvePick = 91;         // the base curve of the relative-line panel
constexpr int16_t toolReshapeCurve = 19, toolReshapeSurface = 20, toolMarkContour = 21;
constexpr int16_t toolMoveMesh = 22, toolRotateMesh = 23, toolResizeMesh = 24;
constexpr int16_t toolParallelPlanes = 25, toolOrthogonalPlanes = 26, toolClippingPlane = 27;
constexpr int16_t toolMoveGridPlane = 28, toolResizeGridPlane = 29, toolTrackball = 38, toolZoomDial = 39;
// The zoom buttons of the view tool bar: zoom in, fit, centre.
constexpr int16_t toolZoomIn = 35, toolZoomToFit = 36, toolCentreModel = 37;
constexpr int16_t toolGreenhouseNeutral = 80, toolGreenhouseGeometry = 81, toolGreenhouseSections = 82,
                  toolGreenhouseJoints = 83;
constexpr int16_t toolSectionEditor = 99;

// The element selection tools: line, surface and volume elements.
constexpr bool isElementSelectionTool(int16_t tool) {
    return tool >= toolSelectLineElement && tool <= toolSelectVolumeElement;
}
// The selection tools of nodes, curves, surfaces, meshes and elements (not the region boundary pick).
constexpr bool isObjectSelectionTool(int16_t tool) {
    return (tool >= toolSelectNode && tool <= toolSelectSurface) ||
           (tool >= toolSelectSurfaceMesh && tool <= toolSelectVolumeElement);
}
// The tools that select curves: the curve selection and the base-curve pick.
constexpr bool isCurveSelectionTool(int16_t tool) { return tool == toolSelectCurve || tool == toolBaseCurvePick; }
// The greenhouse tools that select members as curves: sections and joints.
constexpr bool isGreenhouseMemberPickTool(int16_t tool) {
    return tool == toolGreenhouseSections || tool == toolGreenhouseJoints;
}
// Those and the geometry tool.
constexpr bool isGreenhouseEditTool(int16_t tool) { return tool == toolGreenhouseGeometry || isGreenhouseMemberPickTool(tool); }

extern int16_t elementSelectKind;    // 1 line, 2 surface, 3 volume elements
extern int16_t pickedObjectKind;     // cleared on every tool change
extern int16_t sectionPlaneKind;     // 4 parallel planes, 3 orthogonal planes, 2 clipping plane, 0 none
extern int16_t navigationMode;       // 1 trackball routines of tool 38
extern uint8_t relativeLinePanelOpen;

// Makes the tool current: the running command and tool are left, the new one is
// started and shown. False when it was current already or its start was refused.
bool selectTool(int16_t tool);
// Runs the exit routine of the current tool; no tool is current afterwards.
void leaveCurrentTool();
// The press routine of the current tool, for a plain press in the view.
void pressCurrentTool();
// The tools that edit the model geometry, which ask first when results are shown.
bool isGeometryTool(int16_t code);
// False when a geometry tool would discard results the user keeps.
bool mayStartTool(int16_t code);

// The routines behind the entry points above, registered by the shell at start-up.
// Until then no tool starts, leaves or presses, and every tool may start.
struct ToolRoutines {
    bool (*selectTool)(int16_t tool);
    void (*leaveCurrentTool)();
    void (*pressCurrentTool)();
    bool (*mayStartTool)(int16_t tool);
};
void registerToolRoutines(const ToolRoutines& routines);
