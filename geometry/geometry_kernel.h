// Geometry kernel state that the whole program reads: the spatial dimension
// and the view rotation angle.
#pragma once

#include <cstdint>

#include "model/analysis_kind.h"

extern double rotationAngleDegrees;     // rotation angle of the views, degrees

void setRotationAngle(double degrees);
void resetCurveTools();
void resetSurfaceTools();
