// Property relations: the tables of (temperature or strain, factor) points by which
// the analyses scale a set's items.
#pragma once

#include <cstdint>

struct PropertySet;

// The factor of relation slot (0-2) of the set at |x|, interpolated linearly and held
// constant beyond both ends of the table; 1 without a set or points.
double lookupRelationFactor(const PropertySet* set, int16_t slot, double x);

// The curves the dynamic analyses read from a strain-dependent set, by kind.
enum PropertyCurveKind : int16_t { curveModulusFactor = 1, curveDampingFactor = 2 };
// The set's curve of that kind at the abscissa: the "Shear Modulus" and "Damping
// Coefficient" relations of the strain variant; 1 for any other kind.
double lookupPropertyCurve(const PropertySet* set, int16_t kind, double x);
