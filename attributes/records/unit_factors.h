// Sizes of the unit codes on the base scale of metre and kilonewton, and the factors
// that turn values given in one unit into the model's units.
#pragma once

#include <cstdint>

// Metres per second squared.
constexpr double standardGravity = 9.80665;

// Length codes 0 "m", 1 "cm", 2 "mm", 3 "ft", 4 "in"; any other code 1.0.
double getLengthUnitSize(int16_t code);
// Force codes 0 "MN", 1 "kN", 2 "N", 3 "tonf", 4 "kgf", 5 "gf", 6 "kip", 7 "lb", 8 "mN";
// any other code 1.0.
double getForceUnitSize(int16_t code);
// The force sizes rounded (gravity taken as 10, the kip as 5 kN): the round default
// values of new property sets are converted with these.
double getRoundedForceUnitSize(int16_t code);
