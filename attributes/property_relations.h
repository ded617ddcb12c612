// Property relations: the tables of (temperature or strain, factor) points by which
// the analyses scale a set's items.
#pragma once

#include <cstdint>

struct PropertySet;

// The factor of relation slot (0-2) of the set at |x|, interpolated linearly and held
// constant beyond both ends of the table; 1 without a set or points.
double lookupRelationFactor(const PropertySet* set, int16_t slot, double x);
