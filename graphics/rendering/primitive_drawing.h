// The line pictures of the sphere, flat plane, cylinder, torus and patch primitives through the
// polyline passes: drawing, window extents and rubber-band touch; their filled window
// areas; and the screen box of any primitive for the fit of the view.
#pragma once

#include <cstdint>
#include <vector>

struct SurfacePrimitive;

// Set only around the region preview's drawing: outlines alone.
extern uint8_t outlineOnlyDrawing;

// The kind's lines in the current polylinePass; true on a touch (pass 9 only).
bool drawSurfacePrimitiveLines(const SurfacePrimitive* primitive);
bool drawSpherePrimitive(const SurfacePrimitive* primitive);
bool drawFlatPlanePrimitive(const SurfacePrimitive* primitive);
bool drawCylinderPrimitive(const SurfacePrimitive* primitive);
bool drawTorusPrimitive(const SurfacePrimitive* primitive);
// Patches: the lines of constant u and of constant v (only the four edges while
// outlineOnlyDrawing is set), after the control net in silver when it is shown. A Bezier
// patch's lines are Bezier curves through the net's weighted rows; B-spline and Lagrangian
// patches are evaluated point by point with clamped knots, their degrees cut to the net.
bool drawBezierSurfaceLines(const SurfacePrimitive* primitive);
bool drawBsplineSurfaceLines(const SurfacePrimitive* primitive);
void drawSurfaceControlNet(const SurfacePrimitive* primitive);
// A NURBS patch is drawn quadratic with unit weights over clamped integer knots; in OpenGL
// its first family of lines in red, the second in blue.
bool drawNurbsSurfacePrimitive(const SurfacePrimitive* primitive);
// Knots 0, 0, 0, 1, ..., n - 2 repeated for the order; the n basis values of that order at x.
std::vector<float> makeClampedIntegerKnots(int32_t n, int32_t order);
void computeSplineBasisByOrder(int32_t order, float x, int32_t n, const float* knots, float* out);
// Marks at the defining points and every control point; patches' nets too while shown.
void showPrimitiveControlPointMarks(const SurfacePrimitive* primitive);
// A patch touches the box when one of its boundary curves does.
bool testFreeFormSurfaceInBox(const SurfacePrimitive* primitive);
// The span of the clamped knots t (m of them) holding x, and the degree + 1 basis values there.
int32_t findBsplineKnotSpan(int32_t m, int32_t degree, double x, const double* t);
void computeBsplineSpanBasis(int32_t degree, int32_t span, double x, const double* t, double* out);
// The boundary curves in their geometric shape, never their mesh.
void drawSurfacePrimitiveBoundaryCurves(const SurfacePrimitive* primitive);
// passWindowBox holds the window extents of the primitive's lines afterwards.
void measureSurfacePrimitiveExtents(const SurfacePrimitive* primitive);
// Whether the primitive's lines touch passWindowBox, set by the caller.
bool testSurfacePrimitiveInBox(const SurfacePrimitive* primitive);
// The area the primitive covers on the screen, in the current brush and edge pen.
void fillSurfacePrimitive(const SurfacePrimitive* primitive);
// Grows the screen bounds by the points that bound the primitive's picture (its silhouette
// box for spheres, cylinders and tori, the four corners of a flat plane).
void takePrimitiveIntoScreenBounds(const SurfacePrimitive* primitive, double min[2], double max[2]);
