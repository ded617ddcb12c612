// Start-up settings of the geometry editing commands.
#pragma once

#include <cstdint>

void initCurveDivisionDefaults();
void initAxisLineTools();
void initFilletSettings();
void initProjectionSettings();
void initCoordinateConversion();

struct Curve;
struct ModelPoint;
extern int16_t curveDivisionCount;      // divisions of new straight and three-point curves
extern int8_t currentCurveDegree;       // degree of new spline curves, initially 3
extern ModelPoint* lastPlacedPoint;     // last point placed by the curve drawing tools
// Curves copied for pasting; they belong to this list.
extern Curve** copiedCurveList;
extern int32_t copiedCurveCount;
void releaseCopiedCurves();

// The object under edit: the last live surface primitive, or none.
void beginEditingLastPrimitive();
void endObjectEditing();
