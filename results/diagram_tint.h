// Shading of the area between a member's axis and its diagram: areas are marked in a
// grid of tint codes the size of the view image, then applied to the image's pixels
// in one pass, so overlapping areas of one group never shade a pixel twice.
#pragma once

#include <cstdint>

// Tint of one pixel (blue, green, red bytes) by a code 1..10; other codes leave it.
void applyDiagramTintCode(uint8_t code, uint8_t* bgr);

// The brackets do nothing unless the pass is 1, the area-filled style is on and the
// views are not drawn through OpenGL; they act on the bitmap of the current drawing DC.
// The probe's pass (probeTintPass) needs only the software views.
constexpr int16_t probeTintPass = 2;
void beginDiagramTintOverlay(int16_t pass);
void clearDiagramTintOverlay(int16_t pass);
void applyDiagramTintOverlay(int16_t pass);
void endDiagramTintOverlay(int16_t pass);
bool isDiagramTintOverlayActive();

struct TintPoint {
    int32_t x, y;
};
// Segment types: 1 first, 2 middle, 3 last segment of a member, 4 a single segment.
// The overlay then holds fills to apply.
void fillDiagramTintQuad(TintPoint p0, TintPoint p1, TintPoint p2, TintPoint p3, int16_t segmentType, bool closeAxis);
// One band standing alone: the area between two axis points and their diagram points,
// outlined on its three diagram sides, its axis side closed.
void fillDiagramTintBand(TintPoint axis0, TintPoint diagram0, TintPoint diagram1, TintPoint axis1);
// The whole area of one member from its stations: axis and diagram points in the window.
void fillMemberDiagramArea(const TintPoint* axis, const TintPoint* diagram, int32_t stations);
// The same with the part between the ratios lo and hi along the member (the stations'
// ratios given) in its own tint; with wholeArea false only that part is marked.
void fillMemberDiagramAreaInRange(const TintPoint* axis, const TintPoint* diagram, const double* ratios, int32_t stations,
                                  double lo, double hi, bool wholeArea);
// A polygon marked with the code, clipped to the band across the line from one point to
// the other that lies between them; nothing when the two points coincide.
void fillDiagramTintPolygonBetween(const TintPoint* points, int32_t count, TintPoint from, TintPoint to, uint8_t code);
// The code marked at a pixel (0 outside or when inactive), for checks of the marking.
uint8_t diagramTintCodeAt(int32_t x, int32_t y);
