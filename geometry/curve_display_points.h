// The display points of curves: the one shared buffer that holds the points of the
// curve evaluated last, its growth, and the dispatcher that fills it by curve kind.
#pragma once

#include <cstdint>

struct Curve;

struct CurvePointBufferRecord {
    double (*points)[3];
    double* parameters;        // filled only by the member-diagram drawing
    double* values;
    int16_t pointCount;
    int16_t splineResolution;  // display points per span of the spline kinds; 10
    int32_t capacity;
};
extern CurvePointBufferRecord CurvePointBuffer;

// Grows the three arrays by 1000 points until pointCount + 100 fit.
void growCurvePointBuffer();
// Fills the buffer with the display points of one curve segment (not its linked segments).
void tessellateCurve(const Curve* curve);
