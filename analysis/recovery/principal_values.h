// Stress and strain invariants, principal values and principal directions of the
// point vectors of stress recovery, in the component order of each element type
// (x, y, xy plane; x, y, xy, z or hoop plane strain and axisymmetric; x, y, z, xy,
// yz, zx solids; membrane, shear and bending parts of shells).
#pragma once

#include <cstdint>

struct PropertySet;

// Stress flag: 1 for a stress vector; any other value for an engineering strain
// vector, whose shears are halved and whose maximum shear is the full difference.
constexpr int16_t principalOfStress = 1;
constexpr int16_t principalOfStrain = 0;

// Returned for element types that have no such measure.
constexpr double invariantSentinel = 1e29;

double computeMeanStress(const PropertySet* set, const double* stress);
// x, y and out-of-plane deviatoric normals, then the shears (one, or three for solids).
void computeDeviatoricStress(const PropertySet* set, double meanStress, const double* stress, double* deviator);
double computeSecondDeviatoricInvariant(const PropertySet* set, const double* deviator);
double computeThirdDeviatoricInvariant(const PropertySet* set, const double* deviator, double j2);
double computeLodeAngle(const PropertySet* set, const double* deviator, double j2);
double computeEquivalentStrain(const PropertySet* set, const double* strain, int16_t count);

// Types 0-3: two principal values and the maximum shear (3 values); shells: membrane
// values, 0, bending values, membrane maximum shear (6); solids: three values in
// descending order and the maximum shear (4). Nothing for other types.
void computePrincipalValues(const PropertySet* set, const double* vector, double* values, int16_t stressFlag);
// Direction rows: types 0-3 rows 0 and 1 as (c1, c2, value); solids rows 0-2 as
// (c1, c2, c3, value), right-handed; shells rows 0, 1 (membrane) and 3, 4 (bending)
// as global cosines and the value, turned by the element axes (rows of a 3 x 3 matrix).
void computePrincipalDirections(const PropertySet* set, const double* vector, double rows[6][4],
                                const double (*axes)[3], int16_t stressFlag);

// The 3-D solver: values in descending order; rows (c1, c2, c3, value) when wanted.
void computePrincipalStresses(const double* vector, double* values, double rows[3][4], bool directionsWanted,
                              int16_t stressFlag);
// The 2-D solver on (sx, sy, shear): values c + R and c - R; rows (cos, sin, value).
void computePlanePrincipalValues(const double* vector, double* values, double rows[2][3], bool directionsWanted,
                                 int16_t stressFlag);
