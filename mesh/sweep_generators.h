// Revolve and twist: the axis frame and polar placement of points turned about an axis,
// the graded sweep tables, and the surfaces swept from a chain of picked curves.
#pragma once

#include <cstdint>

// Rows v, u, a (a along the axis from its first point to its second); o0, o1 the first
// axis point along v and u.
struct AxisFrame {
    double rows[3][3];
    double o0, o1;
};
extern AxisFrame axisFrame;

// What the revolve and twist panels hand to the generators; the axis is the defining
// line's extrusionDirectionPoints.
struct SweepSettings {
    double revolveAngle;      // degrees
    uint8_t fullRevolution;
    double extrusionHeight;   // twist: the rise along the axis over the whole angle
};
extern SweepSettings sweepSettings;

void setAxisFrame(const double* first, const double* second);
// (p . v, p . u, p . a).
void toFramePoint(const double* p, double* framePoint);
void toAxisPolar(const double* framePoint, double* radius, double* angle);
// A positive angle turns by the right-hand rule about the direction from the axis's
// second point to its first; a positive height moves from the first point toward the second.
void placeSweptPoint(double height, double angle, const double* framePoint, double radius, double* out);
void placeRotatedPoint(double angle, const double* framePoint, double radius, double* out);

// Angles (radians) and heights of every sweep position after the last prepareSweepTables.
void prepareSweepTables(double height);
const double* sweepAngles(int32_t* count);
const double* sweepHeights(int32_t* count);

// A segmented curve through count new chain points, each filled by fill (copied from a
// grid or chain and placed), appended to nothing yet; null when fewer than two nodes.
struct Curve;
struct SeedPoint;
Curve* createCurveThroughPoints(int32_t count, void (*fill)(int32_t i, SeedPoint* out, void* context), void* context);

// A curve through count grid points stride apart, appended to the curve table and to
// the boundary curves of the surface being built; or a curve of the table added to them.
void addSweptBoundaryCurve(SeedPoint* const* first, int32_t count, int32_t stride);
void addBoundaryCurveToCurrentSurface(Curve* curve);

bool revolveCurvesIntoSurface();
bool twistCurvesIntoSurface();
bool buildSweptCurveSurface(int16_t generatorCode, bool closeSeam, double height);
// Every picked surface mesh turned (10) or twisted (23) into a volume of layers.
bool revolveSurfacesIntoVolumes();
bool twistSurfacesIntoVolumes();
