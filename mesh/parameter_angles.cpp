// Angles in the parameter plane.
#include "mesh/parameter_angles.h"

#include "geometry/vector_math.h"

#include <cmath>

// Subtracts two atan2 directions and wraps the difference by full turns: a at 90 degrees, c at 0
// gives 270.
double computeSignedParameterAngle(const double* a, const double* b, const double* c) {
    double angle = std::atan2(c[1] - b[1], c[0] - b[0]) - std::atan2(a[1] - b[1], a[0] - b[0]);
    while (angle < 0.0) angle += twoPi;
    while (angle >= twoPi) angle -= twoPi;
    return angle;
}
