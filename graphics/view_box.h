// The view box: a wire box round the model that the rotate tool draws over the view,
// projected about its own centre, with its edges marked visible or hidden and its faces
// front or back.
#pragma once

#include <cstdint>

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

struct ViewBoxRecord {
    ViewBoxCorner cornerRecords[8];
    ViewBoxCorner* corners[8];   // by depth after each projection: the farthest first
    ViewBoxEdge edges[12];
    ViewBoxFace faces[6];
    double boxCentre[3];
    double boxCentreOnScreen[3];
    double boxPanOffset[2];
};
extern ViewBoxRecord ViewBox;

// The box round the model (source 0); the sources of the selection extents belong to the
// move and scale tools, which are not built.
void buildViewBox(int16_t source);
void projectViewBoxCorners();
void classifyViewBoxEdges();
void markFrontFaces();
// The visible edges on the view window: mode 1 plain, any other exclusive-or.
void drawVisibleViewBoxEdges(uint8_t mode);
// All twelve edges on the view window, none while OpenGL is on.
void drawAllViewBoxEdges();
// The rotate tool's overlay after every redraw: the box with its visible edges.
void drawRotateToolViewBox();
// The rotate tool (38) started and left: the box drawn whole at the start, the view drawn
// again without it at the end.
void startFaceTurnMode();
void leaveFaceTurnMode();
