// The surface primitive under a window point: each primitive's parameter square sampled
// on a small grid and the cells around the point refined until they are under two pixels;
// the front-most hit over all primitives wins.
#pragma once

#include "platform/window_system.h"

struct SurfacePrimitive;

// Where the last primitive pick hit: the parameters (u, v) and the window point.
struct PrimitivePickRecord {
    double parameters[2];
    double screen[3];
};
extern PrimitivePickRecord primitivePick;

// At the pointer; also kept as the pick's last cursor point.
SurfacePrimitive* pickPrimitiveAtCursor();
SurfacePrimitive* pickPrimitiveAtPoint(PixelPoint point);
// The table index of the first shown primitive that the rubber band's rectangle picks in its
// mode (1: a 9 by 9 grid of the primitive's parameter square wholly inside; 2: a line of
// that grid meets the rectangle); -1 when none does.
int32_t pickPrimitiveInRectangle(const PixelRect& rect, uint8_t mode);
// The parameters of the primitive's point under the window pixel; false when it is not hit there.
bool findPrimitiveParametersAtPixel(const SurfacePrimitive* primitive, PixelPoint point, double parameters[2]);
// Whether the primitive is hit at the current target; its best hit is kept for the caller.
bool testPrimitiveAtTarget(const SurfacePrimitive* primitive);
bool refinePrimitivePick(const SurfacePrimitive* primitive, double uFrom, double uTo, double vFrom, double vTo,
                         int16_t level);
