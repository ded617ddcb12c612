// Which segment of a curve chain passes through a point, and the cut of a chain there
// into a first part (the segments before the point and the piece up to it) and a
// second part (the piece from the point and the segments after it).
#pragma once

#include <cstdint>

struct Curve;
struct ModelPoint;

// What the test leaves and the split reads; the split point, parameter and tangents
// are set by the caller.
struct ChainHitRecord {
    int16_t hitSegment;             // position of the hit segment in the chain; 0 before the test
    int16_t hitDisplaySegment;      // display segment k (points k to k + 1) of a polyline hit
    double hitAngle;                // arcs: signed angle from the segment's start to the point
    double segmentParameter;        // 0 to 1 along the last straight segment tested
    ModelPoint* splitPoint;
    double splitParameter;          // cubic splines and parabolas: the curve parameter of the point
    double splitTangents[3][3];     // cubic splines: start, split point and end tangents
    int16_t segmentCounter;         // segments copied before the hit one; 0 before splitting
};
extern ChainHitRecord ChainHit;

// Tests the segments from the given one on; sets each tested segment's hit kind.
bool hitTestCurveChain(Curve* curve, const double* point);
bool isPointOnSegment(const double* a, const double* b, const double* p);
bool isPointOnArcSegment(const Curve* curve, const double* p);
bool isPointOnEllipseSegment(Curve* curve, const double* p);
bool isPointOnSplineSegment(Curve* curve, const double* p);

// The two parts around the split point; the chain itself is not changed. A piece
// dropped by a re-based closed curve has kind -1 for the caller to free.
void splitCurveChainAt(Curve* curve, Curve** firstOut, Curve** secondOut);
Curve* copyCurveChain(const Curve* curve);

void splitLineSegment(const Curve* segment, Curve* firstPiece, Curve* secondPiece);
void splitArcSegment(const Curve* segment, Curve* firstPiece, Curve* secondPiece);
void splitCubicSplineSegment(const Curve* segment, Curve* firstPiece, Curve* secondPiece);
void splitParabolaSegment(const Curve* segment, Curve* firstPiece, Curve* secondPiece);
void splitPolylineSegment(const Curve* segment, Curve* firstPiece, Curve* secondPiece);
