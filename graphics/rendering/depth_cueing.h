// Depth cueing: near parts bright, far parts dark. One depth range over the projected
// nodes serves the depth-cued wireframe (lines shaded from end to end, nearer lines
// winning pixel by pixel) and the fade factor of the shaded renderers.
#pragma once

#include <cstdint>

struct DepthCueRange {
    double smallest, largest, difference;   // largest is nearest to the viewer
    uint8_t queuingColorOn;                 // "Depth Queuing color" of the greenhouse views
};
extern DepthCueRange depthCueRange;
extern double depthCueFactor;               // of the last queried depth: 0 nearest, 0.7 farthest
extern int16_t antiAliasMagnification;      // 1, or 4 while anti-aliased frames are rendered

// With flaggedOnly, only nodes in use count. Nothing while depth cueing is off.
void updateDepthCueRange(bool flaggedOnly);
double computeDepthCueFactor(double depth);
void drawDepthCuedSurfaceEdges();
void drawDepthCuedLineElements();
// One line with a shade level at each end; a lower level never covers a higher one.
void drawDepthCuedLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t level0, int32_t level1);
// The depth-cued redraws of the model (surface models and line-element models).
void redrawDepthCuedModel();
void redrawDepthCuedLineModel();
// The shade colour map of the depth-cued lines: levels 1 to 120.
void selectShadeColorMap();
// With "Depth Queuing color" on, each node's depth slot (screenCoordinates[2]) becomes a
// factor from 0.1 (farthest) to 1.0 (nearest); all nodes at one depth take 1.0.
void computeDepthQueuingFactors();
