// Angles in the parameter plane of the surface meshers.
#pragma once

// The angle at b turning counter-clockwise from the direction towards a to the
// direction towards c, in [0, 2 pi).
double computeSignedParameterAngle(const double* a, const double* b, const double* c);
