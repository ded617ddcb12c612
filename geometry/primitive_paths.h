// Paths and angles on the current surface primitive along the natural shortest path:
// great circles on spheres, straight lines in the development of cylinders and cones,
// arc length along the straight parameter segment on tori and free-form patches.
#pragma once

#include <cstdint>

struct SurfacePrimitive;

constexpr int32_t parameterSampleLimit = 100;

// The parameter pairs at the n + 1 fractions of the path from start to end. Spheres
// and cylinders write only the inner points; the other kinds write both ends as well.
void divideParameterPath(int32_t n, const double* fractions, const double* start, const double* end,
                         double (*out)[2]);
// m + 1 surface points (m from 10 to 99) along the straight parameter segment.
void sampleParameterSegment(const SurfacePrimitive* primitive, const double* start, const double* end,
                            double (*points)[3], int32_t* m);
double greatCircleAngle(const double* a, const double* b);
void greatCircleMidpoint(const double* a, const double* b, double* out);
// The angle at b from the direction towards a to the direction towards c on the
// surface, in [0, 2 pi), reflex on the side the surface normal at b gives.
double signedAngleAtParameterVertex(const double* a, const double* b, const double* c);
// The unsigned angle at b, in [0, pi].
double angleAtParameterVertex(const double* a, const double* b, const double* c);
