// Geometry kernel state that the whole program reads: the spatial dimension. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "geometry/geometry_kernel.h"

#include "geometry/curve_lifecycle.h"
#include "geometry/geometry_menus.h"
#include "geometry/surface_primitives.h"

int16_t CoordinateCount = 3;
double rotationAngleDegrees = 25;

void setRotationAngle(double degrees) {
    rotationAngleDegrees = degrees;
}
void resetCurveTools() {
    resetCurveTableMarks();
    forgetEditSteps();
}
void resetSurfaceTools() { resetSurfacePrimitiveTable(); }
