/*
 * Turns soil values into bearing pressures and lateral limits without shared state. The bearing
 * pressure asks for the capacity factors only when the given coefficient is too small to use.
 */
#include "greenhouse/ground_springs.h"

#include <cmath>

namespace {
constexpr double degree = 0.017453292519943295;
constexpr double pi = 3.14159265358979323846;
}  // namespace

BearingCapacityFactors computeBearingCapacityFactors(double frictionAngle) {
    const double phi = frictionAngle * degree, t = std::tan(phi);
    const double c = std::cos(phi * 0.5 + pi / 4);
    BearingCapacityFactors f;
    f.nq = std::exp((1.5 * pi - phi) * t) / (2 * c * c);
    // At zero friction Nq is 1 and t is 0, so the quotient would be 0 / 0.
    f.nc = frictionAngle >= smallestDrainedFrictionAngle ? (f.nq - 1) / t : undrainedBearingFactor;
    f.ngamma = 2 * (f.nq + 1) * t / (1 + 0.4 * std::sin(4 * phi));
    return f;
}

double passiveEarthPressureCoefficient(double frictionAngle) {
    const double s = std::sin(frictionAngle * degree);
    return (1 + s) / (1 - s);
}

double computeBearingPressure(double q, double gamma, double depth, double cohesion, double frictionAngle,
                              double width) {
    if (q > smallestGivenBearingStress) return q;
    const BearingCapacityFactors f = computeBearingCapacityFactors(frictionAngle);
    return gamma * depth * f.nq + cohesion * f.nc + 0.3 * gamma * width * f.ngamma;
}

std::vector<double> groundSpringLevelLimits(double kp, double gamma, double depth, int16_t middleNodes) {
    std::vector<double> limits;
    if (middleNodes < 0) return limits;
    // Three middle nodes over a depth of 0.8 make intervals of 0.2, so nodes 1 and 3 get Kp gamma
    // times 0.2 and 0.6; no middle node gives no level.
    const int32_t intervals = middleNodes + 1;
    const double dz = depth / intervals;
    // Nodes 1, 3, 5 ... while below the lowest node (number intervals).
    for (int32_t k = 1, i = 0; k < intervals; k += 2, ++i) limits.push_back(kp * gamma * (2 * i + 1) * dz);
    return limits;
}
