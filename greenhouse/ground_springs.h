// The soil values of the ground spring model: Terzaghi's bearing capacity factors, Rankine's
// passive earth pressure and the lateral spring limits down an underground member part.
#pragma once

#include <cstdint>
#include <vector>

struct BearingCapacityFactors {
    double nq, nc, ngamma;
};
// Friction angle in degrees. Below 0.0001 degrees Nc is the undrained 5.14 (Prandtl), not
// the limit of (Nq - 1) cot phi.
BearingCapacityFactors computeBearingCapacityFactors(double frictionAngle);
constexpr double undrainedBearingFactor = 5.14;
constexpr double smallestDrainedFrictionAngle = 0.0001;
// A given bearing stress coefficient above this is used as it stands.
constexpr double smallestGivenBearingStress = 0.001;
// Kp = (1 + sin phi) / (1 - sin phi), phi in degrees.
double passiveEarthPressureCoefficient(double frictionAngle);
// The ultimate bearing pressure under a footing of width b at depth d: the given
// coefficient q when above 0.001, otherwise gamma d Nq + c Nc + 0.3 gamma b Ngamma.
double computeBearingPressure(double givenCoefficient, double unitWeight, double depth, double cohesion,
                              double frictionAngle, double width);
// The horizontal springs sit at every second node down an underground part of
// middleNodes + 1 intervals over the depth: nodes 1, 3, 5 ... below the last. One level
// each, limit Kp gamma (2i + 1) dz; the count of levels follows the node count, so a part
// of more than 8 intervals gets levels of its own beyond the fourth.
std::vector<double> groundSpringLevelLimits(double kp, double unitWeight, double depth, int16_t middleNodes);
