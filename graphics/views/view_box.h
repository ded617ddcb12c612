// The view box: a wire box round the model that the rotate tool draws over the view,
// projected about its own centre, with its edges marked visible or hidden and its faces
// front or back.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct ViewBoxCorner {
    double point[3];
    double screen[3];   // x, y in pixels and the depth, larger nearer the viewer
};

struct ViewBoxEdge {
    ViewBoxCorner* a;
    ViewBoxCorner* b;
    int16_t group;      // 0 along x, 1 along y, 2 along z
    double angle;       // about the box axis of its group, radians
    double radius;      // distance from that axis
    uint8_t visible;
};

struct ViewBoxFace {
    ViewBoxCorner* corners[4];
    ViewBoxEdge* edges[4];   // edge k joins corner k and corner k + 1
    uint8_t front;
};

// The cross on a face of the box that the face pick follows: the picked point, the ends
// of its two lines, the face and the point's face parameters.
struct FaceCross {
    PixelPoint point;
    PixelPoint ends[4];
    int16_t face;   // -1 none
    double s, t;
};

struct ViewBoxRecord {
    ViewBoxCorner cornerRecords[8];
    ViewBoxCorner* corners[8];   // by depth after each projection: the farthest first
    ViewBoxEdge edges[12];
    ViewBoxFace faces[6];
    double boxCentre[3];
    double boxCentreOnScreen[3];
    double boxPanOffset[2];
    FaceCross faceCross;
    double selectionExtents[2][3];   // the box of source 1: lowest and highest corner
};
extern ViewBoxRecord ViewBox;

// The box round the model (source 0) or round selectionExtents (source 1, the objects
// the mesh tools move).
void buildViewBox(int16_t source);
// The visible edge within 10 pixels of the window point, the nearest; null when none.
ViewBoxEdge* pickViewBoxEdgeAt(PixelPoint p);
// The visible edges shifted on the window by the pixels, or with the corners scaled about
// the box centre by the factors of the model axes: mode 1 plain, any other exclusive-or.
void drawViewBoxOutlineOffset(uint8_t mode, const int32_t shift[2]);
void drawScaledViewBoxOutline(uint8_t mode, const double factors[3]);
void projectViewBoxCorners();
void classifyViewBoxEdges();
void markFrontFaces();
// The visible edges on the view window: mode 1 plain, any other exclusive-or.
void drawVisibleViewBoxEdges(uint8_t mode);
// The section displays' switches, toggled together by Ctrl: the box drawn in OpenGL
// pictures, the clipping plane's outline with it, and the cross planes' outlines.
extern uint8_t clipBoxShown, viewBoxShownGl, crossPlaneOutlinesShownGl;
// Inside an OpenGL frame: the twelve edges of the model box, those at the farthest corner in
// light blue, the others blue; nothing while clipBoxShown is off.
void drawViewBoxEdgesGl();
// Inside an OpenGL frame, with the box shown: its edges and, while the clipping display
// is on and viewBoxShownGl is set, the clipping plane's outline; while the cross planes
// are shown and crossPlaneOutlinesShownGl is set, their outlines.
void drawViewBoxInGl();
// The model point where box edge 0-11 starts, from the model extents.
void viewBoxEdgeStart(int16_t edge, double point[3]);
void toggleSectionDisplayBoxes();
// The three switches set together: on at a section tool's start with OpenGL, off at its end.
void setSectionDisplayBoxes(uint8_t shown);
// Inside an OpenGL contour of a section tool's cut, over it: the box and, with the clipping
// display and viewBoxShownGl, the plane's outline; the cross planes' outlines are the
// contour's own. Nothing while clipBoxShown is off.
void drawSectionToolBoxOverContourGl();
// All twelve edges on the view window, none while OpenGL is on.
void drawAllViewBoxEdges();
// The rotate tool's overlay after every redraw: the box with its visible edges.
void drawRotateToolViewBox();
// The rotate tool (38) started and left: the box drawn whole at the start, the view drawn
// again without it at the end.
void startFaceTurnMode();
void leaveFaceTurnMode();
// The rotate tool with the edge lock (cube lock mode 1): the visible edges at its start, a
// press on one drags it and turns the view about the model axis it runs along (the box
// follows in exclusive-or, the model is drawn at the release). Left, the view is drawn again.
void dragViewBoxEdge();
void startEdgeRotateMode();
void leaveEdgeRotateMode();
// The face pick: the cross on the front face under a window point (mode 0 the first
// drawing, 1 following, 2 following on the back faces), drawn in exclusive-or; the press
// of the rotate tool follows the pointer with it, and a double click turns the view so
// that the picked point of the box faces the viewer.
void hitTestViewBoxFaces(PixelPoint point, int16_t mode);
void trackViewBoxFacePoint();
void turnViewToFacePoint();
// A press on a visible edge dragged as the edge lock drags it, the view put back at the
// release: the edge's model axis and the angle (radians) the view turned through about it;
// false when no edge was under the press or the pointer never moved.
bool dragViewBoxEdgeTurn(int16_t* axis, double* angle);
// The press of the rotate tool in the view, by its lock mode.
void pressRotateTool();
