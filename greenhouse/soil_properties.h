// Typical soils the ground values can be taken from, and the pull-out resistance of the
// buried rafter ends worked from the soil.
#pragma once

#include <cstdint>

constexpr int16_t soilClassCount = 7;
// A soil's elastic modulus, Poisson's ratio, cohesion, friction angle (degrees), bearing
// capacity (the spring value) and unit weight, in that order.
struct SoilClass {
    const char* english;
    const char* korean;
    double values[6];
};
extern const SoilClass soilClasses[soilClassCount];

// The class nearest to the values (same order): the smallest sum of the differences, each
// relative to the table value when that exceeds 1; the first on a tie.
int16_t nearestSoilClass(const double values[6]);

// The pull-out coefficient for a ground friction angle: 1.0 below 20 degrees, 1.1 below
// 25, 1.3 below 30, 1.8 below 35, 2.5 below 40, 4.8 beyond.
double pullOutCoefficientFor(double groundFrictionAngle);
// R = angle (radians) x depth x 0.5 x unit weight x coefficient + adhesion.
double pullOutResistanceOf(double frictionAngle, double depth, double unitWeight, double coefficient, double adhesion);
// The resistance as stored and shown: whole hundreds, rounded down.
int32_t roundedPullOutResistance(double r);
