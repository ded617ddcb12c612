// The OpenGL side of the view: the context of the view window, the viewport (the
// view image), the modelview and projection built from the program's own view
// transform so that OpenGL lands on the same pixels, and the centring of the
// displayed coordinates while a frame is open.
#pragma once

#include <cstdint>

struct GlViewMatrices {
    double modelview[16];     // column-major, as loaded into OpenGL
    double projection[16];    // read back after each projection load
    int32_t viewport[4];
    int32_t viewportWidth, viewportHeight;
};
extern GlViewMatrices glView;

struct PerspectiveParameters {
    double cameraAngle;       // degrees, 54 after a reset
    double fovY, aspect, eyeDistance, farDistance, depthShift;
    double viewMin[3], viewMax[3];
    double halfHeight;
};
extern PerspectiveParameters perspective;

struct GlViewCache {
    double modelview[16], projection[16];
    double width, height;
};
extern GlViewCache glViewCache;

// The view window's context: made at the window's creation (with the image's size),
// resized with it and released when it closes. Without a context nothing is drawn
// through OpenGL and glContextReady stays 0.
bool openViewGlContext(int32_t width, int32_t height);
void resizeViewGl(int32_t width, int32_t height);
void closeViewGlContext();
// True while OpenGL is the user's choice and the context exists.
bool isOpenGlDrawing();

// The viewport covers the view image.
void setGlViewport(int32_t width, int32_t height);
void resetGlMatrices();
// One unit per pixel over the viewport, for overlays.
void setPixelOrthoProjection();
void loadGlViewMatrices();
void buildGlModelviewMatrix();
void computePerspectiveParameters();
// The depths toward the viewer (pixels, about the view centre) between which the parallel
// projection keeps what is drawn: the model's nodes, points, control points, surface
// primitives and the grid box, with a margin, and at least -3000 to 2000.
void computeParallelDepthRange(double* nearDepth, double* farDepth);
// The depth span of what the slab holds besides the table's nodes (points, curves,
// primitives, the grid box), widening the span given.
void takeParallelDepthsBesideNodes(double* lowest, double* highest);
// The frame has ended: the nodes' depth span its centring worked out is no longer theirs.
void forgetCentredNodeDepths();
void loadGlProjection();
// Window x, y (y from the top) and depth of a model point through the stored matrices.
double* projectPointToWindowGl(const double point[3], double out[3]);
// Its inverse: the model point at window x, y (y from the top) and depth; false when the
// matrices do not invert.
bool unprojectWindowPointGl(const double window[3], double out[3]);
// On: every displayed coordinate is shifted by minus the view centre; off: put back
// exactly as it was.
void setCentredCoordinates(uint8_t on);
uint8_t refreshGlViewCache();
// The perspective switch already holds its new value: the picture passes in twenty
// frames from the old projection to the new one, then every coordinate is put back.
extern uint8_t projectionMorphRunning;
void animateProjectionChange();
