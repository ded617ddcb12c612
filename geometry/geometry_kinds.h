// Kind codes of the geometry kernel: curve kinds (the kind of a curve segment, also the
// sub-modes of the curve drawing tools) and surface primitive kinds, with their groups.
// Both are stored in model files: never renumber them.
#pragma once

#include <cstdint>

constexpr int16_t curvePoint = 0, curveStraightLine = 1;
constexpr int16_t curveAcuteArc = 10, curveClockwiseArc = 11, curveCounterClockwiseArc = 12, curveThreePointArc = 13,
                  curveCentreAngleArc = 14, curveClockwiseCircle = 16, curveCounterClockwiseCircle = 17,
                  curveThreePointCircle = 18, curveCentreRadiusCircle = 19;
constexpr int16_t curveQuarterEllipse = 21, curveHalfEllipse = 22, curveFullEllipse = 23;
// Elliptic arcs by direction: both 211 and 261 are shown as "CW Ellipse".
constexpr int16_t curveClockwiseEllipseArc = 211, curveCounterClockwiseEllipseArc = 221,
                  curveClockwiseQuarterEllipse = 231, curveCounterClockwiseQuarterEllipse = 241,
                  curveClockwiseEllipse = 261, curveCounterClockwiseEllipse = 271;
constexpr int16_t curveCubicSpline = 31, curveBSpline = 32, curveBezier = 33, curveNurbs = 34, curveParabola = 35,
                  curvePolyline = 36, curveSegmented = 37;
constexpr int16_t curveRectangle = 41;
constexpr int16_t curveConstructionPlane = 71;   // a rectangle of five corner points
constexpr int16_t curveNone = -1;                // a scratch curve that holds nothing
// The Reshape tool adds and deletes control points of the spline family up to this kind,
// one past the segmented curve.
constexpr int16_t curveLastControlPointEditKind = 38;

constexpr int16_t primitiveNurbsPatch = 81, primitiveSphere = 82, primitiveCylinder = 83, primitiveTorus = 84,
                  primitiveBSplinePatch = 85, primitiveBezierPatch = 86, primitiveLagrangianPatch = 87,
                  primitiveFlatPlane = 90;
constexpr int16_t primitiveNone = -1;            // a preview that holds no primitive

// Arcs and circles.
constexpr bool isArcOrCircleKind(int16_t kind) {
    return (kind >= curveAcuteArc && kind <= curveCentreAngleArc) ||
           (kind >= curveClockwiseCircle && kind <= curveCentreRadiusCircle);
}
// The three plain ellipses.
constexpr bool isPlainEllipseKind(int16_t kind) { return kind >= curveQuarterEllipse && kind <= curveFullEllipse; }
// Every ellipse: the plain ones and the elliptic arcs.
constexpr bool isEllipseKind(int16_t kind) {
    return isPlainEllipseKind(kind) || kind == curveClockwiseEllipseArc || kind == curveCounterClockwiseEllipseArc ||
           kind == curveClockwiseQuarterEllipse || kind == curveCounterClockwiseQuarterEllipse ||
           kind == curveClockwiseEllipse || kind == curveCounterClockwiseEllipse;
}
// The kinds whose display points are the spline family's: splines, polyline,
// segmented curve and rectangle.
constexpr bool isSplineFamilyKind(int16_t kind) {
    return (kind >= curveCubicSpline && kind <= curveSegmented) || kind == curveRectangle;
}

// The splines whose control points are interpolated or approximated: cubic spline,
// B-spline and Bezier.
constexpr bool isControlPointSplineKind(int16_t kind) { return kind >= curveCubicSpline && kind <= curveBezier; }
// The free-form patches over a net of control points.
constexpr bool isFreeFormPatchKind(int16_t kind) {
    return kind == primitiveNurbsPatch || (kind >= primitiveBSplinePatch && kind <= primitiveLagrangianPatch);
}
// The primitives stored with control points: the free-form patches and the flat plane.
constexpr bool isControlNetKind(int16_t kind) { return isFreeFormPatchKind(kind) || kind == primitiveFlatPlane; }
// Sphere, cylinder or cone, and torus.
constexpr bool isAnalyticPrimitiveKind(int16_t kind) { return kind >= primitiveSphere && kind <= primitiveTorus; }
